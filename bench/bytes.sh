#!/usr/bin/env bash
# The bytes each kind of change takes on each common terminal type, against
# the fewest that change needs there, for brenok, talmo and dialog(1) side by
# side: every program runs in a tmux window of 80x25 with TERM set to the
# type, every byte it writes is kept (pipe-pane), and each change is counted
# from the byte count and the pane's captures before and after the key.
# The fewest bytes come from pane_probe needed: the terminal's own terminfo
# entry (moves, erases where it has background-colour erase, repeats, its
# line-drawing set for the box lines where the type draws it under UTF-8),
# the cursor where the program left it and the style and set its output so
# far left, a blank's text colour free.
#
#   bench/bytes.sh [BUILD [BRENOK TALMO]]   (default: build-release, its programs)
#
# The types that say they ignore the line-drawing set under UTF-8 (U8#1:
# tmux-256color, screen, linux) are counted without it, as the programs draw
# them; NCURSES_NO_UTF8_ACS=0 bench/bytes.sh counts them with it, the
# programs and the estimate alike.
#
# Prints one Markdown table: each cell is ours / the fewest, with dialog's
# ratio for the same kind of change on the same terminal after it.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$src/build-release}" && pwd)
brenok=$(realpath "${2:-$out/brenok}") talmo=$(realpath "${3:-$out/talmo}")
probe=$out/bench/pane_probe
terms=(tmux-256color xterm-256color linux screen)
export LANG=C.UTF-8 LC_ALL=C.UTF-8
command -v dialog >/dev/null || { echo "dialog is not installed (tools/install-deps.sh --all)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/xwbytes.XXXXXX")
sock="xwbytes$$"
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
tm -f /dev/null new-session -d -s b -x 80 -y 25 -n start "exec sleep 100000"
tm set-option -g default-size 80x25
tm set-option -g status off
tm set-option -g remain-on-exit off
: >"$work/blank"

dialog_menu="dialog --menu 'PILOT EDITOR MAIN MENU' 15 60 7 \
1 'REVIVE a Killed/Captured Pilot - Keep SCORES' 2 'Edit GENERAL Pilot Data' \
3 'Edit Pilot PROVING GROUND Data' 4 'Edit HISTORICAL COMBAT Data' 5 'Edit TOUR OF DUTY Data' \
6 'Edit AWARDS/MEDALS' 7 'SAVE the Edited Pilot Data'"
# A window over a window: Enter in the menu opens a box over it, Enter in the
# box closes it and the same menu is there again.
dialog_window="dialog --keep-window ${dialog_menu#dialog } --and-widget --begin 8 12 \
--msgbox 'GENERAL PILOT DATA' 10 56 --and-widget ${dialog_menu#dialog }"

size() { stat -c %s "$work/$1.all" 2>/dev/null || echo 0; }
cap() { tm capture-pane -p -e -N -t "b:$1"; }
cursor() { tm display-message -p -t "b:$1" '#{cursor_y} #{cursor_x}'; }
# settle NAME: until the pane and its byte count have stayed the same a while.
settle() {
  local a b i
  a="$(cap "$1")$(size "$1")"
  for ((i = 0; i < 60; i++)); do
    sleep 0.25
    b="$(cap "$1")$(size "$1")"
    [ "$a" = "$b" ] && return 0
    a=$b
  done
}
wait_for() {  # wait_for NAME TEXT
  local i
  for ((i = 0; i < 400; i++)); do
    cap "$1" | grep -qF -- "$2" && return 0
    sleep 0.025
  done
  echo "not seen in $1: $2" >&2
  cap "$1" >&2
  exit 1
}
# record TERM KIND WRITTEN NEEDED
record() { echo "$1|$2|$3|$4" >>"$work/results"; }

# first NAME TERM KIND MARKER COMMAND: the first frame, from a blank pane:
# the bytes written until the pane first shows MARKER. That pipe is closed
# at once, before brenok's logo moves on; the window's record of all it
# writes goes on from there.
first() {
  local name=$1 term=$2 kind=$3 marker=$4 cmd=$5 i need
  tm new-window -d -t b: -n "$name" "export TERM=$term; sleep 0.5; exec $cmd"
  tm pipe-pane -o -t "b:$name" "exec cat > '$work/$name.first'"
  for ((i = 0; i < 4000; i++)); do
    tm capture-pane -p -t "b:$name" | grep -qF -- "$marker" && break
  done
  tm pipe-pane -t "b:$name"
  cap "$name" >"$work/after"
  sleep 0.3
  cp "$work/$name.first" "$work/$name.all"
  tm pipe-pane -o -t "b:$name" "exec cat >> '$work/$name.all'"
  read -r _ need < <("$probe" needed "$term" "$work/blank" "$work/after" "$work/blank" 0 0)
  record "$term" "$kind" "$(stat -c %s "$work/$name.first")" "$need"
}

# step NAME TERM KIND KEY: the change one key makes.
step() {
  local name=$1 term=$2 kind=$3 key=$4 off i need
  settle "$name"
  off=$(size "$name")
  read -r row col < <(cursor "$name")
  cap "$name" >"$work/before"
  head -c "$off" "$work/$name.all" >"$work/stream"
  tm send-keys -t "b:$name" "$key"
  for ((i = 0; i < 200; i++)); do
    cap "$name" | cmp -s - "$work/before" || break
    sleep 0.025
  done
  settle "$name"
  cap "$name" >"$work/after"
  read -r _ need < <("$probe" needed "$term" "$work/before" "$work/after" "$work/stream" "$row" "$col")
  record "$term" "$kind" "$(($(size "$name") - off))" "$need"
}

# repaint NAME TERM KIND: a whole page again (one column narrower, then its
# 80 columns back: the second redraw), against the fewest from a blank pane.
repaint() {
  local name=$1 term=$2 kind=$3 off need
  tm resize-window -t "b:$name" -x 79 -y 25
  settle "$name"
  off=$(size "$name")
  read -r row col < <(cursor "$name")
  head -c "$off" "$work/$name.all" >"$work/stream"
  tm resize-window -t "b:$name" -x 80 -y 25
  settle "$name"
  cap "$name" >"$work/after"
  read -r _ need < <("$probe" needed "$term" "$work/blank" "$work/after" "$work/stream" "$row" "$col")
  record "$term" "$kind" "$(($(size "$name") - off))" "$need"
}

: >"$work/results"
for term in "${terms[@]}"; do
  echo "counting on $term" >&2
  t=${term//-/_}
  mkdir -p "$work/$t"
  cp "$src/examples/ACE.PLT" "$work/$t/"
  first "b$t" "$term" "brenok first frame" "X      ==   W  W  W  W" "sh -c \"cd '$work/$t' && exec '$brenok' ACE.PLT\""
  step "b$t" "$term" "brenok logo to main menu" Space
  wait_for "b$t" "PILOT EDITOR MAIN MENU"
  step "b$t" "$term" "brenok bar move" Down
  tm send-keys -t "b:b$t" 2
  step "b$t" "$term" "brenok window open" Enter
  wait_for "b$t" "GENERAL PILOT DATA"
  step "b$t" "$term" "brenok window close" Escape
  repaint "b$t" "$term" "brenok full repaint"
  tm kill-window -t "b:b$t"

  first "t$t" "$term" "talmo first frame" "Protect Captured Sattelites" "sh -c \"cd '$work/$t' && exec '$talmo' ace\""
  step "t$t" "$term" "talmo field move" Down
  step "t$t" "$term" "talmo number step" +
  step "t$t" "$term" "talmo list open" '<'
  wait_for "t$t" "Historical Missions"
  step "t$t" "$term" "talmo list close" Escape
  repaint "t$t" "$term" "talmo full repaint"
  tm kill-window -t "b:t$t"

  first "d$t" "$term" "dialog first frame" "<Cancel>" "$dialog_window"
  step "d$t" "$term" "dialog bar move" Down
  step "d$t" "$term" "dialog window open" Enter
  wait_for "d$t" "GENERAL PILOT DATA"
  step "d$t" "$term" "dialog window close" Enter
  tm kill-window -t "b:d$t"
done

# The table: our ratio, the bytes, and dialog's ratio for that kind.
awk -F'|' -v terms="${terms[*]}" '
  { w[$1, $2] = $3; n[$1, $2] = $4; if (!($2 in seen)) { seen[$2] = 1; order[++k] = $2 } }
  function ratio(t, kind) { return n[t, kind] > 0 ? sprintf("%.2fx", w[t, kind] / n[t, kind]) : "-" }
  END {
    nt = split(terms, T, " ")
    printf "| change (80x25) |"; for (i = 1; i <= nt; i++) printf " %s |", T[i]; printf "\n"
    printf "|---|"; for (i = 1; i <= nt; i++) printf "---|"; printf "\n"
    for (j = 1; j <= k; j++) {
      kind = order[j]
      if (kind ~ /^dialog/) continue
      d = kind; sub(/^(brenok|talmo) /, "dialog ", d)
      if (d ~ /logo to main menu|field move|number step/) d = "dialog bar move"
      if (d ~ /list open/) d = "dialog window open"
      if (d ~ /list close/) d = "dialog window close"
      printf "| %s |", kind
      for (i = 1; i <= nt; i++) {
        t = T[i]
        printf " %s (%d/%d B)", ratio(t, kind), w[t, kind], n[t, kind]
        if ((t, d) in w && kind !~ /logo to main menu|number step/) printf ", dialog %s", ratio(t, d)
        printf " |"
      }
      printf "\n"
    }
  }' "$work/results"
