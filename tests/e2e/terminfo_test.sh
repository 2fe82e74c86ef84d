#!/usr/bin/env bash
# What the terminal's own entry says is what the terminal gets: a terminal
# that cannot move the cursor is refused by both programs, /ASSUME or not; a
# terminal whose strings carry delays (vt100) never shows them, also when a
# signal ends the program; a terminal with a way to show the cursor but none
# to hide it (cons25) has it shown after the program ends.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

start_program brenok --term dumb ACE.PLT
wait_for "This routine needs an 80x25 color text screen."
wait_for "brenok: the terminal dumb cannot move the cursor"
expect_status 1
pass "brenok refuses dumb"

for assume in "" /assume; do
  start_program talmo --term dumb $assume ace
  wait_for "FATAL ERROR:  Incompatible video display system"
  wait_for "The terminal dumb cannot move the cursor."
  screen | grep -qF "/ASSUME starts" && fail "a hint to /ASSUME where it does not help"
  expect_status 3
  pass "talmo ${assume:-without /ASSUME} refuses dumb"
done
[ -e "$WORK/ACE.PBK" ] && fail "a refused talmo wrote a backup"

start_talmo --term vt100 /assume ace
kill -TERM "$(program_pid talmo)"
expect_status 143
screen | grep -qF '$<' && fail "a delay of the terminal's strings shown as text"
pass "vt100: no delay shown when a signal ends talmo"

start_talmo --term vt100 /assume ace
send Escape
expect_status 0
screen | grep -qF '$<' && fail "a delay of the terminal's strings shown as text"
pass "vt100: no delay shown when talmo ends"

for name in brenok talmo; do
  if [ $name = brenok ]; then
    start_brenok --term cons25 ACE.PLT "PILOT EDITOR MAIN MENU"
    send Escape
  else
    start_talmo --term cons25 ace
  fi
  send Escape
  expect_status 0
  [ "$(tm display-message -p -t e2e '#{cursor_flag}')" = 1 ] || fail "$name left the cursor hidden"
  pass "cons25: the cursor is shown after $name ends"
done
