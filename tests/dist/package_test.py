#!/usr/bin/env python3
"""make dist's packages: their layouts, their LSM, their version, and that the
same inputs give the same packages; the release step that raises the
version; and the exit statuses and batch-file ladder of the package's readme
against README.md's.

Usage: package_test.py SOURCE_DIR TARNWICK.COM CASE

Each case runs tools/dist/make-package (what make dist runs) into a folder
of its own and reads the packages with Python's zipfile and with unzip -t.
"""

import atexit
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

SOURCE, COM, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
PACK = os.path.join(SOURCE, "tools/dist/make-package")
RELEASE = os.path.join(SOURCE, "tools/dist/release")
RELEASES = os.path.join(SOURCE, "tools/dist/releases.txt")
README = os.path.join(SOURCE, "machine/dos/tarnwick.txt")
LSM = "APPINFO/TARNWICK.LSM"
# Each package's entries: the LSM, the program, the readme.
ENTRIES = {
    "zip": [LSM, "BIN/TARNWICK.COM", "DOC/TARNWICK/TARNWICK.TXT"],
    "svp": [LSM, "PROGS/TARNWICK/TARNWICK.COM", "PROGS/TARNWICK/TARNWICK.TXT"],
}
FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
          "Primary-site", "Platforms", "Copying-policy", "Build"]
# The version FDNPKG can order: at most 15 characters, starting and ending
# with a digit but for one trailing letter, the numbers split by . or -.
FDNPKG_VERSION = re.compile(r"[0-9]+([.-][0-9]+)*[a-z]?")
# SvarDOS PKG shows this much of the description's first line.
PKG_DESCRIPTION = 61
WORK = tempfile.mkdtemp(prefix="tarnwick-dist-")
atexit.register(shutil.rmtree, WORK, True)  # also when a case raises
# The environment without SOURCE_DATE_EPOCH, as make dist has it on a machine
# that sets none: the entries take the tree's commit date. A case that wants
# a date of its own sets it itself.
FROM_TREE = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def pack(name, com=COM, readme=README, env=FROM_TREE, packer=PACK):
    """Runs the packer; returns (status, stderr, {"zip": path, "svp": path})."""
    out = os.path.join(WORK, name)
    os.makedirs(out)
    paths = {kind: os.path.join(out, f"tarnwick.{kind}") for kind in ENTRIES}
    run = subprocess.run([packer, com, readme, os.path.join(out, "dist"), paths["zip"], paths["svp"]],
                         capture_output=True, text=True, env=env, timeout=60)
    return run.returncode, run.stderr, paths


def pack_ok(name, **kwargs):
    status, err, paths = pack(name, **kwargs)
    if not check(status == 0, f"{name}: make-package ended with {status}: {err}"):
        raise SystemExit(report())
    return paths


def lsm_fields(data):
    """The LSM's fields, each a list of its lines (a continuation line joins
    the field above it)."""
    fields, last = {}, None
    for line in data.decode("ascii").split("\r\n")[1:-2]:
        if line[:1] in (" ", "\t"):
            fields[last].append(line.strip())
            continue
        key, _, value = line.partition(":")
        check(key not in fields, f"LSM field {key} twice")
        fields[key], last = [value.strip()], key
    return fields


def first_release():
    with open(RELEASES) as f:
        return next(line.split()[0] for line in f if line.strip() and not line.startswith("#"))


def tree_copy(name, releases):
    """The packer and the release step in a tree of their own whose
    releases.txt holds RELEASES; returns that tree's tools/dist."""
    dist = os.path.join(WORK, name, "tools", "dist")
    os.makedirs(dist)
    for tool in (PACK, RELEASE):
        shutil.copy(tool, dist)
    with open(os.path.join(dist, "releases.txt"), "w") as f:
        f.write(releases)
    return dist


def case_layout():
    paths = pack_ok("layout")
    with open(COM, "rb") as f:
        program = f.read()
    with open(README, "rb") as f:
        readme = f.read()
    check(b"\r" not in readme, "the readme in the tree has CR in it")
    # A line of 80 characters takes two rows of an 80-column screen.
    wide = [n for n, line in enumerate(readme.split(b"\n"), 1) if len(line) >= 80]
    check(not wide, f"the readme's lines {wide} are too wide for an 80-column screen")
    lsms = []
    for kind, entries in ENTRIES.items():
        with zipfile.ZipFile(paths[kind]) as z:
            infos = z.infolist()
            check([i.filename for i in infos] == entries,
                  f"{kind}: entries {[i.filename for i in infos]}, not {entries}")
            for info in infos:
                check(info.compress_type == zipfile.ZIP_STORED, f"{kind}: {info.filename} is compressed")
                check(info.extra == b"", f"{kind}: {info.filename} has extra fields {info.extra!r}")
                for part in info.filename.split("/"):
                    check(re.fullmatch(r"[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?", part),
                          f"{kind}: {info.filename}: {part} is not an upper-case 8.3 name")
            check(z.read(entries[1]) == program, f"{kind}: {entries[1]} differs from the build's")
            check(z.read(entries[2]) == readme.replace(b"\n", b"\r\n"),
                  f"{kind}: {entries[2]} is not the readme with CR LF")
            lsms.append(z.read(LSM))
        test = subprocess.run(["unzip", "-t", paths[kind]], capture_output=True, text=True)
        check(test.returncode == 0 and "No errors detected" in test.stdout,
              f"unzip -t refuses the {kind}: {test.stdout}{test.stderr}")
    check(lsms[0] == lsms[1], "the two packages' LSMs differ")


def case_lsm():
    epoch = 1_700_000_000  # 2023-11-14 22:13:20 UTC
    env = dict(FROM_TREE, SOURCE_DATE_EPOCH=str(epoch), TZ="America/New_York")
    paths = pack_ok("lsm", env=env)
    with zipfile.ZipFile(paths["svp"]) as z:
        data = z.read(LSM)
        dates = {i.date_time for i in z.infolist()}
    lines = data.split(b"\r\n")
    check(data.endswith(b"End\r\n") and lines[0] == b"Begin3",
          "the LSM does not run from Begin3 to End")
    check(b"\n" not in data.replace(b"\r\n", b""), "a line of the LSM does not end with CR LF")
    check(all(len(line) <= 79 for line in lines), "an LSM line is wider than 79 columns")
    fields = lsm_fields(data)
    for key in FIELDS:
        check(fields.get(key, [""])[0], f"LSM field {key} is missing or empty")
    version = fields.get("Version", [""])
    check(version == [first_release()],
          f"Version {version}, not the first of tools/dist/releases.txt, {first_release()}")
    check(FDNPKG_VERSION.fullmatch(version[0]) and len(version[0]) <= 15,
          f"Version {version[0]} is not one FDNPKG can order")
    description = fields.get("Description", [""])
    check(len(description) == 1 and len(description[0]) <= PKG_DESCRIPTION,
          f"Description {description}: not one line of at most {PKG_DESCRIPTION} characters")
    check(re.search(r"BIOS.*DOS.*(disk|drive)", description[0]),
          f"the Description does not say what Tarnwick is: {description[0]}")
    with open(COM, "rb") as f:
        program = f.read()
    build = (f"TARNWICK.COM {len(program)} bytes, CRC32 {zlib.crc32(program):08X}, "
             f"SHA-256 {hashlib.sha256(program).hexdigest()[:8]}")
    check(fields.get("Build") == [build], f"Build {fields.get('Build')}, not {build}")
    check(fields.get("Entered-date") == ["2023-11-14"],
          f"Entered-date {fields.get('Entered-date')}, not SOURCE_DATE_EPOCH's day in UTC")
    check(dates == {(2023, 11, 14, 22, 13, 20)}, f"entry dates {dates}, not SOURCE_DATE_EPOCH in UTC")
    check("no licence has been chosen" in " ".join(fields.get("Copying-policy", [])),
          f"Copying-policy names a licence: {fields.get('Copying-policy')}")


def case_reproducible():
    """Two packs of the same inputs, the second with the inputs touched, another
    umask and another time zone, from the tree's commit date as make dist does."""
    first = pack_ok("first")
    copies = os.path.join(WORK, "inputs")
    os.makedirs(copies)
    com, readme = shutil.copy(COM, copies), shutil.copy(README, copies)
    os.chmod(com, 0o755)
    later = time.time() + 86400 * 400
    for path in (com, readme):
        os.utime(path, (later, later))
    env = dict(FROM_TREE, TZ="Asia/Tokyo")
    old_umask = os.umask(0o077)
    try:
        second = pack_ok("second", com=com, readme=readme, env=env)
    finally:
        os.umask(old_umask)
    for kind in ENTRIES:
        with open(first[kind], "rb") as a, open(second[kind], "rb") as b:
            check(a.read() == b.read(), f"the same inputs gave two different {kind} packages")


def case_version():
    """One byte of the program changed: the same version, another Build line.
    A first release that the tools cannot order, a program without the banner,
    or a program or readme that is not there: refused with one line, and no
    package."""
    with open(COM, "rb") as f:
        program = bytearray(f.read())
    program[-1] ^= 0xFF
    changed = os.path.join(WORK, "TARNWICK.COM")
    with open(changed, "wb") as f:
        f.write(program)
    fields = []
    for name, com in (("original", COM), ("changed", changed)):
        with zipfile.ZipFile(pack_ok(name, com=com)["zip"]) as z:
            fields.append(lsm_fields(z.read(LSM)))
    check(fields[0]["Version"] == fields[1]["Version"],
          f"one byte changed the version: {fields[0]['Version']}, {fields[1]['Version']}")
    check(fields[0]["Build"] != fields[1]["Build"], f"one byte changed, the Build stayed {fields[0]['Build']}")

    dated = dict(FROM_TREE, SOURCE_DATE_EPOCH="1700000000")  # a copied packer has no git history
    header = "# releases\n"
    for name, releases, refused in (
        ("dotted", "1.10.2  2027-01-02  x\n0.1  2027-01-01  y\n", False),
        ("banner date and hash", "2021-08-26+8707f08d  2027-01-02  x\n", True),
        ("letter", "1.0a  2027-01-02  x\n", True),
        ("sixteen characters", "1.2.3.4.5.6.7.89  2027-01-02  x\n", True),
        ("trailing dot", "1.  2027-01-02  x\n", True),
        ("no release", "", True),
    ):
        dist = tree_copy(f"tree-{name.replace(' ', '-')}", header + releases)
        status, err, paths = pack(f"pack-{name.replace(' ', '-')}", env=dated,
                                  packer=os.path.join(dist, "make-package"))
        if refused:
            check(status != 0 and err.count("\n") == 1 and "releases.txt: its first version" in err,
                  f"first release {name}: status {status}, {err!r}")
            check(not any(os.path.exists(p) for p in paths.values()), f"first release {name}: a package was left")
        elif check(status == 0, f"first release {name}: refused: {err}"):
            with zipfile.ZipFile(paths["svp"]) as z:
                got = lsm_fields(z.read(LSM))["Version"]
            check(got == ["1.10.2"], f"first release {name}: Version {got}, not 1.10.2")

    bannerless = os.path.join(WORK, "NOBANNER.COM")
    with open(bannerless, "wb") as f:
        f.write(bytes(program).replace(b"Tarnwick (", b"Tarnwick ["))
    status, err, paths = pack("bannerless", com=bannerless)
    check(status != 0 and "no banner" in err, f"a program without a banner: status {status}, {err!r}")
    check(not any(os.path.exists(p) for p in paths.values()), "a program without a banner left a package")
    for name, inputs in (("no program", {"com": os.path.join(WORK, "NONE.COM")}),
                         ("no readme", {"readme": os.path.join(WORK, "NONE.TXT")})):
        missing = next(iter(inputs.values()))
        status, err, paths = pack(name.replace(" ", "-"), **inputs)
        check(status != 0 and err == f"make-package: {missing}: no such file, or it cannot be read\n",
              f"{name}: status {status}, {err!r}")
        check(not any(os.path.exists(p) for p in paths.values()), f"{name}: a package was left")


def case_release():
    """The release step: a higher version goes on top with what changed, and
    the packer packs it; one that is not higher, not numbers and dots, or
    without a word of what changed is refused and the list left as it was."""
    before = "# releases, newest first\n1.9  2027-01-01  the one before\n0.1  2026-01-01  the first\n"
    for n, (new, changes, accepted) in enumerate((
        ("1.10", "more drives", True),  # 10 after 9, number by number
        ("1.9.1", "a fix", True),
        ("2", "a new report", True),
        ("1.9", "again", False),
        ("1.9.0", "the same release", False),
        ("1.09", "the same release", False),
        ("1.8.9", "lower", False),
        ("1.20a", "a letter", False),
        ("1.2.3.4.5.6.7.89", "sixteen characters", False),
        ("2.0", "", False),
        ("2.0", "two\nlines", False),
    )):
        dist = tree_copy(f"release-{n}", before)
        run = subprocess.run([os.path.join(dist, "release"), new, changes], capture_output=True,
                             text=True, env=dict(FROM_TREE, TZ="Pacific/Kiritimati"), timeout=30)
        with open(os.path.join(dist, "releases.txt")) as f:
            after = f.read()
        if accepted:
            today = time.strftime("%Y-%m-%d", time.gmtime())
            expected = before.replace("1.9 ", f"{new}  {today}  {changes}\n1.9 ", 1)
            check(run.returncode == 0 and after == expected,
                  f"release {new}: status {run.returncode}, {run.stderr!r}, the list reads {after!r}")
            status, err, paths = pack(f"released-{n}", env=dict(FROM_TREE, SOURCE_DATE_EPOCH="1700000000"),
                                      packer=os.path.join(dist, "make-package"))
            if check(status == 0, f"release {new}: the packer refused it: {err}"):
                with zipfile.ZipFile(paths["zip"]) as z:
                    got = lsm_fields(z.read(LSM))["Version"]
                check(got == [new], f"release {new}: packed as {got}")
        else:
            check(run.returncode != 0 and run.stderr.startswith("release: ") and run.stderr.count("\n") == 1,
                  f"release {new!r} {changes!r}: status {run.returncode}, {run.stderr!r}")
            check(after == before, f"release {new!r} {changes!r} was refused but the list changed: {after!r}")


LADDER_LINE = re.compile(r"^ *IF ERRORLEVEL (\d+) GOTO (\w+)$", re.M)


def ladder(text):
    """A batch file's IF ERRORLEVEL ladder: (status, label) from the top."""
    return [(int(n), label) for n, label in LADDER_LINE.findall(text)]


def statuses(text, row):
    """The exit statuses a document lists, ROW matching one and its number."""
    return [int(n) for n in re.findall(row, text, re.M)]


def ladder_faults(readme, package_txt):
    """What is wrong with the two documents' ladders: each must be the same,
    and branch on every status but 0 that README's table lists, highest
    first, as IF ERRORLEVEL n holds for n and above; the package's readme
    lists the same statuses."""
    faults = []
    listed = statuses(readme, r"^\| (\d+) \|")
    in_package = statuses(package_txt.split("Exit status (ERRORLEVEL)")[-1].split("\n\n")[0],
                          r"^ +(\d+)   ")
    steps = ladder(readme)
    if [n for n, _ in steps] != sorted(set(listed) - {0}, reverse=True):
        faults.append(f"README's ladder {steps} does not branch on each of its statuses {listed}, highest first")
    if ladder(package_txt) != steps:
        faults.append(f"the package's TARNWICK.TXT has the ladder {ladder(package_txt)}, README.md {steps}")
    if in_package != listed:
        faults.append(f"the package's TARNWICK.TXT lists the statuses {in_package}, README.md {listed}")
    return faults


def case_ladder():
    """The batch-file ladder of README.md and of the package's TARNWICK.TXT."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        readme = f.read()
    with zipfile.ZipFile(pack_ok("ladder")["zip"]) as z:
        package_txt = z.read(ENTRIES["zip"][2]).decode("ascii").replace("\r\n", "\n")
    for fault in ladder_faults(readme, package_txt):
        check(False, fault)
    check(ladder(readme), "README.md has no IF ERRORLEVEL ladder")
    # The checker itself: a readme whose ladder folds 102 into 101, or lists
    # a status README does not, is found out.
    folded = re.sub(r"^ *IF ERRORLEVEL 102 .*\n", "", package_txt, flags=re.M)
    check(folded != package_txt and ladder_faults(readme, folded),
          "a TARNWICK.TXT whose ladder folds 102 into 101 passes")
    extra = package_txt.replace("\n  255   ", "\n  200   something else\n  255   ", 1)
    check(extra != package_txt and ladder_faults(readme, extra),
          "a TARNWICK.TXT that lists a status README.md does not passes")


def report():
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


CASES = {"layout": case_layout, "lsm": case_lsm, "reproducible": case_reproducible,
         "version": case_version, "release": case_release, "ladder": case_ladder}
CASES[CASE]()
sys.exit(report())
