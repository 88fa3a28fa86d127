#!/usr/bin/env python3
"""tarnwick-sim against the real operating system when its output fails.

Usage: host_faults.py TARNWICK_SIM SOURCE_DIR CASE [PROGRAM.COM]

With PROGRAM.COM the cases run that program on the emulated processor
(tarnwick-sim --com), and must end as the host build does.

Each case puts the command's standard output somewhere hostile (a full
device, a file size limit, a pipe whose reader leaves, a closed descriptor,
a Ctrl-C) and checks the exit status, what reached the output, and what was
said on standard error. Waits are bounded so that a hang fails the case.
"""

import atexit
import fcntl
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

WRITE_MESSAGE = b"Tarnwick: cannot write to standard output\r\n"
SMALLEST_PIPE = 4096  # one page: far less than the all-drives report
F_SETPIPE_SZ = 1031
STEP = 0.01
PATIENCE = 30.0  # seconds before a wait counts as a hang

SIM, SOURCE = sys.argv[1], sys.argv[2]
COMMAND = [SIM] + (["--com", sys.argv[4]] if len(sys.argv) > 4 else [])
MANY = os.path.join(SOURCE, "tests/faults/many_drives.json")
ALL = os.path.join(SOURCE, "tests/faults/all_drives.json")
WORK = tempfile.mkdtemp(prefix="tarnwick-host-")
atexit.register(shutil.rmtree, WORK, True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def machine_args(machine):
    return [] if machine is None else [machine]


def clean_report(machine=None):
    """The report written to a plain file, with nothing in the way."""
    path = os.path.join(WORK, "clean")
    with open(path, "wb") as out:
        run = subprocess.run(COMMAND + machine_args(machine), stdout=out,
                             stderr=subprocess.PIPE, timeout=PATIENCE)
    assert run.returncode == 0 and run.stderr == b"", (machine, run)
    with open(path, "rb") as f:
        return f.read()


def with_console(machine, console):
    """A copy of a machine file that says where standard output is."""
    with open(machine) as f:
        description = json.load(f)
    description["console"] = console
    path = os.path.join(WORK, "console-%s.json" % console)
    with open(path, "w") as f:
        json.dump(description, f)
    return path


def ends_at_line_end(data):
    return data == b"" or data.endswith(b"\r\n")


def wait_until(condition, what):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting: " + what)
        time.sleep(STEP)


def case_dev_full():
    # /dev/full is a character device: on the console path every line is a
    # write of its own, redirected the first full buffer goes; each takes nothing.
    sample = os.path.join(SOURCE, "tests/machines/sample.json")
    for machine in (None, with_console(sample, False), with_console(sample, True)):
        with open("/dev/full", "wb") as full:
            run = subprocess.run(COMMAND + machine_args(machine), stdout=full,
                                 stderr=subprocess.PIPE, timeout=PATIENCE)
        check(run.returncode == 101, "/dev/full %s: status %d" % (machine, run.returncode))
        check(run.stderr == WRITE_MESSAGE, "/dev/full %s: stderr %r" % (machine, run.stderr))


def case_file_size_limit():
    # The limit ulimit -f sets, in bytes: writes that reach it fall short.
    sample = os.path.join(SOURCE, "tests/machines/sample.json")
    for machine in (None, with_console(sample, True)):
        report = clean_report(machine)
        for limit in (0, 1, 511, 512, 513, 1000, 1024, len(report) - 1, len(report)):
            path = os.path.join(WORK, "limited")
            with open(path, "wb") as out:
                run = subprocess.run(
                    COMMAND + machine_args(machine), stdout=out, stderr=subprocess.PIPE,
                    timeout=PATIENCE,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
            with open(path, "rb") as f:
                written = f.read()
            what = "file size limit %d, %s" % (limit, machine)
            want = 0 if limit == len(report) else 101
            check(run.returncode == want, "%s: status %d, want %d" % (what, run.returncode, want))
            check(written == report[:limit], "%s: %d bytes, not the report's first %d"
                  % (what, len(written), limit))
            check(run.stderr == (b"" if want == 0 else WRITE_MESSAGE),
                  "%s: stderr %r" % (what, run.stderr))


def small_pipe():
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, SMALLEST_PIPE)
    return read_end, write_end


def case_head_closes_early():
    # sim | head -n 1 with a report ten times the pipe: head leaves after the
    # first line while the program still has most of the report to write.
    report = clean_report(ALL)
    read_end, write_end = small_pipe()
    head = subprocess.Popen(["head", "-n", "1"], stdin=read_end, stdout=subprocess.PIPE)
    sim = subprocess.Popen(COMMAND + [ALL], stdout=write_end, stderr=subprocess.PIPE)
    os.close(read_end)
    os.close(write_end)
    first_line = head.communicate(timeout=PATIENCE)[0]
    err = sim.communicate(timeout=PATIENCE)[1]
    check(first_line == report.split(b"\n")[0] + b"\n", "head: got %r" % first_line)
    check(sim.returncode == 102, "| head -n 1: status %d" % sim.returncode)
    check(err == WRITE_MESSAGE, "| head -n 1: stderr %r" % err)


def case_reader_gone():
    # A pipe whose reader has already gone: the very first hand-over is refused.
    for machine in (None, ALL):
        read_end, write_end = os.pipe()
        os.close(read_end)
        run = subprocess.run(COMMAND + machine_args(machine), stdout=write_end,
                             stderr=subprocess.PIPE, timeout=PATIENCE)
        os.close(write_end)
        check(run.returncode == 102, "reader gone %s: status %d" % (machine, run.returncode))
        check(run.stderr == WRITE_MESSAGE, "reader gone %s: stderr %r" % (machine, run.stderr))


def case_stdout_closed():
    # sim >&- : handle 1 is not open at all.
    run = subprocess.run(["sh", "-c", 'exec "$0" "$@" >&-'] + COMMAND, stderr=subprocess.PIPE,
                         timeout=PATIENCE)
    check(run.returncode == 102, ">&-: status %d" % run.returncode)
    check(run.stderr == WRITE_MESSAGE, ">&-: stderr %r" % run.stderr)


def drain(fd):
    data = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # a terminal whose other side has closed
            break
        if not chunk:
            break
        data += chunk
    return data


def pending_bytes(fd):
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"), "little")


DOS_BREAK_ECHO = b"^C\r\n"


def expect_break_result(what, status, output, err, report, console):
    """255, no message, and a part of the report that ends at a line end;
    on a terminal (the console) DOS's ^C CR LF after it, and nothing more."""
    check(status == 255, "%s: status %d" % (what, status))
    check(err == b"", "%s: stderr %r" % (what, err))
    if console:
        check(output.endswith(DOS_BREAK_ECHO), "%s: no ^C CR LF at the end" % what)
        output = output[: -len(DOS_BREAK_ECHO)]
    check(0 < len(output) < len(report), "%s: %d of %d bytes" % (what, len(output), len(report)))
    check(report.startswith(output), "%s: not a prefix of the report" % what)
    check(ends_at_line_end(output), "%s: ends inside a line" % what)


def case_sigint_pipe():
    # SIGINT while the program waits for room in a pipe nobody reads, with
    # BREAK ON (a pipe is no console: with BREAK OFF DOS would not look).
    # Once the reader drains it, DOS notices the break as the next call
    # begins, and the file holds the lines completed before it.
    report = clean_report(ALL)
    with open(ALL) as f:
        machine = json.load(f)
    machine["break_on"] = True
    break_on = os.path.join(WORK, "break_on.json")
    with open(break_on, "w") as f:
        json.dump(machine, f)
    read_end, write_end = small_pipe()
    sim = subprocess.Popen(COMMAND + [break_on], stdout=write_end, stderr=subprocess.PIPE)
    os.close(write_end)
    wait_until(lambda: pending_bytes(read_end) == SMALLEST_PIPE, "the pipe to fill")
    sim.send_signal(signal.SIGINT)
    output = drain(read_end)
    os.close(read_end)
    err = sim.communicate(timeout=PATIENCE)[1]
    expect_break_result("SIGINT, pipe", sim.returncode, output, err, report, False)


def case_ctrl_c_terminal():
    # Ctrl-C typed on the program's own terminal while nobody reads the screen.
    # The terminal passes output through unchanged, does not echo, and keeps
    # what was already written when the interrupt comes (NOFLSH). It is the
    # console: DOS notices the break as the next write begins and shows its
    # ^C there, and nothing of the program's follows.
    report = clean_report(ALL)
    master, slave = os.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST
    attrs[3] = (attrs[3] | termios.ISIG | termios.NOFLSH) & ~(termios.ECHO | termios.ICANON)
    termios.tcsetattr(slave, termios.TCSANOW, attrs)

    def take_terminal():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    sim = subprocess.Popen(COMMAND + [ALL], stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                           preexec_fn=take_terminal)
    os.close(slave)
    # The terminal's buffer (a few KB) fills and the program waits on its write.
    wait_until(lambda: sim.poll() is None and pending_bytes(master) >= SMALLEST_PIPE // 2,
               "output to queue up on the terminal")
    os.write(master, b"\x03")
    output = drain(master)
    os.close(master)
    err = sim.communicate(timeout=PATIENCE)[1]
    expect_break_result("Ctrl-C, terminal", sim.returncode, output, err, report, True)


CASES = {
    "dev-full": case_dev_full,
    "file-size-limit": case_file_size_limit,
    "head-closes-early": case_head_closes_early,
    "reader-gone": case_reader_gone,
    "stdout-closed": case_stdout_closed,
    "sigint-pipe": case_sigint_pipe,
    "ctrl-c-terminal": case_ctrl_c_terminal,
}

if __name__ == "__main__":
    CASES[sys.argv[3]]()
    if failures:
        sys.exit(1)
    print("%s: passed" % sys.argv[3])
