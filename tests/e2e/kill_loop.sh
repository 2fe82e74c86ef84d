#!/usr/bin/env bash
# kill -9 during saves and during brenok's start-up copy, run after run, on a
# pilot file of 1706 bytes and on one of 40 MB (brenok's and talmo's saves,
# xwfile's set, write and revive), and on a mission and one with a 40 MB
# tail (brenok's save): every file must be exactly its old or its new
# contents, every backup exactly the file as read, and no temporary file may
# stay where new files are made unnamed.
#
#   kill_loop.sh BUILD_DIR SOURCE_DIR [RUNS [BIG_MB]]
#
# RUNS of each kind (default 100); the big file is BIG_MB megabytes (default
# 40) after its record.
#
# Prints a line of counts for each kind of run. kill_during_save_test.sh runs
# a few of each; run this by hand for the long count.
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
RUNS=${3:-100}
BIG_MB=${4:-40}
FILES="$WORK/files"
mkdir -p "$FILES"
cp "$SOURCE_DIR/examples/ACE.PLT" "$FILES/small"
{ cat "$SOURCE_DIR/examples/ACE.PLT"; head -c $((BIG_MB << 20)) /dev/urandom; } > "$FILES/big"

# A pilot file shorter than a record: saved as a whole zero-filled record.
head -c 1000 "$SOURCE_DIR/examples/ACE.PLT" > "$FILES/short"
cp "$SOURCE_DIR/examples/PATROL.XWI" "$FILES/mission"
{ cat "$SOURCE_DIR/examples/PATROL.XWI"; head -c $((BIG_MB << 20)) /dev/urandom; } > "$FILES/mission_big"
# What xwfile write makes of each pilot: the file with rank 4.
for f in small big; do
  "$XWFILE" dump --compact "$FILES/$f" | sed 's/"rank":3,/"rank":4,/' > "$FILES/$f.json"
done

# The name the file has in each run: a mission's is told by it.
NAME=ACE.PLT

# Where each run happens, fresh.
RUN="$WORK/run"
fresh_run() {
  [ -d "$RUN" ] && chmod 755 "$RUN"
  rm -rf "$RUN"
  mkdir -p "$RUN"
  cp "$FILES/$1" "$RUN/$NAME"
}
sum() { cksum < "$1" | cut -d' ' -f1; }

# Random delays in milliseconds up to $1.
pause_ms() {
  local ms=$((RANDOM % $1))
  # A pause, not a wait: the kill is meant to land at a random moment.
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
}

# kill_program HOW MAX_MS SPREAD_MS: kills the program $pid; fails when it
# had ended already. A small file is written in a moment, too short to be
# watched for: "after" kills after a random delay of up to MAX_MS. A big one
# is watched ("watch") until the program has a new file open (an unnamed one
# shows as "#<inode> (deleted)", a named one by its temporary name) or MAX_MS
# have passed, and a random delay of up to SPREAD_MS (40 MB take about 50 ms
# to be written and flushed here) spreads the kills over its writing. Sets
# $seen to 1 when a new file was seen open.
kill_program() {
  local how=$1 max_ms=$2 spread_ms=${3:-60}
  seen=0
  if [ "$how" = after ]; then
    pause_ms "$max_ms"
    kill -9 "$pid" 2>/dev/null
    return
  fi
  local fds deadline=$((${EPOCHREALTIME/./} / 1000 + max_ms))
  while [ $((${EPOCHREALTIME/./} / 1000)) -lt "$deadline" ]; do
    fds=$(ls -l "/proc/$pid/fd" 2>/dev/null)
    if grep -q -e '#[0-9]* (deleted)' <<< "$fds"; then
      seen=1
      break
    fi
    if grep -q -e '\.[A-Za-z0-9]\{6\}$' <<< "$fds"; then
      seen=1 named=1
      break
    fi
    [ -d "/proc/$pid" ] || return 1
  done
  pause_ms "$spread_ms"
  kill -9 "$pid" 2>/dev/null
}

# The keys of each kind of run, up to the point where the kill may land; the
# program's process id in $pid, found before the last key, so that the kill
# can follow it closely.
# (A child of the pane's shell: a process of another pane that once had this
# pane's terminal number must never be taken for it.)
find_pid() { pid=$(pgrep -n -x "$1" -P "$(pane_pid)" 2>/dev/null) || fail "no $1 process"; }
talmo_save() {
  start_talmo --in "$RUN" --wait 20 ace
  talmo_promote
  find_pid talmo
  send Escape
}
# talmo as another user in a directory that takes no new file: the pilot
# file is written over where it is, without a backup (a backup is always a
# new file, and an older ACE.PBK is never written over).
talmo_in_place() {
  cp "$RUN/ACE.PLT" "$RUN/ACE.PBK"
  chmod 666 "$RUN/ACE.PLT" "$RUN/ACE.PBK"
  chmod 711 "$WORK"
  chmod 555 "$RUN"
  start_talmo --in "$RUN" --with "setpriv --reuid=65534 --regid=65534 --clear-groups" --wait 20 ace
  talmo_promote
  send Escape
  wait_for "backup? (y/n)"
  find_pid talmo
  send y
}
brenok_copy() {
  start_program brenok --in "$RUN" ACE.PLT
  wait_for "M I S S I O N" 20
  find_pid brenok
  send Space
}
brenok_save() {
  start_brenok --in "$RUN" --wait 60 ACE.PLT "PILOT EDITOR MAIN MENU"
  revive_pilot
  choose 7
  wait_for "Do you really want to do this? (y|n)"
  send y
  find_pid brenok
  send Enter
}

# brenok's mission editor: vehicle 2 becomes a TIE Fighter, then the save.
brenok_mission_save() {
  start_brenok --in "$RUN" --wait 60 ACE.XWI "MISSION EDITOR MAIN MENU"
  choose 2
  wait_for "What Record do you want to edit?"
  send 2 Enter
  wait_for "MISSION EDITOR EDIT MENU"
  choose 1
  wait_for "VEHICLE TYPE MENU"
  down_to " 4)"
  send Enter
  wait_for "Vehicle Type:            TIE Fighter"
  send Escape
  wait_for "Do you want to edit another record? (y|n)"
  send n Enter
  wait_for "MISSION EDITOR MAIN MENU"
  choose 5
  wait_for "Do you really want to do this? (y|n)"
  send y
  find_pid brenok
  send Enter
}
# xwfile runs outside the pane, as a background job of this script.
xwfile_set() {
  "$XWFILE" set -q "$RUN/ACE.PLT" rank=4 2>/dev/null &
  pid=$!
}
xwfile_write() {
  "$XWFILE" write "$FILES/$file.json" "$RUN/ACE.PLT" 2>/dev/null &
  pid=$!
}
xwfile_revive() {
  "$XWFILE" revive -q "$RUN/ACE.PLT" 2>/dev/null &
  pid=$!
}

# The contents a run that is not killed leaves, in $new and $new_backup
# (not in a subshell: the panes are counted).
outcome_unkilled() {
  local kind=$1 file=$2
  fresh_run "$file"
  case $kind in
    talmo_save | talmo_in_place)
      $kind
      expect_status 0
      new=$(sum "$RUN/ACE.PLT") new_backup=$(sum "$RUN/ACE.PBK")
      # The older backup stays as it was.
      [ "$kind" = talmo_save ] || new_backup=$(sum "$FILES/$file")
      ;;
    brenok_copy)
      brenok_copy
      wait_for "PILOT EDITOR MAIN MENU" 60
      send Escape
      expect_status 0
      new=$(sum "$RUN/ACE.PLT") new_backup=$(sum "$RUN/TMP1.\$\$\$")
      ;;
    brenok_save)
      brenok_save
      wait_for "PILOT EDITOR MAIN MENU" 60
      send Escape
      expect_status 0
      new=$(sum "$RUN/ACE.PLT") new_backup=$(sum "$RUN/TMP1.\$\$\$")
      ;;
    brenok_mission_save)
      brenok_mission_save
      wait_for "MISSION EDITOR MAIN MENU" 60
      send Escape
      expect_status 0
      new=$(sum "$RUN/$NAME") new_backup=$(sum "$RUN/TMP1.\$\$\$")
      ;;
    xwfile_*)
      $kind
      wait "$pid" || fail "$kind $file: status $?"
      new=$(sum "$RUN/ACE.PLT") new_backup=$(sum "$RUN/ACE.PLT~")
      ;;
  esac
}

# Waits until the program $pid is gone: the process the kill was aimed at,
# not the pane's shell after it.
gone() {
  # A job of ours is reaped here; the pane's programs by their shell.
  [[ $kind != xwfile_* ]] || wait "$pid" 2>/dev/null
  eventually 20 not_running
}
not_running() { ! kill -0 "$pid" 2>/dev/null; }

# loop KIND FILE HOW MAX_MS [SPREAD_MS]: RUNS runs, each killed as
# kill_program says.
# Where new files cannot be made unnamed here ($named, seen while watching),
# the temporary files a kill leaves are counted but are no failure: they are
# what the README says such a system keeps.
failures=0
named=0
loop() {
  local file=$2 how=$3 max_ms=$4 spread_ms=${5:-60} old new new_backup backup
  kind=$1
  case $kind in brenok_mission_save) NAME=ACE.XWI ;; *) NAME=ACE.PLT ;; esac
  local i olds=0 news=0 ended=0 temps=0 instants=0 bad=0 names seen_open=0 backups=0
  old=$(sum "$FILES/$file")
  outcome_unkilled "$kind" "$file"
  # The backup holds the file as read (a short one zero-filled to a record).
  [ "$file" = short ] || [ "$new_backup" = "$old" ] || fail "$kind $file: the backup is not the file as read"
  for ((i = 0; i < RUNS; i++)); do
    fresh_run "$file"
    $kind
    kill_program "$how" "$max_ms" "$spread_ms" || ended=$((ended + 1))
    seen_open=$((seen_open + seen))
    gone || fail "$kind $file run $i: the program did not end"
    local now
    now=$(sum "$RUN/$NAME")
    if [ "$now" = "$old" ]; then
      olds=$((olds + 1))
    elif [ "$now" = "$new" ]; then
      news=$((news + 1))
    else
      bad=$((bad + 1))
      echo "BAD: $kind $file run $i: $NAME is neither old nor new"
    fi
    for backup in "$RUN/ACE.PBK" "$RUN/TMP1.\$\$\$" "$RUN/ACE.PLT~"; do
      [ -e "$backup" ] && backups=$((backups + 1))
      if [ -e "$backup" ] && [ "$(sum "$backup")" != "$old" ] && [ "$(sum "$backup")" != "$new_backup" ]; then
        bad=$((bad + 1))
        echo "BAD: $kind $file run $i: $(basename "$backup") is not the file as read"
      fi
    done
    names=$(cd "$RUN" && ls -A | grep -vxF -e "$NAME" -e ACE.PBK -e 'TMP1.$$$' -e ACE.PLT~)
    # An unnamed file that replaces another is named for an instant before
    # it is renamed over it (the README says so): a kill just then leaves
    # it, complete. Anything else left is a failure.
    local left complete=1
    for left in $names; do
      local s
      s=$(sum "$RUN/$left")
      [ "$s" = "$new" ] || [ "$s" = "$new_backup" ] || complete=0
    done
    if [ -n "$names" ] && [ "$complete" = 1 ] && [ "$named" != 1 ]; then
      instants=$((instants + 1))
      echo "LEFT COMPLETE: $kind $file run $i: $names"
    elif [ -n "$names" ]; then
      temps=$((temps + 1))
      echo "LEFT: $kind $file run $i: $names"
    fi
  done
  echo "COUNT: $kind $file: $RUNS runs, $seen_open killed with a new file open, $ended ended before the kill; pilot file old $olds, new $news; backup whole $backups, absent $((RUNS - backups)); temporary files left $temps; complete new files left in the instant before their rename $instants; damaged $bad"
  failures=$((failures + bad))
  [ "$named" = 1 ] || failures=$((failures + temps))
}

loop talmo_save big watch 1500 150
loop talmo_save small after 80
loop brenok_copy small after 1500
loop brenok_copy big watch 3000
loop brenok_save small after 4
loop brenok_save big watch 1000
loop brenok_mission_save mission after 4
loop brenok_mission_save mission_big watch 1000
loop xwfile_set small after 6
loop xwfile_set big watch 2000 40
loop xwfile_write small after 8
loop xwfile_write big watch 3000 40
loop xwfile_revive small after 6
loop xwfile_revive big watch 2000 40
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  loop talmo_in_place short after 60
else
  echo "(the in-place runs need root to run talmo as another user: left out)"
fi
[ "$named" = 1 ] && echo "(new files are made under temporary names on this file system)"
[ "$failures" -eq 0 ] || { echo "FAIL: $failures runs left damage or temporary files"; exit 1; }
pass "every kill left old or new contents and no temporary file"
