'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { runAttempts } = require('../lib/attempts');

// A launcher that answers with the given outcomes in turn and counts calls.
function scripted(...outcomes) {
  const launch = async () => {
    launch.calls++;
    return outcomes.shift();
  };
  launch.calls = 0;
  return launch;
}

const crash = { type: 'crash', message: 'null function or function signature mismatch' };

test('a session the emulator crashed is run again until one gives a result', async () => {
  const launch = scripted(crash, crash, { type: 'result', status: 0, output: '' });
  const notices = [];
  const outcome = await runAttempts({ attempts: 4 }, launch, (c, attempt) => notices.push(attempt));
  assert.deepStrictEqual(outcome, { type: 'result', status: 0, output: '' });
  assert.strictEqual(launch.calls, 3);
  assert.deepStrictEqual(notices, [2, 3]);
});

test("the program's own result is never run again, whatever its status", async () => {
  for (const status of [0, 1, 101, 102, 255]) {
    const launch = scripted({ type: 'result', status, output: '' }, crash);
    const outcome = await runAttempts({ attempts: 4 }, launch);
    assert.strictEqual(outcome.status, status);
    assert.strictEqual(launch.calls, 1, `status ${status}`);
  }
});

test('a timeout or a set-up failure is not run again', async () => {
  for (const first of [{ type: 'timeout' }, { type: 'failure', message: 'never started' }]) {
    const launch = scripted(first, { type: 'result', status: 0, output: '' });
    assert.deepStrictEqual(await runAttempts({ attempts: 4 }, launch), first);
    assert.strictEqual(launch.calls, 1);
  }
});

test('after the last attempt crashed the run fails, naming the crash', async () => {
  const launch = scripted(crash, crash, crash, { type: 'result', status: 0, output: '' });
  const outcome = await runAttempts({ attempts: 3 }, launch);
  assert.strictEqual(outcome.type, 'failure');
  assert.match(outcome.message, /crashed 3 times: null function/);
  assert.strictEqual(launch.calls, 3);
});
