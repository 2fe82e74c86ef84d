#!/usr/bin/env bash
# brenok in a real terminal: the general pilot data and a medal edited with
# the keyboard, saved with y, and the file's bytes checked.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# byte FILE OFFSET: one byte of a file, in decimal.
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

NAME="ace pilot \$1;'x.plt"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/$NAME"
start_brenok "$NAME" "PILOT EDITOR MAIN MENU"

choose 2
wait_for "GENERAL PILOT DATA"
choose 1
wait_for "DUTY STATUS MENU"
choose 1                       # Pilot is ALIVE
wait_for "GENERAL PILOT DATA"
choose 2
wait_for "PILOT RANK SELECTION"
choose 6                       # General
wait_for "GENERAL PILOT DATA"
choose 3
wait_for "Your current rating is at 40000"
send 6 5 5 3 6 BSpace 5 Enter  # 65535 after a correction
wait_for "GENERAL PILOT DATA"
choose 3
wait_for "Your current rating is at 65535"
send 6 5 5 3 6 Enter           # out of range: dropped without a word
wait_for "GENERAL PILOT DATA"
choose 4
wait_for "Your Tour Of Duty Score is currently 123456"
send 9 9 9 9 9 9 9 9 9 8       # the tenth digit is neither shown nor kept
wait_for "(<Esc> to quit):  999999999 "
screen | grep -q "9999999998" && fail "tenth digit shown"
send Enter
wait_for "GENERAL PILOT DATA"
send Escape
wait_for "PILOT EDITOR MAIN MENU"

choose 6
wait_for "PILOT AWARDS/MEDALS MENU"
choose 2
wait_for "You Currently DO NOT HAVE a Tour Of Duty 2 Medal"
send y e s Enter               # only y, Y, n and N are taken
wait_for "PILOT AWARDS/MEDALS MENU"
send Escape
wait_for "PILOT EDITOR MAIN MENU"

save_edits 7 "PILOT EDITOR MAIN MENU"

F="$WORK/$NAME"
ORIG="$SOURCE_DIR/examples/ACE.PLT"
[ "$(stat -c %s "$F")" = 1706 ] || fail "file size changed"
[ "$(byte "$F" 2)" = 0 ] || fail "duty status $(byte "$F" 2)"
[ "$(byte "$F" 3)" = 5 ] || fail "rank $(byte "$F" 3)"
got=$(od -An -tx1 -j 4 -N 6 "$F" | tr -d ' \n')
[ "$got" = "ffc99a3bffff" ] || fail "score and rating: $got"
[ "$(byte "$F" 11)" = 1 ] || fail "medal 2 not set"
# Nothing else moved: bytes 0-1, then 10, then 12 to the end.
a=$(od -An -tx1 -v "$F" | tr -d ' \n'); b=$(od -An -tx1 -v "$ORIG" | tr -d ' \n')
[ "${a:0:4}${a:20:2}${a:24}" = "${b:0:4}${b:20:2}${b:24}" ] ||
  fail "bytes outside the edits changed"
cmp -s "$WORK/TMP1.\$\$\$" "$ORIG" || fail "backup copy differs from the file as it was"

send Escape
expect_status 0
pass "general data and medal edits saved"
