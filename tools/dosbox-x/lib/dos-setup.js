'use strict';
// What DOSBox-X is given for one run: its configuration and the batch file
// that mounts the media, runs the program and leaves its errorlevel behind.
//
// The batch says where it is through the emulator's echo of standard output
// (which also carries writes redirected to files and to NUL): one line
// before the program starts, one once it has ended and one after
// everything is written, each holding a token that no program prints by
// chance.

const fs = require('fs');
const path = require('path');
const { MEDIA, HDD_CHECK, NO_MOUNT, mountLines } = require('./mounts');

// The IF ERRORLEVEL ladder after the program, the DOSBox runner's too: it
// ends at the label DONE with the errorlevel in RC.
const LADDER = fs
  .readFileSync(path.join(__dirname, '..', '..', 'dosbox', 'errorlevel.bat'), 'latin1')
  .split('\n')
  .filter((line) => line !== '');

// File names inside the emulator's C: folder.
const FILES = {
  batch: 'RUN.BAT',
  floppy: MEDIA.floppy.image,
  cdrom: MEDIA.cdrom.image,
  hdd: MEDIA.hdd.image,
  hddCheck: HDD_CHECK.name,
  output: 'OUT.TXT',
  status: 'RC.TXT',
  screen: 'SCREEN.COM',
};

function dosboxConf(job) {
  const cycles = job.cycles === 'max' ? 'max' : `fixed ${job.cycles}`;
  return [
    '[dosbox]',
    'machine=svga_s3',
    'memsize=16',
    'fastbioslogo=true',
    'startbanner=false',
    '[cpu]',
    // Only the normal core runs every processor type down to the 8086.
    'core=normal',
    `cputype=${job.cputype}`,
    `cycles=${cycles}`,
    '[mixer]',
    'nosound=true',
    '[speaker]',
    'pcspeaker=false',
    '[autoexec]',
    'mount c .',
    'c:',
    FILES.batch,
    '',
  ].join('\n');
}

function markers(token) {
  return { start: `${token} START`, stop: `${token} STOP`, end: `${token} END` };
}

// hddBytes: size of the hard-disk image, when there is one.
function runBatch(job, programName, token, hddBytes) {
  const mark = markers(token);
  const lines = ['@ECHO OFF', ...mountLines(job, hddBytes), 'C:'];
  if (job.breakOn) lines.push('BREAK ON');
  const command = [programName, ...job.args.map(quoteArgument)].join(' ');
  if (job.console) {
    // MODE clears the screen as CLS would; CLS's escape sequence sometimes
    // traps inside this build's console device.
    lines.push('MODE CO80', `ECHO ${mark.start} > NUL`, command);
  } else {
    const target = job.outputOnFloppy ? `A:\\${FILES.output}` : `C:\\${FILES.output}`;
    lines.push(`ECHO ${mark.start} > NUL`, `${command} > ${target}`);
  }
  lines.push(...LADDER, `ECHO ${mark.stop} > NUL`, `ECHO %RC% > C:\\${FILES.status}`);
  if (job.breakOn) lines.push('BREAK OFF');
  if (job.console) lines.push(`SCREEN > C:\\${FILES.output}`);
  if (job.outputOnFloppy) lines.push(`COPY A:\\${FILES.output} C:\\${FILES.output} > NUL`);
  // A medium that did not mount ends the batch here, before the program.
  lines.push(`:${NO_MOUNT}`, `ECHO ${mark.end} > NUL`, '');
  return lines.join('\r\n');
}

// Arguments holding blanks stay one argument, as a DOS user would type them.
function quoteArgument(arg) {
  return /[ \t]/.test(arg) ? `"${arg}"` : arg;
}

module.exports = { dosboxConf, runBatch, markers, FILES, LADDER };
