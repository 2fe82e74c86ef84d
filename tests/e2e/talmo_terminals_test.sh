#!/usr/bin/env bash
# talmo on a terminal without colours: refused without ASSUME (with the cause
# and the hint), drawn in light and dark with it. brenok, which needs colours,
# refuses it either way. Terminals of 8 colours (xterm, screen) and bigger
# pages are taken as brenok takes them; a small page is refused as a colourless
# one is.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

start_program talmo --term vt100 ace
wait_for "FATAL ERROR:  Incompatible video display system"
wait_for "The terminal has no colours; /ASSUME starts talmo on it all the same."
expect_status 3
pass "vt100 refused without /ASSUME"

start_talmo --term vt100 /assume ace
wait_for "Pilot         ACE"
talmo_promote
send Escape
expect_status 0
[ -f "$WORK/ACE.PBK" ] || fail "no backup written"
cmp -s "$WORK/ACE.PBK" "$SOURCE_DIR/examples/ACE.PLT" || fail "the backup is not the file as read"
pass "vt100 with /ASSUME: drawn, edited and saved"

start_program brenok --term vt100 ACE.PLT
wait_for "This routine needs an 80x25 color text screen."
wait_for "brenok: the terminal has no colours"
expect_status 1
pass "brenok refuses vt100"

# talmo_frame_drawn WHAT: the frame is there, bright white on blue as brenok
# draws bright colours on the same terminal.
talmo_frame_drawn() {
  local what=$1 top
  wait_for "Pilot         ACE"
  top=$(screen | sed -n 1p)
  [ "${top:0:7}" = "┌───── " ] && [ "${top:79:1}" = "┐" ] || fail "$what: frame not drawn: $top"
}

for term in xterm screen; do
  # Each round from the file as shipped: its edit must be one.
  cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
  rm -f "$WORK"/*.PBK
  start_program talmo --term "$term" ace
  talmo_frame_drawn "$term"
  # 8 colours: bright as bold, on the blue ground.
  screen_colours | sed -n 1p | grep -qF $'\e[1m\e[37m\e[44m' || fail "$term: frame not bright white on blue"
  talmo_promote
  send Escape
  expect_status 0
  [ -f "$WORK/ACE.PBK" ] || fail "$term: no backup written"
  pass "talmo takes $term without /ASSUME"
done

start_program talmo --size 100x40 --term xterm ace
talmo_frame_drawn "100x40"
send Escape
expect_status 0
pass "talmo takes a 100x40 terminal"

start_program talmo --size 70x20 --term xterm ace
wait_for "FATAL ERROR:  Incompatible video display system"
wait_for "The terminal is 70x20; /ASSUME starts talmo on it all the same."
expect_status 3
pass "talmo refuses 70x20 without /ASSUME"

start_program talmo --term xterm --with "env -u TERM" ace
wait_for "FATAL ERROR:  Incompatible video display system"
wait_for "TERM is not set."
expect_status 3
screen | grep -qF "/ASSUME" && fail "a hint to /ASSUME where it does not help"
pass "talmo without TERM names the cause"

# in_line_set_at TEXT: whether the pane shows TEXT in the line-drawing set
# (tmux marks the cells of the set with shifts in its coloured capture).
in_line_set_at() {
  screen_raw | perl -e 'local $/; my $page = <STDIN>; my $at = index($page, $ARGV[0]);
    exit 2 if $at < 0; my $before = substr($page, 0, $at);
    exit(rindex($before, "\x0e") > rindex($before, "\x0f") ? 0 : 1)' "$1"
}

# xterm-256color draws its line-drawing set under UTF-8: talmo's box lines
# go through it, and every way out leaves the terminal in its own set, so
# that what the shell prints next is letters, not lines.
for how in quit TERM INT HUP; do
  start_talmo --term xterm-256color ace
  talmo_frame_drawn "xterm-256color"
  screen_raw | grep -q $'\016' || fail "xterm-256color: the box lines do not use the line-drawing set"
  if [ "$how" = quit ]; then
    send Escape
    expect_status 0
  else
    pid=$(program_pid talmo) || fail "no talmo process"
    kill "-$how" "$pid"
    expect_status $((128 + $(kill -l "$how")))
  fi
  in_line_set_at "__EXIT=" && fail "xterm-256color, $how: the terminal is left in the line-drawing set"
  pass "xterm-256color: box lines in the line-drawing set, the terminal's own set back after $how"
done
