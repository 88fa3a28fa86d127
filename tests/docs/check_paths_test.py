#!/usr/bin/env python3
"""check_paths.py on a small git checkout of its own: a document naming
paths that are there, one that is gone, one git ignores, patterns, and
names outside the tree's folders.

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
    run = subprocess.run([sys.executable, CHECK, root, "notes.md"], capture_output=True,
                         text=True, timeout=60)
    expected = "notes.md:3: `machine/sim/main.cpp` is not in the tree\n"
    if run.returncode != 1 or run.stdout != expected:
        print(f"FAIL: status {run.returncode}, said {run.stdout!r}{run.stderr!r}, "
              f"not {expected!r} alone")
        sys.exit(1)
finally:
    shutil.rmtree(root, True)
