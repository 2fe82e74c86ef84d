#!/usr/bin/env bash
# brenok in a real terminal: help, logo, revive and save, quit, a small
# terminal, a signal.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

for TERMNAME in tmux-256color xterm-256color; do
  # The help screen goes to standard output; no window is opened.
  start_program brenok --term "$TERMNAME" -h
  wait_for "MISSION AND PILOT FILE EDITOR VER 1.0"
  wait_for "USAGE:  brenok filename (i.e., waistem.xwi, ace.plt)"
  expect_status 0

  # The logo, then the pilot menu; revive, save with y, quit.
  cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
  rm -f "$WORK"/TMP*
  start_program brenok --term "$TERMNAME" --with "echo BEFORE-RUN;" ACE.PLT
  wait_for "M I S S I O N   E D I T O R"
  wait_for "XX    XX      WW   WW   WW   IIIIII"
  send Space
  wait_for "PILOT EDITOR MAIN MENU" 5
  # The menu's rows below its title (the title row holds the pointer).
  expect_screen 9 20 <<'EOF'
║            ║                                                   ║             ║
║            ║ 1)  REVIVE a Killed/Captured Pilot - Keep SCORES  ║             ║
║            ║ 2)  Edit GENERAL Pilot Data                       ║             ║
║            ║ 3)  Edit Pilot PROVING GROUND Data                ║             ║
║            ║ 4)  Edit HISTORICAL COMBAT Data                   ║             ║
║            ║ 5)  Edit TOUR OF DUTY Data                        ║             ║
║            ║ 6)  Edit AWARDS/MEDALS                            ║             ║
║            ║ 7)  SAVE the Edited Pilot Data                    ║             ║
║            ║                                                   ║             ║
║            ║                    <Esc>-QUIT                     ║             ║
║            ║         <Arrows (or Number)+Enter>-SELECT         ║             ║
║            ╚═══════════════════════════════════════════════════╝             ║
EOF
  [ -f "$WORK/TMP1.\$\$\$" ] || fail "no backup copy"
  cmp -s "$WORK/TMP1.\$\$\$" "$SOURCE_DIR/examples/ACE.PLT" || fail "backup differs from the file"
  choose 1
  wait_for "Your pilot was DEAD, now he/she is on ACTIVE DUTY again."
  wait_for "You have lost 3 spacecraft, now you've lost NONE."
  send x
  wait_for "PILOT EDITOR MAIN MENU"
  save_edits 7 "PILOT EDITOR MAIN MENU"
  # Only the revived fields changed.
  got=$(od -An -tx1 -v "$WORK/ACE.PLT" | tr -d ' \n')
  want=$(od -An -tx1 -v "$SOURCE_DIR/examples/ACE.PLT" | tr -d ' \n')
  [ "${got:4:2}" = "00" ] || fail "duty status not revived: ${got:4:2}"
  [ "${got:3408:4}" = "0000" ] || fail "craft lost not cleared"
  [ "${got:1474:2}" = "01" ] || fail "tour 2 not active again"
  [ "${got:0:4}${got:6:1468}" = "${want:0:4}${want:6:1468}" ] || fail "other bytes changed"
  send Escape
  expect_status 0
  # The shell's screen is back: the line printed before the run shows again.
  screen | grep -q "BEFORE-RUN" || fail "screen not restored"
  screen | grep -q "PILOT EDITOR" && fail "editor still on screen"
  pass "$TERMNAME: help, logo, revive, save, quit"
done

# A missing file: the message comes after the screen is restored.
start_program brenok nothere.plt
wait_for "M I S S I O N"
send q
wait_for "ERR -- Your File Could Not Be Found/Opened!"
expect_status 1
pass "missing file"

# Too small a terminal is refused with the two lines and the cause.
start_program brenok --size 70x20 ACE.PLT
wait_for "ERR - Unable to INIT the WINDOWING SYSTEM."
wait_for "This routine needs an 80x25 color text screen."
wait_for "brenok: the terminal is 70x20"
expect_status 1
pass "70x20 refused"

# SIGTERM at the menu gives the terminal back (the modes are read before the
# program starts).
start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
pid=$(program_pid brenok) || fail "no brenok process"
kill -TERM "$pid"
exit_status >/dev/null
after=$(tty_modes)
[ "$PANE_MODES" = "$after" ] || fail "terminal modes differ after SIGTERM: $(diff <(echo "$PANE_MODES") <(echo "$after"))"
screen | grep -q "PILOT EDITOR" && fail "editor still on screen after SIGTERM"
pass "SIGTERM restores the terminal"

# Colours: the menu is black on cyan, the bar cyan on black, the background black.
start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
line=$(screen_colours | sed -n 10p)
case "$line" in
  *"48;5;16m"*"1)  REVIVE"*) ;;
  *) fail "the bar is not drawn on black: $(printf '%s' "$line" | cat -v)" ;;
esac
line=$(screen_colours | sed -n 11p)
case "$line" in
  *"48;5;37m"*"2)  Edit GENERAL"*) ;;
  *) fail "menu items are not on cyan: $(printf '%s' "$line" | cat -v)" ;;
esac
pass "colours"

# A resize to 60x20 shows what fits; back at 80x25 all is drawn again.
resize_pane 60 20
wait_for "PILOT EDITOR MAIN MENU"
resize_pane 80 25
expect_screen 25 25 <<EOF
╚$(printf '═%.0s' $(seq 78))╝
EOF
send Escape
expect_status 0
pass "resize"

# A terminal of 8 colours and 64 colour pairs (tmux's own default TERM): the
# pairs with a background above brown must still be drawn.
start_brenok --term screen ACE.PLT "PILOT EDITOR MAIN MENU"
choose 2
wait_for "GENERAL PILOT DATA"
line=$(screen_colours | sed -n 12p)
case "$line" in
  *"[37m"*"[45m"*"[35m"*"[47m1)  Duty Status"*"[45m"*) ;;
  *) fail "magenta menu or its bar not drawn with 8 colours: $(printf '%s' "$line" | cat -v)" ;;
esac
send Escape
wait_for "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0
pass "8 colours in 64 pairs"

# Ctrl-Z gives the shell its terminal; fg draws the menu again.
start_shell
send "'$BRENOK' ACE.PLT" Enter
wait_for "M I S S I O N"
send Space
wait_for "PILOT EDITOR MAIN MENU"
send C-z
wait_for "Stopped"
screen | grep -q "PILOT EDITOR" && fail "menu still shown while suspended"
send "fg" Enter
wait_for "PILOT EDITOR MAIN MENU"
send Down
wait_bar "2)"
send Escape
wait_gone "PILOT EDITOR MAIN MENU"
pass "suspend and resume"
