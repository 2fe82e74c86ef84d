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
  TMUX_BIN=$(command -v tmux) || { echo "tmux is not installed"; exit 1; }
  BRENOK="$BUILD_DIR/brenok" TALMO="$BUILD_DIR/talmo" XWFILE="$BUILD_DIR/xwfile"
}

e2e_cleanup() {
  end_pane
  chmod -R u+w "$WORK" 2>/dev/null
  rm -rf "$WORK"
}

tm() { tmux -L "$SOCK" "$@"; }

# start_pane COLS ROWS TERM COMMAND: runs COMMAND (a shell command line, with
# TERM set for all of it) in a fresh pane; when it ends the pane shows
# "__EXIT=<status>__" and stays. COMMAND starts only once the pane has its size
# and its terminal's modes are kept in PANE_MODES (tty_modes) and PANE_STTY
# (stty_g): what the program found, to compare with what it leaves.
start_pane() {
  local cols=$1 rows=$2 term=$3 cmd=$4
  end_pane || fail "the programs of the last pane did not end"
  # A server of its own for each pane: a server that is still going away
  # would take a new session with it.
  PANES=$((${PANES:-0} + 1))
  SOCK="${SOCK%%_p*}_p$PANES"
  # The sleep is no wait: it keeps the pane and its last screen until the
  # test ends it.
  tm -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" \
    "cd '$WORK' && '$TMUX_BIN' -L '$SOCK' wait-for e2e_start && export TERM=$term && { $cmd; }; echo __EXIT=\$?__; sleep 600"
  tm set-option -t e2e status off >/dev/null
  tm resize-window -t e2e -x "$cols" -y "$rows" 2>/dev/null
  PANE_MODES=$(tty_modes)
  PANE_STTY=$(stty_g)
  tm wait-for -S e2e_start
}

# end_pane: ends the pane's server and waits until no process of the pane's
# session runs any more (so that none still holds a file or a mount; one
# that has ended may wait a while to be reaped).
end_pane() {
  local sid
  sid=$(pane_pid 2>/dev/null)
  tm kill-server 2>/dev/null
  [ -z "$sid" ] || eventually 10 session_gone "$sid"
}
session_gone() { ! ps -o stat= -s "$1" | grep -qv '^Z'; }

# start_shell [ROWS]: an interactive bash in a pane of 80 columns and ROWS
# rows (25), in $WORK, with the prompt "$ "; waits until it shows the prompt.
start_shell() {
  start_pane 80 "${1:-25}" tmux-256color "PS1='\$ ' bash --norc --noprofile -i"
  eventually 10 at_prompt || fail "the shell shows no prompt"
}
# at_prompt: whether the last line shown is the shell's bare prompt.
at_prompt() { [ "$(screen | sed '/^$/d' | tail -n 1)" = '$' ]; }

send() { tm send-keys -t e2e "$@"; }
# The page as it looks: tmux keeps the letters of the line-drawing set as
# letters, marked by shifts in its coloured capture; line_set.pl draws them.
screen() { tm capture-pane -p -e -t e2e | perl "$SOURCE_DIR/tests/e2e/line_set.pl" --plain; }
screen_colours() { tm capture-pane -p -e -t e2e | perl "$SOURCE_DIR/tests/e2e/line_set.pl"; }
# screen_raw: the coloured capture as tmux gives it, shifts and all.
screen_raw() { tm capture-pane -p -e -t e2e; }
# screen_looks: what each cell shows, as visible_cells.pl reads a capture
# (a blank's foreground does not show, so it is not part of it).
screen_looks() { screen_colours | perl "$SOURCE_DIR/tests/e2e/visible_cells.pl"; }
pane_pid() { tm list-panes -t e2e -F '#{pane_pid}'; }

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  exit 1
}

# eventually SECONDS COMMAND [ARGS...]: runs COMMAND until it succeeds, every
# 50 ms, about SECONDS long (longer on a loaded machine); the status is that
# of its last run.
eventually() {
  local limit=$1 i
  shift
  for ((i = 1; i < limit * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

shows() { screen | grep -qF -- "$1"; }
hides() { ! shows "$1"; }

# wait_for TEXT [SECONDS]: waits until the pane shows TEXT.
wait_for() { eventually "${2:-10}" shows "$1" || fail "did not see: $1"; }

# wait_gone TEXT [SECONDS]: waits until TEXT is no longer shown.
wait_gone() { eventually "${2:-10}" hides "$1" || fail "still showing: $1"; }

# bar_on TEXT: whether a menu's selection bar is on the item TEXT begins: the
# bar is the one item whose text starts right after a change of colour.
bar_on() { screen_colours | sed 's/\x1b\[[0-9;]*m/\x01/g' | grep -qF -- $'\x01'"$1"; }

# wait_bar TEXT [SECONDS]: waits until the bar is on TEXT.
wait_bar() { eventually "${2:-10}" bar_on "$1" || fail "the bar did not reach: $1"; }

# choose DIGIT: moves the bar by the item's digit and takes the item once
# the bar is on it.
choose() {
  send "$1"
  wait_bar "$1)"
  send Enter
}

# press KEY...: sends the keys and waits until the pane (colours included)
# looks other than before them.
press() {
  local before
  before=$(screen_colours)
  send "$@"
  eventually 5 changed_from "$before" || fail "nothing changed after: $*"
}
changed_from() { [ "$(screen_colours)" != "$1" ]; }

# down_to TEXT: moves the bar down, one item at a time and each move seen on
# the screen, until it is on TEXT.
down_to() {
  local text=$1 i
  for ((i = 0; i < 40; i++)); do
    bar_on "$text" && return 0
    press Down
  done
  fail "the bar did not reach: $text"
}

# wait_settled: waits until the pane stays the same (colours included) from
# one look to the next, 150 ms later: a frame being drawn has been drawn.
wait_settled() {
  local a b i
  a=$(screen_colours)
  for ((i = 0; i < 40; i++)); do
    sleep 0.15
    b=$(screen_colours)
    [ "$a" = "$b" ] && return 0
    a=$b
  done
  fail "the screen did not settle"
}

# resize_pane COLS ROWS: resizes the pane and waits until the program has
# drawn its page again: a mark written to the terminal behind its back, on
# the second row, must be drawn over.
resize_pane() {
  local mark="<e2e:not-drawn>"
  printf '\e7\e[2;3H%s\e8' "$mark" >"$(pane_tty)"
  wait_for "$mark"
  tm resize-window -t e2e -x "$1" -y "$2"
  wait_gone "$mark"
  wait_settled
}

# start_program NAME [OPTION VALUE]... [ARG]...: runs the built program NAME
# with the ARGs (each one word, whatever it holds) in a fresh pane. The
# options come first:
#   --term TERM       the terminal type (tmux-256color)
#   --size COLSxROWS  the pane's size (80x25)
#   --in DIR          where the program runs ($WORK)
#   --with WORDS      shell words before the program ("ulimit -f 1;", "env LANG=C")
#   --wait SECONDS    how long each screen on the way may take (10), kept in
#                     PANE_WAIT for the helpers built on this one
start_program() {
  local name=$1 term=tmux-256color size=80x25 dir=$WORK with= cmd arg
  PANE_WAIT=10
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --term) term=$2 ;;
      --size) size=$2 ;;
      --in) dir=$2 ;;
      --with) with="$2 " ;;
      --wait) PANE_WAIT=$2 ;;
      *) break ;;
    esac
    shift 2
  done
  cmd="cd $(printf %q "$dir") && $with$(printf %q "$BUILD_DIR/$name")"
  for arg in "$@"; do cmd+=" $(printf %q "$arg")"; done
  start_pane "${size%x*}" "${size#*x}" "$term" "$cmd"
}

# start_brenok [OPTION VALUE]... FILE MENU: runs brenok on FILE (options as
# for start_program), passes the logo and waits for the menu whose title is
# MENU.
start_brenok() {
  local menu=${*: -1}
  start_program brenok "${@:1:$#-1}"
  wait_for "M I S S I O N   E D I T O R" "$PANE_WAIT"
  send Space
  wait_for "$menu" "$PANE_WAIT"
}

# start_talmo [OPTION VALUE]... [ARG]...: runs talmo (options as for
# start_program) and waits for its page.
start_talmo() {
  start_program talmo "$@"
  wait_for "TALMO Ver 1.0" "$PANE_WAIT"
}

# revive_pilot: at brenok's pilot menu, revives the pilot and comes back.
revive_pilot() {
  choose 1
  wait_for "Press any key to go on"
  send x
  wait_for "PILOT EDITOR MAIN MENU"
}

# save_edits ITEM [MENU]: takes brenok's save item ITEM and answers its
# question with y; with MENU, waits until that menu is back (the file saved).
save_edits() {
  choose "$1"
  wait_for "Do you really want to do this? (y|n)"
  send y Enter
  [ $# -lt 2 ] || wait_for "$2"
}

# talmo_promote: "+" on talmo's first field, the rank of the sample pilot:
# Captain to Commander, seen on the page.
talmo_promote() {
  send +
  wait_for "Rank          Commander"
}

# expect_screen FIRST LAST: rows FIRST to LAST of the pane (counted from 1)
# must show the lines of standard input (a here-document), blanks at the
# ends of lines aside. The pane is read again until they do, for a while;
# then both are printed, with their difference.
expect_screen() {
  local first=$1 last=$2 want got
  want=$(sed 's/ *$//')
  eventually 5 rows_are_wanted && return 0
  echo "FAIL: rows $first-$last of the pane differ (< wanted, > shown):"
  diff <(echo "$want") <(echo "$got")
  fail "rows $first-$last"
}
# rows_are_wanted: expect_screen's look at the pane (its rows in $got).
rows_are_wanted() {
  got=$(screen | sed -n "${first},${last}p" | sed 's/ *$//')
  [ "$got" = "$want" ]
}

# exit_status: waits for the program to end and prints its status.
exit_status() {
  eventually 20 status_shown || fail "the program did not end"
  echo "$PANE_STATUS"
}
# status_shown: whether the pane shows the status (kept in PANE_STATUS).
# The line may be broken over two rows (the line before it did not end at
# the first column), so rows tmux wrapped are read joined; the closing
# "__" keeps a status that is still being written, or digits left on the
# row after it, from being read as part of it.
status_shown() {
  PANE_STATUS=$(tm capture-pane -p -J -t e2e | sed -n 's/.*__EXIT=\([0-9][0-9]*\)__.*/\1/p' | head -n 1)
  [ -n "$PANE_STATUS" ]
}

expect_status() {
  local want=$1 got
  got=$(exit_status)
  [ "$got" = "$want" ] || fail "exit status $got, expected $want"
}

# The pane's terminal device, and its name for ps and pgrep.
pane_tty() { tm display-message -p -t e2e '#{pane_tty}'; }
pane_tty_name() { pane_tty | sed 's|^/dev/||'; }

# The process running in the pane (the program, not the shell around it).

program_pid() { eventually 5 pane_program "$1"; }
pane_program() {
  # Only the pane's own terminal: other tests may run the same program at
  # the same time, and a signal meant for ours must not reach theirs.
  pgrep -n -x "$1" -t "$(pane_tty_name)" 2>/dev/null
}

# Terminal modes a program must leave as it found them: readable, and in
# stty's own form to compare.
tty_modes() { stty -a -F "$(pane_tty)"; }
stty_g() { stty -g -F "$(pane_tty)"; }

# What the pane's terminal has switched on: cursor shown, mouse reporting
# (any kind), SGR mouse, alternate screen. "1 0 0 0" is a terminal given back.
pane_modes() {
  tm display-message -p -t e2e '#{cursor_flag} #{?mouse_any_flag,1,#{?mouse_button_flag,1,#{mouse_standard_flag}}} #{mouse_sgr_flag} #{alternate_on}'
}

pass() { echo "PASS: $*"; }

# kill_and_check NAME SIGNAL WHAT: kills the program with SIGNAL and checks
# what it left: the modes it found (PANE_MODES) back, cursor, mouse and screen given back, the status of a death by that
# signal, and $WORK/ACE.PLT still with the checksum $orig.
kill_and_check() {
  local name=$1 sig=$2 what=$3 pid after
  [ "$(pane_modes)" != "1 0 0 0" ] || fail "$what: the program had not taken the terminal"
  [ "$(tty_modes)" != "$PANE_MODES" ] || fail "$what: the program had not set its own modes"
  pid=$(program_pid "$name") || fail "$what: no $name process"
  kill "-$sig" "$pid"
  expect_status $((128 + $(kill -l "$sig")))
  after=$(tty_modes)
  [ "$PANE_MODES" = "$after" ] || fail "$what: terminal modes changed: $(diff <(echo "$PANE_MODES") <(echo "$after"))"
  [ "$(pane_modes)" = "1 0 0 0" ] || fail "$what: cursor, mouse or screen not given back: $(pane_modes)"
  [ "$(cksum < "$WORK/ACE.PLT")" = "$orig" ] || fail "$what: the pilot file changed"
  pass "$what"
}
