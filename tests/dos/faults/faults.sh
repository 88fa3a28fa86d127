#!/bin/bash
# TARNWICK.COM in DOSBox under hostile conditions:
#
#   faults.sh arguments-NAME BUILD_DIR   the command line NAME (below) reaches
#       the program (TAIL.COM shows the tail DOS handed over) and the report
#       is byte for byte the one without arguments, status 0;
#   faults.sh full-floppy-FREE BUILD_DIR   output redirected to a floppy with
#       FREE bytes left: status 101 and exactly the report's first FREE bytes.
#
# A floppy without a single free cluster is not among them: DOSBox 0.74 then
# puts the file's data into the root directory and reports every byte as
# written, so the program rightly ends with 0 on a corrupted disk.
set -eu

case_name=$1
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
tools=$here/../../../tools/dosbox
golden=$here/../golden

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-faults.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$case_name: $*" >&2
  exit 1
}

# run WANT_STATUS WANT_FILE [run-dosbox arguments...]
run() {
  local want_status=$1 want=$2 status=0
  shift 2
  "$tools/run-dosbox" "$@" > "$work/out" || status=$?
  [ "$status" -eq "$want_status" ] || fail "exit status $status, expected $want_status"
  cmp -s "$work/out" "$want" || {
    diff <(od -c "$want") <(od -c "$work/out") | head -n 20 >&2 || true
    fail "output differs from $(basename "$want")"
  }
}

characters() {
  local chars=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 text=""
  while [ ${#text} -lt "$1" ]; do text=$text$chars; done
  printf '%s' "${text:0:$1}"
}

case "$case_name" in
  arguments-*)
    # The batch line the runner writes turns %% into %. DOS keeps at most
    # 126 bytes of a command tail, the blank after the program name included.
    case ${case_name#arguments-} in
      empty) args='""' ;;
      longest) args=$(characters 125) ;;
      overlong) args=$(characters 200) ;;
      punctuation) args='/? -x a%%b ,;=+[]!@#$^&*()_~{}'"'"'`\.:' ;;
      redirection) args='">X.TXT" "<NUL" "|MORE" "> PRN"' ;;
      *) fail "unknown arguments" ;;
    esac
    tail=" ${args//%%/%}"
    printf '%s\r\n' "${tail:0:126}" > "$work/tail"
    # shellcheck disable=SC2086
    run 0 "$work/tail" "$build/TAIL.COM" $args
    # shellcheck disable=SC2086
    run 0 "$golden/no-media.txt" "$build/TARNWICK.COM" $args
    ;;
  full-floppy-*)
    free=${case_name#full-floppy-}
    report=$golden/floppy-cdrom.txt
    [ "$free" -lt "$(stat -c %s "$report")" ] || fail "the floppy would hold the whole report"
    "$tools/make-media" full-floppy "$work/a.img" "$free"
    "$tools/make-media" cdrom "$work/cd.iso"
    head -c "$free" "$report" > "$work/prefix"
    run 101 "$work/prefix" --floppy "$work/a.img" --cdrom "$work/cd.iso" --output-on-floppy \
      "$build/TARNWICK.COM"
    ;;
  *)
    fail "unknown case" ;;
esac
echo "$case_name: passed"
