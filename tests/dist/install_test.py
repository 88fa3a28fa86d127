#!/usr/bin/env python3
"""make dist's packages installed, run and removed by the DOS package tools
themselves, on a real DOS kernel booted from a floppy under QEMU.

    install_test.py CASE BUILD_DIR

fdinst-freedos: FDINST on the FreeDOS kernel installs the zip; TARNWICK runs
from the PATH in another folder, ends with status 0 and writes the whole
report, the one the build's own TARNWICK.COM writes in the same boot; TYPE
gives its readme back where FDINST put it; FDINST REMOVE leaves nothing of it
behind.

pkg-edrdos: SvarDOS's PKG on Enhanced DR-DOS installs the .svp; PKG LIST
shows its whole version in a row that fits the screen, PKG CHECK passes, the
installed LSM keeps the CRC32 the Build line names, the program runs from its
folder with the whole report, and PKG RM leaves nothing of it behind.

The tools come from ../shared/dos-tools/ beside the clone or the folder
DOS_TOOLS names; a case whose tools or boot floppy are not to be had exits
77 (CTest: skipped) and says which.
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "real-dos"))
import dos_boot  # noqa: E402
from dos_boot import HarnessError, Machine  # noqa: E402
from kernels import EDRDOS, FREEDOS, ROOT  # noqa: E402

SKIPPED = 77
SHARED_TOOLS = ROOT.parent / "shared" / "dos-tools"
# What the text screen holds; a listing row as wide gets a line of its own.
SCREEN_COLUMNS = 80


class CaseFailed(Exception):
    pass


failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)
    return condition


def tools(*names):
    """The DOS tools' paths (NAME as freedos/FDINST.EXE), or Skip naming the
    first that is missing."""
    given = os.environ.get("DOS_TOOLS", "")
    folder = Path(given) if given else SHARED_TOOLS
    paths = {}
    for name in names:
        path = folder / name
        if not path.is_file():
            where = f"DOS_TOOLS={given}" if given else f"{SHARED_TOOLS} (DOS_TOOLS is not set)"
            raise dos_boot.Skip(f"no {name} in {where}; give the folder with make test DOS_TOOLS=dir")
        paths[name] = path
    return paths


def packages(build, work):
    """make dist's two packages of the build's TARNWICK.COM, packed here."""
    zip_path, svp_path = work / "tarnwick.zip", work / "tarnwick.svp"
    run = subprocess.run(
        [str(ROOT / "tools/dist/make-package"), str(build / "TARNWICK.COM"),
         str(ROOT / "machine/dos/tarnwick.txt"), str(work / "dist"), str(zip_path), str(svp_path)],
        capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        raise CaseFailed(f"make-package failed: {run.stderr.strip()}")
    return zip_path, svp_path


def lsm_field(package, field):
    with zipfile.ZipFile(package) as z:
        text = z.read("APPINFO/TARNWICK.LSM").decode("ascii")
    return re.search(rf"^{field}: *(.*?)\r$", text, re.M).group(1)


def dos_readme():
    """The readme as the packages carry it."""
    return (ROOT / "machine/dos/tarnwick.txt").read_bytes().replace(b"\n", b"\r\n")


def read(floppy, name):
    content = dos_boot.read_back(floppy, name)
    if content is None:
        raise HarnessError(f"the batch wrote no {name}")
    return content


def text(floppy, name):
    return read(floppy, name).decode("cp437")


def paths_on(floppy):
    """Every file and folder on the floppy, upper case, folders ending in /."""
    listing = dos_boot.mtools("mdir", "-/", "-b", "-i", str(floppy), "::", capture=True)
    return {line.strip().upper()[len("::/"):] for line in listing.decode("latin-1").splitlines()
            if line.strip()}


def statuses(floppy, steps):
    return {step: dos_boot.read_status(floppy, f"{step}.ST") for step in steps}


def expect_report(floppy, name, reference):
    report = read(floppy, name)
    expect(report.startswith(b"Tarnwick (") and report.endswith(b"Done for now. :-)\r\n"),
           f"{name}: not a whole report ({len(report)} bytes, ending {report[-40:]!r})")
    expect(report == reference, f"{name}: {len(report)} bytes, not the {len(reference)} bytes of the "
                                "build's TARNWICK.COM run in the same boot")


def expect_nothing_left(floppy, before, leaves):
    """After the removal only the batch's own files and folders and the
    tool's LEAVES (folders it keeps for itself) may be new on the floppy."""
    new = paths_on(floppy) - before
    left = sorted(path for path in new if path not in leaves and not re.fullmatch(r"[A-Z0-9]+\.(ST|TXT)", path))
    expect(not left, f"left behind after the removal: {left}")


def run_fdinst(build, work):
    zip_path, _ = packages(build, work)
    files = {
        **{name.split("/")[1]: path for name, path in
           tools("freedos/FDINST.EXE", "freedos/FDNPKG.CFG").items()},
        "TARNWICK.ZIP": zip_path,
        "BUILT.COM": build / "TARNWICK.COM",
        "LAUNCH.COM": build / "LAUNCH.COM",
    }
    batch = "\n".join([
        r"MD A:\FDOS", r"MD A:\TEMP", r"MD A:\ELSE",
        r"SET DOSDIR=A:\FDOS", r"SET TEMP=A:\TEMP", r"SET FDNPKG.CFG=A:\FDNPKG.CFG",
        r"SET PATH=A:\FDOS\BIN",
        r"A:\BUILT.COM > A:\BUILT.TXT",
        r"A:\FDINST.EXE INSTALL A:\TARNWICK.ZIP > A:\INSTALL.TXT", FREEDOS.keep_status("INSTALL.ST"),
        r"CD \ELSE",
        r"TARNWICK > A:\REPORT.TXT", FREEDOS.keep_status("RUN.ST"),
        r"TYPE A:\FDOS\DOC\TARNWICK\TARNWICK.TXT > A:\README.TXT",
        r"CD \ ",
        r"A:\FDINST.EXE REMOVE TARNWICK > A:\REMOVE.TXT", FREEDOS.keep_status("REMOVE.ST"),
    ])
    floppy = dos_boot.make_boot_floppy(FREEDOS, work, files, batch)
    before = paths_on(floppy)
    dos_boot.run(Machine(), floppy, work)
    said = {step: text(floppy, f"{step}.TXT") for step in ("INSTALL", "REMOVE")}
    for step, status in statuses(floppy, ("INSTALL", "RUN", "REMOVE")).items():
        expect(status == 0, f"{step}: status {status}{': ' + said[step] if step in said else ''}")
    expect("installed" in said["INSTALL"] and "0 errors" in said["INSTALL"],
           f"FDINST INSTALL said: {said['INSTALL']!r}")
    expect_report(floppy, "REPORT.TXT", read(floppy, "BUILT.TXT"))
    expect(read(floppy, "README.TXT") == dos_readme(),
           r"TYPE %DOSDIR%\DOC\TARNWICK\TARNWICK.TXT is not the package's readme")
    # FDINST keeps its list of installed packages, empty again.
    expect_nothing_left(floppy, before, {"FDOS/", "TEMP/", "ELSE/", "FDOS/PACKAGES/"})


def run_pkg(build, work):
    _, svp_path = packages(build, work)
    found = tools("svardos/PKG.EXE", "svardos/PKG.LNG")
    files = {
        "PKG.EXE": found["svardos/PKG.EXE"], "PKG.LNG": found["svardos/PKG.LNG"],
        # Core files into A:\SVARDOS, programs under A:\ (C:\ on a SvarDOS).
        "PKG.CFG": dos_boot.dos_text("BOOTDRIVE A\nDIR BIN A:\\SVARDOS\nDIR PROGS A:\\\n"),
        "TARNWICK.SVP": svp_path,
        "BUILT.COM": build / "TARNWICK.COM",
        "LAUNCH.COM": build / "LAUNCH.COM",
    }
    batch = "\n".join([
        r"MD A:\SVARDOS", r"MD A:\TEMP", r"MD A:\ELSE",
        r"COPY A:\PKG.CFG A:\SVARDOS > NUL",
        r"SET DOSDIR=A:\SVARDOS", r"SET TEMP=A:\TEMP",
        r"A:\BUILT.COM > A:\BUILT.TXT",
        r"A:\PKG.EXE INSTALL A:\TARNWICK.SVP > A:\INSTALL.TXT", EDRDOS.keep_status("INSTALL.ST"),
        r"A:\PKG.EXE LIST > A:\LIST.TXT",
        r"A:\PKG.EXE CHECK > A:\CHECK.TXT", EDRDOS.keep_status("CHECK.ST"),
        r"TYPE A:\SVARDOS\APPINFO\TARNWICK.LSM > A:\LSM.TXT",
        r"CD \ELSE",
        r"A:\TARNWICK\TARNWICK > A:\REPORT.TXT", EDRDOS.keep_status("RUN.ST"),
        r"TYPE A:\TARNWICK\TARNWICK.TXT > A:\README.TXT",
        r"CD \ ",
        r"A:\PKG.EXE RM TARNWICK > A:\REMOVE.TXT", EDRDOS.keep_status("REMOVE.ST"),
    ])
    floppy = dos_boot.make_boot_floppy(EDRDOS, work, files, batch)
    before = paths_on(floppy)
    dos_boot.run(Machine(), floppy, work)
    said = {step: text(floppy, f"{step}.TXT") for step in ("INSTALL", "CHECK", "REMOVE")}
    for step, status in statuses(floppy, ("INSTALL", "CHECK", "RUN", "REMOVE")).items():
        expect(status == 0, f"{step}: status {status}{': ' + said[step] if step in said else ''}")
    expect("installed" in said["INSTALL"] and "0 errors" in said["INSTALL"],
           f"PKG INSTALL said: {said['INSTALL']!r}")
    version, description = lsm_field(svp_path, "Version"), lsm_field(svp_path, "Description")
    rows = [row for row in text(floppy, "LIST.TXT").split("\r\n") if row.strip()]
    ours = [row for row in rows if row.split()[0].upper() == "TARNWICK"]
    if expect(len(ours) == 1, f"PKG LIST: {rows}, not one row of TARNWICK"):
        row = ours[0]
        expect(row.split()[1] == version, f"PKG LIST shows the version as {row.split()[1]!r}, not {version!r}")
        expect(row.rstrip().endswith(description), f"PKG LIST does not show the whole description: {row!r}")
        # A row of 80 characters already takes the line below it too.
        expect(len(row) < SCREEN_COLUMNS, f"PKG LIST's row is {len(row)} characters wide: {row!r}")
    checked = [line for line in said["CHECK"].split("\r\n") if line.strip()]
    expect(checked and all(line.endswith("OK") for line in checked), f"PKG CHECK said: {checked}")
    crc = re.search(r"CRC32 ([0-9A-F]{8})", lsm_field(svp_path, "Build")).group(1)
    kept = re.findall(r"^\S*\\TARNWICK\.COM\?([0-9A-F]{8})\r$", text(floppy, "LSM.TXT"), re.M | re.I)
    expect([value.upper() for value in kept] == [crc],
           f"the installed LSM keeps TARNWICK.COM's CRC32 as {kept}, the Build line says {crc}")
    expect_report(floppy, "REPORT.TXT", read(floppy, "BUILT.TXT"))
    expect(read(floppy, "README.TXT") == dos_readme(), r"TYPE A:\TARNWICK\TARNWICK.TXT is not the package's readme")
    expect_nothing_left(floppy, before, {"SVARDOS/", "SVARDOS/PKG.CFG", "SVARDOS/APPINFO/", "TEMP/", "ELSE/"})


CASES = {"fdinst-freedos": run_fdinst, "pkg-edrdos": run_pkg}


def main():
    case, build = sys.argv[1], Path(sys.argv[2]).resolve()
    if case not in CASES:
        print(f"install_test.py: unknown case {case}", file=sys.stderr)
        return 2
    try:
        with tempfile.TemporaryDirectory(prefix="tarnwick-install.") as work:
            CASES[case](build, Path(work))
    except dos_boot.Skip as skip:
        print(f"skipped: {skip}")
        return SKIPPED
    except HarnessError as failure:
        print(f"{case}: the harness failed, nothing was tested: {failure}", file=sys.stderr)
        return 1
    except CaseFailed as failure:
        print(f"{case}: {failure}", file=sys.stderr)
        return 1
    except OSError as error:  # a full disk, a folder that cannot be written
        print(f"{case}: cannot set up the boot floppy: {error.filename or ''}: {error.strerror}",
              file=sys.stderr)
        return 1
    for failure in failures:
        print(f"{case}: FAIL: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"{case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
