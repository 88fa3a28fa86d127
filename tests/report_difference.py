"""Where a program's output first differs from the report it should be: the
emulator cases of tests/dosbox-x and tests/real-dos word their failures so."""


def report_difference(got, want, what):
    """None when GOT is WANT; else the first line (CR LF ends) where they
    differ, or their lengths when one is the start of the other."""
    if got == want:
        return None
    got_lines, want_lines = got.split(b"\r\n"), want.split(b"\r\n")
    for number, (g, w) in enumerate(zip(got_lines, want_lines), 1):
        if g != w:
            return f"{what}, line {number}: got {g!r}, expected {w!r}"
    return f"{what}: {len(got)} bytes, expected {len(want)}"
