'use strict';
// The runner's command line: what to run, on which emulated PC, and which
// key to press while it runs. Bad input gives an error message, never a
// half-set job.

const CPU_TYPES = ['8086', '80186', '286', '386', '486', 'pentium'];
const KEYS = ['ctrl-c', 'ctrl-break'];

const USAGE = 'usage: run-dosbox-x [options] PROGRAM.COM [ARGUMENT...]';

// DOS 8.3 names of the kind DOS runs: a program file, upper-cased.
const DOS_PROGRAM_NAME = /^[A-Z0-9_$~!#&@^()-]{1,8}\.(COM|EXE)$/;

// Characters the batch line would read as redirection, a pipe or a variable,
// and line breaks: an argument holding one would not reach the program as
// written.
const BATCH_SPECIAL = /[<>|%\r\n\x00-\x1f]/;

function positiveInteger(text, name) {
  if (!/^[0-9]+$/.test(text) || Number(text) < 1) {
    throw new Error(`${name} must be a positive whole number, not "${text}"`);
  }
  return Number(text);
}

function oneOf(text, allowed, name) {
  if (!allowed.includes(text)) {
    throw new Error(`${name} must be one of ${allowed.join(', ')}, not "${text}"`);
  }
  return text;
}

// Returns the job, or throws an Error whose message is one line.
function parseOptions(argv) {
  const job = {
    floppy: null,
    cdrom: null,
    hdd: null,
    outputOnFloppy: false,
    console: false,
    timeoutSeconds: 60,
    cputype: '386',
    cycles: 'max',
    breakOn: false,
    key: null,
    keyAfterLines: 8,
    attempts: 5,
    busyYieldMs: null,
    verbose: false,
    with: [],
    program: null,
    args: [],
  };
  const withValue = (i, option) => {
    if (i + 1 >= argv.length) throw new Error(`${option} needs a value`);
    return argv[i + 1];
  };
  let i = 0;
  for (; i < argv.length; i++) {
    const option = argv[i];
    if (option === '--') {
      i++;
      break;
    }
    if (!option.startsWith('-')) break;
    switch (option) {
      case '--floppy':
        job.floppy = withValue(i++, option);
        break;
      case '--cdrom':
        job.cdrom = withValue(i++, option);
        break;
      case '--hdd':
        job.hdd = withValue(i++, option);
        break;
      case '--output-on-floppy':
        job.outputOnFloppy = true;
        break;
      case '--console':
        job.console = true;
        break;
      case '--timeout':
        job.timeoutSeconds = positiveInteger(withValue(i++, option), option);
        break;
      case '--cputype':
        job.cputype = oneOf(withValue(i++, option), CPU_TYPES, option);
        break;
      case '--cycles': {
        const value = withValue(i++, option);
        job.cycles = value === 'max' ? 'max' : positiveInteger(value, option);
        break;
      }
      case '--break-on':
        job.breakOn = true;
        break;
      case '--key':
        job.key = oneOf(withValue(i++, option), KEYS, option);
        break;
      case '--key-after-lines':
        job.keyAfterLines = positiveInteger(withValue(i++, option), option);
        break;
      case '--attempts':
        job.attempts = positiveInteger(withValue(i++, option), option);
        break;
      case '--busy-yield-ms':
        job.busyYieldMs = positiveInteger(withValue(i++, option), option);
        break;
      case '--verbose':
        job.verbose = true;
        break;
      case '--with':
        job.with.push(withValue(i++, option));
        break;
      default:
        throw new Error(`unknown option ${option}`);
    }
  }
  if (i >= argv.length) throw new Error(USAGE);
  job.program = argv[i];
  job.args = argv.slice(i + 1);
  for (const arg of job.args) {
    if (BATCH_SPECIAL.test(arg)) {
      const reason = "holds a character DOS's batch line would not pass on";
      throw new Error(`argument ${JSON.stringify(arg)} ${reason}`);
    }
  }
  if (job.outputOnFloppy && !job.floppy) throw new Error('--output-on-floppy needs --floppy');
  if (job.outputOnFloppy && job.console) {
    throw new Error('--output-on-floppy and --console cannot be used together');
  }
  return job;
}

// The name the program has inside DOS.
function dosName(path) {
  const name = path.split('/').pop().toUpperCase();
  if (!DOS_PROGRAM_NAME.test(name)) {
    throw new Error(`${path}: not a DOS 8.3 program name (NAME.COM or NAME.EXE)`);
  }
  return name;
}

module.exports = { parseOptions, dosName, USAGE };
