'use strict';
// The runner as a command: what reaches its standard output and exit
// status, and how it refuses what it cannot run. The emulator runs take
// about two seconds each and run side by side.
const test = require('node:test');
const assert = require('node:assert');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const RUNNER = path.join(__dirname, '..', 'run-dosbox-x');
const MAKE_MEDIA = path.join(__dirname, '..', '..', 'dosbox', 'make-media');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-runner-test.'));
test.after(() => fs.rmSync(work, { recursive: true, force: true }));

function program(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, Buffer.from(bytes));
  return file;
}

function exitWith(status) {
  return [0xb8, status, 0x4c, 0xcd, 0x21]; // mov ax,4C00h+status; int 21h
}

// Writes the 256 byte values 0 to 255 to standard output, then exits 3.
const ALL_BYTES = [
  0xb4, 0x40, //             mov ah,40h
  0xbb, 0x01, 0x00, //       mov bx,1
  0xb9, 0x00, 0x01, //       mov cx,256
  0xba, 0x12, 0x01, //       mov dx,0112h (the bytes below)
  0xcd, 0x21, //             int 21h
  ...exitWith(3),
  ...Array.from({ length: 256 }, (_, i) => i),
];

// Exits 86 on an 8086 or 80186 (FLAGS bits 12-15 stay set), 2 on an 80286
// (in real mode they stay clear), 3 on an 80386 or later.
const CPU_PROBE = [
  0x9c, //                   pushf
  0x5b, //                   pop bx
  0x89, 0xd8, //             mov ax,bx
  0x25, 0xff, 0x0f, //       and ax,0FFFh
  0x50, 0x9d, //             push ax; popf
  0x9c, 0x58, //             pushf; pop ax
  0x25, 0x00, 0xf0, //       and ax,0F000h
  0x3d, 0x00, 0xf0, //       cmp ax,0F000h
  0x74, 0x1a, //             je is8086
  0x89, 0xd8, //             mov ax,bx
  0x0d, 0x00, 0x70, //       or ax,7000h
  0x50, 0x9d, //             push ax; popf
  0x9c, 0x58, //             pushf; pop ax
  0x53, 0x9d, //             push bx; popf
  0x25, 0x00, 0x70, //       and ax,7000h
  0x74, 0x05, //             jz is286
  ...exitWith(3),
  ...exitWith(2), //         is286:
  ...exitWith(86), //        is8086:
];

// stdout: where the runner's standard output goes, a pipe unless given.
function runRunner(args, stdout = 'pipe') {
  return new Promise((resolve) => {
    const child = spawn(RUNNER, args, { stdio: ['ignore', stdout, 'pipe'] });
    const output = [];
    let stderr = '';
    if (child.stdout) child.stdout.on('data', (chunk) => output.push(chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('close', (status) => resolve({ status, stdout: Buffer.concat(output), stderr }));
  });
}

// What the runner writes on standard error besides notices of retries.
function ownLines(stderr) {
  const retry = /the emulator crashed .*; attempt/;
  return stderr.split('\n').filter((line) => line && !retry.test(line));
}

test('emulator runs', { concurrency: true }, async (t) => {
  const runs = [];
  runs.push(t.test('standard output comes back byte for byte, errorlevel as status', async () => {
    const result = await runRunner([program('ALLBYTES.COM', ALL_BYTES)]);
    assert.strictEqual(result.status, 3, result.stderr);
    assert.deepStrictEqual(result.stdout, Buffer.from(Array.from({ length: 256 }, (_, i) => i)));
  }));

  for (const [cputype, status] of [['8086', 86], ['286', 2], ['386', 3]]) {
    runs.push(t.test(`--cputype ${cputype} is the processor the program finds`, async () => {
      const result = await runRunner(['--cputype', cputype, program('CPU.COM', CPU_PROBE)]);
      assert.strictEqual(result.status, status, result.stderr);
    }));
  }

  runs.push(t.test('errorlevel 125 is passed on, and said to be the program\'s', async () => {
    const result = await runRunner([program('E125.COM', exitWith(125))]);
    assert.strictEqual(result.status, 125);
    assert.deepStrictEqual(ownLines(result.stderr), [
      'run-dosbox-x: E125.COM ended with errorlevel 125',
    ]);
  }));

  runs.push(t.test('a key that was never pressed fails the run', async () => {
    const result = await runRunner(['--key', 'ctrl-c', program('QUIET.COM', exitWith(0))]);
    assert.strictEqual(result.status, 125);
    const lines = ownLines(result.stderr);
    assert.strictEqual(lines.length, 1, result.stderr);
    assert.match(lines[0], /^run-dosbox-x: ctrl-c was not pressed: the program wrote only 0 lines/);
  }));
  runs.push(t.test("output it cannot hand on is the runner's failure", async () => {
    const full = fs.openSync('/dev/full', 'w');
    const result = await runRunner([program('ALLBYTE2.COM', ALL_BYTES)], full);
    fs.closeSync(full);
    assert.strictEqual(result.status, 125);
    const lines = ownLines(result.stderr);
    assert.strictEqual(lines.length, 1, result.stderr);
    assert.match(lines[0], /^run-dosbox-x: cannot write the program's output: ENOSPC/);
  }));
  await Promise.all(runs);
});

// Media that pass the runner's own checks, and what DOSBox-X says to them.
// Each bad one must end the run before the program, which would write 256
// bytes and end with 3, and be named in the runner's one line.
test('a medium DOSBox-X does not mount stops the run before the program', async (t) => {
  const media = (name, make) => {
    const file = path.join(work, name);
    make(file);
    return file;
  };
  const floppy = media('GOOD.IMG', (file) => execFileSync(MAKE_MEDIA, ['floppy', file]));
  const cdrom = media('GOOD.ISO', (file) => execFileSync(MAKE_MEDIA, ['cdrom', file]));
  const hdd = media('GOOD.HDD', (file) => execFileSync(MAKE_MEDIA, ['hdd', file, '20']));
  // A FAT of 0 sectors in the boot sector.
  const noFat = media('NOFAT.IMG', (file) => {
    const bytes = fs.readFileSync(floppy);
    bytes.writeUInt16LE(0, 22);
    fs.writeFileSync(file, bytes);
  });
  const text = Buffer.from('not a disk image\n'.repeat(2500));
  const textIso = media('TEXT.ISO', (file) => fs.writeFileSync(file, text));
  // Whole cylinders, but no more than 2.88 MB: DOSBox-X takes it for a
  // diskette and will not attach it as drive 0x80.
  const smallHdd = media('SMALL.HDD', (file) => fs.writeFileSync(file, Buffer.alloc(2 * 516096)));
  const allBytes = program('MOUNTS.COM', ALL_BYTES);

  const refused = (what, file, said) =>
    `run-dosbox-x: ${what} ${file}: DOSBox-X cannot mount it: ${said}`;
  const noDrive = 'Cannot create drive from file.';
  const noCd = 'MSCDEX: Failure: Invalid file or unable to open.';
  const noHdd = 'Cannot mount floppy in hard drive position.';
  const cases = [
    [['--floppy', noFat], refused('floppy image', noFat, noDrive)],
    [['--floppy', noFat, '--output-on-floppy'], refused('floppy image', noFat, noDrive)],
    [['--cdrom', textIso], refused('CD image', textIso, noCd)],
    [['--hdd', smallHdd], refused('hard-disk image', smallHdd, noHdd)],
    // A medium that mounted does not hide a bad one after it.
    [['--floppy', floppy, '--cdrom', textIso], refused('CD image', textIso, noCd)],
    [
      ['--floppy', floppy, '--cdrom', cdrom, '--hdd', smallHdd],
      refused('hard-disk image', smallHdd, noHdd),
    ],
    // Good media pass the checks.
    [['--floppy', floppy, '--cdrom', cdrom, '--hdd', hdd], null],
  ];
  await Promise.all(
    cases.map(([args, line]) =>
      t.test(args.map((arg) => path.basename(arg)).join(' '), async () => {
        const result = await runRunner([...args, allBytes]);
        if (line === null) {
          assert.strictEqual(result.status, 3, result.stderr);
          assert.strictEqual(result.stdout.length, 256);
          return;
        }
        assert.strictEqual(result.status, 125, result.stderr);
        assert.strictEqual(result.stdout.length, 0);
        assert.deepStrictEqual(ownLines(result.stderr), [line]);
      }),
    ),
  );
});

test('what the runner cannot run gives status 125 and one line, without an emulator', async (t) => {
  const quiet = program('QUIET2.COM', exitWith(0));
  fs.writeFileSync(path.join(work, 'SMALL.IMG'), Buffer.alloc(4096));
  fs.writeFileSync(path.join(work, 'TINY.IMG'), Buffer.alloc(200));
  const cases = [
    [['--bogus', quiet], /unknown option --bogus/],
    [[], /usage: run-dosbox-x/],
    [[path.join(work, 'MISSING.COM')], /program .*MISSING\.COM: cannot be read/],
    [['--floppy', path.join(work, 'none.img'), quiet], /floppy image .*none\.img: cannot be read/],
    [['--cdrom', work, quiet], /CD image .*: cannot be read/],
    [['--hdd', path.join(work, 'SMALL.IMG'), quiet], /smaller than one cylinder/],
    // DOSBox-X's IMGMOUNT would trap on it.
    [['--floppy', path.join(work, 'TINY.IMG'), quiet], /TINY\.IMG is smaller than one 512-byte/],
    [['--console', quiet], /screen reader .*SCREEN\.COM: cannot be read/],
    [[path.join(work, 'long-name.com')], /not a DOS 8\.3 program name/],
  ];
  for (const [args, reason] of cases) {
    await t.test(args.join(' ') || '(nothing)', async () => {
      const result = await runRunner(args);
      assert.strictEqual(result.status, 125);
      assert.strictEqual(result.stdout.length, 0);
      const lines = result.stderr.split('\n').filter(Boolean);
      assert.strictEqual(lines.length, 1, result.stderr);
      assert.match(lines[0], reason);
    });
  }
});
