#!/usr/bin/env python3
"""make dist's package: its layout, its LSM, its version, and that the same
inputs give the same zip.

Usage: package_test.py SOURCE_DIR TARNWICK.COM CASE

Each case runs tools/dist/make-package (what make dist runs) into a folder
of its own and reads the zip with Python's zipfile and with unzip -t.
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

SOURCE, COM, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
PACK = os.path.join(SOURCE, "tools/dist/make-package")
README = os.path.join(SOURCE, "machine/dos/tarnwick.txt")
ENTRIES = ["APPINFO/TARNWICK.LSM", "BIN/TARNWICK.COM", "DOC/TARNWICK/TARNWICK.TXT"]
FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
          "Primary-site", "Platforms", "Copying-policy"]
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


def pack(name, com=COM, readme=README, env=FROM_TREE):
    """Runs the packer; returns (status, stderr, path of the zip)."""
    out = os.path.join(WORK, name)
    os.makedirs(out)
    zip_path = os.path.join(out, "tarnwick.zip")
    run = subprocess.run([PACK, com, readme, os.path.join(out, "dist"), zip_path],
                         capture_output=True, text=True, env=env, timeout=60)
    return run.returncode, run.stderr, zip_path


def pack_ok(name, **kwargs):
    status, err, zip_path = pack(name, **kwargs)
    if not check(status == 0, f"{name}: make-package ended with {status}: {err}"):
        raise SystemExit(report())
    return zip_path


def lsm_fields(data):
    """The LSM's fields (a continuation line joins the field above it)."""
    fields, last = {}, None
    for line in data.decode("ascii").split("\r\n")[1:-2]:
        if line[:1] in (" ", "\t"):
            fields[last].append(line.strip())
            continue
        key, _, value = line.partition(":")
        check(key not in fields, f"LSM field {key} twice")
        fields[key], last = [value.strip()], key
    return {key: " ".join(lines) for key, lines in fields.items()}


def banner_date(com_bytes):
    return re.search(rb"Tarnwick \((\d{4}-\d\d-\d\d)\)", com_bytes).group(1).decode()


def case_layout():
    with zipfile.ZipFile(pack_ok("layout")) as z:
        infos = z.infolist()
        check([i.filename for i in infos] == ENTRIES,
              f"entries {[i.filename for i in infos]}, not {ENTRIES}")
        for info in infos:
            check(info.compress_type == zipfile.ZIP_STORED, f"{info.filename} is compressed")
            check(info.extra == b"", f"{info.filename} has extra fields {info.extra!r}")
            for part in info.filename.split("/"):
                check(re.fullmatch(r"[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?", part),
                      f"{info.filename}: {part} is not an upper-case 8.3 name")
        with open(COM, "rb") as f:
            check(z.read("BIN/TARNWICK.COM") == f.read(), "BIN/TARNWICK.COM differs from the build's")
        with open(README, "rb") as f:
            readme = f.read()
        check(b"\r" not in readme, "the readme in the tree has CR in it")
        check(z.read("DOC/TARNWICK/TARNWICK.TXT") == readme.replace(b"\n", b"\r\n"),
              "DOC/TARNWICK/TARNWICK.TXT is not the readme with CR LF")
    test = subprocess.run(["unzip", "-t", z.filename], capture_output=True, text=True)
    check(test.returncode == 0 and "No errors detected" in test.stdout,
          f"unzip -t refuses the zip: {test.stdout}{test.stderr}")


def case_lsm():
    epoch = 1_700_000_000  # 2023-11-14 22:13:20 UTC
    env = dict(FROM_TREE, SOURCE_DATE_EPOCH=str(epoch), TZ="America/New_York")
    with zipfile.ZipFile(pack_ok("lsm", env=env)) as z:
        data = z.read("APPINFO/TARNWICK.LSM")
        dates = {i.date_time for i in z.infolist()}
    lines = data.split(b"\r\n")
    check(data.endswith(b"End\r\n") and lines[0] == b"Begin3",
          "the LSM does not run from Begin3 to End")
    check(b"\n" not in data.replace(b"\r\n", b""), "a line of the LSM does not end with CR LF")
    check(all(len(line) <= 79 for line in lines), "an LSM line is wider than 79 columns")
    fields = lsm_fields(data)
    for key in FIELDS:
        check(fields.get(key), f"LSM field {key} is missing or empty")
    with open(COM, "rb") as f:
        program = f.read()
    version = f"{banner_date(program)}+{hashlib.sha256(program).hexdigest()[:8]}"
    check(fields.get("Version") == version, f"Version {fields.get('Version')}, not {version}")
    check(fields.get("Entered-date") == "2023-11-14",
          f"Entered-date {fields.get('Entered-date')}, not SOURCE_DATE_EPOCH's day in UTC")
    check(dates == {(2023, 11, 14, 22, 13, 20)}, f"entry dates {dates}, not SOURCE_DATE_EPOCH in UTC")
    check("no licence has been chosen" in fields.get("Copying-policy", ""),
          f"Copying-policy names a licence: {fields.get('Copying-policy')}")
    check("SHA-256" in fields.get("Description", ""),
          "the Description does not say where the version comes from")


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
    with open(first, "rb") as a, open(second, "rb") as b:
        check(a.read() == b.read(), "the same inputs gave two different zips")


def case_version():
    """One byte of the program changed: another version, the same banner date;
    a program without the banner, or a program or readme that is not there:
    refused with one line, and no zip."""
    with open(COM, "rb") as f:
        program = bytearray(f.read())
    program[-1] ^= 0xFF
    changed = os.path.join(WORK, "TARNWICK.COM")
    with open(changed, "wb") as f:
        f.write(program)
    versions = []
    for name, com in (("original", COM), ("changed", changed)):
        with zipfile.ZipFile(pack_ok(name, com=com)) as z:
            versions.append(lsm_fields(z.read("APPINFO/TARNWICK.LSM"))["Version"])
    check(versions[0] != versions[1], f"one byte changed, the version stayed {versions[0]}")
    check(versions[0].split("+")[0] == versions[1].split("+")[0],
          f"the banner's date moved: {versions}")
    bannerless = os.path.join(WORK, "NOBANNER.COM")
    with open(bannerless, "wb") as f:
        f.write(bytes(program).replace(b"Tarnwick (", b"Tarnwick ["))
    status, err, zip_path = pack("bannerless", com=bannerless)
    check(status != 0 and "no banner" in err, f"a program without a banner: status {status}, {err!r}")
    check(not os.path.exists(zip_path), "a program without a banner left a zip")
    for name, inputs in (("no program", {"com": os.path.join(WORK, "NONE.COM")}),
                         ("no readme", {"readme": os.path.join(WORK, "NONE.TXT")})):
        missing = next(iter(inputs.values()))
        status, err, zip_path = pack(name.replace(" ", "-"), **inputs)
        check(status != 0 and err == f"make-package: {missing}: no such file, or it cannot be read\n",
              f"{name}: status {status}, {err!r}")
        check(not os.path.exists(zip_path), f"{name}: a zip was left")


def report():
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


CASES = {"layout": case_layout, "lsm": case_lsm, "reproducible": case_reproducible,
         "version": case_version}
CASES[CASE]()
sys.exit(report())
