#!/bin/bash
# make run's runner (tools/dosbox/run-tarnwick over run-dosbox) with good and
# bad media, one case per call:
#
#   make_run.sh CASE BUILD_DIR
#
# A bad medium must give exit status 2, nothing on standard output and one
# line on standard error that names the file and what is wrong with it, and
# never an exit status of the program, which did not run. When DOSBox itself
# fails, or the runner cannot make its own files, the status is 125. When
# the program ran, standard output is the report alone and standard error
# one line with its exit status.
set -u

case_name=$1
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tools=$root/tools/dosbox
golden=$root/tests/dos/golden

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-make-run.XXXXXX")
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
# Readable for the unprivileged user some cases run as.
chmod 755 "$work"

fail() {
  echo "$case_name: $*" >&2
  echo "-- standard error was:" >&2
  cat "$work/err" >&2 2>/dev/null
  exit 1
}

# The runner as a user without root's right to read and write any file.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}

# limited KB COMMAND...: COMMAND with no file it writes longer than KB
# kilobytes, a write past that refused (File too large) as a full disk
# refuses one, without a disk of that size to fill.
limited() {
  local kb=$1
  shift
  bash -c 'trap "" XFSZ; ulimit -f "$0"; exec "$@"' "$kb" "$@"
}

# run [as-user | limited KB] FLOPPY CDROM HDD: run-tarnwick as make run calls it.
run() {
  local prefix=()
  case "$1" in
    as-user) prefix=(as_user); shift ;;
    limited) prefix=(limited "$2"); shift 2 ;;
  esac
  status=0
  "${prefix[@]}" "$tools/run-tarnwick" "$program" "$1" "$2" "$3" > "$work/out" 2> "$work/err" ||
    status=$?
}

# refused WANT_STATUS FILE PHRASE: the runner's own failure, told in one
# line naming FILE, holding PHRASE, with no report.
refused() {
  local want=$1 file=$2 phrase=$3
  [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
  [ ! -s "$work/out" ] || fail "standard output is not empty: $(head -c 200 "$work/out")"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "standard error is not one line"
  grep -qF -- "$file" "$work/err" || fail "the message does not name $file"
  grep -qF -- "$phrase" "$work/err" || fail "the message does not say \"$phrase\""
  ! grep -q 'exit status' "$work/err" || fail "an exit status of a program that did not run"
}

# dosbox_failed: DOSBox itself failed; no report and no program status.
dosbox_failed() {
  local phrase=$1
  [ "$status" -eq 125 ] || fail "exit status $status, expected 125"
  [ ! -s "$work/out" ] || fail "standard output is not empty"
  grep -qF -- "$phrase" "$work/err" || fail "standard error does not say \"$phrase\""
  ! grep -q 'exit status' "$work/err" || fail "an exit status of a program that did not run"
}

# not_set_up PHRASE: the runner could not make what DOSBox needs: status
# 125, no report, and one line of its own that says why (no shell's
# "line N:" message).
not_set_up() {
  local phrase=$1
  [ "$status" -eq 125 ] || fail "exit status $status, expected 125"
  [ ! -s "$work/out" ] || fail "standard output is not empty"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "standard error is not one line"
  grep -q '^make run: ' "$work/err" || fail "the line is not the runner's own"
  ! grep -q 'line [0-9]*:' "$work/err" || fail "the shell's words instead of the runner's"
  grep -qF -- "$phrase" "$work/err" || fail "standard error does not say \"$phrase\""
  ! grep -q ': *$' "$work/err" || fail "no reason after the last colon"
}

# ran STATUS: the program ran and ended with STATUS; the status line names it.
ran() {
  local want=$1
  [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "standard error is not one line"
  grep -q "TARNWICK.COM exit status $want\b" "$work/err" || fail "no status line for $want"
}

floppy() { "$tools/make-media" floppy "$1"; }
cdrom() { "$tools/make-media" cdrom "$1"; }
# A diskette image whose boot sector says 0 sectors per FAT: it passes the
# checks made before DOSBox starts, and DOSBox refuses it.
damaged_floppy() {
  floppy "$1"
  printf '\0\0' | dd of="$1" bs=1 seek=22 conv=notrunc status=none
}
# Only an ISO 9660 volume descriptor, in an image DOSBox will not load.
descriptor_only_iso() {
  head -c $((18 * 2048)) /dev/zero > "$1"
  printf '\001CD001' | dd of="$1" bs=1 seek=32768 conv=notrunc status=none
}
text() {
  local size=$1
  yes 'not a disk image' | head -c "$size" > "$2"
}
# cylinders N FILE: a blank hard-disk image of N cylinders.
cylinders() { "$tools/make-media" hdd "$2" "$1"; }

program=$build/TARNWICK.COM
f=$work/medium
case "$case_name" in
  # A missing, unreadable or wrong file of each kind: refused before DOSBox.
  floppy-missing) run "$f" "" ""; refused 2 "$f" "no such file" ;;
  floppy-no-folder) run "$work/none/a.img" "" ""; refused 2 "$work/none/a.img" "folder" ;;
  floppy-directory) run "$work" "" ""; refused 2 "$work" "a directory" ;;
  floppy-unreadable) floppy "$f"; chmod 000 "$f"; run as-user "$f" "" ""; refused 2 "$f" "cannot be read" ;;
  floppy-read-only) floppy "$f"; chmod 444 "$f"; run as-user "$f" "" ""; refused 2 "$f" "read-only" ;;
  floppy-text) text 200 "$f"; run "$f" "" ""; refused 2 "$f" "200 bytes, the size of no diskette" ;;
  floppy-odd-size)
    mkfs.fat -C "$f" 1000 > /dev/null
    run "$f" "" ""; refused 2 "$f" "1,024,000 bytes, the size of no diskette" ;;
  floppy-text-of-diskette-size)
    text 1474560 "$f"; run "$f" "" ""; refused 2 "$f" "no DOS boot sector" ;;
  floppy-given-iso) cdrom "$f"; run "$f" "" ""; refused 2 "$f" "give it as CDROM" ;;
  cdrom-missing) run "" "$f" ""; refused 2 "$f" "no such file" ;;
  cdrom-text) text 40000 "$f"; run "" "$f" ""; refused 2 "$f" "not an ISO 9660 CD image" ;;
  cdrom-given-floppy) floppy "$f"; run "" "$f" ""; refused 2 "$f" "give it as FLOPPY" ;;
  cdrom-cut-short)
    cdrom "$work/whole.iso"; head -c 40960 "$work/whole.iso" > "$f"
    run "" "$f" ""; refused 2 "$f" "cut short: 40,960 bytes" ;;
  hdd-missing) run "" "" "$f"; refused 2 "$f" "no such file" ;;
  hdd-empty) : > "$f"; run "" "" "$f"; refused 2 "$f" "0 bytes, smaller than one cylinder" ;;
  hdd-below-one-cylinder) truncate -s 516095 "$f"; run "" "" "$f"; refused 2 "$f" "smaller than one cylinder" ;;
  hdd-odd-size)
    truncate -s $((20 * 516096 + 512)) "$f"
    run "" "" "$f"; refused 2 "$f" "not a whole number of cylinders" ;;
  hdd-given-floppy) floppy "$f"; run "" "" "$f"; refused 2 "$f" "give it as FLOPPY" ;;
  hdd-too-many-cylinders) cylinders 1025 "$f"; run "" "" "$f"; refused 2 "$f" "more than the 1024 cylinders" ;;
  hdd-read-only) cylinders 20 "$f"; chmod 444 "$f"; run as-user "" "" "$f"; refused 2 "$f" "read-only" ;;
  # Media that pass those checks and that DOSBox will not mount: the batch
  # stops before the program, and DOSBox's own words are passed on.
  floppy-refused-by-dosbox)
    damaged_floppy "$f"; run "$f" "" ""; refused 2 "$f" "DOSBox cannot mount it: Can't create drive" ;;
  cdrom-refused-by-dosbox)
    descriptor_only_iso "$f"; run "" "$f" ""; refused 2 "$f" "DOSBox cannot mount it" ;;
  # A good medium beside a bad one: still nothing runs.
  good-floppy-bad-cdrom)
    floppy "$work/a.img"; text 100 "$f"
    run "$work/a.img" "$f" ""; refused 2 "$f" "not an ISO 9660 CD image" ;;
  # DOSBox itself failing is not the program's status either.
  dosbox-crashes)
    printf '#!/bin/sh\nkill -SEGV $$\n' > "$work/dosbox"; chmod +x "$work/dosbox"
    DOSBOX=$work/dosbox run "" "" ""; dosbox_failed "killed by signal 11 (SEGV)" ;;
  dosbox-missing)
    DOSBOX=$work/no-dosbox run "" "" ""; dosbox_failed "is not installed" ;;
  dosbox-does-nothing)
    printf '#!/bin/sh\nexit 0\n' > "$work/dosbox"; chmod +x "$work/dosbox"
    DOSBOX=$work/dosbox run "" "" ""; dosbox_failed "DOSBox ended before TARNWICK.COM finished" ;;
  # No room for the runner's own files: said in one line, status 125.
  work-folder-missing)
    TMPDIR=$work/none run "" "" ""; not_set_up "cannot make a work folder in $work/none: No such file" ;;
  no-room-for-media)
    run limited 64 "" "" ""; not_set_up "cannot make the default floppy and CD" ;;
  no-room-for-the-program)
    floppy "$work/a.img"
    run limited 4 "$work/a.img" "" ""; not_set_up "copying $program: File too large" ;;
  dosbox-leaves-no-status)
    # A DOSBox that ran the batch as far as an empty C:\RC.TXT, as one on a
    # full disk does.
    printf '#!/bin/sh\nc=$(sed -n "s/^mount c \\"\\(.*\\)\\"$/\\1/p" "$2")\n: > "$c/RC.TXT"\n' > "$work/dosbox"
    chmod +x "$work/dosbox"
    DOSBOX=$work/dosbox run "" "" ""; not_set_up "left C:\RC.TXT without TARNWICK.COM's exit status" ;;
  # The program ran: its report alone on standard output, its status on
  # standard error.
  default-media)
    run "" "" ""; ran 0
    cmp -s "$work/out" "$golden/floppy-cdrom.txt" || fail "the report differs from floppy-cdrom.txt"
    grep -q 'A: a fresh 1.44 MB floppy, D: a small CD' "$work/err" || fail "the media are not named" ;;
  own-media)
    mkfs.fat -C "$work/a.img" 720 > /dev/null; cdrom "$work/cd.iso"; cylinders 20 "$work/hd.img"
    run "$work/a.img" "$work/cd.iso" "$work/hd.img"; ran 0
    for line in "type: 720K, 0x03" "Drive 0x80: TRUE" "0x0F heads, 0x3F sectors, 0x0013 cylinders" \
      "CD-ROM Drives: D:"; do
      grep -qF "$line" "$work/out" || fail "the report lacks \"$line\""
    done
    grep -qF "A: $work/a.img, D: $work/cd.iso, drive 0x80: $work/hd.img" "$work/err" ||
      fail "the media are not named" ;;
  program-fails)
    # mov ax, 4C65h; int 21h: ends with 101 and writes nothing.
    mkdir "$work/p"; program=$work/p/TARNWICK.COM
    printf '\270\145\114\315\041' > "$program"
    run "" "" ""; ran 101
    [ ! -s "$work/out" ] || fail "standard output is not empty"
    grep -q 'fewer bytes' "$work/err" || fail "status 101 is not explained" ;;
  make-run-stdout)
    # The make target: only the report on standard output, also when make
    # itself runs inside another make.
    status=0
    (cd "$root" && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make run BUILD="$build") \
      > "$work/out" 2> "$work/err" || status=$?
    ran 0
    cmp -s "$work/out" "$golden/floppy-cdrom.txt" || fail "standard output is not the report alone"
    status=0
    (cd "$root" && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make run BUILD="$build" FLOPPY="$f") > "$work/out" 2> "$work/err" || status=$?
    [ "$status" -ne 0 ] || fail "make run with a missing floppy succeeded"
    [ ! -s "$work/out" ] || fail "standard output is not empty: $(head -c 200 "$work/out")"
    grep -qF "floppy image $f: no such file" "$work/err" || fail "no message naming $f" ;;
  *)
    echo "make_run.sh: unknown case $case_name" >&2
    exit 2 ;;
esac
echo "$case_name: passed"
