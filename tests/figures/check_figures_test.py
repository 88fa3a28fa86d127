#!/usr/bin/env python3
"""check_figures.py on a small tree of its own: a fake build (a program of
known size, a link map in ld's layout) and documents with good, stale,
moved and unlisted copies.

Usage: check_figures_test.py CHECK_FIGURES.py
"""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]
failures = []

MAP = """\
.text           0x00000100     0x1723
 .text.start    0x00000100        0x9 start.o
.rodata         0x00001824      0x75f
 .rodata._ZN8messages15BuiltinMessagesE
                0x00001840      0x5b3 builtin_messages.o
.bss            0x00001f94      0xc1c
                0x00002bb0                        __bss_end = .
"""

LIST = """\
# figures of the fixture
documents *.md notes/*.txt
figure com_bytes file-size TARNWICK.COM
figure code map-section .text
figure table map-input .rodata._ZN8messages15BuiltinMessagesE
figure end map-symbol __bss_end
figure clusters = ceil(com_bytes / 512)
figure end_kb = end / 1024
copy a.md | a program of {com_bytes:,} bytes
copy a.md | code {code:,}, table {table:,}, end {end} ({end_kb:.1f} KB), {clusters:w} clusters
other a.md | an older build of 2,000 bytes
"""

GOOD = """\
# A

It is a program of 2,000 bytes, made of
code 5,923, table 1,459, end 11184
(10.9 KB), four clusters.

Once, an older build of 2,000 bytes.
"""


def run(root, *options):
    result = subprocess.run([sys.executable, CHECK, *options, os.path.join(root, "figures.txt"),
                             root, os.path.join(root, "build")],
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


def tree(document, notes=""):
    root = tempfile.mkdtemp(prefix="tarnwick-figures-")
    atexit.register(shutil.rmtree, root, True)
    os.makedirs(os.path.join(root, "build/dos/TARNWICK"))
    os.makedirs(os.path.join(root, "notes"))
    with open(os.path.join(root, "build/TARNWICK.COM"), "wb") as f:
        f.write(bytes(2000))
    files = {"build/dos/TARNWICK/TARNWICK.map": MAP, "figures.txt": LIST, "a.md": document,
             "notes/n.txt": notes}
    for name, text in files.items():
        with open(os.path.join(root, name), "w") as f:
            f.write(text)
    return root


def expect(name, document, status, messages=(), absent=(), notes=""):
    code, out = run(tree(document, notes))
    if code != status:
        failures.append(f"{name}: status {code}, not {status}: {out}")
    for message in messages:
        if message not in out:
            failures.append(f"{name}: no {message!r} in: {out}")
    for message in absent:
        if message in out:
            failures.append(f"{name}: {message!r} should not be said: {out}")


# Every copy as the build gives it, one of them across a line break.
expect("good", GOOD, 0)
# A stale copy: its file and line, what it reads, what the build gives, and how.
expect("stale size", GOOD.replace("of 2,000 bytes, made", "of 1,999 bytes, made"), 1,
       ["a.md:3: com_bytes reads 1,999; the build now gives 2,000 (stat -c %s"])
expect("stale map", GOOD.replace("table 1,459", "table 1,460"), 1,
       ["a.md:4: table reads 1,460; the build now gives 1,459 (the size of input section"])
expect("stale expression", GOOD.replace("(10.9 KB), four", "(10.9 KB), three"), 1,
       ["a.md:5: clusters reads three; the build now gives four (= ceil(com_bytes / 512))"])
# A copy whose words changed is not passed over.
expect("moved", GOOD.replace("a program of", "a file of"), 1,
       ['a.md: "a program of {com_bytes:,} bytes"', "is not there"])
# The value where no copy covers it, in a listed document of another folder;
# the "other" text of the list is not reported.
expect("unlisted", GOOD, 1,
       ["notes/n.txt:2: 11,184 is end's value"], ["a.md:7"], notes="Free.\nIt ends at 11,184.\n")
expect("unlisted plain", GOOD + "\nThe end: 11184 bytes.\n", 1, ["a.md:9: 11184 is end's value"])

# --update writes the build's values into the stale copies, changes nothing
# else, and the tree passes afterwards.
root = tree(GOOD.replace("of 2,000 bytes, made", "of 1,999 bytes, made")
            .replace("four clusters", "three clusters"))
code, out = run(root, "--update")
with open(os.path.join(root, "a.md")) as f:
    updated = f.read()
if code != 0 or updated != GOOD:
    failures.append(f"--update: status {code}, {out}; the document reads {updated!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
