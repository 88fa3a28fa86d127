#!/usr/bin/env python3
"""Holds every copy of a figure in the documents to what the build gives now.

Usage: check_figures.py [--update] [--print] LIST SOURCE_DIR BUILD_DIR

LIST (tests/figures/figures.txt) names each figure, how the build gives it,
and where each copy of it stands. Every copy must read what the build gives
now; a copy whose words are no longer there fails, and so does a figure's
value standing in a document where no copy of the list covers it. Each
failure is one line: FILE:LINE, what the copy reads, what the build gives and
the command that gives it. --update writes the built values into the stale
copies instead; --print prints every figure.
"""

import argparse
import glob
import math
import os
import re
import subprocess
import sys
import tempfile

WORDS = ("zero one two three four five six seven eight nine ten eleven twelve thirteen "
         "fourteen fifteen sixteen seventeen eighteen nineteen twenty").split()
PLACEHOLDER = re.compile(r"\{([a-z_][a-z0-9_]*)(?::([^}]*))?\}")
SMALLEST_SCANNED = 1000  # smaller numbers stand in the documents for too many other things


def number_pattern(spec):
    if spec == ",":
        return r"\d{1,3}(?:,\d{3})*"
    if spec in ("", "d"):
        return r"\d+"
    if spec == "w":
        return r"[a-z]+"
    decimals = re.fullmatch(r"\.(\d)f", spec)
    if decimals:
        return r"\d+\.\d{%s}" % decimals.group(1) if decimals.group(1) != "0" else r"\d+"
    raise ValueError(f"format {spec!r}: use none, ',', '.Nf' or 'w'")


def show(value, spec):
    if spec == "w":
        return WORDS[int(value)] if 0 <= value < len(WORDS) else str(value)
    if spec in ("", "d", ","):
        value = int(value)
    return format(value, spec)


class Build:
    """The figures as the build gives them, each measured when first asked for."""

    def __init__(self, source, build, measures):
        self.source, self.build, self.measures = source, build, measures
        self.values, self.map_text = {}, None
        self.com = os.path.join(build, "TARNWICK.COM")
        self.sim = os.path.join(build, "tarnwick-sim")
        self.map = os.path.join(build, "dos/TARNWICK/TARNWICK.map")

    def __getitem__(self, name):
        if name not in self.values:
            if name not in self.measures:
                raise KeyError(f"no figure {name} in the list")
            self.values[name] = self.measure(*self.measures[name])
        return self.values[name]

    def command(self, name):
        kind, args = self.measures[name]
        com, sim, where = self.com, self.sim, self.map
        count = f"{sim} --count-instructions --cpu 8086 --com {com}"
        return {
            "=": lambda: "= " + " ".join(args),
            "file-size": lambda: f"stat -c %s {os.path.join(self.build, args[0])}",
            "map-section": lambda: f"the size of {args[0]} in {where}; the build prints it",
            "map-input": lambda: f"the size of input section {args[0]} in {where}",
            "map-symbol": lambda: f"the address of {args[0]} in {where}",
            "sim-count": lambda: f"the {args[2]} of {count} {args[0]} > "
                                 + ("/dev/null" if args[1] == "console" else "FILE"),
            "stack-deepest": lambda: f"the deepest stack of {count} over "
                                     + " ".join(args) + ", plain and --hostile",
            "report-bytes": lambda: f"{sim} {args[0]} | wc -c",
            "report-lines": lambda: f"{sim} {args[0]} | wc -l",
            "package-size": lambda: "stat -c %s build/tarnwick.zip after make dist",
        }[kind]()

    def measure(self, kind, args):
        if kind == "=":
            return eval(" ".join(args), {"__builtins__": {}, "ceil": math.ceil, "round": round}, Lazy(self))
        if kind == "file-size":
            return os.path.getsize(os.path.join(self.build, args[0]))
        if kind in ("map-section", "map-input", "map-symbol"):
            return self.from_map(kind, args[0])
        if kind == "sim-count":
            machine, output, what = args
            instructions, stack = self.count(os.path.join(self.source, machine), output, [])
            return instructions if what == "instructions" else stack
        if kind == "stack-deepest":
            machines = sorted(m for pattern in args
                              for m in glob.glob(os.path.join(self.source, pattern)))
            return max(self.count(m, "file", hostile)[1]
                       for m in machines for hostile in ([], ["--hostile"]))
        if kind in ("report-bytes", "report-lines"):
            report = subprocess.run([self.sim, os.path.join(self.source, args[0])],
                                    capture_output=True, check=True, timeout=60).stdout
            return len(report) if kind == "report-bytes" else report.count(b"\r\n")
        if kind == "package-size":
            with tempfile.TemporaryDirectory() as work:
                zip_path = os.path.join(work, "tarnwick.zip")
                subprocess.run([os.path.join(self.source, "tools/dist/make-package"), self.com,
                                os.path.join(self.source, "machine/dos/tarnwick.txt"),
                                os.path.join(work, "dist"), zip_path,
                                os.path.join(work, "tarnwick.svp")],
                               check=True, capture_output=True, timeout=60)
                return os.path.getsize(zip_path)
        raise ValueError(f"unknown measure {kind}")

    def from_map(self, kind, name):
        if self.map_text is None:
            with open(self.map) as f:
                self.map_text = f.read()
        quoted = re.escape(name)
        patterns = {
            "map-section": rf"^{quoted}\s+0x[0-9a-f]+\s+0x([0-9a-f]+)",
            "map-input": rf"^ {quoted}\s+0x[0-9a-f]+\s+0x([0-9a-f]+)",
            "map-symbol": rf"^\s+0x([0-9a-f]+)\s+{quoted} = ",
        }
        found = re.search(patterns[kind], self.map_text, re.M)
        if not found:
            raise ValueError(f"{name} is not in {self.map}")
        return int(found.group(1), 16)

    def count(self, machine, output, extra):
        with tempfile.TemporaryFile() as out:
            run = subprocess.run(
                [self.sim, "--count-instructions", "--cpu", "8086", *extra, "--com", self.com,
                 machine],
                stdout=subprocess.DEVNULL if output == "console" else out,
                stderr=subprocess.PIPE, text=True, timeout=60)
        found = re.search(r"tarnwick-sim: (\d+) instructions, stack (\d+) bytes deep", run.stderr)
        if not found:
            raise ValueError(f"{machine}: no count from tarnwick-sim: {run.stderr}")
        return int(found.group(1)), int(found.group(2))


class Lazy(dict):
    """The other figures, for an expression."""

    def __init__(self, build):
        super().__init__()
        self.build = build

    def __missing__(self, name):
        return self.build[name]


def read_list(path):
    documents, measures, copies, others = [], {}, [], []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            if word == "documents":
                documents += rest.split()
            elif word == "figure":
                name, kind, *args = rest.split()
                measures[name] = (kind, args)
            elif word in ("copy", "other"):
                file, bar, text = rest.partition(" | ")
                if not bar:
                    raise SystemExit(f"{path}:{number}: {word} FILE | TEXT")
                (copies if word == "copy" else others).append((file.strip(), text, number))
            else:
                raise SystemExit(f"{path}:{number}: a line starts with documents, figure, "
                                 "copy, other or #")
    return documents, measures, copies, others


def text_pattern(text):
    """TEXT as a regular expression: any run of blanks matches any run of white
    space (a line may break there), each placeholder a number in its form."""
    parts, names, end = [], [], 0
    for found in PLACEHOLDER.finditer(text):
        parts.append(literal(text[end:found.start()]))
        parts.append("(" + number_pattern(found.group(2) or "") + ")")
        names.append((found.group(1), found.group(2) or ""))
        end = found.end()
    parts.append(literal(text[end:]))
    return re.compile("".join(parts)), names


def literal(text):
    return r"\s+".join(re.escape(word) for word in re.split(r"\s+", text))


def line_of(content, offset):
    return content.count("\n", 0, offset) + 1


def main(argv):
    parser = argparse.ArgumentParser(
        description="Holds every copy of a figure in the documents to what the build gives now.")
    parser.add_argument("--update", action="store_true", help="write the built values into stale copies")
    parser.add_argument("--print", action="store_true", help="print every figure and its command")
    parser.add_argument("list_path", metavar="LIST")
    parser.add_argument("source", metavar="SOURCE_DIR")
    parser.add_argument("build_dir", metavar="BUILD_DIR")
    args = parser.parse_args(argv)
    update, listing = args.update, args.print
    list_path, source, build_dir = args.list_path, args.source, args.build_dir
    documents, measures, copies, others = read_list(list_path)
    build = Build(source, build_dir, measures)
    if listing:
        for name in measures:
            print(f"{name} {build[name]}  ({build.command(name)})")
        return 0
    contents, covered, failures = {}, {}, []

    def content(file):
        if file not in contents:
            with open(os.path.join(source, file), newline="") as f:
                contents[file] = f.read()
        return contents[file]

    changes = {}
    for file, text, number in copies + others:
        pattern, names = text_pattern(text)
        matches = list(pattern.finditer(content(file)))
        if not matches:
            failures.append(f"{file}: \"{text}\" (line {number} of {list_path}) is not there: "
                            "the copy moved or its words changed; mend the list")
        for match in matches:
            covered.setdefault(file, []).append(match.span())
            if (file, text, number) in others:
                continue
            for group, (name, spec) in enumerate(names, 1):
                now = show(build[name], spec)
                if match.group(group) != now:
                    changes.setdefault(file, []).append((match.span(group), now))
                    failures.append(
                        f"{file}:{line_of(content(file), match.start(group))}: {name} reads "
                        f"{match.group(group)}; the build now gives {now} ({build.command(name)})")

    # A figure's value where no copy or other text of the list stands.
    values = {}
    for name in measures:
        for spec in ("", ","):
            value = build[name]
            if isinstance(value, int) and value >= SMALLEST_SCANNED:
                values[show(value, spec)] = name
    files = sorted({f for pattern in documents
                    for f in glob.glob(pattern, root_dir=source)})
    for file in files:
        for found in re.finditer(r"(?<![\d,.])\d[\d,]*\d(?![\d]|,\d)", content(file)):
            name = values.get(found.group())
            if name and not any(a <= found.start() < b for a, b in covered.get(file, [])):
                failures.append(f"{file}:{line_of(content(file), found.start())}: {found.group()} "
                                f"is {name}'s value, but no copy in {list_path} covers it: "
                                "list it as a copy (or as other text)")

    if update and changes:
        for file, spans in changes.items():
            text = content(file)
            for (start, end), now in sorted(spans, reverse=True):
                text = text[:start] + now + text[end:]
            with open(os.path.join(source, file), "w", newline="") as f:
                f.write(text)
            print(f"{file}: {len(spans)} stale copies updated")
        return main([a for a in argv if a != "--update"])
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} stale or unlisted figures; "
              f"tests/figures/check_figures.py --update {list_path} {source} {build_dir} "
              "writes the build's values into the stale copies")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
