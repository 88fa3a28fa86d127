#!/bin/bash
# What make bench builds its floor from, checked without DOSBox:
#
#   dosbox_answers_test.sh SETUP BUILD_DIR
#
# DOSBox's recorded answers for SETUP (tests/dos/answers/) turned into a
# machine file (tools/bench/probe-to-machine) make the simulated PC write
# DOSBox's golden report for SETUP byte for byte, and tarnwick-lookup-keys
# on that machine writes the same report, notes every lookup (its own check
# of the walks passes) and writes keys, table and values that agree.
set -u
setup=$1
build=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-answers.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$setup: $*" >&2
  exit 1
}

golden=$root/tests/dos/golden/$setup.txt
"$root/tools/bench/probe-to-machine" "$root/tests/dos/answers/$setup.txt" > "$work/machine.json" ||
  fail "probe-to-machine refused the answers"
"$build/tarnwick-sim" "$work/machine.json" > "$work/report.txt" || fail "tarnwick-sim failed"
cmp -s "$work/report.txt" "$golden" || fail "the simulated PC's report is not DOSBox's"

"$build/tools/bench/tarnwick-lookup-keys" "$work/machine.json" "$work" > "$work/count.txt" ||
  fail "tarnwick-lookup-keys failed"
cmp -s "$work/lookup-report.txt" "$golden" || fail "tarnwick-lookup-keys ran another report"
# The table ends with the empty entry: two NULs in a row.
[ "$(tail -c 2 "$work/floor-table.bin" | od -An -tx1 | tr -d ' \n')" = 0000 ] ||
  fail "the table does not end with an empty entry"
lookups=$(awk '{ print $1 }' "$work/count.txt")
[ "$(grep -c '^        \.byte   [1-9]' "$work/floor-keys.inc")" -eq "$lookups" ] ||
  fail "floor-keys.inc does not hold $lookups keys"
[ "$(grep -c $'\r$' "$work/floor-values.txt")" -eq "$lookups" ] ||
  fail "floor-values.txt does not hold $lookups values"
# The description line is the report's first lookup, the closing line its
# last.
keys=$(sed -n 's/^        \.ascii  "\(.*\)"$/\1/p' "$work/floor-keys.inc")
[ "$(head -n 1 <<< "$keys")" = APP.DESCRIPTION ] || fail "the first key is not APP.DESCRIPTION"
[ "$(tail -n 1 <<< "$keys")" = APP.DONE ] || fail "the last key is not APP.DONE"
echo "$setup: passed ($lookups lookups)"
