#!/bin/sh
# tarnwick-sim as a command: the sample report, refused machine files, and
# exit statuses when the real standard output fails; with --com, the binary's
# report and the harness's own statuses, each with one line on stderr.
# Usage: sim_cli_test.sh TARNWICK_SIM MACHINES_DIR BUILD_DIR
sim=$1
machines=$2
build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run_sim NAME STATUS [ARGS...]: tarnwick-sim with ARGS, standard output in
# $work/out and standard error in $work/err; it must end with STATUS.
run_sim() {
  name=$1
  want=$2
  shift 2
  "$sim" "$@" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: status $status, want $want"
}

# expect_refused NAME STATUS [ARGS...]: status, nothing on stdout, one line on stderr.
expect_refused() {
  run_sim "$@"
  [ -s "$work/out" ] && fail "$name: wrote to standard output"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: standard error is not one line: $(cat "$work/err")"
}

run_sim "sample" 0
cmp -s "$work/out" "$machines/sample.expected" || fail "sample: report differs from sample.expected"
[ -s "$work/err" ] && fail "sample: wrote to standard error"

"$sim" "$machines/sample.json" >"$work/out" || fail "sample.json: non-zero status"
cmp -s "$work/out" "$machines/sample.expected" || fail "sample.json: report differs"

printf '{"letters": {"A": {"removable": {"bx": 1}}}}' >"$work/unknown.json"
expect_refused "unknown key" 2 "$work/unknown.json"
grep -q "unknown.json: letters.A.removable.bx" "$work/err" || fail "unknown key: message $(cat "$work/err")"

printf '{"fixed_disks": 256}' >"$work/range.json"
expect_refused "out of range" 2 "$work/range.json"
grep -q "range.json: fixed_disks" "$work/err" || fail "out of range: message $(cat "$work/err")"

printf '{"equipment": 1,,}' >"$work/broken.json"
expect_refused "not JSON" 2 "$work/broken.json"
grep -q "broken.json: not valid JSON" "$work/err" || fail "not JSON: message $(cat "$work/err")"

expect_refused "missing file" 2 "$work/missing.json"
grep -q "missing.json" "$work/err" || fail "missing file: message $(cat "$work/err")"

# expect_usage NAME PROBLEM [ARGS...]: status 2, nothing on stdout, the
# problem on the first line of stderr and the usage after it.
expect_usage() {
  name=$1
  problem=$2
  shift 2
  run_sim "$name" 2 "$@"
  [ -s "$work/out" ] && fail "$name: wrote to standard output"
  head -n 1 "$work/err" | grep -q "^tarnwick-sim: .*$problem" ||
    fail "$name: first line $(head -n 1 "$work/err")"
  sed -n 2p "$work/err" | grep -q "^usage: tarnwick-sim" || fail "$name: no usage after the problem"
}

expect_usage "two machine files" "one machine file" "$machines/sample.json" "$machines/sample.json"
expect_usage "unknown option" "unknown option --verbose" --verbose
expect_usage "unknown short option" "unknown option -x" -x
expect_usage "--cpu without --com" "needs --com" --cpu 8086
expect_usage "--count-instructions without --com" "needs --com" --count-instructions
expect_usage "unknown processor" "8086, 286 and 386" --com "$work/none.com" --cpu 486
expect_usage "--com without its file" "needs a value" --com

run_sim "--help" 0 --help
[ -s "$work/err" ] && fail "--help: wrote to standard error"
head -n 1 "$work/out" | grep -q "^usage: tarnwick-sim" || fail "--help: $(head -n 1 "$work/out")"
grep -q -- "--com PROGRAM.COM" "$work/out" || fail "--help: --com not explained"
grep -q "113" "$work/out" || fail "--help: the harness's statuses not listed"

# The program file of --com: missing, empty, too large for a .COM.
expect_refused "missing program" 2 --com "$work/none.com"
grep -q "none.com: cannot open" "$work/err" || fail "missing program: $(cat "$work/err")"
: >"$work/empty.com"
expect_refused "empty program" 2 --com "$work/empty.com"
grep -q "empty.com: an empty file" "$work/err" || fail "empty program: $(cat "$work/err")"
head -c 65279 /dev/zero >"$work/large.com"
expect_refused "program too large" 2 --com "$work/large.com"
grep -q "large.com: 65279 bytes, more than a .COM can hold" "$work/err" ||
  fail "program too large: $(cat "$work/err")"

# A full device takes nothing: a short write.
"$sim" >/dev/full 2>/dev/null
status=$?
[ "$status" -ne 0 ] || fail "/dev/full: status 0"

# A file size limit cuts the report short at the limit: status 101.
(ulimit -f 1 && "$sim" >"$work/limited" 2>/dev/null)
status=$?
[ "$status" -eq 101 ] || fail "ulimit -f: status $status, want 101"
# The block size of ulimit -f differs between shells; the limit is 512 or 1024 bytes.
size=$(wc -c <"$work/limited")
[ "$size" -eq 512 ] || [ "$size" -eq 1024 ] || fail "ulimit -f: $size bytes written"
head -c "$size" "$machines/sample.expected" | cmp -s - "$work/limited" ||
  fail "ulimit -f: not the report's first bytes"

# --com: the binary writes the same report, from the same machine files.
run_sim "--com" 0 --com "$build/TARNWICK.COM"
cmp -s "$work/out" "$machines/sample.expected" || fail "--com: report differs from sample.expected"
[ -s "$work/err" ] && fail "--com: wrote to standard error"
run_sim "--com write_error" 102 --hostile --com "$build/TARNWICK.COM" "$machines/write_error.json" -- /X
cmp -s "$work/out" "$machines/write_error.expected" || fail "--com write_error: report differs"
printf 'Tarnwick: cannot write to standard output\r\n' | cmp -s - "$work/err" ||
  fail "--com write_error: stderr $(cat "$work/err")"
# program_memory: too little, the binary's own line and status 8; less than
# its file, refused as DOS refuses to load it.
echo '{"program_memory": 9600}' >"$work/small.json"
run_sim "--com small memory" 8 --com "$build/TARNWICK.COM" "$work/small.json"
[ -s "$work/out" ] && fail "--com small memory: wrote to standard output"
printf 'Tarnwick: not enough memory\r\n' | cmp -s - "$work/err" ||
  fail "--com small memory: stderr $(cat "$work/err")"
echo '{"program_memory": 4096}' >"$work/tiny.json"
expect_refused "--com tiny memory" 2 --com "$build/TARNWICK.COM" "$work/tiny.json"
grep -q "DOS would not load the program" "$work/err" || fail "--com tiny memory: $(cat "$work/err")"

# --count-instructions: the same report, and one line more on stderr.
run_sim "--count-instructions" 0 --count-instructions --cpu 8086 --com "$build/TARNWICK.COM"
cmp -s "$work/out" "$machines/sample.expected" || fail "--count-instructions: report differs"
grep -Eqx 'tarnwick-sim: [1-9][0-9]* instructions, stack [1-9][0-9]* bytes deep' "$work/err" &&
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "--count-instructions: stderr $(cat "$work/err")"
# --profile: the same count, by the offsets instructions began at.
run_sim "--profile" 0 --count-instructions --profile "$work/profile" --cpu 8086 \
  --com "$build/TARNWICK.COM"
counted=$(sed -n 's/^tarnwick-sim: \([0-9]*\) instructions.*/\1/p' "$work/err")
summed=$(awk '$1 !~ /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/ { bad = 1 } { sum += $2 } END { print bad ? "bad" : sum }' \
  "$work/profile")
[ -n "$counted" ] && [ "$summed" = "$counted" ] ||
  fail "--profile: the offsets' counts sum to $summed, the run counted $counted"
grep -q '^0100 1$' "$work/profile" || fail "--profile: the entry at 0100h is not run once"
expect_usage "--profile without --count-instructions" "needs --count-instructions" \
  --profile "$work/profile" --com "$build/TARNWICK.COM"

# expect_harness NAME STATUS START [ARGS...]: the harness stops the run with
# its status and one line on stderr that starts with START.
expect_harness() {
  name=$1
  want=$2
  start=$3
  shift 3
  run_sim "$name" "$want" "$@"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: standard error is not one line: $(cat "$work/err")"
  grep -q "^tarnwick-sim: $start" "$work/err" || fail "$name: $(cat "$work/err")"
}
expect_harness "hang" 111 "still running after" --com "$build/GUARDS.COM" -- h
expect_harness "stray write" 112 "write of 2 bytes at linear 20080" --com "$build/GUARDS.COM" -- f
expect_harness "unexpected interrupt" 110 "unexpected INT 10h" --com "$build/GUARDS.COM" -- i
expect_harness "foreign instruction" 113 "instruction the 8086 does not have at 1000:" \
  --cpu 8086 --com "$build/GUARDS.COM" -- u
[ "$failures" -eq 0 ] && echo "tarnwick-sim: all checks passed"
[ "$failures" -eq 0 ]
