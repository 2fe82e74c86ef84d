#!/usr/bin/env bash
# Ctrl-Z where no one could continue the program (it runs straight in the
# pane, under a shell without job control): the system throws the stop away,
# and the program goes on at once with its own modes, so a Ctrl-C or Ctrl-\
# typed next is a key, not a signal that ends it with the edits lost.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
BRENOK="$BUILD_DIR/brenok"
TALMO="$BUILD_DIR/talmo"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

# suspend_then_interrupt NAME WHAT: Ctrl-Z, then Ctrl-C and Ctrl-\, many
# times; the program must still run, in its own modes, with the page whole.
suspend_then_interrupt() {
  local name=$1 what=$2 modes whole i
  modes=$(stty_g)
  whole=$(screen)
  for i in $(seq 15); do
    send C-z
    send C-c
    send 'C-\'
  done
  sleep 0.5
  screen | grep -q "__EXIT=" && fail "$what: the program ended"
  program_pid "$name" >/dev/null || fail "$what: no $name process"
  # A loaded machine may take a moment over the last of the burst.
  for i in $(seq 100); do
    [ "$(stty_g)" = "$modes" ] && [ "$(pane_modes)" != "1 0 0 0" ] && break
    sleep 0.05
  done
  [ "$(stty_g)" = "$modes" ] || fail "$what: the program's modes are not back"
  [ "$(pane_modes)" != "1 0 0 0" ] || fail "$what: the screen modes are not back"
  for i in $(seq 100); do
    [ "$(screen)" = "$whole" ] && break
    sleep 0.05
  done
  [ "$(screen)" = "$whole" ] || fail "$what: the page is not drawn whole again"
}

rm -f "$WORK"/TMP*
start_pane 80 25 tmux-256color "'$BRENOK' ACE.PLT"
wait_for "M I S S I O N"
send Space
wait_for "PILOT EDITOR MAIN MENU"
sleep 0.3
suspend_then_interrupt brenok "brenok"
# Keys still work, and Esc ends it as ever.
send 1
sleep 0.4
send Enter
wait_for "Your pilot was DEAD, now he/she is on ACTIVE DUTY again."
send Space
wait_for "PILOT EDITOR MAIN MENU"
sleep 0.3
send Escape
expect_status 0
pass "brenok keeps running after Ctrl-Z, Ctrl-C and Ctrl-\\"

# While brenok is busy (the backup copy of a big file), it does not look at
# its flags: the modes must come back in the suspend itself.
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/BIG.PLT"
truncate -s 300M "$WORK/BIG.PLT"
rm -f "$WORK"/TMP*
start_pane 80 25 tmux-256color "'$BRENOK' BIG.PLT"
wait_for "M I S S I O N"
send Space
# The logo ends at its next cycle; the keys go on until the menu is there.
for i in $(seq 400); do
  send C-z
  sleep 0.01
  send C-c
  screen | grep -qF "PILOT EDITOR MAIN MENU" && break
done
wait_for "PILOT EDITOR MAIN MENU" 30
screen | grep -q "__EXIT=" && fail "brenok ended during its backup copy"
sleep 0.3
send Escape
expect_status 0
rm -f "$WORK/BIG.PLT" "$WORK"/TMP*
pass "brenok keeps running after Ctrl-Z and Ctrl-C during its backup copy"

rm -f "$WORK"/*.PBK
start_pane 80 25 tmux-256color "'$TALMO' ace"
wait_for "TALMO Ver 1.0"
send Down +
wait_for "Exp Points    41000"
suspend_then_interrupt talmo "talmo"
send +
wait_for "Exp Points    42000"
send Escape
expect_status 0
[ -f "$WORK/ACE.PBK" ] || fail "talmo did not save after the suspend"
pass "talmo keeps running after Ctrl-Z, Ctrl-C and Ctrl-\\ and saves"
