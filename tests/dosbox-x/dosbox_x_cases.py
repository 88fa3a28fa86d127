#!/usr/bin/env python3
"""One case of TARNWICK.COM inside DOSBox-X, under one processor type.

    dosbox_x_cases.py CASE CPUTYPE BUILD_DIR

Each case starts the emulator through tools/dosbox-x/run-dosbox-x (a run the
emulator crashed is repeated there; one the program failed never is) and
compares the program's output and exit status with the DOSBox 0.74 golden
reports of tests/dos/golden/, as DOSBox-X answers those set-ups.
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(HERE.parent))
from report_difference import report_difference  # noqa: E402
ROOT = HERE.parent.parent
GOLDEN = ROOT / "tests" / "dos" / "golden"
RUNNER = ROOT / "tools" / "dosbox-x" / "run-dosbox-x"
MAKE_MEDIA = ROOT / "tools" / "dosbox" / "make-media"

# Lines of the report the program has written when the key is pressed.
KEY_AFTER_LINES = 8
# Text rows of the screen SCREEN.COM hands back.
SCREEN_ROWS = 25
# TARNWICK.COM hands its output to DOS in blocks of this many bytes.
HAND_OVER_BYTES = 512
# What DOS writes when it acts on a break (BREAK ON, output to a file).
DOS_BREAK_ECHO = b"^C\r\n"

FLOPPY_ABSENT = b"INT 11          Floppy Present: false\r\n"
FLOPPY_PRESENT = b"INT 11          Floppy Present: TRUE\r\n"


class CaseFailed(Exception):
    pass


def dosbox_x_report(set_up):
    """The golden report of a set-up as DOSBox-X answers it.

    DOSBox-X's INT 11h reports a diskette unit with or without a floppy
    image; every other answer of these set-ups is the same as DOSBox 0.74's.
    """
    golden = (GOLDEN / f"{set_up}.txt").read_bytes()
    if golden.count(FLOPPY_ABSENT) + golden.count(FLOPPY_PRESENT) != 1:
        raise CaseFailed(f"{set_up}.txt: no single INT 11 line to adjust")
    return golden.replace(FLOPPY_ABSENT, FLOPPY_PRESENT)


def report_lines(report):
    """The report's lines without line ends, as a screen shows them."""
    if not report.endswith(b"\r\n"):
        raise CaseFailed("report does not end with CR LF")
    return [line.rstrip(b" ") for line in report[:-2].split(b"\r\n")]


def run(cputype, *arguments):
    """Runs the runner; returns (status, standard output)."""
    command = [str(RUNNER), "--cputype", cputype, *map(str, arguments)]
    done = subprocess.run(command, capture_output=True, timeout=290)
    sys.stderr.buffer.write(done.stderr)
    if done.returncode == 125:
        raise CaseFailed("the runner failed (status 125), see above")
    return done.returncode, done.stdout


def expect_status(status, want):
    if status != want:
        raise CaseFailed(f"exit status {status}, expected {want}")


def expect_bytes(got, want, what):
    why = report_difference(got, want, what)
    if why:
        raise CaseFailed(why)


def media(set_up, work):
    """Images for a set-up, as run-dosbox-x options."""
    if set_up == "no-media":
        return []
    if set_up == "floppy-cdrom":
        subprocess.run([MAKE_MEDIA, "floppy", work / "a.img"], check=True)
        subprocess.run([MAKE_MEDIA, "cdrom", work / "cd.iso"], check=True)
        return ["--floppy", work / "a.img", "--cdrom", work / "cd.iso"]
    if set_up == "hard-disk":
        subprocess.run([MAKE_MEDIA, "hdd", work / "hd.img", "20"], check=True)
        return ["--hdd", work / "hd.img"]
    raise CaseFailed(f"unknown set-up {set_up}")


def check_screen_after_break(screen, lines):
    """The screen, cleared before the run, shows the report's first k lines
    for some k short of the whole report and at least KEY_AFTER_LINES, and
    nothing below them; when k rows no longer fit, the last of them above
    the empty row the cursor is on."""
    rows = screen.split(b"\r\n")
    if len(rows) != SCREEN_ROWS + 1 or rows[-1] != b"":
        raise CaseFailed(f"screen of {len(rows) - 1} rows, expected {SCREEN_ROWS}")
    rows = rows[:SCREEN_ROWS]
    for k in range(KEY_AFTER_LINES, len(lines)):
        if k < SCREEN_ROWS:
            shown = lines[:k] + [b""] * (SCREEN_ROWS - k)
        else:
            shown = lines[k - SCREEN_ROWS + 1 : k] + [b""]
        if rows == shown:
            return k
    raise CaseFailed(
        "screen is not the report's first lines up to a break:\n"
        + b"\n".join(rows).decode("latin-1")
    )


def check_file_after_break(output, report):
    """DOS wrote its ^C CR LF into the file where it acted on the break,
    after the blocks handed over until then; the program then wrote the rest
    of the lines it had completed and no more: with the ^C taken out, the
    file is the report cut at a line end, short of its end."""
    at = output.find(DOS_BREAK_ECHO)
    if at < 0:
        raise CaseFailed("no ^C CR LF in the file")
    if at % HAND_OVER_BYTES:
        raise CaseFailed(f"^C CR LF at byte {at}, not after a whole hand-over")
    program_bytes = output[:at] + output[at + len(DOS_BREAK_ECHO) :]
    if DOS_BREAK_ECHO in program_bytes:
        raise CaseFailed("^C CR LF written twice")
    if not report.startswith(program_bytes):
        raise CaseFailed(f"the {len(program_bytes)} bytes around ^C are not the report's first")
    if len(program_bytes) >= len(report):
        raise CaseFailed("the whole report was written")
    if program_bytes and not program_bytes.endswith(b"\r\n"):
        raise CaseFailed(f"the report stops inside a line, at byte {len(program_bytes)}")


def memory_limit(build):
    """The least memory block TARNWICK.COM runs in, from its link map: the
    block's top, where its stack starts wherever DOS put SP, must leave the
    stack its bytes above BSS."""
    link_map = (build / "dos" / "TARNWICK" / "TARNWICK.map").read_text()
    found = re.search(r"^\s+0x([0-9a-f]+)\s+__stack_lowest_top = ", link_map, re.M)
    if not found:
        raise CaseFailed("no __stack_lowest_top in the link map")
    return (int(found.group(1), 16) + 15) // 16 * 16


def run_in_memory(cputype, build, work, block, program):
    """program run by LAUNCH.COM in a memory block of block bytes, after
    GUARDS.COM under the program's name (so that DOS's copy of the
    environment takes the same room) has shown that the block is that."""
    probe = work / "probe"
    probe.mkdir(exist_ok=True)
    shutil.copy(build / "GUARDS.COM", probe / program.name)
    launch = build / "LAUNCH.COM"
    status, shown = run(cputype, "--with", probe / program.name, launch, f"-m{block}",
                        program.name, "p")
    expect_status(status, 0)
    regs = re.search(rb"CS=([0-9A-F]{4}) .*\r\npsp ....(..)(..)", shown)
    sp = re.search(rb" SP=([0-9A-F]{4}) ", shown)
    if not regs or not sp:
        raise CaseFailed(f"GUARDS.COM under LAUNCH.COM showed no registers: {shown[:200]!r}")
    top = int(regs.group(3) + regs.group(2), 16)
    got = (top - int(regs.group(1), 16)) * 16
    if got != block:
        raise CaseFailed(f"LAUNCH.COM -m{block} gave a block of {got} bytes")
    # DOSBox-X puts SP at the block's top, as DOS does.
    if int(sp.group(1), 16) != block - 2:
        raise CaseFailed(f"SP {sp.group(1).decode()} in a block of {block} bytes")
    return run(cputype, "--with", program, launch, f"-m{block}", program.name)


def run_case(case, cputype, build, work):
    program = build / "TARNWICK.COM"
    if case.startswith("report-"):
        set_up = case[len("report-") :]
        status, output = run(cputype, *media(set_up, work), program)
        expect_status(status, 0)
        expect_bytes(output, dosbox_x_report(set_up), "report")
    elif case in ("ctrl-c-console", "ctrl-break-console"):
        key = case[: -len("-console")]
        status, screen = run(
            cputype, "--console", "--key", key, "--key-after-lines", KEY_AFTER_LINES, program
        )
        expect_status(status, 255)
        check_screen_after_break(screen, report_lines(dosbox_x_report("no-media")))
    elif case == "break-on-file":
        status, output = run(
            cputype, "--break-on", "--key", "ctrl-break", "--key-after-lines", KEY_AFTER_LINES,
            program,
        )
        expect_status(status, 255)
        check_file_after_break(output, dosbox_x_report("no-media"))
    elif case == "full-floppy":
        # 1,024 bytes free: the third hand-over is short.
        free = 1024
        subprocess.run([MAKE_MEDIA, "full-floppy", work / "a.img", str(free)], check=True)
        subprocess.run([MAKE_MEDIA, "cdrom", work / "cd.iso"], check=True)
        status, output = run(
            cputype, "--floppy", work / "a.img", "--cdrom", work / "cd.iso",
            "--output-on-floppy", program,
        )
        expect_status(status, 101)
        expect_bytes(output, dosbox_x_report("floppy-cdrom")[:free], "file on the floppy")
    elif case == "memory-limit":
        # the least memory it runs in: the whole report
        status, output = run_in_memory(cputype, build, work, memory_limit(build), program)
        expect_status(status, 0)
        expect_bytes(output, dosbox_x_report("no-media"), "report")
    elif case == "memory-below-limit":
        # a paragraph less: status 8 and nothing on standard output (the
        # line on standard error goes to the emulator's screen)
        status, output = run_in_memory(cputype, build, work, memory_limit(build) - 16, program)
        expect_status(status, 8)
        expect_bytes(output, b"", "standard output")
    else:
        raise CaseFailed(f"unknown case {case}")


def main():
    case, cputype, build = sys.argv[1], sys.argv[2], Path(sys.argv[3]).resolve()
    with tempfile.TemporaryDirectory(prefix="tarnwick-dosbox-x.") as work:
        try:
            run_case(case, cputype, build, Path(work))
        except CaseFailed as failure:
            print(f"{case} under cputype={cputype}: {failure}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
