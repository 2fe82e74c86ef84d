#!/usr/bin/env bash
# xwfile's saves under faults, for real: output to /dev/full, a file-size
# limit (ulimit -f) on a save over the file itself, a read-only and a full
# file system (a small tmpfs, where we may mount one), SIGTERM while a big
# file is written under a temporary name (where /proc can be hidden), and two
# sets of one file at once, run after run.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
X="$XWFILE"
cp "$SOURCE_DIR/examples/ACE.PLT" "$SOURCE_DIR/examples/PATROL.XWI" "$WORK/"
sum() { cksum < "$1"; }

# The output to a full device names its cause.
msg=$("$X" dump "$WORK/ACE.PLT" 2>&1 >/dev/full)
st=$?
[ "$st" = 2 ] || fail "/dev/full: status $st"
grep -qF "the output could not be written: No space left on device" <<< "$msg" || fail "/dev/full: $msg"
pass "output to /dev/full: status 2 and its cause"

# A dump of PATROL.XWI with as many vehicles as a mission takes: the file
# grows from a few kilobytes to over 40.
big_json="$WORK/big.json"
"$X" dump "$WORK/PATROL.XWI" | python3 -c '
import json, sys
d = json.load(sys.stdin)
while len(d["vehicles"]) < 255:
    d["vehicles"].append(dict(d["vehicles"][0]))
d["header"]["vehicle_count"] = 255
json.dump(d, sys.stdout)' > "$big_json" || fail "no big dump"

# As another user in a directory that takes no new file, the file is written
# over where it is: a file-size limit below the new size refuses the write
# before a byte is written, and ends nothing by a signal.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  D="$WORK/ro_dir"
  mkdir -p "$D"
  cp "$WORK/PATROL.XWI" "$D/M.XWI"
  chmod 666 "$D/M.XWI"
  chmod 644 "$big_json"
  chmod 711 "$WORK"
  chmod 555 "$D"
  before=$(sum "$D/M.XWI")
  msg=$(setpriv --reuid=65534 --regid=65534 --clear-groups bash -c \
    "ulimit -f 16; '$X' write --no-backup '$big_json' '$D/M.XWI'" 2>&1)
  st=$?
  [ "$st" = 2 ] || fail "ulimit -f in place: status $st ($msg)"
  grep -qF "could not be written: File too large; it is as it was" <<< "$msg" || fail "ulimit -f: $msg"
  [ "$(sum "$D/M.XWI")" = "$before" ] || fail "ulimit -f in place: the file changed"
  chmod 755 "$D"
  pass "a file-size limit refuses an in-place save whole, status 2"
else
  echo "(the in-place run needs root to run xwfile as another user: left out)"
fi

# Two sets of one pilot at once, with and without an older backup: both
# changes are in the file every time.
lost=0
for ((i = 0; i < 20; i++)); do
  cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/C.PLT"
  rm -f "$WORK/C.PLT~"
  [ $((i % 2)) = 0 ] || cp "$WORK/C.PLT" "$WORK/C.PLT~"
  "$X" set -q "$WORK/C.PLT" rank=4 2> "$WORK/a.err" &
  a=$!
  "$X" set -q "$WORK/C.PLT" tod_total_score=999 2> "$WORK/b.err" &
  b=$!
  wait $a || fail "concurrent set run $i: status $? ($(cat "$WORK/a.err"))"
  wait $b || fail "concurrent set run $i: status $? ($(cat "$WORK/b.err"))"
  out=$("$X" show "$WORK/C.PLT")
  grep -qx 'rank = 4  (Commander)' <<< "$out" && grep -qx 'tod_total_score = 999' <<< "$out" ||
    lost=$((lost + 1))
done
[ "$lost" = 0 ] || fail "concurrent sets: $lost of 20 runs lost a change"
pass "20 pairs of concurrent sets kept both changes"

FS="$WORK/fs"
mkdir -p "$FS"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=256k tmpfs "$FS" 2>/dev/null; then
  echo "(a small tmpfs cannot be mounted here: the read-only and full runs are left out)"
  exit 0
fi
trap 'umount -l "$FS" 2>/dev/null; e2e_cleanup' EXIT
cp "$WORK/ACE.PLT" "$FS/"
mount -o remount,ro "$FS" || fail "remount read-only"
msg=$("$X" set "$FS/ACE.PLT" rank=4 2>&1)
st=$?
[ "$st" = 2 ] || fail "read-only: status $st"
grep -qF "is not writable (Read-only file system) and was not written" <<< "$msg" || fail "read-only: $msg"
pass "a read-only file system is named as the cause"

# A full tmpfs: a mission that grows, written over where it is by another
# user, stays as it was.
if command -v setpriv >/dev/null; then
  umount -l "$FS"
  mount -t tmpfs -o size=64k tmpfs "$FS" || fail "mount"
  cp "$WORK/PATROL.XWI" "$FS/M.XWI"
  chmod 666 "$FS/M.XWI"
  dd if=/dev/zero of="$FS/fill" bs=1k 2>/dev/null
  chmod 555 "$FS"
  before=$(sum "$FS/M.XWI")
  msg=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$X" write --no-backup "$big_json" "$FS/M.XWI" 2>&1)
  st=$?
  [ "$st" = 2 ] || fail "full disk in place: status $st ($msg)"
  grep -qF "No space left on device; it is as it was" <<< "$msg" || fail "full disk: $msg"
  [ "$(sum "$FS/M.XWI")" = "$before" ] || fail "full disk in place: the file changed"
  pass "a full disk leaves a mission that would grow in place as it was"
fi

# SIGTERM where new files cannot be made unnamed (an ordinary user with no
# /proc): the temporary file goes with xwfile.
if command -v unshare >/dev/null && command -v setpriv >/dev/null; then
  umount -l "$FS"
  mount -t tmpfs -o size=200m tmpfs "$FS" || fail "mount"
  chmod 777 "$FS"
  { cat "$WORK/ACE.PLT"; head -c $((40 << 20)) /dev/urandom; } > "$FS/BIG.PLT"
  chmod 666 "$FS/BIG.PLT"
  left=0
  for ((i = 0; i < 10; i++)); do
    unshare -m bash -c "mount -t tmpfs none /proc && exec setpriv --reuid=65534 --regid=65534 \
      --clear-groups '$X' set --no-backup '$FS/BIG.PLT' rank=$((i % 5))" 2>/dev/null &
    pid=$!
    sleep "0.0$((RANDOM % 9 + 1))"
    # unshare, bash and setpriv each become the next: $pid is xwfile.
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    names=$(cd "$FS" && ls -A | grep -vx BIG.PLT)
    if [ -n "$names" ]; then
      left=$((left + 1))
      rm -f "$FS"/BIG.PLT.*
    fi
  done
  [ "$left" = 0 ] || fail "SIGTERM left a temporary file in $left of 10 runs"
  pass "SIGTERM mid-save leaves no temporary file where files are named"
fi
