#!/usr/bin/env python3
"""One case of TARNWICK.COM on a real DOS kernel (kernels.py: FreeDOS,
Enhanced DR-DOS, MS-DOS 4.00), booted from a floppy under QEMU (SeaBIOS) or
Bochs (its BIOS or its legacy BIOS).

    real_dos_cases.py KERNEL CASE BUILD_DIR

A set-up case boots once with its drives attached and runs PROBE.COM (the
raw answers) and TARNWICK.COM (the report, to a file); the probe's answers
become a machine file (tools/bench/probe-to-machine) and the host build's
report on it must equal TARNWICK.COM's byte for byte, with status 0. A fault
case holds the program to its rules for a full disk, a device that fails, a
keyboard break or too little memory, each as that kernel was measured to
behave where kernels differ. Exits 77 when there is no boot floppy of the
kernel (CTest: skipped), 1 when the case failed, 2 when the kernel does not
have the case.
"""
import dataclasses
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import dos_boot  # noqa: E402
from report_difference import report_difference  # noqa: E402
from dos_boot import Disk, HarnessError, Key, Machine, MonitorCommand, ScreenDump, make_media  # noqa: E402
from kernels import KERNELS, ROOT  # noqa: E402

PROBE_TO_MACHINE = ROOT / "tools" / "bench" / "probe-to-machine"
SKIPPED = 77
# The programs every boot floppy carries, from the build.
PROGRAMS = ("TARNWICK.COM", "PROBE.COM", "LAUNCH.COM", "SCREEN.COM")
# What DOS echoes when it acts on a break.
BREAK_ECHO = "^C"
# The line TARNWICK.COM writes to standard error when a write fails.
WRITE_FAILED = "Tarnwick: cannot write to standard output"


class CaseFailed(Exception):
    pass


# Disks of the set-ups: the same small one (a 10 MB disk of the PC/AT's
# drive table, 306 x 4 x 17) under both BIOSes, whose highest cylinder they
# give differently; and one of 8 GB, the most an IDE disk's CHS geometry
# holds, which SeaBIOS presents through INT 13h with 255 heads.
SMALL_DISK = (306, 4, 17)
LARGE_DISK = (16383, 16, 63)


def fat16_disk(kernel, path, cylinders, heads, sectors):
    """A disk with one FAT16 partition (type 6) from cylinder 0, head 1 to
    the next-to-last cylinder, the last being the one a BIOS may keep."""
    total = cylinders * heads * sectors
    first = sectors
    last_cylinder = cylinders - 2
    end = (last_cylinder + 1) * heads * sectors
    with open(path, "wb") as disk:
        disk.truncate(total * 512)
        disk.seek(446)
        chs_end = bytes([heads - 1, ((last_cylinder >> 2) & 0xC0) | sectors, last_cylinder & 0xFF])
        disk.write(bytes([0x00, 1, 1, 0, 0x06]) + chs_end + struct.pack("<II", first, end - first))
        disk.seek(510)
        disk.write(b"\x55\xaa")
    dos_boot.fat16_partition(kernel, path, first, end - first, heads, sectors)
    return Disk(Path(path), cylinders, heads, sectors)


def raw_disk(path, cylinders, heads, sectors):
    with open(path, "wb") as disk:
        disk.truncate(cylinders * heads * sectors * 512)
    return Disk(Path(path), cylinders, heads, sectors)


@dataclasses.dataclass
class SetUp:
    machine: callable  # kernel, work folder -> Machine
    # Lines the report must hold: what makes this set-up differ from the
    # others, so that a drive that failed to attach cannot pass unseen.
    shows: tuple
    dos_version: str = None
    # Lines it must not hold.
    hides: tuple = ()


def qemu(**kwargs):
    return lambda kernel, work: Machine(**kwargs)


SET_UPS = {
    # A missing diskette unit answers AH 01h (DOSBox: 07h); no fixed disk is
    # counted (DOSBox: 2).
    "qemu-floppy": SetUp(qemu(), (
        "MEM 0040:0075   Total Fixed Drives: 0x00",
        "INT 13,08       Drive 0x01: BIOS Error #1: invalid request to controller",
        "INT 13,08       Drive 0x80: BIOS Error #1: invalid request to controller",
    ), hides=("Drive B:",)),
    "qemu-two-floppies": SetUp(lambda kernel, work: Machine(floppy_b=dos_boot.fat_floppy(kernel, work / "b.img")), (
        "INT 13,08       Drive 0x01: TRUE",
        "                drives: 0x02",
        "Drive B:",
    )),
    "qemu-small-disk": SetUp(lambda kernel, work: Machine(disks=[fat16_disk(kernel, work / "c.img", *SMALL_DISK)]), (
        "MEM 0040:0075   Total Fixed Drives: 0x01",
        "                0x03 heads, 0x11 sectors, 0x0130 cylinders",
        "INT 13,08       Drive 0x81: BIOS Error #1: invalid request to controller",
        "INT 21,4408     Removable: false",
    )),
    "qemu-two-disks": SetUp(
        lambda kernel, work: Machine(disks=[fat16_disk(kernel, work / "c.img", *SMALL_DISK),
                                    raw_disk(work / "d.img", *LARGE_DISK)]),
        (
            "MEM 0040:0075   Total Fixed Drives: 0x02",
            "INT 13,08       Drive 0x81: TRUE",
            "                0xFE heads, 0x3F sectors, 0x03FE cylinders",
            "INT 13,08       Drive 0x82: BIOS Error #1: invalid request to controller",
        ),
    ),
    # An ATAPI CD-ROM drive with no CD-ROM extensions loaded: it is no
    # fixed disk, and the kernel answers INT 2Fh/1500h with none.
    "qemu-cdrom": SetUp(lambda kernel, work: Machine(cdrom=make_media("cdrom", work / "cd.iso")), (
        "MEM 0040:0075   Total Fixed Drives: 0x00",
        "INT 2F,1500     CD-ROM Drives: not present",
    )),
    "qemu-isapc": SetUp(
        lambda kernel, work: Machine(qemu_machine="isapc", disks=[fat16_disk(kernel, work / "c.img", *SMALL_DISK)]),
        ("MEM 0040:0075   Total Fixed Drives: 0x01",
         "                0x03 heads, 0x11 sectors, 0x0130 cylinders"),
    ),
    # Bochs's BIOS answers the third diskette unit with carry set and AH 0,
    # and gives the small disk one cylinder more than SeaBIOS.
    "bochs": SetUp(
        lambda kernel, work: Machine(emulator="bochs", floppy_b=dos_boot.fat_floppy(kernel, work / "b.img"),
                             floppy_b_kind="720k",
                             disks=[fat16_disk(kernel, work / "c.img", *SMALL_DISK)]),
        (
            "INT 13,08       Drive 0x02: BIOS Error #0: no error",
            "                0x03 heads, 0x11 sectors, 0x0131 cylinders",
            "Drive B:",
        ),
    ),
    # With no second floppy, unit 0x01 answers with success, drive type 0
    # and all zeros: no B: is listed.
    "bochs-legacy": SetUp(
        lambda kernel, work: Machine(emulator="bochs", bochs_bios="legacy",
                             disks=[fat16_disk(kernel, work / "c.img", *SMALL_DISK)]),
        (
            "INT 13,08       Drive 0x01: TRUE",
            "                0x00 heads, 0x00 sectors, 0x0000 cylinders",
            "MEM 0040:0075   Total Fixed Drives: 0x01",
        ),
        hides=("Drive B:",),
    ),
    # The kernel reports an older DOS (CONFIG.SYS VERSION=, on the kernels
    # that take it).
    "dos-3.00": SetUp(qemu(), ("Drive A:",), dos_version="3.00"),
    "dos-2.11": SetUp(qemu(), ("Drive A:",), dos_version="2.11"),
}
# What INT 21h/30h answers in AX (minor version, major version) for each.
DOS_VERSION_AX = {"3.00": "0003", "2.11": "0B02"}


def programs(build):
    return {name: build / name for name in PROGRAMS}


def expect(condition, why):
    if not condition:
        raise CaseFailed(why)


def expect_bytes(got, want, what):
    why = report_difference(got, want, what)
    if why:
        raise CaseFailed(why)


def host_report(build, probe, work):
    """The host build's report on the machine PROBE.COM's answers describe."""
    (work / "probe.txt").write_bytes(probe)
    machine = work / "machine.json"
    with open(machine, "wb") as out:
        done = subprocess.run([str(PROBE_TO_MACHINE), str(work / "probe.txt")], stdout=out,
                              stderr=subprocess.PIPE)
    expect(done.returncode == 0, f"probe-to-machine refused the probe's answers: {done.stderr!r}")
    done = subprocess.run([str(build / "tarnwick-sim"), str(machine)], capture_output=True)
    expect(done.returncode == 0, f"the host build ended with {done.returncode}: {done.stderr!r}")
    return done.stdout


def read(floppy, name):
    content = dos_boot.read_back(floppy, name)
    if content is None:
        raise HarnessError(f"the batch wrote no {name}")
    return content


def run_set_up(kernel, name, build, work):
    set_up = SET_UPS[name]
    floppy = dos_boot.make_boot_floppy(kernel, work, programs(build), "\n".join([
        r"A:\PROBE.COM > A:\PROBE.TXT",
        r"A:\TARNWICK.COM > A:\REPORT.TXT",
        kernel.keep_status("REPORT.ST"),
    ]), set_up.dos_version)
    dos_boot.run(set_up.machine(kernel, work), floppy, work)
    probe, report = read(floppy, "PROBE.TXT"), read(floppy, "REPORT.TXT")
    expect(dos_boot.read_status(floppy, "REPORT.ST") == 0, "TARNWICK.COM did not end with 0")
    if set_up.dos_version:
        version = probe.split(b"\r\n")[0].decode("latin-1")
        expect(f"AX={DOS_VERSION_AX[set_up.dos_version]} " in version,
               f"the kernel does not report DOS {set_up.dos_version}: {version}")
    expect_bytes(report, host_report(build, probe, work), "TARNWICK.COM's report against the host build's")
    lines = report.decode("latin-1").split("\r\n")
    for line in set_up.shows:
        expect(line in lines, f"the report has no line {line!r}: this set-up's drives did not show;"
               " its BIOS section:\n" + "\n".join(lines[3 : lines.index("", 3)]))
    for line in set_up.hides:
        expect(line not in lines, f"the report has a line {line!r}")


# The full disk: B: is a 1.44 MB floppy (512-byte clusters) with FREE bytes
# left, the report written to a new file or appended to one of EXISTING
# bytes, whose last cluster's spare bytes fit as well. The program hands
# the report to DOS in blocks of 512 bytes, so that appended, the block
# that does not fit would fit in part.
FULL_DISKS = {"full-disk-0": (0, 0), "full-disk-1024": (1024, 0), "full-disk-append": (1024, 100)}
CLUSTER = 512
HAND_OVER = 512
# What DOS does with a write that needs more clusters than are free.
# FreeDOS fills what is left and reports the bytes it took; Enhanced DR-DOS
# and MS-DOS take none of that write's bytes (the file ends after the write
# before it), and report fewer than were given too.
WRITES_IN_PART = {"freedos": True, "edrdos": False, "msdos4": False}


def run_full_disk(kernel, name, build, work):
    free, existing = FULL_DISKS[name]
    b = work / "b.img"
    dos_boot.fit_for(kernel, make_media("full-floppy", b, free + (CLUSTER if existing else 0)))
    redirect = ">"
    if existing:
        (work / "OUT.TXT").write_bytes(b"\0" * existing)
        dos_boot.mtools("mcopy", "-i", str(b), str(work / "OUT.TXT"), "::OUT.TXT")
        redirect = ">>"
    floppy = dos_boot.make_boot_floppy(kernel, work, programs(build), "\n".join([
        r"A:\TARNWICK.COM > A:\FULL.TXT",
        kernel.keep_status("FULL.ST"),
        "CLS",
        rf"A:\TARNWICK.COM {redirect} B:\OUT.TXT",
        kernel.keep_status("OUT.ST"),
        r"A:\SCREEN.COM > A:\OUT.SCR",
    ]))
    dos_boot.run(Machine(floppy_b=b), floppy, work)
    full = read(floppy, "FULL.TXT")
    expect(dos_boot.read_status(floppy, "FULL.ST") == 0, "the report to A: did not end with 0")
    expect(dos_boot.read_status(floppy, "OUT.ST") == 101, "the report to the full disk did not end with 101")
    written = dos_boot.read_back(b, "OUT.TXT")
    expect(written is not None, "no OUT.TXT on the full disk")
    fits = free + (CLUSTER - existing if existing else 0)
    expect(fits < len(full), "the whole report fits")
    taken = fits if WRITES_IN_PART[kernel.name] else fits // HAND_OVER * HAND_OVER
    expect_bytes(written, b"\0" * existing + full[:taken], "the file on the full disk")
    expect_only_line(read(floppy, "OUT.SCR").decode("cp437").split("\r\n"), WRITE_FAILED)


# A write to AUX with no serial port. FreeDOS raises a critical error, which
# the program answers itself: it ends with 102 and says so on the screen.
# Enhanced DR-DOS and MS-DOS report the write as done: the program can only
# end with 0 and say nothing.
AUX_WITHOUT_PORT = {
    "freedos": (0x66, [WRITE_FAILED]),
    "edrdos": (0, []),
    "msdos4": (0, []),
}


def run_aux(kernel, build, work):
    """AUX with no serial port as standard output. After the program a
    shell reads AUX and (on FreeDOS) asks "Abort, Ignore, Retry, Fail?"
    again however it is answered, so LAUNCH.COM opens AUX for the program,
    marks its status on the debug port and ends the emulator itself."""
    status, lines = AUX_WITHOUT_PORT[kernel.name]
    floppy = dos_boot.make_boot_floppy(
        kernel, work, programs(build), "CLS\n" + r"A:\LAUNCH.COM -w -q -oAUX A:\TARNWICK.COM")
    # The screen while LAUNCH.COM waits its second after the program, read as
    # soon as the end is marked: the program's line is on it by then, and the
    # wait is all the time the harness has before the emulator ends.
    boot = dos_boot.run(Machine(serial=False), floppy, work, [ScreenDump(0, b"launch: end")])
    expect(f"launch: end {status:04X}\n".encode() in boot.log,
           f"TARNWICK.COM with AUX as standard output did not end with {status}: {boot.log!r}")
    expect_only_lines(boot.screens[0], lines)


def expect_only_line(rows, line):
    """The screen, cleared before the program, shows LINE alone."""
    expect_only_lines(rows, [line])


def expect_only_lines(rows, lines):
    shown = [row for row in rows if row]
    expect(shown == lines, f"the screen shows {shown}, expected {lines}")


# Keyboard breaks: real key events through QEMU's monitor while the report
# goes to the console, or to a file after BREAK ON, several runs a boot, each
# key a little later after its run's start. A key that came after the
# program had ended (status 0, the whole report) did not land: it tests
# nothing, but too few landed keys fail the case. The delays spread over
# the run: on the slowed processor the report to a file ends some 0.1 s
# after its start (keys at 0.12 and 0.15 s never landed, one at 0.09 s half
# the time), to the console past 0.15 s.
BREAK_KEYS = {"ctrl-c": "ctrl-c", "ctrl-break": "ctrl-pause"}
BREAK_DELAYS = {
    "console": (0.0, 0.03, 0.06, 0.09, 0.12, 0.15),
    "file": (0.0, 0.015, 0.03, 0.045, 0.06, 0.075),
}
LEAST_LANDED = 2


def run_break(kernel, key, where, build, work):
    to_file = where == "file"
    delays = BREAK_DELAYS[where]
    lines = [r"A:\TARNWICK.COM > A:\FULL.TXT"]
    if to_file:
        lines.append("BREAK ON")
    for run in range(len(delays)):
        if to_file:
            lines += [rf"A:\LAUNCH.COM -w A:\TARNWICK.COM > A:\OUT{run}.TXT", kernel.keep_status(f"OUT{run}.ST")]
        else:
            lines += ["CLS", r"A:\LAUNCH.COM -w A:\TARNWICK.COM", kernel.keep_status(f"OUT{run}.ST"),
                      rf"A:\SCREEN.COM > A:\OUT{run}.SCR"]
    floppy = dos_boot.make_boot_floppy(kernel, work, programs(build), "\n".join(lines))
    keys = [Key(run, BREAK_KEYS[key], delay) for run, delay in enumerate(delays)]
    dos_boot.run(Machine(slow=True), floppy, work, keys)
    full = read(floppy, "FULL.TXT")
    landed = 0
    for run in range(len(delays)):
        status = dos_boot.read_status(floppy, f"OUT{run}.ST")
        expect(status in (0, 255), f"run {run}: status {status}, expected 255 (or 0 for a late key)")
        if to_file:
            output = read(floppy, f"OUT{run}.TXT")
            if status == 0:
                # The key came as the program ended, after it had given
                # the break back to LAUNCH.COM, which ignores it.
                expect_bytes(program_bytes(kernel, output, f"run {run}"), full, f"run {run}, status 0: the file")
                continue
            check_file_after_break(kernel, output, full, run)
        else:
            rows = read(floppy, f"OUT{run}.SCR").decode("cp437").split("\r\n")
            if status == 0:
                expect("Done for now. :-)" in rows, f"run {run}: status 0 without the report's end")
                continue
            check_screen_after_break(kernel, rows, full.decode("latin-1").split("\r\n"), run)
        landed += 1
    expect(landed >= LEAST_LANDED, f"only {landed} of {len(delays)} keys landed in a run")
    print(f"{landed} of {len(delays)} keys landed")


# Where DOS writes its ^C CR LF when it acts on a break. FreeDOS: on the
# console alone, never into a redirected file. Enhanced DR-DOS and MS-DOS:
# to standard output, so into the file when output is redirected, where the
# file stood when DOS noticed the key: as a 512-byte block of the program's
# began (byte 0, 512, 1024, ..., which may fall between the CR and the LF
# of a line), or after its last byte, as it ended.
ECHO_INTO_FILE = {"freedos": False, "edrdos": True, "msdos4": True}
FILE_ECHO = BREAK_ECHO.encode() + b"\r\n"


def program_bytes(kernel, output, what):
    """The bytes the program wrote into a redirected file, DOS's echo of a
    break taken out where the kernel writes one there; its place is held to
    the kernel's habit."""
    echoes = dos_boot.find_all(output, FILE_ECHO)
    if not ECHO_INTO_FILE[kernel.name]:
        expect(BREAK_ECHO.encode() not in output, f"{what}: ^C in the file ({kernel.title} writes none there)")
        return output
    expect(len(echoes) <= 1, f"{what}: DOS's ^C CR LF {len(echoes)} times in the file")
    if not echoes:
        return output
    at = echoes[0]
    expect(at % HAND_OVER == 0 or at + len(FILE_ECHO) == len(output),
           f"{what}: DOS's ^C CR LF at byte {at} of {len(output)}, not where a block began nor at the end")
    rest = output[:at] + output[at + len(FILE_ECHO) :]
    expect(BREAK_ECHO.encode() not in rest, f"{what}: a ^C of the program's in the file")
    return rest


def check_file_after_break(kernel, output, full, run):
    """BREAK ON, a file: the program's bytes are the report up to a line
    end, after DOS's echo is taken out where the kernel writes one. A key
    that came after the last line but before the program ended leaves the
    whole report with 255."""
    output = program_bytes(kernel, output, f"run {run}")
    expect(full.startswith(output), f"run {run}: the file's {len(output)} bytes are not the report's first")
    expect(not output or output.endswith(b"\r\n"), f"run {run}: the file ends inside a line")


# Where DOS's ^C stands on the screen. Every kernel writes it where the
# cursor is: after the part of the line already shown (MS-DOS looks for a
# break at every 64th character written to the console, so that part is
# often long), or at column 0 over the whole line when it noticed the key
# between the line's CR and its LF ("^CT 21,4408     Removable: TRUE" on
# FreeDOS). Enhanced DR-DOS may also write it at column 0 over a line shown
# only in part: "^Cive E:" for "Drive E:".
ECHO_OVER_PART = {"freedos": False, "edrdos": True, "msdos4": False}


def check_screen_after_break(kernel, rows, report, run):
    """The console: the screen (cleared before the run) shows the report's
    first lines, the last of them possibly cut, and DOS's ^C, and nothing
    after it: no rest of the line in flight, no repeat, no later line."""
    rows = rows[:25]
    marked = [number for number, row in enumerate(rows) if BREAK_ECHO in row]
    expect(len(marked) == 1, f"run {run}: ^C on {len(marked)} rows of the screen")
    at = marked[0]
    expect(not any(rows[at + 1 :]), f"run {run}: the screen shows {rows[at + 1 :]} after ^C")
    row = rows[at]
    shown = [line.rstrip() for line in report]

    def ends_line(line):
        # the part of LINE shown, then ^C
        if row.endswith(BREAK_ECHO) and line.startswith(row[: -len(BREAK_ECHO)]):
            return True
        # ^C at column 0 over LINE: over the whole of it, or (Enhanced DR-DOS)
        # over the part shown
        if not row.startswith(BREAK_ECHO):
            return False
        under, rest = row[len(BREAK_ECHO) :], line[len(BREAK_ECHO) :]
        return under == rest or (ECHO_OVER_PART[kernel.name] and rest.startswith(under))

    # k lines whole before the cut one: row k, or the last row but one once
    # the screen has scrolled.
    for k in range(at, len(report)):
        if rows[:at] == shown[k - at : k] and ends_line(shown[k]):
            return
    raise CaseFailed(f"run {run}: the screen is not the report's first lines up to ^C:\n" + "\n".join(rows))


def run_break_at_start(kernel, build, work):
    """A break waiting when the program starts, with BREAK ON: LAUNCH.COM -b
    puts Ctrl-C in the keyboard buffer as the program makes its first DOS
    call, which Enhanced DR-DOS and MS-DOS look for a break at; FreeDOS looks
    at a later one. Whichever call DOS notices it at, the program's own
    handler must take it: status 255, and nothing of the program's, into a
    file or on the screen. A parent's handler taking it instead lets the
    program go on (LAUNCH.COM ignores breaks) or ends it with another status."""
    floppy = dos_boot.make_boot_floppy(kernel, work, programs(build), "\n".join([
        "BREAK ON",
        r"A:\LAUNCH.COM -b A:\TARNWICK.COM > A:\START.TXT",
        kernel.keep_status("START.ST"),
        "CLS",
        r"A:\LAUNCH.COM -b A:\TARNWICK.COM",
        kernel.keep_status("SCREEN.ST"),
        r"A:\SCREEN.COM > A:\START.SCR",
    ]))
    dos_boot.run(Machine(), floppy, work)
    for name, where in (("START.ST", "into a file"), ("SCREEN.ST", "to the console")):
        status = dos_boot.read_status(floppy, name)
        expect(status == 255, f"a break waiting at start, the report {where}: status {status}, expected 255")
    output = program_bytes(kernel, read(floppy, "START.TXT"), "into a file")
    expect(output == b"", f"a break waiting at start: the file holds {output[:80]!r}")
    rows = [row for row in read(floppy, "START.SCR").decode("cp437").split("\r\n") if row]
    expect(rows == [BREAK_ECHO], f"a break waiting at start: the screen shows {rows}, expected DOS's ^C alone")


# The disk failing under the report's file at the end: B: write-protected
# from the start, the report appended (>>) to a file there, or made
# read-only through QEMU's monitor between the report's last write and the
# rest of the program's end (LAUNCH.COM -e holds that call while the
# harness changes the diskette). DOS took every write into its buffers; the
# program must find the failure while its own critical-error handler is in
# place and end with 102 and its line. LAUNCH.COM -c gives it the shell's
# handler to give back, so that a failure left for DOS to meet as it ends
# the program would ask "Abort, Retry, Fail?" there; -q ends the emulator
# after the program, before the shell closes the file it redirected, where
# DOS asks again on the shell's behalf on every kernel here (the shell's
# question, not the program's).
DISK_FAILURES = {"disk-protected-append": True, "disk-read-only-at-end": False}
APPENDED = b"x" * 100
# DOS's question on the screen: "(A)bort, (F)ail?" and the like on FreeDOS
# and Enhanced DR-DOS, "Abort, Retry, Fail?" on MS-DOS.
DOS_ASKS = ("bort", "ail?")


def run_disk_failure(kernel, name, build, work):
    protected = DISK_FAILURES[name]
    b = dos_boot.fat_floppy(kernel, work / "b.img", 1440)
    redirect = ">"
    events = []
    if protected:
        (work / "OUT.TXT").write_bytes(APPENDED)
        dos_boot.mtools("mcopy", "-i", str(b), str(work / "OUT.TXT"), "::OUT.TXT")
        redirect = ">>"
    else:
        events.append(MonitorCommand(0, f"change floppy1 {b} raw read-only", mark=b"launch: written"))
    events.append(ScreenDump(0, b"launch: end"))
    floppy = dos_boot.make_boot_floppy(kernel, work, programs(build), "\n".join([
        r"A:\TARNWICK.COM > A:\FULL.TXT",
        kernel.keep_status("FULL.ST"),
        "CLS",
        rf"A:\LAUNCH.COM -w -c -e -q A:\TARNWICK.COM {redirect} B:\OUT.TXT",
    ]))
    try:
        boot = dos_boot.run(Machine(floppy_b=b, floppy_b_read_only=protected), floppy, work, events)
    except HarnessError as stuck:
        if all(word in str(stuck) for word in DOS_ASKS):
            raise CaseFailed(f"DOS asked the user as the program ended: {stuck}")
        raise
    full = read(floppy, "FULL.TXT")
    expect(dos_boot.read_status(floppy, "FULL.ST") == 0, "the report to A: did not end with 0")
    expect(b"launch: written\n" in boot.log, f"the program made no call after its report: {boot.log!r}")
    expect(b"launch: end 0066\n" in boot.log, f"the program did not end with 102 (0x66): {boot.log!r}")
    expect_only_line(boot.screens[0], WRITE_FAILED)
    written = dos_boot.read_back(b, "OUT.TXT")
    if protected:
        expect(written == APPENDED, f"the write-protected file changed: {written[:80]!r}")
    else:
        expect(written is None or full.startswith(written),
               f"the file on B: is not the report's start: {written[:80]!r}")


# Too little memory: LAUNCH.COM gives TARNWICK.COM a block of the least it
# runs in, and one paragraph less. Start-up puts the stack at the block's
# top wherever DOS put SP, so the least is the stack's lowest top (the end
# of its BSS and the stack start-up reserves), in whole paragraphs, from the
# link map.
NOT_ENOUGH_MEMORY = "Tarnwick: not enough memory"
NOT_ENOUGH_MEMORY_STATUS = 8


def least_memory(build):
    symbols = {}
    for line in (build / "dos" / "TARNWICK" / "TARNWICK.map").read_text().splitlines():
        words = line.split()
        if len(words) >= 3 and words[0].startswith("0x") and words[2] == "=":
            symbols[words[1]] = int(words[0], 16)
    try:
        needed = symbols["__stack_lowest_top"]
    except KeyError as missing:
        raise CaseFailed(f"TARNWICK.map has no symbol {missing}")
    return (needed + 15) // 16 * 16


def run_memory(kernel, build, work):
    least = least_memory(build)
    blocks = {"ENOUGH": least, "SHORT": least - 16}
    lines = [r"A:\TARNWICK.COM > A:\FULL.TXT"]
    for name, size in blocks.items():
        lines += ["CLS", rf"A:\LAUNCH.COM -m{size} A:\TARNWICK.COM > A:\{name}.TXT",
                  kernel.keep_status(f"{name}.ST"), rf"A:\SCREEN.COM > A:\{name}.SCR"]
    floppy = dos_boot.make_boot_floppy(kernel, work, programs(build), "\n".join(lines))
    dos_boot.run(Machine(), floppy, work)
    full = read(floppy, "FULL.TXT")
    for name, size in blocks.items():
        status = dos_boot.read_status(floppy, f"{name}.ST")
        output = read(floppy, f"{name}.TXT")
        rows = [row for row in read(floppy, f"{name}.SCR").decode("cp437").split("\r\n") if row]
        if name == "ENOUGH":
            expect(status == 0, f"a block of {size} bytes: status {status}, expected 0")
            expect_bytes(output, full, f"the report in a block of {size} bytes")
            expect(not rows, f"a block of {size} bytes: the screen shows {rows}")
        else:
            expect(status == NOT_ENOUGH_MEMORY_STATUS,
                   f"a block of {size} bytes: status {status}, expected {NOT_ENOUGH_MEMORY_STATUS}")
            expect(output == b"", f"a block of {size} bytes: {len(output)} bytes on standard output")
            expect(rows == [NOT_ENOUGH_MEMORY], f"a block of {size} bytes: the screen shows {rows}")


# The harness's own reading of errorlevels under the kernel's shell: small
# programs that end with each status, around the edges of a decimal ladder
# and the statuses TARNWICK.COM gives.
STATUSES = (0, 1, 8, 9, 10, 99, 100, 101, 102, 109, 150, 199, 200, 249, 250, 251, 254, 255)


def run_statuses(kernel, build, work):
    # mov ax, 4Cxxh; int 21h
    files = {f"S{status}.COM": bytes([0xB8, status, 0x4C, 0xCD, 0x21]) for status in STATUSES}
    lines = []
    for status in STATUSES:
        lines += [rf"A:\S{status}.COM", kernel.keep_status(f"S{status}.ST")]
    floppy = dos_boot.make_boot_floppy(kernel, work, {**programs(build), **files}, "\n".join(lines))
    dos_boot.run(Machine(), floppy, work)
    read = {status: dos_boot.read_status(floppy, f"S{status}.ST") for status in STATUSES}
    wrong = {status: got for status, got in read.items() if got != status}
    expect(not wrong, f"statuses read back wrong (status: read): {wrong}")


def case_runner(kernel, case):
    """The function that runs CASE on KERNEL, None when the kernel has no such case."""
    if case in SET_UPS:
        if SET_UPS[case].dos_version and not kernel.takes_version:
            return None
        return lambda build, work: run_set_up(kernel, case, build, work)
    if case in FULL_DISKS:
        return lambda build, work: run_full_disk(kernel, case, build, work)
    if case == "aux":
        return lambda build, work: run_aux(kernel, build, work)
    if case in DISK_FAILURES:
        return lambda build, work: run_disk_failure(kernel, case, build, work)
    if case == "memory":
        return lambda build, work: run_memory(kernel, build, work)
    if case == "statuses":
        return lambda build, work: run_statuses(kernel, build, work)
    if case == "break-at-start":
        return lambda build, work: run_break_at_start(kernel, build, work)
    if case.startswith("break-"):
        key, where = case[len("break-") :].rsplit("-", 1)
        return lambda build, work: run_break(kernel, key, where, build, work)
    return None


def main():
    kernel_name, case, build = sys.argv[1], sys.argv[2], Path(sys.argv[3]).resolve()
    kernel = KERNELS.get(kernel_name)
    runner = kernel and case_runner(kernel, case)
    if not runner:
        print(f"real_dos_cases.py: no case {case} on kernel {kernel_name}", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="tarnwick-real-dos.") as work:
        try:
            runner(build, Path(work))
        except dos_boot.Skip as skip:
            print(f"skipped: {skip}")
            return SKIPPED
        except HarnessError as failure:
            print(f"{case} on {kernel.title}: the harness failed, nothing was tested: {failure}",
                  file=sys.stderr)
            return 1
        except CaseFailed as failure:
            print(f"{case} on {kernel.title}: {failure}", file=sys.stderr)
            return 1
    print(f"{case} on {kernel.title}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
