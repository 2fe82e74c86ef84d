#!/usr/bin/env bash
# Pilot files of the 1998 Windows release in a real terminal: brenok revives
# the sample Windows pilot and saves it, talmo edits the sample double file;
# both files keep their layout and length.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
# field HEX OFFSET COUNT: COUNT bytes from OFFSET of a hex dump.
field() { echo "${1:$((2 * $2)):$((2 * $3))}"; }
# without HEX OFFSET:COUNT...: the dump without those bytes.
without() {
  local h=$1 o n
  shift
  for o in "$@"; do
    n=${o#*:}; o=${o%:*}
    h="${h:0:$((2 * o))}${h:$((2 * (o + n)))}"
  done
  echo "$h"
}

# brenok: the revive list, a tour score read at its Windows place, the save.
cp "$SOURCE_DIR/examples/WINDOWS.PLT" "$WORK/WINDOWS.PLT"
start_brenok --term xterm-256color WINDOWS.PLT "PILOT EDITOR MAIN MENU"
choose 1
wait_for "Your pilot was DEAD, now he/she is on ACTIVE DUTY again."
wait_for "Tour Of Duty 1 was INCOMPLETE, now ACTIVE again."
wait_for "You have lost 5 spacecraft, now you've lost NONE."
send Space
wait_for "PILOT EDITOR MAIN MENU"
choose 5
wait_for "TOUR OF DUTY MENU"
choose 1
wait_for "TOUR OF DUTY MISSION EDITS"
choose 1
wait_for "Enter a MISSION NUMBER for scoring(1-12)"
send 1 Enter
wait_for "Your BEST TOD 1 mission 1 SCORE is 42248"
send Escape
wait_for "TOUR OF DUTY MISSION EDITS"
send Escape
wait_for "TOUR OF DUTY MENU"
send Escape
wait_for "PILOT EDITOR MAIN MENU"
save_edits 7 "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0

a=$(hex "$WORK/WINDOWS.PLT")
b=$(hex "$SOURCE_DIR/examples/WINDOWS.PLT")
[ ${#a} = 3410 ] || fail "brenok: the file is $((${#a} / 2)) bytes, not 1705"
[ "$(field "$a" 2 1)" = 00 ] || fail "brenok: duty status $(field "$a" 2 1)"
[ "$(field "$a" 735 1)" = 01 ] || fail "brenok: tour 1 status $(field "$a" 735 1)"
[ "$(field "$a" 1703 2)" = 0000 ] || fail "brenok: craft lost $(field "$a" 1703 2)"
[ "$(without "$a" 1703:2 735:1 2:1)" = "$(without "$b" 1703:2 735:1 2:1)" ] ||
  fail "brenok: bytes outside the revive changed"
cmp -s "$WORK/TMP1.\$\$\$" "$SOURCE_DIR/examples/WINDOWS.PLT" || fail "brenok: the backup is not the file as read"
pass "brenok: Windows pilot revived and saved as 1705 bytes"

# talmo: the first record's values, a tour mark, Esc saves both files.
cp "$SOURCE_DIR/examples/DOUBLE.PLT" "$WORK/double.plt"
start_talmo double
wait_for "Exp Points    14000"
send '='
wait_for "TOD 1: A New Ally"
wait_for "$(printf '%-30s    %-8s       %s' 'Destroy Imperial Convoy' 42248 Completed)"
wait_for "$(printf '%-30s    %-8s       %s' 'Fly Point During Evacuation' 0 'Not Completed')"
send Down Down +
wait_for "$(printf '%-30s    %-8s       %s' 'Fly Point During Evacuation' 0 'Completed    ')"
send Escape
wait_for "Next TOD"
send Escape
expect_status 0

a=$(hex "$WORK/double.plt")
b=$(hex "$SOURCE_DIR/examples/DOUBLE.PLT")
[ ${#a} = 6820 ] || fail "talmo: the file is $((${#a} / 2)) bytes, not 3410"
[ "$(field "$a" 751 1)" = 03 ] || fail "talmo: tour 1 missions completed $(field "$a" 751 1)"
[ "$(without "$a" 751:1)" = "$(without "$b" 751:1)" ] || fail "talmo: other bytes changed"
cmp -s "$WORK/DOUBLE.PBK" "$SOURCE_DIR/examples/DOUBLE.PLT" || fail "talmo: the backup is not the file as read"
pass "talmo: double file edited and saved as 3410 bytes"
