#!/usr/bin/env bash
# Saves on a full file system and on one that turned read-only, for real: a
# small tmpfs (this needs root and a kernel that lets us mount; otherwise the
# test is skipped, and the scenario tests' injected write failures remain).
# The message is shown and the pilot or mission file is exactly as before.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
FS="$WORK/fs"
mkdir -p "$FS"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=64k tmpfs "$FS" 2>/dev/null; then
  echo "SKIP: cannot mount a small tmpfs here"
  exit 77
fi
trap 'end_pane; umount -l "$FS" 2>/dev/null; e2e_cleanup' EXIT

fresh_fs() {
  end_pane || fail "the programs of the last pane did not end"
  umount -l "$FS" 2>/dev/null
  mount -t tmpfs -o size=64k tmpfs "$FS" || fail "mount"
  cp "$SOURCE_DIR/examples/ACE.PLT" "$SOURCE_DIR/examples/PATROL.XWI" "$FS/"
  orig_plt=$(cksum < "$FS/ACE.PLT")
  orig_xwi=$(cksum < "$FS/PATROL.XWI")
}
fill_fs() { dd if=/dev/zero of="$FS/fill" bs=1k 2>/dev/null || true; }
readonly_fs() { mount -o remount,ro "$FS" || fail "remount read-only"; }
unchanged() {
  [ "$(cksum < "$FS/ACE.PLT")" = "$orig_plt" ] || fail "$1: ACE.PLT changed"
  [ "$(cksum < "$FS/PATROL.XWI")" = "$orig_xwi" ] || fail "$1: PATROL.XWI changed"
  ls "$FS" | grep -q 'XXXXXX\|\.tmp' && fail "$1: a temporary file was left: $(ls "$FS")"
  return 0
}

# brenok_pilot_save SPOIL MESSAGE: revive, spoil the file system, save.
brenok_pilot_save() {
  local spoil=$1 message=$2
  fresh_fs
  start_brenok --in "$FS" ACE.PLT "PILOT EDITOR MAIN MENU"
  revive_pilot
  $spoil
  save_edits 7
  wait_for "$message"
  wait_for "Your edits are kept: you may SAVE them again."
  send Space
  wait_for "PILOT EDITOR MAIN MENU"
  send Escape
  expect_status 1
  wait_for "$message"
  unchanged "brenok pilot, $spoil"
  pass "brenok pilot save, $spoil: $message, shown and printed at the end"
}
brenok_pilot_save readonly_fs "ERR -- Your File Could Not Be Found/Opened!"

brenok_mission_save() {
  local spoil=$1 message=$2
  fresh_fs
  start_brenok --in "$FS" PATROL.XWI "MISSION EDITOR MAIN MENU"
  $spoil
  save_edits 5
  wait_for "$message"
  wait_for "Your edits are kept: you may SAVE them again."
  send Space
  wait_for "MISSION EDITOR MAIN MENU"
  send Escape
  expect_status 1
  wait_for "$message"
  unchanged "brenok mission, $spoil"
  pass "brenok mission save, $spoil: $message, shown and printed at the end"
}
brenok_mission_save readonly_fs "ERR -- Your File Could Not Be Found/Opened!"

# A full disk: the backup copy was made before it filled up, and the new
# contents are no longer than the file, so they go over the file itself.
fresh_fs
start_brenok --in "$FS" ACE.PLT "PILOT EDITOR MAIN MENU"
revive_pilot
fill_fs
save_edits 7 "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0
[ "$(cksum < "$FS/ACE.PLT")" != "$orig_plt" ] || fail "full disk: the revive was not saved"
cmp -s "$FS/TMP1.\$\$\$" "$SOURCE_DIR/examples/ACE.PLT" || fail "full disk: the backup is not the file as read"
[ "$(ls "$FS" | sort | tr '\n' ' ')" = "ACE.PLT PATROL.XWI TMP1.\$\$\$ fill " ] || fail "full disk: stray files: $(ls "$FS")"
pass "brenok pilot save on a full disk goes over the file, the backup being whole"

# On a file system that was read-only from the start no backup can be made:
# the save window says so instead of naming a copy that does not exist.
fresh_fs
readonly_fs
start_brenok --in "$FS" ACE.PLT "PILOT EDITOR MAIN MENU"
choose 7
wait_for "NO copy of your ORIGINAL file could be saved in TMP1.\$\$\$"
screen | grep -q "has been saved" && fail "the save window claims a backup"
send n Enter
wait_for "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0
unchanged "brenok on a read-only file system"
pass "no backup on a read-only file system, and the save window says so"

talmo_save() {
  local spoil=$1
  fresh_fs
  start_talmo --in "$FS" ace
  talmo_promote
  $spoil
  send Escape
  wait_for "Unable to save changes: "
  wait_for "Try again? (y/n)"
  unchanged "talmo, $spoil"
  send n
  expect_status 1
  unchanged "talmo, $spoil"
  pass "talmo save, $spoil"
}
talmo_save fill_fs
talmo_save readonly_fs

# The disk is full from the start: no backup copy, so nothing may be written
# over the file. The save fails, the edits stay; once there is room again the
# next save writes them.
fresh_fs
fill_fs
start_brenok --in "$FS" ACE.PLT "PILOT EDITOR MAIN MENU"
revive_pilot
choose 7
wait_for "NO copy of your ORIGINAL file could be saved in TMP1.\$\$\$"
send y Enter
wait_for "ERR -- Unable To Write Your Data File!"
wait_for "(No space left on device)"
unchanged "brenok, full disk"
send Space
wait_for "PILOT EDITOR MAIN MENU"
rm -f "$FS/fill"
save_edits 7 "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0
[ "$(cksum < "$FS/ACE.PLT")" != "$orig_plt" ] || fail "full disk: the second save did not write the revive"
pass "brenok on a full disk: the save fails, the edits stay, the next save writes them"

fresh_fs
fill_fs
start_talmo --in "$FS" ace
talmo_promote
send Escape
wait_for "Unable to save changes: ACE.PBK: No space left on device. Try again? (y/n)"
unchanged "talmo, full disk"
rm -f "$FS/fill"
send y
expect_status 0
! screen | grep -qF "Try again" || fail "talmo, full disk: the screen left behind still asks to try again"
[ "$(cksum < "$FS/ACE.PLT")" != "$orig_plt" ] || fail "talmo, full disk: the edit was not saved"
cmp -s "$FS/ACE.PBK" "$SOURCE_DIR/examples/ACE.PLT" || fail "talmo, full disk: the backup is not the file as read"
pass "talmo on a full disk: asks, and saves once there is room"
