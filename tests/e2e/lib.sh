# Helpers of the terminal tests: a program runs in a tmux pane of its own
# server, keys are sent to it, and the pane is read back as text.
#
#   source lib.sh; e2e_init "$@"   (arguments: build directory, source directory)

set -u

e2e_init() {
  BUILD_DIR=$(cd "$1" && pwd)
  SOURCE_DIR=$(cd "$2" && pwd)
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/xwe2e.XXXXXX")
  SOCK="xwe2e$$_$RANDOM"
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  trap e2e_cleanup EXIT
  command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
}

e2e_cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  chmod -R u+w "$WORK" 2>/dev/null
  rm -rf "$WORK"
}

tm() { tmux -L "$SOCK" "$@"; }

# start_pane COLS ROWS TERM COMMAND: runs COMMAND (a shell command line) in a
# fresh pane; when it ends the pane shows "__EXIT=<status>" and stays.
start_pane() {
  local cols=$1 rows=$2 term=$3 cmd=$4
  # A server of its own for each pane: a server that is still going away
  # would take a new session with it.
  tm kill-server 2>/dev/null
  PANES=$((${PANES:-0} + 1))
  SOCK="${SOCK%%_p*}_p$PANES"
  tm -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" \
    "cd '$WORK' && TERM=$term $cmd; echo __EXIT=\$?; sleep 600"
  tm set-option -t e2e status off >/dev/null
  tm resize-window -t e2e -x "$cols" -y "$rows" 2>/dev/null
  sleep 0.3
}

send() { tm send-keys -t e2e "$@"; }
screen() { tm capture-pane -p -t e2e; }
screen_colours() { tm capture-pane -p -e -t e2e; }
pane_pid() { tm list-panes -t e2e -F '#{pane_pid}'; }

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  exit 1
}

# wait_for TEXT [SECONDS]: waits until the pane shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "did not see: $text"
}

# wait_gone TEXT [SECONDS]: waits until TEXT is no longer shown.
wait_gone() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  fail "still showing: $text"
}

# bar_on TEXT: whether a menu's selection bar is on the item TEXT begins: the
# bar is the one item whose text starts right after a change of colour.
bar_on() { screen_colours | sed 's/\x1b\[[0-9;]*m/\x01/g' | grep -qF -- $'\x01'"$1"; }

# wait_bar TEXT [SECONDS]: waits until the bar is on TEXT.
wait_bar() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    bar_on "$text" && return 0
    sleep 0.05
  done
  fail "the bar did not reach: $text"
}

# choose DIGIT: moves the bar by the item's digit and takes the item once
# the bar is on it.
choose() {
  send "$1"
  wait_bar "$1)"
  send Enter
}

# down_to TEXT: moves the bar down, one item at a time and each move seen on
# the screen, until it is on TEXT.
down_to() {
  local text=$1 i j before
  for ((i = 0; i < 40; i++)); do
    bar_on "$text" && return 0
    before=$(screen_colours)
    send Down
    for ((j = 0; j < 100; j++)); do
      [ "$(screen_colours)" != "$before" ] && break
      sleep 0.02
    done
  done
  fail "the bar did not reach: $text"
}

# start_brenok FILE MENU [TERM]: runs brenok on FILE (a name in $WORK),
# passes the logo and waits for the menu whose title is MENU.
start_brenok() {
  start_pane 80 25 "${3:-tmux-256color}" "'$BUILD_DIR/brenok' $(printf %q "$1")"
  wait_for "M I S S I O N   E D I T O R"
  send Space
  wait_for "$2"
}

# expect_screen FIRST LAST: rows FIRST to LAST of the pane (counted from 1)
# must show the lines of standard input (a here-document), blanks at the
# ends of lines aside. The pane is read again until they do, for a while;
# then both are printed, with their difference.
expect_screen() {
  local first=$1 last=$2 want got i
  want=$(sed 's/ *$//')
  for ((i = 0; i < 100; i++)); do
    got=$(screen | sed -n "${first},${last}p" | sed 's/ *$//')
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  echo "FAIL: rows $first-$last of the pane differ (< wanted, > shown):"
  diff <(echo "$want") <(echo "$got")
  fail "rows $first-$last"
}

# exit_status: waits for the program to end and prints its status.
exit_status() {
  local i s
  for ((i = 0; i < 400; i++)); do
    s=$(screen | sed -n 's/.*__EXIT=\([0-9]*\).*/\1/p' | head -n 1)
    [ -n "$s" ] && { echo "$s"; return 0; }
    sleep 0.05
  done
  fail "the program did not end"
}

expect_status() {
  local want=$1 got
  got=$(exit_status)
  [ "$got" = "$want" ] || fail "exit status $got, expected $want"
}

# The process running in the pane (the program, not the shell around it).
pane_tty_name() { tm display-message -p -t e2e '#{pane_tty}' | sed 's|^/dev/||'; }

program_pid() {
  local name=$1 i p
  for ((i = 0; i < 100; i++)); do
    # Only the pane's own terminal: other tests may run the same program
    # at the same time, and a signal meant for ours must not reach theirs.
    p=$(pgrep -n -x "$name" -t "$(pane_tty_name)" 2>/dev/null)
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.05
  done
  return 1
}

# Terminal modes a program must leave as it found them: readable, and in
# stty's own form to compare.
tty_modes() { stty -a -F "$(tm display-message -p -t e2e '#{pane_tty}')"; }
stty_g() { stty -g -F "$(tm display-message -p -t e2e '#{pane_tty}')"; }

# What the pane's terminal has switched on: cursor shown, mouse reporting
# (any kind), SGR mouse, alternate screen. "1 0 0 0" is a terminal given back.
pane_modes() {
  tm display-message -p -t e2e '#{cursor_flag} #{?mouse_any_flag,1,#{?mouse_button_flag,1,#{mouse_standard_flag}}} #{mouse_sgr_flag} #{alternate_on}'
}

pass() { echo "PASS: $*"; }

# kill_and_check NAME SIGNAL WHAT: kills the program with SIGNAL and checks
# what it left: the modes in $before (tty_modes, taken before it started)
# back, cursor, mouse and screen given back, the status of a death by that
# signal, and $WORK/ACE.PLT still with the checksum $orig.
kill_and_check() {
  local name=$1 sig=$2 what=$3 pid after
  [ "$(pane_modes)" != "1 0 0 0" ] || fail "$what: the program had not taken the terminal"
  [ "$(tty_modes)" != "$before" ] || fail "$what: the program had not set its own modes"
  pid=$(program_pid "$name") || fail "$what: no $name process"
  kill "-$sig" "$pid"
  expect_status $((128 + $(kill -l "$sig")))
  after=$(tty_modes)
  [ "$before" = "$after" ] || fail "$what: terminal modes changed: $(diff <(echo "$before") <(echo "$after"))"
  [ "$(pane_modes)" = "1 0 0 0" ] || fail "$what: cursor, mouse or screen not given back: $(pane_modes)"
  [ "$(cksum < "$WORK/ACE.PLT")" = "$orig" ] || fail "$what: the pilot file changed"
  pass "$what"
}
