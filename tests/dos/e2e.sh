#!/bin/bash
# One end-to-end case: a program run inside DOSBox, its whole output compared
# byte for byte with a golden file and its exit status with the expected one.
#
#   e2e.sh CASE BUILD_DIR
set -eu

case_name=$1
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
tools=$here/../../tools/dosbox
golden=$here/golden
answers=$here/answers

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

# run EXPECTED_STATUS EXPECTED_FILE [run-dosbox arguments...]
run() {
  local want_status=$1 want=$2 status=0
  shift 2
  "$tools/run-dosbox" "$@" > "$work/out" || status=$?
  if [ "$status" -ne "$want_status" ]; then
    echo "exit status $status, expected $want_status" >&2
    exit 1
  fi
  if ! cmp "$work/out" "$want"; then
    diff <(tr -d '\r' < "$want") <(tr -d '\r' < "$work/out") | head -n 40 >&2 || true
    exit 1
  fi
}

# Output redirected to a floppy with FREE bytes left: the program must stop
# with status 101 and the file must hold exactly the first FREE bytes.
full_floppy() {
  local free=$1 full=$golden/floppy-cdrom.txt
  [ "$free" -lt "$(stat -c %s "$full")" ] || { echo "floppy would hold the whole report" >&2; exit 1; }
  "$tools/make-media" full-floppy "$work/a.img" "$free"
  "$tools/make-media" cdrom "$work/cd.iso"
  head -c "$free" "$full" > "$work/prefix"
  run 101 "$work/prefix" --floppy "$work/a.img" --cdrom "$work/cd.iso" --output-on-floppy \
    "$build/TARNWICK.COM"
}

# The least memory block TARNWICK.COM runs in, from its link map: the
# block's top, where its stack starts wherever DOS put SP, must leave the
# stack its bytes above BSS.
memory_limit() {
  local top
  top=$(sed -nE 's/^\s+0x([0-9a-f]+)\s+__stack_lowest_top = .*/\1/p' \
    "$build/dos/TARNWICK/TARNWICK.map")
  [ -n "$top" ] || { echo "no __stack_lowest_top in the link map" >&2; exit 1; }
  echo $(((0x$top + 15) / 16 * 16))
}

# launch_block BYTES: what LAUNCH.COM -mBYTES leaves a program of
# TARNWICK.COM's name in DOSBox, in bytes. GUARDS.COM under that name (so
# that DOS's copy of the environment takes the same room) shows its PSP's
# top-of-memory word and CS; it also checks where DOSBox 0.74 puts SP.
launch_block() {
  local probe=$work/probe/TARNWICK.COM regs top cs
  mkdir -p "$work/probe"
  cp "$build/GUARDS.COM" "$probe"
  "$tools/run-dosbox" --with "$probe" "$build/LAUNCH.COM" "-m$1" TARNWICK.COM p > "$work/probe.txt"
  regs=$(tr -d '\r' < "$work/probe.txt" | sed -n 1p)
  cs=$(sed -nE 's/.* CS=([0-9A-F]{4}) .*/\1/p' <<< "$regs")
  top=$(tr -d '\r' < "$work/probe.txt" | sed -nE 's/^psp .{4}(..)(..).*/\2\1/p')
  [ -n "$cs" ] && [ -n "$top" ] || { echo "GUARDS.COM under LAUNCH.COM showed no registers" >&2; exit 1; }
  # The program's own start-up takes the stack down into its block.
  [[ "$regs" == *" SP=FFFE "* ]] || { echo "DOSBox no longer puts SP at FFFEh: $regs" >&2; exit 1; }
  echo $(((0x$top - 0x$cs) * 16))
}

# memory BYTES STATUS EXPECTED_FILE: TARNWICK.COM run by LAUNCH.COM in a
# memory block of exactly BYTES, as the probe shows first.
memory() {
  local got
  got=$(launch_block "$1")
  [ "$got" -eq "$1" ] || { echo "LAUNCH.COM -m$1 gave $got bytes" >&2; exit 1; }
  run "$2" "$3" --with "$build/TARNWICK.COM" "$build/LAUNCH.COM" "-m$1" TARNWICK.COM
}

media() {
  case "$1" in
    no-media) ;;
    floppy-cdrom)
      "$tools/make-media" floppy "$work/a.img"
      "$tools/make-media" cdrom "$work/cd.iso"
      echo --floppy "$work/a.img" --cdrom "$work/cd.iso" ;;
    hard-disk)
      "$tools/make-media" hdd "$work/hd.img" 20
      echo --hdd "$work/hd.img" ;;
  esac
}

case "$case_name" in
  report-no-media | report-floppy-cdrom | report-hard-disk)
    set_up=${case_name#report-}
    run 0 "$golden/$set_up.txt" $(media "$set_up") "$build/TARNWICK.COM" ;;
  report-dos-3.00 | report-dos-2.11)
    # Older DOS: the critical-error handler answers "ignore"; DOSBox's
    # answers, and so the report, stay the same.
    run 0 "$golden/no-media.txt" --dos-version "${case_name#report-dos-}" "$build/TARNWICK.COM" ;;
  report-arguments)
    run 0 "$golden/no-media.txt" "$build/TARNWICK.COM" /? A: -x "two words" ;;
  report-console)
    # Standard output is the console, a character device: the text screen
    # afterwards holds the report's last 24 lines (trailing blanks do not
    # show on a screen) and the empty row the cursor ended on.
    { tail -n 24 "$golden/no-media.txt" | sed 's/ *\r$/\r/'; printf '\r\n'; } > "$work/screen"
    run 0 "$work/screen" --console "$build/TARNWICK.COM" ;;
  full-floppy-midway)
    # fails on the third 512-byte hand-over, in the middle of the report
    full_floppy 1024 ;;
  full-floppy-last-write)
    # everything fits but the last, partly filled hand-over at the end
    size=$(stat -c %s "$golden/floppy-cdrom.txt")
    [ $((size % 512)) -ne 0 ] || { echo "report is a whole number of buffers" >&2; exit 1; }
    full_floppy $((size - size % 512)) ;;
  probe-no-media | probe-floppy-cdrom | probe-hard-disk)
    # DOSBox still answers what the golden reports were checked against
    set_up=${case_name#probe-}
    run 0 "$answers/$set_up.txt" $(media "$set_up") "$build/PROBE.COM" ;;
  memory-limit)
    # the least memory it runs in: the whole report
    memory "$(memory_limit)" 0 "$golden/no-media.txt" ;;
  memory-below-limit)
    # a paragraph less: status 8 and nothing on standard output (the line
    # on standard error goes to DOSBox's screen)
    : > "$work/empty"
    memory $(($(memory_limit) - 16)) 8 "$work/empty" ;;
  door-check)
    run 0 "$golden/door-check.txt" "$build/DOORCHK.COM" ;;
  door-check-dos-3.00)
    # Before DOS 3.10 INT 24h knows no "fail": the handler answers "ignore".
    run 0 "$golden/door-check-dos-3.00.txt" --dos-version 3.00 "$build/DOORCHK.COM" ;;
  *)
    echo "e2e.sh: unknown case $case_name" >&2
    exit 2 ;;
esac
