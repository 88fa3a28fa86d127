#!/usr/bin/env python3
"""The break cases' checks on fixtures, without a boot: what each kernel
leaves on the screen and in a file after a break passes, on that kernel
alone where kernels differ, and a program that wrote on after the break, or
wrote other bytes than the report's, fails. The screens are cut from boots
of the stage.

    checks_test.py
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import real_dos_cases as cases  # noqa: E402
from kernels import KERNELS  # noqa: E402

REPORT = [
    "Tarnwick (2021-08-26)",
    "",
    "Drive A:",
    "INT 21,4408     Removable: TRUE",
    "Drive E:",
    "Done for now. :-)",
    "",
]
ALL = set(KERNELS)

# (what, the screen's rows, the kernels on which it is a right screen)
SCREENS = [
    ("^C after the part of the line shown", ["Tarnwick (2021-08-26)", "", "Drive A:", "INT 21,44^C"], ALL),
    ("^C on a row of its own after whole lines", ["Tarnwick (2021-08-26)", "", "^C"], ALL),
    ("^C at column 0 over the whole line, the key noticed between its CR and LF",
     ["Tarnwick (2021-08-26)", "", "Drive A:", "^CT 21,4408     Removable: TRUE"], ALL),
    ("^C at column 0 over the part of the line shown",
     ["Tarnwick (2021-08-26)", "", "Drive A:", "^CT 21,44"], {"edrdos"}),
    ("the rest of the line after ^C", ["Tarnwick (2021-08-26)", "", "Drive A:", "INT 21,44^C08"], set()),
    ("a line after ^C", ["Tarnwick (2021-08-26)", "", "Drive A:", "IN^C", "Drive E:"], set()),
    ("the cut line written again", ["Tarnwick (2021-08-26)", "", "Drive A:", "IN^C", "INT 21,4408"], set()),
    ("a line left out before ^C", ["Tarnwick (2021-08-26)", "", "INT 21,44^C"], set()),
    ("no ^C", ["Tarnwick (2021-08-26)", "", "Drive A:"], set()),
]

LINE = b"INT 13,08       Drive 0x00: TRUE\r\n"  # 34 bytes
FULL = LINE * 60
ECHO = cases.FILE_ECHO
ECHOING = {name for name, kernel in KERNELS.items() if cases.ECHO_INTO_FILE[name]}

# (what, the redirected file, the kernels on which it is a right file)
FILES = [
    ("the report's first lines", FULL[: 20 * len(LINE)], ALL),
    ("nothing", b"", ALL),
    ("DOS's ^C CR LF at byte 0", ECHO + FULL[: 20 * len(LINE)], ECHOING),
    ("DOS's ^C CR LF at byte 512, inside a line", FULL[:512] + ECHO + FULL[512 : 20 * len(LINE)], ECHOING),
    ("DOS's ^C CR LF after the last line", FULL[: 20 * len(LINE)] + ECHO, ECHOING),
    ("DOS's ^C CR LF at byte 100, where no block began",
     FULL[:100] + ECHO + FULL[100 : 20 * len(LINE)], set()),
    ("DOS's ^C CR LF twice", ECHO + FULL[:512] + ECHO + FULL[512 : 20 * len(LINE)], set()),
    ("the file ends inside a line", FULL[: 20 * len(LINE) - 3], set()),
    ("a line the report does not have", FULL[: 2 * len(LINE)] + b"Drive Z:\r\n", set()),
]


def passes(check):
    try:
        check()
    except cases.CaseFailed:
        return False
    return True


wrong = []
for what, rows, right_on in SCREENS:
    for name, kernel in KERNELS.items():
        got = passes(lambda: cases.check_screen_after_break(kernel, rows + [""] * 5, REPORT, 0))
        if got != (name in right_on):
            wrong.append(f"screen, {what}, {kernel.title}: {'passed' if got else 'failed'}")
for what, output, right_on in FILES:
    for name, kernel in KERNELS.items():
        got = passes(lambda: cases.check_file_after_break(kernel, output, FULL, 0))
        if got != (name in right_on):
            wrong.append(f"file, {what}, {kernel.title}: {'passed' if got else 'failed'}")
if wrong:
    sys.exit("FAIL:\n" + "\n".join(wrong))
print(f"checks: {len(SCREENS)} screens and {len(FILES)} files judged as each kernel leaves them")
