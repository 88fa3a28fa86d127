"""The DOS kernels the real-DOS stage boots, and what each asks of the harness.

A Kernel says where its boot floppy comes from, how its CONFIG.SYS is
written, how a batch keeps a program's errorlevel under its shell, and what
the disks made for it must look like for the kernel to trust them. What the
kernels do differently while the program runs (breaks, devices) is not here:
each case says that of its own.
"""
import dataclasses
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
SHARED = ROOT.parent / "shared"


@dataclasses.dataclass(frozen=True)
class Kernel:
    name: str  # in the tests' names: real-dos.NAME.CASE
    title: str
    image_variable: str  # the environment variable that names a user's floppy
    shared_image: Path  # the floppy beside the clone, raw or gzip
    config: tuple  # CONFIG.SYS's lines before SHELL=, in the kernel's dialect
    shell_options: str  # for the floppy's COMMAND.COM, started from A:\
    # VERSION= as CONFIG.SYS's first line makes the kernel report that version.
    takes_version: bool
    # Configuration files the kernel reads instead of CONFIG.SYS when they
    # are there: removed from the copy, so that ours is read.
    reads_first: tuple
    # The shell expands %ERRORLEVEL% in a batch file (FreeCOM does;
    # COMMAND.COM of Microsoft's lineage has only IF ERRORLEVEL).
    expands_errorlevel: bool
    # Written over the OEM name of every FAT boot sector made for the kernel
    # (diskettes and partitions): a kernel that trusts a BPB only under a
    # name it knows ignores one under mkfs.fat's "mkfs.fat".
    oem_name: bytes = None
    # mkfs.fat's options for a FAT16 partition the kernel reads rightly.
    fat16_options: tuple = ()

    def config_sys(self, dos_version=None):
        """CONFIG.SYS's text, LF line ends; VERSION= first for DOS_VERSION."""
        if dos_version is not None and not self.takes_version:
            raise ValueError(f"{self.title} takes no VERSION= in CONFIG.SYS")
        lines = [] if dos_version is None else [f"VERSION={dos_version}"]
        lines += [*self.config, f"SHELL=A:\\COMMAND.COM {self.shell_options}"]
        return "".join(line + "\n" for line in lines)

    def keep_status(self, name):
        """Batch lines that write the errorlevel of the program run just
        before them, in decimal, into NAME on A:."""
        if self.expands_errorlevel:
            # An IF ERRORLEVEL ladder would do the same, but the shell reads
            # a batch file a line at a time from the floppy, and a ladder of
            # 256 lines costs seconds a status.
            return f"ECHO %ERRORLEVEL%>A:\\{name}"
        # IF ERRORLEVEL n holds for n and above, so the last n that holds in
        # a rising FOR list is the status; the shell runs a FOR from memory.
        # The tens first (T, empty below 10), then the units after them.
        # The shell takes n modulo 256, so that 256 to 259 would hold for
        # every status: units 6 to 9 are tried only below 250.
        tens = " ".join(map(str, range(1, 26)))
        return "\n".join([
            "SET T=",
            f"FOR %%T IN ({tens}) DO IF ERRORLEVEL %%T0 SET T=%%T",
            "FOR %%U IN (0 1 2 3 4 5) DO IF ERRORLEVEL %T%%%U SET S=%T%%%U",
            "FOR %%U IN (6 7 8 9) DO IF NOT ERRORLEVEL 250 IF ERRORLEVEL %T%%%U SET S=%T%%%U",
            f"ECHO %S%>A:\\{name}",
        ])

FREEDOS = Kernel(
    name="freedos",
    title="FreeDOS",
    image_variable="FREEDOS_IMAGE",
    shared_image=SHARED / "freedos" / "freedos-boot-144.img.gz",
    config=("SWITCHES=/N", "FILES=20", "BUFFERS=20"),
    shell_options="/E:1024 /MSG /P",
    takes_version=True,
    reads_first=("FDCONFIG.SYS",),
    expands_errorlevel=True,
)

# The FreeDOS floppy with this kernel in KERNEL.SYS: FreeCOM is its shell too.
EDRDOS = Kernel(
    name="edrdos",
    title="Enhanced DR-DOS",
    image_variable="EDRDOS_IMAGE",
    shared_image=SHARED / "edrdos" / "edrdos-boot-144.img.gz",
    config=("FILES=20", "BUFFERS=20"),
    shell_options="/E:1024 /MSG /P",
    takes_version=True,
    reads_first=("DCONFIG.SYS",),
    expands_errorlevel=True,
)

# IO.SYS reads a diskette's or partition's BPB only under an OEM name it
# knows, and lays out FAT16 as if it had one reserved sector (with
# mkfs.fat's default of 4 a file's directory entry went to the wrong
# sector). CONFIG.SYS refuses VERSION=: the kernel always reports 4.00.
MSDOS4 = Kernel(
    name="msdos4",
    title="MS-DOS 4.00",
    image_variable="MSDOS_IMAGE",
    shared_image=SHARED / "msdos4" / "msdos400-boot-144.img.gz",
    config=("FILES=20", "BUFFERS=20"),
    shell_options="/E:1024 /P",
    takes_version=False,
    reads_first=(),
    expands_errorlevel=False,
    oem_name=b"MSDOS4.0",
    fat16_options=("-a", "-R", "1"),
)

KERNELS = {kernel.name: kernel for kernel in (FREEDOS, EDRDOS, MSDOS4)}
