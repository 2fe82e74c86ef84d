#!/usr/bin/env bash
# How the terminal tests read a program's exit status: the line
# "__EXIT=<status>__" its pane prints when the command ends is read wherever
# tmux breaks it over two rows (after a last line that did not end at the
# first column), and digits left on the row after it are not read with it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# WANT|COLUMNS|WHAT|COMMAND: the command leaves the cursor where the status
# line begins.
while IFS='|' read -r want cols what cmd; do
  start_pane "$cols" 25 tmux-256color "$cmd"
  got=$(exit_status)
  [ "$got" = "$want" ] || fail "$what: read \"$got\", expected $want"
  pass "$what"
done <<'EOF_CASES'
0|80|a status alone on its row|true
142|80|a status that just fits the row|printf '%068d' 0; (exit 142)
142|80|broken in the closing mark|printf '%070d' 0; (exit 142)
142|80|broken in the digits|printf '%072d' 0; (exit 142)
142|80|broken in the name|printf '%075d' 0; (exit 142)
142|80|broken after its first character|printf '%079d' 0; (exit 142)
142|80|after a full row|printf '%080d' 0; (exit 142)
142|80|on the third row of a long line|printf '%0159d' 0; (exit 142)
3|40|broken in a narrow pane|printf '%035d' 0; (exit 3)
7|80|written over digits left on its row|printf '%040d\r' 9; (exit 7)
EOF_CASES
