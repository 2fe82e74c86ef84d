#!/usr/bin/env bash
# brenok in a real terminal: tour-of-duty edits (status, play all, a mission
# score, a mine kind's kills, lasers fired), saved with y, bytes checked.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
# field HEX OFFSET COUNT: COUNT bytes from OFFSET of a hex dump.
field() { echo "${1:$((2 * $2)):$((2 * $3))}"; }

cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
start_brenok --term xterm-256color ACE.PLT "PILOT EDITOR MAIN MENU"

choose 5
wait_for "TOUR OF DUTY MENU"
choose 3
wait_for "TOUR OF DUTY MISSION EDITS"
choose 3
wait_for "TOUR OF DUTY STATUS MENU"
choose 2                            # Tour Is ACTIVE
wait_for "TOUR OF DUTY MISSION EDITS"
choose 4
wait_for "all Tour Of Duty 3 missions as HISTORICAL MISSIONS now."
send F5                             # any key goes on
wait_for "TOUR OF DUTY MISSION EDITS"
choose 1
wait_for "Enter a MISSION NUMBER for scoring(1-14)"
send 1 4 Enter
wait_for "Your BEST TOD 3 mission 14 SCORE is 0"
send 3 1 3 3 7 Enter
wait_for "TOUR OF DUTY MISSION EDITS"
choose 2
wait_for "Currently, you have COMPLETED mission 0"
send 0 Enter                        # 0 is out of range
wait_for "TOUR OF DUTY MISSION EDITS"
send Escape
wait_for "TOUR OF DUTY MENU"

choose 8
wait_for "TOUR OF DUTY VEHICLE EDIT MENU"
down_to "18)"                       # "18) MINE", kind 17
send Enter
wait_for "vehicle KILLS.  Enter"
send 7 7 Enter
wait_for "TOUR OF DUTY VEHICLE EDIT MENU"
send Escape
wait_for "TOUR OF DUTY MENU"

choose 4
wait_for "TOUR OF DUTY WEAPON USAGE MENU"
choose 1
wait_for "Enter the TOTAL Number of LASERS FIRED."
send 9 9 9 9 9 9 9 9 9 Enter
wait_for "TOUR OF DUTY WEAPON USAGE MENU"
choose 4
wait_for "Enter the TOTAL Number of PROJECTILES FIRED."
send 6 5 5 3 6 Enter               # out of range
wait_for "TOUR OF DUTY WEAPON USAGE MENU"
send Escape
wait_for "TOUR OF DUTY MENU"
send Escape
wait_for "PILOT EDITOR MAIN MENU"

save_edits 7 "PILOT EDITOR MAIN MENU"

a=$(hex "$WORK/ACE.PLT")
b=$(hex "$SOURCE_DIR/examples/ACE.PLT")
[ ${#a} = 3412 ] || fail "file size changed"
[ "$(field "$a" 738 1)" = 01 ] || fail "tour 3 status $(field "$a" 738 1)"
[ "$(field "$a" 640 1)" = 02 ] || fail "current tour $(field "$a" 640 1)"
[ "$(field "$a" 648 1)" = ff ] || fail "status mark $(field "$a" 648 1)"
[ "$(field "$a" 746 1)" = 0d ] || fail "tour 3 historical limit $(field "$a" 746 1)"
[ "$(field "$a" 1012 4)" = 697a0000 ] || fail "tour 3 mission 14 score $(field "$a" 1012 4)"
[ "$(field "$a" 1624 2)" = 4d00 ] || fail "kind 17 kills $(field "$a" 1624 2)"
[ "$(field "$a" 1686 4)" = ffc99a3b ] || fail "lasers fired $(field "$a" 1686 4)"
# Every other byte is as it was.
strip() {
  local h=$1 o n
  for o in 1686:4 1624:2 1012:4 746:1 738:1 640:1; do
    n=${o#*:}; o=${o%:*}
    h="${h:0:$((2 * o))}${h:$((2 * (o + n)))}"
  done
  echo "$h"
}
[ "$(strip "$a")" = "$(strip "$b")" ] || fail "bytes outside the edits changed"

send Escape
expect_status 0
pass "tour-of-duty edits saved"
