#!/usr/bin/env python3
"""check_paths.py on a small git checkout of its own: a document naming
paths that are there, one that is gone, one git ignores, patterns, and
names outside the tree's folders; documents that are not there; a folder
that is no checkout.

Usage: check_paths_test.py CHECK_PATHS.py
"""

import os
import shutil
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]
DOCUMENT = """\
# Notes
The door is `machine/door.h`, beside `machine/dos/`; the runner is
`tools/run`. The old `machine/sim/main.cpp` moved.
Tests are `tests/NAME_test.cpp`, fixtures `tests/*.json`, and
`tools/run --help` takes options. `node_modules/x` and `tools/cache/y`
are ignored; `BIN/TARNWICK.COM` and `DOC/A.TXT` are a package's.
"""
root = tempfile.mkdtemp(prefix="tarnwick-paths-")
try:
    for path in ("machine/door.h", "machine/dos/start.s", "tools/run", "tests/a_test.cpp",
                 "notes.md"):
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(DOCUMENT if path == "notes.md" else "x\n")
    with open(os.path.join(root, ".gitignore"), "w") as f:
        f.write("tools/cache/\n")
    # A file that is there but not tracked is not in the tree.
    os.makedirs(os.path.join(root, "machine/sim"))
    for command in (["init", "-q"], ["add", "machine", "tools", "tests", "notes.md", ".gitignore"]):
        subprocess.run(["git", "-C", root, *command], check=True)
    with open(os.path.join(root, "machine/sim/main.cpp"), "w") as f:
        f.write("x\n")
    plain = os.path.join(root, "not-a-checkout")
    os.makedirs(plain)
    with open(os.path.join(plain, "notes.md"), "w") as f:
        f.write(DOCUMENT)
    # (folder, documents, status, what it prints)
    cases = [
        (root, ["notes.md"], 1, "notes.md:3: `machine/sim/main.cpp` is not in the tree\n"),
        (root, ["notes.md", "gone.md", "*.txt"], 1,
         "gone.md: no such document\n*.txt: no such document\n"
         "notes.md:3: `machine/sim/main.cpp` is not in the tree\n"),
        (plain, ["notes.md"], 77,
         f"skipped: {plain} is not a git checkout, so no path can be checked\n"),
    ]
    failed = False
    for folder, documents, status, expected in cases:
        run = subprocess.run([sys.executable, CHECK, folder, *documents], capture_output=True,
                             text=True, timeout=60,
                             env=dict(os.environ, GIT_CEILING_DIRECTORIES=root))
        if run.returncode != status or run.stdout != expected:
            print(f"FAIL: {documents} in {folder}: status {run.returncode}, said "
                  f"{run.stdout!r}{run.stderr!r}, not {status} with {expected!r}")
            failed = True
    sys.exit(1 if failed else 0)
finally:
    shutil.rmtree(root, True)
