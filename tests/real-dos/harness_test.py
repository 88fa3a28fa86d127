#!/usr/bin/env python3
"""The harness itself: a QEMU that refuses its command line is a harness
failure in QEMU's own words, said as soon as QEMU has ended, not a wait for
a monitor that never opens; and the FreeDOS floppy given to make test by a
relative path reaches the cases, which run in folders of their own, as the
same file. Needs no FreeDOS floppy.

    harness_test.py
"""
import os
import subprocess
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

# What the Makefile hands the tests for FREEDOS_IMAGE, given on make's command
# line or in the environment, with make run in the tree.
root = freedos.ROOT
show = 'show-freedos-image: ; @printf "%s" "$$FREEDOS_IMAGE"'
outside = {k: v for k, v in os.environ.items()
           if k not in ("FREEDOS_IMAGE", "MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
cases = [  # (on the command line, in the environment, what the tests get)
    (None, None, ""),
    ("", None, ""),
    ("fd.img", None, f"{root}/fd.img"),
    ("../images/fd.img.gz", None, f"{root}/../images/fd.img.gz"),
    ("/srv/fd.img", None, "/srv/fd.img"),
    (None, "fd.img", f"{root}/fd.img"),
]
failed = False
for given, environment, want in cases:
    env = dict(outside, **({} if environment is None else {"FREEDOS_IMAGE": environment}))
    command = ["make", "-s", "-C", str(root), "--eval", show, "show-freedos-image"]
    if given is not None:
        command.append(f"FREEDOS_IMAGE={given}")
    done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=60)
    if done.returncode != 0 or done.stdout != want:
        print(f"FAIL: FREEDOS_IMAGE={given!r} (environment {environment!r}): the tests get "
              f"{done.stdout!r}{done.stderr!r}, not {want!r}")
        failed = True
if failed:
    sys.exit(1)
print("harness: a refused QEMU command line is said in QEMU's words; "
      "FREEDOS_IMAGE reaches the cases whole")
