#!/usr/bin/env bash
# The mission editor in a real terminal: open the sample mission, change a
# vehicle's type and one byte in the hex editor, save, check the bytes, quit.
# Then a refused file and an odd file name.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
SAMPLE="$SOURCE_DIR/examples/PATROL.XWI"

hexof() { od -An -tx1 -v "$1" | tr -d ' \n'; }
# byte_at FILE OFFSET: two hex digits
byte_at() { local h; h=$(hexof "$1"); echo "${h:$(($2 * 2)):2}"; }

cp "$SAMPLE" "$WORK/PATROL.XWI"
start_brenok PATROL.XWI "MISSION EDITOR MAIN MENU"
cmp -s "$WORK/TMP1.\$\$\$" "$SAMPLE" || fail "backup differs from the file"
choose 2
wait_for "What Record do you want to edit? (1-6)"
send 2 Enter
wait_for "Vehicle Name:            Gold Squadron"
wait_for "MISSION EDITOR EDIT MENU"
choose 1
wait_for "It originally was a Y-Wing"
wait_for "VEHICLE TYPE MENU"
down_to " 4)"
send Enter
wait_for "Vehicle Type:            TIE Fighter"
choose 7
wait_for "VEHICLE RECORD 2"
send 6 0 Enter
wait_for "Offset 60 has a value of 3d, ENTER a"
send a b Enter
wait_for "0048   00 00 04 00 01 00 00 00 03 00 00 00 ab 3e 3f 40"
send Escape
wait_for "MISSION EDITOR EDIT MENU"
send Escape
wait_for "Do you want to edit another record? (y|n)"
send n Enter
wait_for "MISSION EDITOR MAIN MENU"
choose 5
wait_for "You are about to OVERWRITE PATROL.XWI !!"
send y Enter
wait_for "MISSION EDITOR MAIN MENU"
# Exactly the two edited bytes changed: type of record 2 at 206+148+50, byte 60 of it.
[ "$(stat -c %s "$WORK/PATROL.XWI")" = "$(stat -c %s "$SAMPLE")" ] || fail "length changed"
[ "$(byte_at "$WORK/PATROL.XWI" 404)" = "04" ] || fail "type not saved"
[ "$(byte_at "$WORK/PATROL.XWI" 414)" = "ab" ] || fail "hex byte not saved"
n=$(cmp -l "$WORK/PATROL.XWI" "$SAMPLE" | wc -l)
[ "$n" = 2 ] || fail "$n bytes changed, expected 2"
send Escape
expect_status 0
screen | grep -q "MISSION EDITOR" && fail "editor still on screen"
pass "edit type and a hex byte, save, quit"

# A file of the wrong format: its message after the screen is back, no backup.
rm -f "$WORK"/TMP*
printf '\001\000\000' > "$WORK/bad.xwi"
head -c 300 /dev/zero >> "$WORK/bad.xwi"
start_program brenok bad.xwi
wait_for "M I S S I O N"
send q
wait_for "ERR -- Wrong File Format For Specified Type!"
expect_status 1
ls "$WORK"/TMP* >/dev/null 2>&1 && fail "backup made for a refused file"
pass "wrong format refused"

# A name with blanks and shell characters is only ever a name.
odd="odd \$name; 'q\".xwi"
cp "$SAMPLE" "$WORK/$odd"
start_brenok "$odd" "MISSION EDITOR MAIN MENU"
cmp -s "$WORK/TMP1.\$\$\$" "$SAMPLE" || fail "no backup copy for the odd name"
choose 1
wait_for "Summary of File:            odd \$nam.xwi"
send Escape
wait_for "MISSION EDITOR MAIN MENU"
send Escape
expect_status 0
cmp -s "$WORK/$odd" "$SAMPLE" || fail "file changed without a save"
pass "odd file name"
