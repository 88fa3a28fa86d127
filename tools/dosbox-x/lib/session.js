'use strict';
// One DOSBox-X session, run in a child process of the runner so that an
// emulator crash (a WebAssembly trap, thrown from inside the emulator's own
// loop) takes down only this process. Gets its job over IPC and answers with
// one message: {type: 'result', status, output} once the batch has finished,
// {type: 'crash', message} when the emulator trapped, or {type: 'failure',
// message} when the run cannot be done (the program did not start, the key
// was never sent).

const fs = require('fs');
const path = require('path');
const { dosboxConf, runBatch, markers, FILES } = require('./dos-setup');
const { HDD_CHECK, mountRefusal } = require('./mounts');
const { pressKey } = require('./keys');
const { loadEmulators, startDosboxX, namedStack } = require('./emulators');

let answered = false;
function answer(message) {
  if (answered) return;
  answered = true;
  process.send(message, () => process.exit(0));
}

let verbose = false;

// A trap inside the emulator surfaces here, outside any promise of ours.
function onEmulatorError(error) {
  const message = String((error && error.message) || error).split('\n')[0];
  if (verbose && error && error.stack) {
    process.stderr.write(`[dosbox-x] ${namedStack(error.stack)}\n`);
  }
  answer({ type: 'crash', message });
}
process.on('uncaughtException', onEmulatorError);
process.on('unhandledRejection', onEmulatorError);

const startedAt = Date.now();
function verboseLog(job, text) {
  if (job.verbose) process.stderr.write(`[dosbox-x ${Date.now() - startedAt} ms] ${text}\n`);
}

// Each file is copied into an ArrayBuffer of its own: the emulator sends
// the whole buffer behind a view, and Node's small file buffers share one.
function fileEntry(dosPath, bytes) {
  return { path: dosPath, contents: new Uint8Array(bytes) };
}

async function runSession(job) {
  const emulators = loadEmulators();
  const token = `TARNWICK-RUNNER-${process.pid}-${Date.now()}`;
  const mark = markers(token);
  const hddBytes = job.hdd ? fs.statSync(job.hdd).size : 0;
  const entries = [
    dosboxConf(job),
    fileEntry(job.programName, fs.readFileSync(job.program)),
    fileEntry(FILES.batch, Buffer.from(runBatch(job, job.programName, token, hddBytes), 'latin1')),
  ];
  for (const other of job.with) entries.push(fileEntry(other.name, fs.readFileSync(other.file)));
  if (job.console) {
    entries.push(
      fileEntry(FILES.screen, fs.readFileSync(path.join(path.dirname(job.program), FILES.screen))),
    );
  }
  if (job.floppy) entries.push(fileEntry(FILES.floppy, fs.readFileSync(job.floppy)));
  if (job.cdrom) entries.push(fileEntry(FILES.cdrom, fs.readFileSync(job.cdrom)));
  if (job.hdd) {
    entries.push(fileEntry(FILES.hdd, fs.readFileSync(job.hdd)));
    entries.push(fileEntry(FILES.hddCheck, HDD_CHECK.bytes));
  }

  verboseLog(job, 'starting DOSBox-X');
  const { ci, control } = await startDosboxX(emulators, entries);
  verboseLog(job, 'DOSBox-X started');
  // The files are in; from here on the emulator stays busy (emulators.js).
  control.busyYieldMs = job.busyYieldMs;
  const events = ci.events();
  events.onMessage((kind, ...parts) => verboseLog(job, `${kind}: ${parts.join(' ')}`));

  // Lines the program has written so far, from the emulator's echo of
  // standard output; null until the batch has started it.
  let programLines = null;
  let programRunning = false;
  let keySent = false;
  let finished;
  const done = new Promise((resolve) => (finished = resolve));
  events.onStdout((text) => {
    verboseLog(job, `stdout: ${JSON.stringify(text)}`);
    if (text.includes(mark.end)) {
      // Only the shell's prompt is left: reading the files back needs the
      // event loop, so the emulator hands control back as often as it can.
      control.busyYieldMs = 1;
      finished();
      return;
    }
    if (text.includes(mark.start)) {
      programLines = 0;
      programRunning = true;
      return;
    }
    if (text.includes(mark.stop)) {
      programRunning = false;
      return;
    }
    if (!programRunning) return;
    programLines += (text.match(/\n/g) || []).length;
    if (job.key && !keySent && programLines >= job.keyAfterLines) {
      keySent = true;
      verboseLog(job, `pressing ${job.key} after ${programLines} lines`);
      pressKey(ci, job.key);
    }
  });
  await done;

  if (programLines === null) {
    const refused = await mountRefusal(job, (name) => ci.fsReadFile(name));
    answer({ type: 'failure', message: refused || `${job.programName} never started` });
    return;
  }
  if (job.key && !keySent) {
    const wrote = `the program wrote only ${programLines} lines, not ${job.keyAfterLines}`;
    answer({ type: 'failure', message: `${job.key} was not pressed: ${wrote}` });
    return;
  }
  let statusText = '';
  try {
    statusText = Buffer.from(await ci.fsReadFile(FILES.status)).toString('latin1').trim();
  } catch (error) {
    // No errorlevel file: refused below.
  }
  if (!/^[0-9]{1,3}$/.test(statusText)) {
    const got = JSON.stringify(statusText);
    answer({ type: 'failure', message: `no errorlevel from ${job.programName} (got ${got})` });
    return;
  }
  let output = Buffer.alloc(0);
  try {
    output = Buffer.from(await ci.fsReadFile(FILES.output));
  } catch (error) {
    // No output file: the program wrote nothing there, or never ran.
  }
  // The process ends once the answer is sent; the emulator goes with it.
  answer({ type: 'result', status: Number(statusText), output: output.toString('base64') });
}

process.once('message', (job) => {
  verbose = job.verbose;
  runSession(job).catch((error) =>
    answer({ type: 'failure', message: String(error.message || error) }),
  );
});
