#!/usr/bin/env bash
# Every screen looks the same, cell for cell and colour for colour, on the
# terminal types people use: the panes are compared with captures kept in
# screens/ (capture-pane -e), cell by cell as they look (visible_cells.pl:
# a blank's foreground does not show). To take new captures after a change
# that is meant to show, run with XW_RECORD_SCREENS=1 and read the diff.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
KEPT="$SOURCE_DIR/tests/e2e/screens"
VISIBLE="$SOURCE_DIR/tests/e2e/visible_cells.pl"

# shot NAME TEXT: waits for TEXT and adds the settled pane to this run.
shot() {
  wait_for "$2"
  wait_settled
  printf '==== %s\n%s\n' "$1" "$(screen_colours)" >>"$WORK/got"
}

# leave: Esc until the program has ended (a menu may first go back one),
# each one seen to take effect before the next.
leave() {
  local i
  for ((i = 0; i < 6; i++)); do
    screen | grep -q "__EXIT=" && break
    press Escape
  done
  expect_status 0
}

for term in xterm-256color tmux-256color screen linux; do
  : >"$WORK/got"
  cp "$SOURCE_DIR/examples/ACE.PLT" "$SOURCE_DIR/examples/PATROL.XWI" "$WORK/"
  rm -f "$WORK"/TMP* "$WORK"/*.PBK

  start_program brenok --term "$term" ACE.PLT
  shot brenok-logo "M I S S I O N"
  send Space
  shot brenok-pilot-menu "PILOT EDITOR MAIN MENU"
  send Down
  wait_bar "2)"
  shot brenok-bar-down "PILOT EDITOR MAIN MENU"
  choose 2
  shot brenok-general "GENERAL PILOT DATA"
  choose 3
  shot brenok-rating "Your current rating is at 40000"
  send Escape
  wait_gone "Your current rating is at"
  send Escape
  shot brenok-menu-again "PILOT EDITOR MAIN MENU"
  choose 7
  shot brenok-save-prompt "Do you really want to do this? (y|n)"
  send n
  wait_for "(y|n)    n"
  leave

  start_brenok --term "$term" PATROL.XWI "MISSION EDITOR MAIN MENU"
  shot brenok-mission-menu "MISSION EDITOR MAIN MENU"
  choose 2
  wait_for "What Record do you want to edit? (1-6)"
  send 2 Enter
  shot brenok-vehicle "Vehicle Name:            Gold Squadron"
  leave

  start_program talmo --term "$term" ace
  shot talmo-summary "Pilot         ACE"
  press Down
  shot talmo-cursor-down "Pilot         ACE"
  send +
  shot talmo-step "Exp Points    41000"
  send '<'
  shot talmo-historical "Historical Missions"
  send =
  shot talmo-tour "Tour of Duty Missions"
  send Escape
  shot talmo-back "Exp Points    41000"
  leave

  if [ -n "${XW_RECORD_SCREENS:-}" ]; then
    cp "$WORK/got" "$KEPT/$term.txt"
    pass "$term: screens recorded"
    continue
  fi
  perl "$VISIBLE" <"$KEPT/$term.txt" >"$WORK/kept.cells"
  perl "$VISIBLE" <"$WORK/got" >"$WORK/got.cells"
  if ! cmp -s "$WORK/kept.cells" "$WORK/got.cells"; then
    diff "$WORK/kept.cells" "$WORK/got.cells" | head -40
    fail "$term: the screens differ from the kept captures"
  fi
  pass "$term: every screen as kept"
done
