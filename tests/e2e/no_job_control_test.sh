#!/usr/bin/env bash
# Ctrl-Z where no one could continue the program (it runs straight in the
# pane, under a shell without job control): the system throws the stop away,
# and the program goes on at once with its own modes, so a Ctrl-C or Ctrl-\
# typed next is a key, not a signal that ends it with the edits lost.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

# suspend_then_interrupt NAME WHAT: Ctrl-Z, then Ctrl-C and Ctrl-\, many
# times; the program must still run, in its own modes, with the page whole.
# A Down after the burst, seen on the page, shows that the program has read
# past it; an Up takes it back.
suspend_then_interrupt() {
  local name=$1 what=$2 modes whole look moved i
  wait_settled
  modes=$(stty_g)
  whole=$(screen)
  look=$(screen_looks)
  press Down
  wait_settled
  moved=$(screen_looks)
  send Up
  eventually 5 colours_are "$look" || fail "$what: Up did not take Down back"
  for i in $(seq 15); do
    send C-z
    send C-c
    send 'C-\'
  done
  send Down
  eventually 10 colours_are "$moved"
  screen | grep -q "__EXIT=" && fail "$what: the program ended"
  program_pid "$name" >/dev/null || fail "$what: no $name process"
  colours_are "$moved" || fail "$what: a key after the burst was not taken"
  send Up
  # A loaded machine may take a moment over the last of the burst.
  eventually 5 own_modes "$modes"
  [ "$(stty_g)" = "$modes" ] || fail "$what: the program's modes are not back"
  [ "$(pane_modes)" != "1 0 0 0" ] || fail "$what: the screen modes are not back"
  eventually 5 colours_are "$look"
  [ "$(screen)" = "$whole" ] || fail "$what: the page is not drawn whole again"
}
colours_are() { [ "$(screen_looks)" = "$1" ]; }
own_modes() { [ "$(stty_g)" = "$1" ] && [ "$(pane_modes)" != "1 0 0 0" ]; }

rm -f "$WORK"/TMP*
start_brenok ACE.PLT "PILOT EDITOR MAIN MENU"
suspend_then_interrupt brenok "brenok"
# Keys still work, and Esc ends it as ever.
choose 1
wait_for "Your pilot was DEAD, now he/she is on ACTIVE DUTY again."
send Space
wait_for "PILOT EDITOR MAIN MENU"
send Escape
expect_status 0
pass "brenok keeps running after Ctrl-Z, Ctrl-C and Ctrl-\\"

# While brenok is busy (the backup copy of a big file), it does not look at
# its flags: the modes must come back in the suspend itself.
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/BIG.PLT"
truncate -s 300M "$WORK/BIG.PLT"
rm -f "$WORK"/TMP*
start_program brenok BIG.PLT
wait_for "M I S S I O N"
send Space
# The logo ends at its next cycle; the keys go on until the menu is there.
for i in $(seq 400); do
  send C-z
  # A pause, not a wait: it spreads the keys over the copy.
  sleep 0.01
  send C-c
  screen | grep -qF "PILOT EDITOR MAIN MENU" && break
done
wait_for "PILOT EDITOR MAIN MENU" 30
screen | grep -q "__EXIT=" && fail "brenok ended during its backup copy"
wait_settled
send Escape
expect_status 0
rm -f "$WORK/BIG.PLT" "$WORK"/TMP*
pass "brenok keeps running after Ctrl-Z and Ctrl-C during its backup copy"

rm -f "$WORK"/*.PBK
start_talmo ace
send Down +
wait_for "Exp Points    41000"
suspend_then_interrupt talmo "talmo"
send +
wait_for "Exp Points    42000"
send Escape
expect_status 0
[ -f "$WORK/ACE.PBK" ] || fail "talmo did not save after the suspend"
pass "talmo keeps running after Ctrl-Z, Ctrl-C and Ctrl-\\ and saves"
