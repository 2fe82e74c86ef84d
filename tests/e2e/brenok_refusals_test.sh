#!/usr/bin/env bash
# brenok on a screen it cannot use: the two lines of its refusal, then one
# line on standard error naming the cause, and status 1. Standard output
# redirected: the cause still shows on the terminal.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
orig=$(cksum < "$WORK/ACE.PLT")

# refused COLS ROWS TERM COMMAND CAUSE [stdout]
refused() {
  local cols=$1 rows=$2 term=$3 cmd=$4 cause=$5 where=${6:-pane}
  rm -f "$WORK"/TMP* "$WORK/out.txt"
  start_pane "$cols" "$rows" "$term" "$cmd"
  wait_for "brenok: $cause"
  expect_status 1
  if [ "$where" = file ]; then
    screen | grep -qF "needs an 80x25" && fail "$cause: standard output was not redirected"
    [ "$(cat "$WORK/out.txt")" = "$(printf '\nERR - Unable to INIT the WINDOWING SYSTEM.\n\tThis routine needs an 80x25 color text screen.')" ] ||
      fail "$cause: the two lines are not in the redirected output"
  else
    screen | grep -qF "ERR - Unable to INIT the WINDOWING SYSTEM." || fail "$cause: first line missing"
    screen | grep -qF "This routine needs an 80x25 color text screen." || fail "$cause: second line missing"
  fi
  [ -e "$WORK/TMP1.\$\$\$" ] && fail "$cause: a backup copy was made"
  [ "$(cksum < "$WORK/ACE.PLT")" = "$orig" ] || fail "$cause: the file changed"
  pass "refused: $cause"
}

refused 70 20 tmux-256color "'$BRENOK' ACE.PLT" "the terminal is 70x20"
refused 80 24 tmux-256color "'$BRENOK' ACE.PLT" "the terminal is 80x24"
refused 79 30 tmux-256color "'$BRENOK' ACE.PLT" "the terminal is 79x30"
refused 80 25 vt100 "'$BRENOK' ACE.PLT" "the terminal has no colours"
refused 80 25 nosuchterminal "'$BRENOK' ACE.PLT" 'the terminal type "nosuchterminal" is unknown'
refused 80 25 tmux-256color "env -u TERM '$BRENOK' ACE.PLT" "TERM is not set"
refused 80 25 tmux-256color "'$BRENOK' ACE.PLT < /dev/null" "standard input is not a terminal"
refused 80 25 tmux-256color "'$BRENOK' ACE.PLT > out.txt" "standard output is not a terminal" file
refused 70 20 tmux-256color "'$BRENOK' ACE.PLT > out.txt" "standard output is not a terminal" file

# A bigger terminal is taken.
start_brenok --size 100x40 ACE.PLT "PILOT EDITOR MAIN MENU"
send Escape
pass "100x40 taken"
