#!/usr/bin/env python3
"""One case of TARNWICK.COM on the FreeDOS kernel, booted from a floppy under
QEMU (SeaBIOS) or Bochs (its BIOS or its legacy BIOS).

    real_dos_cases.py CASE BUILD_DIR

A set-up case boots once with its drives attached and runs PROBE.COM (the
raw answers) and TARNWICK.COM (the report, to a file); the probe's answers
become a machine file (tools/bench/probe-to-machine) and the host build's
report on it must equal TARNWICK.COM's byte for byte, with status 0. A fault
case holds the program to its rules for a full disk, a device that fails, a
keyboard break or too little memory. Exits 77 when there is no FreeDOS boot
floppy to boot (CTest: skipped), 1 when the case failed.
"""
import dataclasses
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import freedos  # noqa: E402
from report_difference import report_difference  # noqa: E402
from freedos import Disk, HarnessError, Key, Machine, ScreenDump, keep_status, make_media  # noqa: E402

ROOT = freedos.ROOT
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


def fat16_disk(path, cylinders, heads, sectors):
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
    subprocess.run(
        ["mkfs.fat", "-F", "16", f"--offset={first}", "-h", str(first), "-g", f"{heads}/{sectors}",
         "-n", "TARNWICK", str(path), str((end - first) // 2)],
        check=True, capture_output=True,
    )
    return Disk(Path(path), cylinders, heads, sectors)


def raw_disk(path, cylinders, heads, sectors):
    with open(path, "wb") as disk:
        disk.truncate(cylinders * heads * sectors * 512)
    return Disk(Path(path), cylinders, heads, sectors)


def floppy_720k(path):
    subprocess.run(["mkfs.fat", "-C", "-n", "TARNWICK", str(path), "720"], check=True,
                   capture_output=True)
    return Path(path)


@dataclasses.dataclass
class SetUp:
    machine: callable  # work folder -> Machine
    # Lines the report must hold: what makes this set-up differ from the
    # others, so that a drive that failed to attach cannot pass unseen.
    shows: tuple
    dos_version: str = None
    # Lines it must not hold.
    hides: tuple = ()


def qemu(**kwargs):
    return lambda work: Machine(**kwargs)


SET_UPS = {
    # A missing diskette unit answers AH 01h (DOSBox: 07h); no fixed disk is
    # counted (DOSBox: 2).
    "qemu-floppy": SetUp(qemu(), (
        "MEM 0040:0075   Total Fixed Drives: 0x00",
        "INT 13,08       Drive 0x01: BIOS Error #1: invalid request to controller",
        "INT 13,08       Drive 0x80: BIOS Error #1: invalid request to controller",
    ), hides=("Drive B:",)),
    "qemu-two-floppies": SetUp(lambda work: Machine(floppy_b=floppy_720k(work / "b.img")), (
        "INT 13,08       Drive 0x01: TRUE",
        "                drives: 0x02",
        "Drive B:",
    )),
    "qemu-small-disk": SetUp(lambda work: Machine(disks=[fat16_disk(work / "c.img", *SMALL_DISK)]), (
        "MEM 0040:0075   Total Fixed Drives: 0x01",
        "                0x03 heads, 0x11 sectors, 0x0130 cylinders",
        "INT 13,08       Drive 0x81: BIOS Error #1: invalid request to controller",
        "INT 21,4408     Removable: false",
    )),
    "qemu-two-disks": SetUp(
        lambda work: Machine(disks=[fat16_disk(work / "c.img", *SMALL_DISK),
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
    "qemu-cdrom": SetUp(lambda work: Machine(cdrom=make_media("cdrom", work / "cd.iso")), (
        "MEM 0040:0075   Total Fixed Drives: 0x00",
        "INT 2F,1500     CD-ROM Drives: not present",
    )),
    "qemu-isapc": SetUp(
        lambda work: Machine(qemu_machine="isapc", disks=[fat16_disk(work / "c.img", *SMALL_DISK)]),
        ("MEM 0040:0075   Total Fixed Drives: 0x01",
         "                0x03 heads, 0x11 sectors, 0x0130 cylinders"),
    ),
    # Bochs's BIOS answers the third diskette unit with carry set and AH 0,
    # and gives the small disk one cylinder more than SeaBIOS.
    "bochs": SetUp(
        lambda work: Machine(emulator="bochs", floppy_b=floppy_720k(work / "b.img"),
                             floppy_b_kind="720k",
                             disks=[fat16_disk(work / "c.img", *SMALL_DISK)]),
        (
            "INT 13,08       Drive 0x02: BIOS Error #0: no error",
            "                0x03 heads, 0x11 sectors, 0x0131 cylinders",
            "Drive B:",
        ),
    ),
    # With no second floppy, unit 0x01 answers with success, drive type 0
    # and all zeros: no B: is listed.
    "bochs-legacy": SetUp(
        lambda work: Machine(emulator="bochs", bochs_bios="legacy",
                             disks=[fat16_disk(work / "c.img", *SMALL_DISK)]),
        (
            "INT 13,08       Drive 0x01: TRUE",
            "                0x00 heads, 0x00 sectors, 0x0000 cylinders",
            "MEM 0040:0075   Total Fixed Drives: 0x01",
        ),
        hides=("Drive B:",),
    ),
    # The kernel reports an older DOS (CONFIG.SYS VERSION=).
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
    content = freedos.read_back(floppy, name)
    if content is None:
        raise HarnessError(f"the batch wrote no {name}")
    return content


def run_set_up(name, build, work):
    set_up = SET_UPS[name]
    floppy = freedos.make_boot_floppy(work, programs(build), "\n".join([
        r"A:\PROBE.COM > A:\PROBE.TXT",
        r"A:\TARNWICK.COM > A:\REPORT.TXT",
        keep_status("REPORT.ST"),
    ]), set_up.dos_version)
    freedos.run(set_up.machine(work), floppy, work)
    probe, report = read(floppy, "PROBE.TXT"), read(floppy, "REPORT.TXT")
    expect(freedos.read_status(floppy, "REPORT.ST") == 0, "TARNWICK.COM did not end with 0")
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
# bytes, whose last cluster's spare bytes fit as well: then the short write
# takes part of a block.
FULL_DISKS = {"full-disk-0": (0, 0), "full-disk-1024": (1024, 0), "full-disk-append": (1024, 100)}
CLUSTER = 512


def run_full_disk(name, build, work):
    free, existing = FULL_DISKS[name]
    b = work / "b.img"
    make_media("full-floppy", b, free + (CLUSTER if existing else 0))
    redirect = ">"
    if existing:
        (work / "OUT.TXT").write_bytes(b"\0" * existing)
        freedos.mtools("mcopy", "-i", str(b), str(work / "OUT.TXT"), "::OUT.TXT")
        redirect = ">>"
    floppy = freedos.make_boot_floppy(work, programs(build), "\n".join([
        r"A:\TARNWICK.COM > A:\FULL.TXT",
        keep_status("FULL.ST"),
        "CLS",
        rf"A:\TARNWICK.COM {redirect} B:\OUT.TXT",
        keep_status("OUT.ST"),
        r"A:\SCREEN.COM > A:\OUT.SCR",
    ]))
    freedos.run(Machine(floppy_b=b), floppy, work)
    full = read(floppy, "FULL.TXT")
    expect(freedos.read_status(floppy, "FULL.ST") == 0, "the report to A: did not end with 0")
    expect(freedos.read_status(floppy, "OUT.ST") == 101, "the report to the full disk did not end with 101")
    written = freedos.read_back(b, "OUT.TXT")
    expect(written is not None, "no OUT.TXT on the full disk")
    fits = free + (CLUSTER - existing if existing else 0)
    expect(fits < len(full), "the whole report fits")
    expect_bytes(written, b"\0" * existing + full[:fits], "the file on the full disk")
    expect_only_line(read(floppy, "OUT.SCR").decode("cp437").split("\r\n"), WRITE_FAILED)


def run_aux(build, work):
    """AUX with no serial port: the write raises a critical error, which the
    program answers itself; it ends with 102. After the program the shell
    reads AUX and asks "Abort, Ignore, Retry, Fail?" again however it is
    answered, so LAUNCH.COM opens AUX for the program, marks its status on
    the debug port and ends the emulator itself."""
    floppy = freedos.make_boot_floppy(
        work, programs(build), "CLS\n" + r"A:\LAUNCH.COM -w -q -oAUX A:\TARNWICK.COM")
    # The screen while LAUNCH.COM waits its second after the program, read as
    # soon as the end is marked: the program's line is on it by then, and the
    # wait is all the time the harness has before the emulator ends.
    boot = freedos.run(Machine(serial=False), floppy, work, [ScreenDump(0, b"launch: end")])
    expect(b"launch: end 0066\n" in boot.log,
           f"TARNWICK.COM with AUX as standard output did not end with 102 (0x66): {boot.log!r}")
    expect_only_line(boot.screens[0], WRITE_FAILED)


def expect_only_line(rows, line):
    """The screen, cleared before the program, shows LINE alone."""
    shown = [row for row in rows if row]
    expect(shown == [line], f"the screen shows {shown}, expected {line!r} alone")


# Keyboard breaks: real key events through QEMU's monitor while the report
# goes to the console, or to a file after BREAK ON, several runs a boot, each
# key a little later after its run's start. A key that came after the
# program had ended (status 0, the whole report) did not land: it tests
# nothing, but too few landed keys fail the case.
BREAK_KEYS = {"ctrl-c": "ctrl-c", "ctrl-break": "ctrl-pause"}
BREAK_DELAYS = (0.0, 0.03, 0.06, 0.09, 0.12, 0.15)
LEAST_LANDED = 2


def run_break(key, where, build, work):
    to_file = where == "file"
    lines = [r"A:\TARNWICK.COM > A:\FULL.TXT"]
    if to_file:
        lines.append("BREAK ON")
    for run in range(len(BREAK_DELAYS)):
        if to_file:
            lines += [rf"A:\LAUNCH.COM -w A:\TARNWICK.COM > A:\OUT{run}.TXT", keep_status(f"OUT{run}.ST")]
        else:
            lines += ["CLS", r"A:\LAUNCH.COM -w A:\TARNWICK.COM", keep_status(f"OUT{run}.ST"),
                      rf"A:\SCREEN.COM > A:\OUT{run}.SCR"]
    floppy = freedos.make_boot_floppy(work, programs(build), "\n".join(lines))
    keys = [Key(run, BREAK_KEYS[key], delay) for run, delay in enumerate(BREAK_DELAYS)]
    freedos.run(Machine(slow=True), floppy, work, keys)
    full = read(floppy, "FULL.TXT")
    landed = 0
    for run in range(len(BREAK_DELAYS)):
        status = freedos.read_status(floppy, f"OUT{run}.ST")
        expect(status in (0, 255), f"run {run}: status {status}, expected 255 (or 0 for a late key)")
        if to_file:
            output = read(floppy, f"OUT{run}.TXT")
            if status == 0:
                expect_bytes(output, full, f"run {run}, status 0: the file")
                continue
            check_file_after_break(output, full, run)
        else:
            rows = read(floppy, f"OUT{run}.SCR").decode("cp437").split("\r\n")
            if status == 0:
                expect("Done for now. :-)" in rows, f"run {run}: status 0 without the report's end")
                continue
            check_screen_after_break(rows, full.decode("latin-1").split("\r\n"), run)
        landed += 1
    expect(landed >= LEAST_LANDED, f"only {landed} of {len(BREAK_DELAYS)} keys landed in a run")
    print(f"{landed} of {len(BREAK_DELAYS)} keys landed")


def check_file_after_break(output, full, run):
    """BREAK ON, a file: the report up to a line end and nothing of DOS's
    (this kernel writes no ^C into the file). A key that came after the last
    line but before the program ended leaves the whole report with 255."""
    expect(BREAK_ECHO.encode() not in output, f"run {run}: ^C in the file")
    expect(full.startswith(output), f"run {run}: the file's {len(output)} bytes are not the report's first")
    expect(not output or output.endswith(b"\r\n"), f"run {run}: the file ends inside a line")


def check_screen_after_break(rows, report, run):
    """The console: the screen (cleared before the run) shows the report's
    first lines, the last of them possibly cut, then DOS's ^C, and nothing
    after it: no rest of the line in flight, no repeat, no later line."""
    rows = rows[:25]
    marked = [number for number, row in enumerate(rows) if BREAK_ECHO in row]
    expect(len(marked) == 1, f"run {run}: ^C on {len(marked)} rows of the screen")
    at = marked[0]
    expect(not any(rows[at + 1 :]), f"run {run}: the screen shows {rows[at + 1 :]} after ^C")
    cut = rows[at][: rows[at].index(BREAK_ECHO)]
    shown = [line.rstrip() for line in report]
    # k lines whole before the cut one: row k, or the last row but one once
    # the screen has scrolled.
    for k in range(at, len(report)):
        if rows[:at] == shown[k - at : k] and report[k].startswith(cut):
            return
    raise CaseFailed(f"run {run}: the screen is not the report's first lines up to ^C:\n" + "\n".join(rows))


# Too little memory: LAUNCH.COM gives TARNWICK.COM a block of the least it
# runs in, and one paragraph less. The least is the end of its BSS, the
# stack start-up reserves and the 2 bytes DOS leaves on top, in whole
# paragraphs, from the link map.
NOT_ENOUGH_MEMORY = "Tarnwick: not enough memory"
NOT_ENOUGH_MEMORY_STATUS = 8


def least_memory(build):
    symbols = {}
    for line in (build / "dos" / "TARNWICK" / "TARNWICK.map").read_text().splitlines():
        words = line.split()
        if len(words) >= 3 and words[0].startswith("0x") and words[2] == "=":
            symbols[words[1]] = int(words[0], 16)
    try:
        needed = symbols["__bss_end"] + symbols["__stack_depth"] + symbols["__stack_margin"] + 2
    except KeyError as missing:
        raise CaseFailed(f"TARNWICK.map has no symbol {missing}")
    return (needed + 15) // 16 * 16


def run_memory(build, work):
    least = least_memory(build)
    blocks = {"ENOUGH": least, "SHORT": least - 16}
    lines = [r"A:\TARNWICK.COM > A:\FULL.TXT"]
    for name, size in blocks.items():
        lines += ["CLS", rf"A:\LAUNCH.COM -m{size} A:\TARNWICK.COM > A:\{name}.TXT",
                  keep_status(f"{name}.ST"), rf"A:\SCREEN.COM > A:\{name}.SCR"]
    floppy = freedos.make_boot_floppy(work, programs(build), "\n".join(lines))
    freedos.run(Machine(), floppy, work)
    full = read(floppy, "FULL.TXT")
    for name, size in blocks.items():
        status = freedos.read_status(floppy, f"{name}.ST")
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


def main():
    case, build = sys.argv[1], Path(sys.argv[2]).resolve()
    with tempfile.TemporaryDirectory(prefix="tarnwick-real-dos.") as work:
        try:
            if case in SET_UPS:
                run_set_up(case, build, Path(work))
            elif case in FULL_DISKS:
                run_full_disk(case, build, Path(work))
            elif case == "aux":
                run_aux(build, Path(work))
            elif case == "memory":
                run_memory(build, Path(work))
            elif case.startswith("break-"):
                key, where = case[len("break-") :].rsplit("-", 1)
                run_break(key, where, build, Path(work))
            else:
                print(f"real_dos_cases.py: unknown case {case}", file=sys.stderr)
                return 2
        except freedos.Skip as skip:
            print(f"skipped: {skip}")
            return SKIPPED
        except HarnessError as failure:
            print(f"{case}: the harness failed, nothing was tested: {failure}", file=sys.stderr)
            return 1
        except CaseFailed as failure:
            print(f"{case}: {failure}", file=sys.stderr)
            return 1
    print(f"{case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
