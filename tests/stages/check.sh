#!/bin/bash
# tests/ctest-by-label against the fixture project beside this file: the
# stages it finds, the counts it records for each and its exit status, once
# with failing tests and once without.
#
#   check.sh ROOT
set -u
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-stages.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# expect FAIL_OPTION WANT_STATUS WANT_RESULTS
expect() {
  local option=$1 want_status=$2 want=$3 status=0
  rm -rf "$work/build" "$work/results"
  cmake -S "$root/tests/stages" -B "$work/build" -DFAIL="$option" > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAIL=$option: the fixture does not configure"; exit 1; }
  STAGE_RESULTS=$work/results "$root/tests/ctest-by-label" "$work/build" 2 > "$work/out" 2>&1 ||
    status=$?
  if [ "$status" -ne "$want_status" ]; then
    echo "FAIL=$option: exit status $status, expected $want_status"
    failures=$((failures + 1))
  fi
  if ! diff <(printf '%s\n' "$want") "$work/results"; then
    echo "FAIL=$option: recorded stages differ (< expected, > recorded)"
    failures=$((failures + 1))
  fi
}

expect ON 1 "host|1|1|
emu|2|1|
opt|1|0|1 skipped: nothing to run on
x.y|2|0|
xzy|1|0|"
expect OFF 0 "host|2|0|
emu|3|0|
opt|1|0|1 skipped: nothing to run on
x.y|2|0|
xzy|1|0|"
[ "$failures" -eq 0 ] && echo "ctest-by-label: passed"
[ "$failures" -eq 0 ]
