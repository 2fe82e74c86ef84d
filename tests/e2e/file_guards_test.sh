#!/usr/bin/env bash
# What both programs refuse to read or write, in a real terminal: a pipe
# named as the file (refused at once, no wait for a writer), a pilot file no
# one may write (refused to root too), a pilot named as its own backup, and a
# pilot file another program wrote while it was open.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# A pipe: brenok gives its open error after the logo, talmo its name line;
# neither blocks in the open.
mkfifo "$WORK/F.PLT"
start_program brenok F.PLT
wait_for "M I S S I O N"
send Space
wait_for "ERR -- Your File Could Not Be Found/Opened!" 3
expect_status 1
start_program talmo f
wait_for "F.PLT is a pipe." 3
expect_status 1
[ -p "$WORK/F.PLT" ] && [ "$(ls "$WORK" | tr '\n' ' ')" = "F.PLT " ] || fail "files were made beside the pipe: $(ls "$WORK")"
rm -f "$WORK/F.PLT"
pass "a pipe is refused at once by both programs"

# No write permission bit for anyone: not written, even by root.
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
chmod 0444 "$WORK/ACE.PLT"
start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
revive_pilot
save_edits 7
wait_for "ERR -- Your File Could Not Be Found/Opened!"
wait_for "Your edits are kept: you may SAVE them again."
send Space
wait_for "PILOT EDITOR MAIN MENU"
send Escape
expect_status 1
cmp -s "$WORK/ACE.PLT" "$SOURCE_DIR/examples/ACE.PLT" || fail "brenok wrote a read-only file"
start_talmo ace
talmo_promote
send Escape
wait_for "Unable to save changes: ACE.PLT: Permission denied. Try again? (y/n)"
send n
expect_status 1
cmp -s "$WORK/ACE.PLT" "$SOURCE_DIR/examples/ACE.PLT" || fail "talmo wrote a read-only file"
pass "a read-only pilot file is not written (as $(id -un))"
rm -f "$WORK"/*

# The pilot named as its own backup: nothing is written.
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/Ace.Pbk"
start_talmo Ace.Pbk
talmo_promote
send Escape
wait_for "Unable to save changes"
expect_status 1
cmp -s "$WORK/Ace.Pbk" "$SOURCE_DIR/examples/ACE.PLT" || fail "the backup named as the pilot was written"
[ "$(ls "$WORK")" = "Ace.Pbk" ] || fail "stray files: $(ls "$WORK")"
pass "talmo Ace.Pbk refuses the save"
rm -f "$WORK"/*

# Another program writes the pilot file while talmo and brenok have it open.
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
theirs() { printf '\x07' | dd of="$WORK/ACE.PLT" bs=1 seek=100 conv=notrunc 2>/dev/null; cksum < "$WORK/ACE.PLT"; }
start_talmo ace
talmo_promote
sum=$(theirs)
send Escape
wait_for "The file was changed by another program since it was read. Save? (y/n)"
send n
expect_status 1
[ "$(cksum < "$WORK/ACE.PLT")" = "$sum" ] || fail "talmo wrote over the other program's change"
[ ! -e "$WORK/ACE.PBK" ] || fail "talmo wrote a backup after n"
start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
sum=$(theirs)
choose 7
wait_for "ACE.PLT was CHANGED by another program since loading !!"
send n Enter
wait_for "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0
[ "$(cksum < "$WORK/ACE.PLT")" = "$sum" ] || fail "brenok wrote over the other program's change"
pass "a pilot file changed behind our back is written only after y"
