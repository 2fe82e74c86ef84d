#!/usr/bin/env bash
# Both programs killed by a hang-up or a termination at a menu, in a prompt
# and on talmo's summary: the terminal is left usable (same modes, cursor
# shown, no mouse reporting, normal screen) and no file is touched. Then a
# suspend and resume, and a resize down and back, for talmo.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
orig=$(cksum < "$WORK/ACE.PLT")

for sig in HUP TERM; do
  rm -f "$WORK"/TMP* "$WORK"/*.PBK
  start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
  kill_and_check brenok "$sig" "brenok, SIG$sig at a menu"

  start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
  choose 7
  wait_for "Do you really want to do this? (y|n)"
  send y
  kill_and_check brenok "$sig" "brenok, SIG$sig in the save prompt"

  start_talmo ace
  talmo_promote
  kill_and_check talmo "$sig" "talmo, SIG$sig on the summary after an edit"
  [ -e "$WORK/ACE.PBK" ] && fail "talmo wrote a backup when killed"
done

# talmo: Ctrl-Z gives the shell its terminal, fg draws the screen again.
start_shell
send "'$TALMO' ace" Enter
wait_for "TALMO Ver 1.0"
send C-z
wait_for "Stopped"
screen | grep -q "TALMO Ver" && fail "talmo still shown while suspended"
send "fg" Enter
wait_for "TALMO Ver 1.0"
wait_for "ACE.PLT"
pass "talmo suspend and resume"

# A resize to 60x20 and back: the whole frame comes back.
resize_pane 60 20
resize_pane 80 25
bottom=$(screen | sed -n 25p)
top=$(screen | sed -n 1p)
[ "${bottom:0:1}" = "└" ] || fail "bottom-left corner missing after the resize"
[ "${bottom:79:1}" = "┘" ] || fail "bottom-right corner missing after the resize: $bottom"
[ "${top:79:1}" = "┐" ] || fail "top-right corner missing after the resize"
case "$bottom" in *" ACE.PLT "*) ;; *) fail "file name missing from the bottom border" ;; esac
send D
wait_gone "Stopped" 2
pass "talmo resize"
