#!/usr/bin/env bash
# Every signal that ends either program gives the terminal back first (the
# same stty settings, cursor shown, no mouse reporting, normal screen) and
# then ends it by that signal; a file-size limit makes a save fail with the
# usual message instead of killing the program.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
orig=$(cksum < "$WORK/ACE.PLT")

for sig in USR1 USR2 ALRM XCPU VTALRM PROF INT QUIT; do
  rm -f "$WORK"/TMP* "$WORK"/*.PBK
  start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
  kill_and_check brenok "$sig" "brenok, SIG$sig at a menu"

  start_talmo ace
  talmo_promote
  kill_and_check talmo "$sig" "talmo, SIG$sig after an edit"
  [ -e "$WORK/ACE.PBK" ] && fail "talmo wrote a backup when killed by SIG$sig"
done

# A file-size limit of one block: the pilot file (1706 bytes) cannot be
# written. talmo says so and ends with status 1; brenok's save reports a
# write error and brenok goes on.
rm -f "$WORK"/TMP* "$WORK"/*.PBK
start_talmo --with "ulimit -f 1;" ace
talmo_promote
send Escape
wait_for "Unable to save changes: ACE.PBK: File too large. Try again? (y/n)"
[ "$(ls "$WORK" | tr '\n' ' ')" = "ACE.PLT " ] || fail "talmo under a file-size limit left files: $(ls "$WORK")"
send n
wait_for "Unable to save changes"
expect_status 1
[ "$(stty_g)" = "$PANE_STTY" ] || fail "talmo under a file-size limit: stty settings changed"
[ "$(pane_modes)" = "1 0 0 0" ] || fail "talmo under a file-size limit: terminal not given back"
[ "$(cksum < "$WORK/ACE.PLT")" = "$orig" ] || fail "talmo under a file-size limit: the pilot file changed"
pass "talmo under a file-size limit"

rm -f "$WORK"/TMP*
start_brenok --with "ulimit -f 1;" ACE.PLT "PILOT EDITOR MAIN MENU"
save_edits 7
wait_for "Your edits are kept" 5
pid=$(program_pid brenok) || fail "brenok ended under a file-size limit"
screen | grep -q "__EXIT=" && fail "brenok ended under a file-size limit"
[ "$(ls "$WORK" | grep -v '^TMP1\.\$\$\$$' | tr '\n' ' ')" = "ACE.PLT " ] ||
  fail "brenok under a file-size limit left files: $(ls "$WORK")"
send Escape
wait_for "PILOT EDITOR MAIN MENU"
send Escape
status=$(exit_status)
[ "$status" -lt 128 ] || fail "brenok was killed under a file-size limit (status $status)"
[ "$(stty_g)" = "$PANE_STTY" ] || fail "brenok under a file-size limit: stty settings changed"
[ "$(pane_modes)" = "1 0 0 0" ] || fail "brenok under a file-size limit: terminal not given back"
[ "$(cksum < "$WORK/ACE.PLT")" = "$orig" ] || fail "brenok under a file-size limit: the pilot file changed"
pass "brenok under a file-size limit (status $status)"
