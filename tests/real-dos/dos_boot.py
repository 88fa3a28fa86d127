"""Boots a DOS floppy under QEMU or Bochs and runs a batch of DOS programs.

The boot floppy is a copy of a kernel's boot diskette (kernels.py: the one
its variable names, such as FREEDOS_IMAGE, or the shared one beside the
clone) with the batch's files, an AUTOEXEC.BAT of the case's own and a
CONFIG.SYS in the kernel's dialect that starts the floppy's COMMAND.COM. The
batch ends the emulator with LAUNCH.COM -q; what the programs wrote is read
back from the floppy with mtools. Every emulator run has a hard time limit,
and a run that does not reach that line is a HarnessError carrying the
emulator's log (and, under QEMU, the text screen it was stuck on).

A case that boots a kernel:

    floppy = make_boot_floppy(kernel, work, {"TARNWICK.COM": path},
                              "A:\\TARNWICK.COM > A:\\OUT.TXT\n" + kernel.keep_status("OUT.ST"))
    boot = run(Machine(floppy_b=fat_floppy(kernel, work / "b.img")), floppy, work)
    read_status(floppy, "OUT.ST"), read_back(floppy, "OUT.TXT")

Every FAT medium the case attaches besides the boot floppy is made through
fat_floppy, fat16_partition or fit_for(kernel, ...), which give it what the
kernel needs to trust it.
"""
import dataclasses
import gzip
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path

from kernels import ROOT

MAKE_MEDIA = ROOT / "tools" / "dosbox" / "make-media"

# Text the harness's programs write on the debug port.
LAUNCH_START = b"launch: start\n"
QUIT_MARK = b"quit\n"

QEMU_SECONDS = 60
BOCHS_SECONDS = 180


class Skip(Exception):
    """No image of the kernel was given and none is shared: its tests cannot run."""


class HarnessError(Exception):
    """The emulator or the harness failed; the program's rules were not tried."""


def boot_image(kernel):
    """The kernel's boot floppy to copy: the one its variable names, else
    the shared one.

    Raises Skip only when neither is there to be had: an image named that
    cannot be read, or a shared folder without its image, is an error."""
    variable = kernel.image_variable
    given = os.environ.get(variable, "")
    if given:
        path = Path(given)
        if not path.is_file():
            raise HarnessError(f"{variable}={given}: no such file")
        return path
    folder = kernel.shared_image.parent
    if folder.is_dir():
        if not kernel.shared_image.is_file():
            raise HarnessError(f"{folder} has no {kernel.shared_image.name}")
        return kernel.shared_image
    raise Skip(
        f"no {kernel.title} boot floppy: {variable} is not set and {folder} does not "
        f"exist; give one with make test {variable}=/path/to/floppy.img (raw or gzip)"
    )


def mtools(*arguments, capture=False):
    done = subprocess.run(
        list(arguments),
        capture_output=True,
        env={**os.environ, "MTOOLS_SKIP_CHECK": "1"},
    )
    if done.returncode != 0:
        raise HarnessError(f"{arguments[0]} failed: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout if capture else None


def dos_text(text):
    """A batch or configuration file: CR LF line ends."""
    return "".join(line + "\r\n" for line in text.splitlines()).encode("ascii")


def make_boot_floppy(kernel, work, files, autoexec, dos_version=None):
    """A copy of KERNEL's floppy with FILES (name -> path or bytes), the
    AUTOEXEC.BAT running AUTOEXEC's lines then LAUNCH.COM -q, and a
    CONFIG.SYS of its own (VERSION= first when DOS_VERSION is given)."""
    source = boot_image(kernel)
    floppy = work / "a.img"
    with open(source, "rb") as raw:
        packed = raw.read(2) == b"\x1f\x8b"
    opener = gzip.open if packed else open
    try:
        with opener(source, "rb") as image, open(floppy, "wb") as copy:
            while block := read_image(image, source):
                try:
                    copy.write(block)
                except OSError as error:
                    raise HarnessError(f"the copy of {source} cannot be written to {floppy}: {error}")
    except OSError as error:  # opening either
        raise HarnessError(f"{source} cannot be copied to {floppy}: {error}")
    try:
        names = root_names(floppy)
    except HarnessError as error:
        raise HarnessError(f"{source}: not a FAT floppy image ({error})")
    if "COMMAND.COM" not in names:
        raise HarnessError(f"{source}: no COMMAND.COM in its root folder, not a {kernel.title} boot floppy")
    for name in kernel.reads_first:
        if name in names:
            mtools("mdel", "-i", str(floppy), f"::{name}")
    try:
        config = kernel.config_sys(dos_version)
    except ValueError as error:
        raise HarnessError(str(error))
    contents = {
        "CONFIG.SYS": dos_text(config),
        "AUTOEXEC.BAT": dos_text("@ECHO OFF\n" + autoexec + "\nA:\\LAUNCH.COM -q\n"),
        **files,
    }
    staging = work / "floppy-files"
    staging.mkdir(exist_ok=True)
    paths = []
    for name, content in contents.items():
        path = staging / name
        if isinstance(content, bytes):
            path.write_bytes(content)
        else:
            try:
                shutil.copyfile(content, path)
            except OSError as error:
                raise HarnessError(f"{name} for the floppy cannot be read: {error}")
        paths.append(str(path))
    mtools("mcopy", "-o", "-i", str(floppy), *paths, "::")
    return floppy


def read_image(image, source):
    """The next block of a boot floppy's image, b"" at its end."""
    try:
        return image.read(1 << 16)
    except (OSError, EOFError) as error:
        raise HarnessError(f"{source}: cannot be read as a floppy image ({error})")


def root_names(image):
    """The names in a FAT image's root folder, upper case."""
    listing = mtools("mdir", "-b", "-i", str(image), "::", capture=True).decode("latin-1")
    return {line.strip().upper().rsplit("/", 1)[-1] for line in listing.splitlines()}


def read_back(image, name):
    """A file in a FAT image's root folder, or None when it is not there."""
    if name.upper() not in root_names(image):
        return None
    return mtools("mtype", "-i", str(image), f"::{name}", capture=True)


def read_status(floppy, name):
    """The errorlevel a kernel's keep_status wrote into NAME."""
    text = read_back(floppy, name)
    if text is None:
        raise HarnessError(f"the batch wrote no {name}")
    try:
        return int(text.decode("ascii").strip())
    except ValueError:
        raise HarnessError(
            f"{name} holds {text!r}, not an errorlevel: the shell did not run the kernel's keep_status"
        )


@dataclasses.dataclass
class Disk:
    path: Path
    cylinders: int
    heads: int
    sectors: int


@dataclasses.dataclass
class Machine:
    """What is attached to the PC besides the boot floppy in drive A:."""

    emulator: str = "qemu"  # or "bochs"
    qemu_machine: str = "pc"  # or "isapc"
    bochs_bios: str = "latest"  # or "legacy"
    floppy_b: Path = None
    floppy_b_kind: str = "1_44"  # Bochs's name of its size
    # B:'s diskette write-protected from the start.
    floppy_b_read_only: bool = False
    disks: list = dataclasses.field(default_factory=list)  # BIOS 0x80, 0x81
    cdrom: Path = None
    serial: bool = True
    # The processor slowed to about 4 million instructions a second (QEMU's
    # -icount shift=8 with align), so that a key lands inside a short run.
    slow: bool = False


@dataclasses.dataclass
class Key:
    """A key event DELAY seconds after the n-th MARK on the debug port (by
    default the n-th start LAUNCH.COM marks)."""

    nth: int
    name: str  # QEMU's sendkey name: ctrl-c, ctrl-pause, f
    delay: float
    mark: bytes = LAUNCH_START


@dataclasses.dataclass
class MonitorCommand:
    """A command of QEMU's monitor DELAY seconds after the n-th MARK on the
    debug port, such as "change floppy1 b.img raw read-only" (B:'s
    diskette write-protected from then on)."""

    nth: int
    command: str
    delay: float = 0.0
    mark: bytes = LAUNCH_START


@dataclasses.dataclass
class ScreenDump:
    """The text screen, read DELAY seconds after the n-th MARK on the debug
    port into Boot.screens."""

    nth: int
    mark: bytes
    delay: float = 0.0


@dataclasses.dataclass
class Boot:
    floppy: Path
    log: bytes  # what the debug port received
    screens: list  # rows of each ScreenDump asked for, in order


def run(machine, floppy, work, keys=()):
    """Boots FLOPPY in MACHINE until LAUNCH.COM -q ends the emulator; KEYS (QEMU
    only: Key, MonitorCommand and ScreenDump) are acted on in their order,
    each once its mark has come."""
    if machine.emulator == "qemu":
        return run_qemu(machine, floppy, work, list(keys))
    if keys:
        raise HarnessError("key events are sent through QEMU's monitor only")
    return run_bochs(machine, floppy, work)


def qemu_command(machine, floppy, log, monitor):
    command = [
        "qemu-system-i386", "-display", "none", "-M", machine.qemu_machine, "-cpu", "486",
        "-m", "4", "-drive", f"file={floppy},if=floppy,index=0,format=raw",
    ]
    if machine.floppy_b:
        read_only = ",readonly=on" if machine.floppy_b_read_only else ""
        command += ["-drive", f"file={machine.floppy_b},if=floppy,index=1,format=raw{read_only}"]
    for unit, disk in enumerate(machine.disks):
        command += [
            "-drive", f"if=none,id=d{unit},file={disk.path},format=raw",
            "-device",
            f"ide-hd,drive=d{unit},bus=ide.0,unit={unit},cyls={disk.cylinders},"
            f"heads={disk.heads},secs={disk.sectors}",
        ]
    if machine.cdrom:
        command += [
            "-drive", f"if=none,id=cd,file={machine.cdrom},format=raw,media=cdrom,readonly=on",
            "-device", "ide-cd,drive=cd,bus=ide.1,unit=0",
        ]
    if not machine.serial:
        command += ["-serial", "none", "-parallel", "none"]
    if machine.slow:
        command += ["-icount", "shift=8,align=on"]
    command += [
        "-boot", "a", "-no-reboot", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
        "-debugcon", f"file:{log}", "-monitor", f"unix:{monitor},server,nowait",
    ]
    return command


def screen_text(raw):
    """Rows of an 80 x 25 text screen dump, trailing blanks dropped."""
    return [raw[row * 160 : row * 160 + 160 : 2].decode("cp437").rstrip() for row in range(25)]


class Monitor:
    def __init__(self, path, deadline, process, said):
        while True:
            try:
                self.socket = socket.socket(socket.AF_UNIX)
                self.socket.connect(str(path))
                break
            except OSError:
                self.socket.close()
                # A QEMU that refused its command line is said at once, in its words.
                if process.poll() is not None:
                    raise HarnessError(
                        f"QEMU ended with status {process.returncode} before its monitor opened"
                        + qemu_said(said))
                if time.monotonic() > deadline:
                    raise HarnessError("QEMU's monitor socket never opened" + qemu_said(said))
                time.sleep(0.005)
        self.socket.setblocking(False)

    def send(self, command):
        self.socket.sendall(command.encode("ascii") + b"\n")
        self.drain()

    def drain(self):
        try:
            while self.socket.recv(4096):
                pass
        except (BlockingIOError, OSError):
            pass


# The Debian package of each program the harness starts.
PACKAGES = {"qemu-system-i386": "qemu-system-x86", "bochs": "bochs", "script": "bsdutils"}


def start_emulator(command, **options):
    for program in (command[0], *(["bochs"] if command[0] == "script" else [])):
        if shutil.which(program) is None:
            raise HarnessError(f"{program} is not installed (Debian's {PACKAGES[program]}; make test installs it)")
    return subprocess.Popen(command, **options)


def run_qemu(machine, floppy, work, keys):
    # QEMU refuses a socket path of 108 bytes or more (the size of
    # sun_path), which a deep build folder's WORK makes: the monitor's
    # socket has a short folder of its own.
    with tempfile.TemporaryDirectory(prefix="tw.", dir="/tmp") as sockets:
        return run_qemu_with(machine, floppy, work, keys, Path(sockets) / "monitor")


def run_qemu_with(machine, floppy, work, keys, monitor_path):
    log = work / "debugcon.log"
    log.write_bytes(b"")
    start = time.monotonic()
    deadline = start + QEMU_SECONDS
    said = work / "qemu.out"
    with open(said, "wb") as out:
        process = start_emulator(
            qemu_command(machine, floppy, log, monitor_path),
            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, start_new_session=True,
        )
    monitor = None
    screens = []
    try:
        monitor = Monitor(monitor_path, deadline, process, said)
        pending = list(keys)
        while process.poll() is None:
            if time.monotonic() > deadline:
                raise HarnessError(f"QEMU did not end within {QEMU_SECONDS} s" + stuck(monitor, work, log))
            if pending:
                text = log.read_bytes()
                key = pending[0]
                starts = find_all(text, key.mark)
                if len(starts) > key.nth:
                    time.sleep(key.delay)
                    if isinstance(key, ScreenDump):
                        screens.append(dump_screen(monitor, work / f"screen{len(screens)}.bin"))
                    elif isinstance(key, MonitorCommand):
                        monitor.send(key.command)
                    else:
                        monitor.send(f"sendkey {key.name} 50")
                    pending.pop(0)
                    continue
            monitor.drain()
            time.sleep(0.002)
        if process.returncode != 1 or QUIT_MARK not in log.read_bytes():
            raise HarnessError(
                f"QEMU ended with status {process.returncode} before the batch was done"
                + qemu_said(said) + log_tail(log)
            )
        if pending:
            raise HarnessError(f"{len(pending)} key(s) never sent: too few launches" + log_tail(log))
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        if monitor:
            monitor.socket.close()
    return Boot(floppy, log.read_bytes(), screens)


def qemu_said(said):
    """What QEMU wrote on its standard output and error, if anything."""
    output = said.read_bytes().decode(errors="replace").strip()
    return f"; it said: {output}" if output else ""


def find_all(text, mark):
    found, at = [], text.find(mark)
    while at >= 0:
        found.append(at)
        at = text.find(mark, at + 1)
    return found


def dump_screen(monitor, path):
    """The text screen's rows, read from QEMU's memory through its monitor."""
    monitor.send(f'pmemsave 0xb8000 4000 "{path}"')
    for _ in range(200):
        if path.exists() and path.stat().st_size == 4000:
            return screen_text(path.read_bytes())
        time.sleep(0.01)
    raise HarnessError("QEMU wrote no screen dump")


def stuck(monitor, work, log):
    """What the screen showed when QEMU was given up on."""
    try:
        screen = "\n".join(row for row in dump_screen(monitor, work / "stuck.bin") if row)
    except (OSError, HarnessError):
        screen = "(no screen)"
    return log_tail(log) + f"\nthe screen:\n{screen}"


def log_tail(log):
    text = log.read_bytes().decode("latin-1") if log.exists() else ""
    return f"\ndebug port log (last 2,000 bytes):\n{text[-2000:] or '(empty)'}"


def bochs_config(machine, floppy, log, work):
    """Bochs's configuration; its files relative to WORK, where Bochs runs,
    since Bochs splits a line at blanks and a temporary folder may have one."""

    def here(path):
        return os.path.relpath(path, work)

    lines = [
        "megs: 4",
        f"romimage: file=/usr/share/bochs/BIOS-bochs-{machine.bochs_bios}",
        "vgaromimage: file=/usr/share/vgabios/vgabios.bin",
        f"floppya: 1_44={here(floppy)}, status=inserted",
        "boot: floppy",
        "display_library: term",
        f"log: {here(log)}",
        "port_e9_hack: enabled=1",
        "clock: sync=none, time0=local",
        "mouse: enabled=0",
    ]
    if machine.floppy_b:
        protected = ", write_protected=1" if machine.floppy_b_read_only else ""
        lines.append(
            f"floppyb: {machine.floppy_b_kind}={here(machine.floppy_b)}, status=inserted{protected}")
    for unit, disk in enumerate(machine.disks):
        lines.append(
            f"ata0-{'master' if unit == 0 else 'slave'}: type=disk, path={here(disk.path)}, mode=flat, "
            f"cylinders={disk.cylinders}, heads={disk.heads}, spt={disk.sectors}"
        )
    if machine.cdrom:
        lines.append(f"ata1-master: type=cdrom, path={here(machine.cdrom)}, status=inserted")
    return "\n".join(lines) + "\n"


def run_bochs(machine, floppy, work):
    log, rc, commands = work / "bochs.log", work / "bochsrc", work / "bochs-commands"
    rc.write_text(bochs_config(machine, floppy, log, work))
    # Debian's Bochs has its debugger built in: "c" lets the machine run.
    commands.write_text("c\n")
    screen = work / "bochs-terminal.out"
    command = ["script", "-qec", f"bochs -q -f {rc.name} -rc {commands.name}", "/dev/null"]
    with open(screen, "wb") as terminal:
        process = start_emulator(
            command, stdin=subprocess.DEVNULL, stdout=terminal, stderr=subprocess.STDOUT,
            start_new_session=True, cwd=work, env={**os.environ, "TERM": "vt100"},
        )
        try:
            process.wait(timeout=BOCHS_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise HarnessError(f"Bochs did not end within {BOCHS_SECONDS} s" + bochs_tail(log))
    text = log.read_bytes() if log.exists() else b""
    if b"shutdown requested" not in text:
        raise HarnessError(f"Bochs ended (status {process.returncode}) before the batch was done" + bochs_tail(log))
    return Boot(floppy, text, [])


def bochs_tail(log):
    text = log.read_bytes().decode("latin-1") if log.exists() else ""
    return f"\nBochs's log (last 2,000 bytes):\n{text[-2000:] or '(empty)'}"


def make_media(kind, path, *arguments):
    """A medium of tools/dosbox/make-media; a FAT one still needs fit_for."""
    subprocess.run([str(MAKE_MEDIA), kind, str(path), *map(str, arguments)], check=True)
    return Path(path)


def fit_for(kernel, image, first_sector=0):
    """IMAGE, whose FAT boot sector is at FIRST_SECTOR, made as KERNEL
    needs it: the kernel's OEM name in that boot sector."""
    if kernel.oem_name is not None:
        with open(image, "r+b") as disk:
            disk.seek(first_sector * 512 + 3)
            disk.write(kernel.oem_name.ljust(8)[:8])
    return Path(image)


def fat_floppy(kernel, path, kilobytes=720):
    """A blank FAT12 diskette image of KILOBYTES, labelled TARNWICK."""
    subprocess.run(["mkfs.fat", "-C", "-n", "TARNWICK", str(path), str(kilobytes)], check=True,
                   capture_output=True)
    return fit_for(kernel, path)


def fat16_partition(kernel, path, first_sector, sectors, heads, sectors_per_track):
    """A FAT16 file system of SECTORS in the disk image PATH from
    FIRST_SECTOR on, with the disk's geometry in its BPB."""
    subprocess.run(
        ["mkfs.fat", "-F", "16", *kernel.fat16_options, f"--offset={first_sector}",
         "-h", str(first_sector), "-g", f"{heads}/{sectors_per_track}", "-n", "TARNWICK",
         str(path), str(sectors // 2)],
        check=True, capture_output=True,
    )
    return fit_for(kernel, path, first_sector)
