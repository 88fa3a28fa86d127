#!/usr/bin/env python3
"""The harness itself: a QEMU that refuses its command line is a harness
failure in QEMU's own words, said as soon as QEMU has ended, not a wait for
a monitor that never opens. Needs no FreeDOS floppy.

    harness_test.py
"""
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import freedos  # noqa: E402

with tempfile.TemporaryDirectory(prefix="tarnwick-real-dos.") as work:
    work = Path(work)
    floppy = work / "a.img"
    floppy.write_bytes(bytes(1474560))
    try:
        freedos.run(freedos.Machine(qemu_machine="no-such-machine"), floppy, work)
    except freedos.HarnessError as error:
        said = str(error)
    else:
        sys.exit("FAIL: QEMU ran a machine type it does not have")
if "unsupported machine type" not in said or "before its monitor opened" not in said:
    sys.exit(f"FAIL: the harness said {said!r}, not QEMU's refusal")
print("harness: a refused QEMU command line is said in QEMU's words")
