'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { parseOptions, dosName } = require('../lib/options');

test('options reach the job, and the program with its arguments ends the options', () => {
  const job = parseOptions([
    '--floppy', 'a.img', '--cdrom', 'cd.iso', '--hdd', 'hd.img', '--output-on-floppy',
    '--timeout', '30', '--cputype', '8086', '--cycles', '300', '--break-on',
    '--key', 'ctrl-break', '--key-after-lines', '12', '--attempts', '2', '--busy-yield-ms', '24',
    '--verbose', '--with', 'A.COM', '--with', 'b/C.COM',
    'prog.com', '--not-an-option', 'two words',
  ]);
  assert.deepStrictEqual(job, {
    floppy: 'a.img', cdrom: 'cd.iso', hdd: 'hd.img', outputOnFloppy: true, console: false,
    timeoutSeconds: 30, cputype: '8086', cycles: 300, breakOn: true, key: 'ctrl-break',
    keyAfterLines: 12, attempts: 2, busyYieldMs: 24, verbose: true, with: ['A.COM', 'b/C.COM'],
    program: 'prog.com',
    args: ['--not-an-option', 'two words'],
  });
});

test('defaults: a 386 at full speed, no key, five attempts', () => {
  const job = parseOptions(['P.COM']);
  assert.strictEqual(job.cputype, '386');
  assert.strictEqual(job.cycles, 'max');
  assert.strictEqual(job.key, null);
  assert.strictEqual(job.attempts, 5);
  assert.deepStrictEqual(parseOptions(['--cycles', 'max', '--', '--P.COM']).program, '--P.COM');
});

test('every processor type DOSBox-X emulates for us is accepted', () => {
  for (const cputype of ['8086', '80186', '286', '386', '486', 'pentium']) {
    assert.strictEqual(parseOptions(['--cputype', cputype, 'P.COM']).cputype, cputype);
  }
});

test('bad command lines are refused with a one-line reason', () => {
  const cases = [
    [[], /usage/],
    [['--floppy'], /--floppy needs a value/],
    [['--frobnicate', 'P.COM'], /unknown option --frobnicate/],
    [['--cputype', '8088', 'P.COM'], /--cputype must be one of/],
    [['--cputype', '386sx', 'P.COM'], /--cputype must be one of/],
    [['--cycles', 'fast', 'P.COM'], /--cycles must be a positive whole number/],
    [['--cycles', '0', 'P.COM'], /--cycles must be a positive/],
    [['--timeout', '-5', 'P.COM'], /--timeout must be a positive/],
    [['--attempts', '1.5', 'P.COM'], /--attempts must be a positive/],
    [['--busy-yield-ms', 'often', 'P.COM'], /--busy-yield-ms must be a positive/],
    [['--key', 'ctrl-alt-del', 'P.COM'], /--key must be one of ctrl-c, ctrl-break/],
    [['--output-on-floppy', 'P.COM'], /--output-on-floppy needs --floppy/],
    [['--floppy', 'a.img', '--output-on-floppy', '--console', 'P.COM'], /cannot be used together/],
    [['P.COM', 'a>b'], /argument "a>b" holds a character/],
    [['P.COM', '100%'], /argument "100%"/],
    [['P.COM', 'x|y'], /argument "x\|y"/],
    [['P.COM', 'line\nbreak'], /argument/],
  ];
  for (const [argv, reason] of cases) {
    assert.throws(() => parseOptions(argv), (error) => {
      assert.match(error.message, reason, `for ${JSON.stringify(argv)}`);
      assert.ok(!error.message.includes('\n'), `one line for ${JSON.stringify(argv)}`);
      return true;
    });
  }
});

test('the DOS name is the upper-cased 8.3 file name; other names are refused', () => {
  assert.strictEqual(dosName('/build/tarnwick.com'), 'TARNWICK.COM');
  assert.strictEqual(dosName('DOORCHK.COM'), 'DOORCHK.COM');
  for (const bad of ['/x/toolongname.com', 'prog.txt', 'prog', 'two words.com', 'a.b.com']) {
    assert.throws(() => dosName(bad), /not a DOS 8\.3 program name/, bad);
  }
});
