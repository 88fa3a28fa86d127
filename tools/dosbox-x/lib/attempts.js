'use strict';
// Runs sessions until one gives the program's result. Only a session that
// the emulator crashed is run again, up to job.attempts in all: a result is
// the program's, whatever its status, and a timeout or a failure of the
// set-up would only repeat.

const { fork } = require('child_process');
const path = require('path');

const SESSION = path.join(__dirname, 'session.js');

// One session in a child process. Resolves to the session's message, a
// {type: 'timeout'} when it ran out of time, or a crash when it died
// without answering.
function launchSession(job) {
  return new Promise((resolve) => {
    const child = fork(SESSION, [], { stdio: ['ignore', 'pipe', 'pipe', 'ipc'] });
    let outcome = null;
    let stderrTail = '';
    // The emulator prints to its own standard output; that is not the
    // program's and is kept only for --verbose.
    child.stdout.on('data', (chunk) => job.verbose && process.stderr.write(chunk));
    child.stderr.on('data', (chunk) => {
      if (job.verbose) process.stderr.write(chunk);
      stderrTail = (stderrTail + chunk).slice(-400);
    });
    const timer = setTimeout(() => {
      outcome = outcome || { type: 'timeout' };
      child.kill('SIGKILL');
    }, job.timeoutSeconds * 1000);
    child.on('error', (error) => {
      outcome = outcome || { type: 'failure', message: `cannot start a session: ${error.message}` };
    });
    child.on('message', (message) => {
      outcome = outcome || message;
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      if (!outcome) {
        const last = stderrTail.trim().split('\n').pop() || '';
        outcome = { type: 'crash', message: `session ended (${signal || code}) ${last}`.trim() };
      }
      resolve(outcome);
    });
    child.send(job);
  });
}

// launch: job -> Promise of an outcome; notice: called before each retry.
async function runAttempts(job, launch = launchSession, notice = () => {}) {
  let outcome;
  for (let attempt = 1; attempt <= job.attempts; attempt++) {
    outcome = await launch(job);
    if (outcome.type !== 'crash') return outcome;
    if (attempt < job.attempts) notice(outcome, attempt + 1);
  }
  const message = `the emulator crashed ${job.attempts} times: ${outcome.message}`;
  return { type: 'failure', message };
}

module.exports = { runAttempts };
