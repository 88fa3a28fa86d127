#!/usr/bin/env python3
"""The harness itself: a QEMU that refuses its command line is a harness
failure in QEMU's own words, said as soon as QEMU has ended, not a wait for
a monitor that never opens; a boot from a folder deeper than a socket's path
may be still runs; and each kernel's floppy given to make test by a relative
path reaches the cases, which run in folders of their own, as the same file.
Needs no DOS floppy.

    harness_test.py
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import dos_boot  # noqa: E402
from kernels import KERNELS  # noqa: E402

with tempfile.TemporaryDirectory(prefix="tarnwick-real-dos.") as work:
    work = Path(work)
    floppy = work / "a.img"
    floppy.write_bytes(bytes(1474560))
    try:
        dos_boot.run(dos_boot.Machine(qemu_machine="no-such-machine"), floppy, work)
    except dos_boot.HarnessError as error:
        said = str(error)
    else:
        sys.exit("FAIL: QEMU ran a machine type it does not have")
if "unsupported machine type" not in said or "before its monitor opened" not in said:
    sys.exit(f"FAIL: the harness said {said!r}, not QEMU's refusal")

# A boot sector that writes the harness's end mark on the debug port and
# ends QEMU, as LAUNCH.COM -q does, booted from a work folder whose path is
# 150 characters long, as a deep build folder's are: longer than a UNIX
# socket's path may be (108 bytes).
QUIT_BOOT_SECTOR = bytes([
    0xFA,                    # cli
    0x31, 0xC0,              # xor ax, ax
    0x8E, 0xD8,              # mov ds, ax
    0xBE, 0x17, 0x7C,        # mov si, 7C17h: the text below
    0xFC,                    # cld
    0xAC,                    # 9: lodsb
    0x84, 0xC0,              # test al, al
    0x74, 0x04,              # jz 18
    0xE6, 0xE9,              # out 0E9h, al
    0xEB, 0xF7,              # jmp 9
    0xE6, 0xF4,              # 18: out 0F4h, al (QEMU ends with status 1)
    0xF4,                    # 20: hlt
    0xEB, 0xFD,              # jmp 20
]) + dos_boot.QUIT_MARK + b"\0"
with tempfile.TemporaryDirectory(prefix="tarnwick-real-dos.") as top:
    deep = Path(top)
    while len(str(deep)) < 150:
        deep = deep / "a-deep-build-folder"
    deep.mkdir(parents=True)
    floppy = deep / "a.img"
    floppy.write_bytes(QUIT_BOOT_SECTOR.ljust(510, b"\0") + b"\x55\xaa" + bytes(1474560 - 512))
    try:
        boot = dos_boot.run(dos_boot.Machine(), floppy, deep)
    except dos_boot.HarnessError as error:
        sys.exit(f"FAIL: a boot from a folder of {len(str(deep))} characters: {error}")
    if boot.log != dos_boot.QUIT_MARK:
        sys.exit(f"FAIL: the boot sector's run left {boot.log!r} on the debug port")

# What the Makefile hands the tests for each kernel's variable, and for the
# release stage's DOS_TOOLS folder, given on make's command line or in the
# environment, with make run in the tree.
root = dos_boot.ROOT
variables = [kernel.image_variable for kernel in KERNELS.values()] + ["DOS_TOOLS"]
outside = {k: v for k, v in os.environ.items()
           if k not in (*variables, "MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
cases = [  # (on the command line, in the environment, what the tests get)
    (None, None, ""),
    ("", None, ""),
    ("fd.img", None, f"{root}/fd.img"),
    ("../images/fd.img.gz", None, f"{root}/../images/fd.img.gz"),
    ("/srv/fd.img", None, "/srv/fd.img"),
    (None, "fd.img", f"{root}/fd.img"),
]
failed = False
for variable in variables:
    show = f'show-image: ; @printf "%s" "$${variable}"'
    for given, environment, want in cases:
        env = dict(outside, **({} if environment is None else {variable: environment}))
        command = ["make", "-s", "-C", str(root), "--eval", show, "show-image"]
        if given is not None:
            command.append(f"{variable}={given}")
        done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=60)
        if done.returncode != 0 or done.stdout != want:
            print(f"FAIL: {variable}={given!r} (environment {environment!r}): the tests get "
                  f"{done.stdout!r}{done.stderr!r}, not {want!r}")
            failed = True
if failed:
    sys.exit(1)
print("harness: a refused QEMU command line is said in QEMU's words; a boot from a deep folder "
      f"runs; {', '.join(variables)} reach the cases whole")
