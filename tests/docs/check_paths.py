#!/usr/bin/env python3
"""Every path of the tree that the documents name in backquotes is there.

Usage: check_paths.py SOURCE_DIR DOCUMENT... (each a path or pattern below SOURCE_DIR)

A path counts when its first part is a folder git tracks (`tools/dist/`,
`machine/sim/session.h`); one with a placeholder in capitals
(`tests/NAME_test.cpp`), a wildcard or an option in it is a pattern, not a
path, and so is one git ignores (`tools/dosbox-x/node_modules/`). Each path
that git does not track is one line: FILE:LINE and the path; a DOCUMENT
that names no file is one line too. Outside a git checkout nothing can be
checked: exits 77 (CTest: skipped).
"""

import glob
import os
import re
import subprocess
import sys

SKIPPED = 77
QUOTED = re.compile(r"`([^`\s]+)`")
PATH = re.compile(r"[A-Za-z0-9_.+-]+(?:/[A-Za-z0-9_.+-]+)*/?")
PLACEHOLDER = re.compile(r"(?<![A-Za-z])[A-Z]{2,}(?![a-z])")


def tracked(source):
    """The tree's files and folders as git has them, or None outside a checkout."""
    run = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True)
    if run.returncode != 0:
        return None
    paths = set()
    for file in run.stdout.split("\n"):
        parts = file.split("/")
        paths.update("/".join(parts[:n]) for n in range(1, len(parts) + 1))
    return paths


def ignored(source, path):
    return subprocess.run(["git", "-C", source, "check-ignore", "-q", path]).returncode == 0


def missing_paths(source, document, paths):
    folders = {path.split("/")[0] for path in paths if "/" in path}
    with open(os.path.join(source, document)) as f:
        text = f.read()
    for found in QUOTED.finditer(text):
        path = found.group(1).rstrip(".,;:")
        if not PATH.fullmatch(path) or "/" not in path or path.split("/")[0] not in folders:
            continue
        if PLACEHOLDER.search(path.split("/", 1)[1]) and not path.endswith((".COM", ".TXT")):
            continue
        if path.rstrip("/") not in paths and not ignored(source, path):
            yield text.count("\n", 0, found.start()) + 1, path


def main(source, documents):
    paths = tracked(source)
    if paths is None:
        print(f"skipped: {source} is not a git checkout, so no path can be checked")
        return SKIPPED
    failures = [f"{pattern}: no such document" for pattern in documents
                if not glob.glob(pattern, root_dir=source)]
    documents = sorted({d for pattern in documents for d in glob.glob(pattern, root_dir=source)})
    failures += [f"{document}:{line}: `{path}` is not in the tree"
                 for document in documents for line, path in missing_paths(source, document, paths)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
