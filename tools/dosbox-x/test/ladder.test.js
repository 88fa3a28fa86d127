'use strict';
// The IF ERRORLEVEL ladder (tools/dosbox/errorlevel.bat), which both DOSBox
// runners run after the program, walked here as COMMAND.COM walks it.
const test = require('node:test');
const assert = require('node:assert');
const { LADDER } = require('../lib/dos-setup');

// RC as the ladder leaves it at DONE after a program that ended with level;
// null when it never gets there.
function walk(level) {
  const env = {};
  let at = 0;
  for (let steps = 0; steps < 10 * LADDER.length && at < LADDER.length; steps++) {
    const line = LADDER[at];
    let match;
    if (line === ':DONE') return env.RC ?? null;
    if ((match = /^IF ERRORLEVEL (\d+) GOTO (\w+)$/.exec(line))) {
      at = level >= Number(match[1]) ? LADDER.indexOf(`:${match[2]}`) : at + 1;
    } else if ((match = /^GOTO (\w+)$/.exec(line))) {
      at = LADDER.indexOf(`:${match[1]}`);
    } else if ((match = /^SET (\w+)=(.*)$/.exec(line))) {
      env[match[1]] = match[2];
      at++;
    } else if (line.startsWith(':')) {
      at++;
    } else {
      assert.fail(`a line the ladder should not hold: ${line}`);
    }
    if (at < 0) assert.fail(`a GOTO to a label the ladder lacks, after: ${line}`);
  }
  return null;
}

test('every errorlevel from 0 to 255 reaches DONE with RC holding it', () => {
  for (let level = 0; level <= 255; level++) assert.strictEqual(walk(level), String(level));
});
