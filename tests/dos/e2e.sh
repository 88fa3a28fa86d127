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
  door-check)
    run 0 "$golden/door-check.txt" "$build/DOORCHK.COM" ;;
  door-check-dos-3.00)
    # Before DOS 3.10 INT 24h knows no "fail": the handler answers "ignore".
    run 0 "$golden/door-check-dos-3.00.txt" --dos-version 3.00 "$build/DOORCHK.COM" ;;
  *)
    echo "e2e.sh: unknown case $case_name" >&2
    exit 2 ;;
esac
