#!/usr/bin/env bash
# Builds in Release and prints one table of figures for brenok and talmo,
# each measured in the same run beside `dialog --menu` in the same terminal
# (tmux at 80x25), with xwfile check and map beside cat; then xwfile's rows
# (bench/xwfile_rows.sh: against cat and a Python reader), then the
# micro-benchmarks.
#
#   bench/run.sh [build-directory]     (default: build-release)
#
# Installs dialog, valgrind and tmux when they are missing (apt-get; sudo
# when not root). Takes about two minutes. Nothing here is a test: these are
# figures to read, never pass/fail gates.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build-release}
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# ---- what the run needs
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for pkg in cmake ninja-build g++ libncurses-dev libbenchmark-dev tmux dialog valgrind python3 time libcli11-dev nlohmann-json3-dev; do
  have_pkg "$pkg" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q >/dev/null
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

echo "building Release in $out"
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXW_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" >/dev/null
brenok=$out/brenok talmo=$out/talmo probe=$out/bench/pane_probe

work=$(mktemp -d "${TMPDIR:-/tmp}/xwbench.XXXXXX")
sock="xwbench$$"
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
for d in logo menu prompt talmo open tlist; do
  mkdir -p "$work/$d"
  cp "$src/examples/ACE.PLT" "$work/$d/"
done

# The same items as brenok's pilot main menu, in a box of about its size.
dialog_menu="dialog --menu 'PILOT EDITOR MAIN MENU' 15 60 7 \
1 'REVIVE a Killed/Captured Pilot - Keep SCORES' 2 'Edit GENERAL Pilot Data' \
3 'Edit Pilot PROVING GROUND Data' 4 'Edit HISTORICAL COMBAT Data' 5 'Edit TOUR OF DUTY Data' \
6 'Edit AWARDS/MEDALS' 7 'SAVE the Edited Pilot Data'"
dialog_prompt="dialog --inputbox 'Do you really want to do this? (y|n)' 8 60"
# A number stepped by a key, as talmo's fields are: + changes one digit of 40000.
dialog_range="dialog --rangebox 'Exp Points' 8 60 0 65535 40000"
# A window over a window: Enter in the menu opens a box over it, Enter in the
# box closes it and the same menu is there again.
dialog_window="dialog --keep-window ${dialog_menu#dialog } --and-widget --begin 8 12 \
--msgbox 'GENERAL PILOT DATA' 10 56 --and-widget ${dialog_menu#dialog }"

# One server, every window 80x25, the same TERM for all. (No window-size
# manual: tmux 3.3a ends when a window is added to a detached session then.)
tm -f /dev/null new-session -d -s b -x 80 -y 25 -n start "exec sleep 100000"
tm set-option -g default-size 80x25
tm set-option -g default-terminal tmux-256color
tm set-option -g status off
tm set-option -g remain-on-exit off

screen_of() { tm capture-pane -p -t "$1"; }
wait_for() {  # wait_for TARGET TEXT
  local i
  for ((i = 0; i < 200; i++)); do
    screen_of "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  echo "not seen in $1: $2"
  screen_of "$1"
  exit 1
}
pid_of() { tm display-message -p -t "$1" '#{pane_pid}'; }
median() {
  tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m }'
}

# ---- start-up to the first complete frame
# Each program is started by respawn-pane in a quiet pane; the pane is read
# every 0.5 ms until all of its frame's markers are there (the bottom border is
# drawn last). Rounds alternate the programs so that they share the machine's
# state; the figure is the median of all runs.
top=$(printf '═%.0s' $(seq 78))
printf '%s\n' "╔${top}╗" 'X      ==   W  W  W  W' 'P I L O T   F I L E   E D I T O R' \
  'by  OSTRAND' "╚${top}╝" \
  >"$work/markers.logo"
printf '%s\n' '┌───── TALMO Ver 1.0  ──' 'Pilot         ACE        Rank          Captain' \
  'Next TOD      2  5       Protect Captured Sattelites' '└──────── ACE.PLT ─────' \
  >"$work/markers.talmo"
line=$(printf '─%.0s' $(seq 58))
printf '%s\n' "┌${line}┐" 'PILOT EDITOR MAIN MENU' '7  SAVE the Edited Pilot Data' \
  '<  OK  >        <Cancel>' \
  "└${line}┘" >"$work/markers.dialog"
echo "timing start-up (tmux at 80x25)"
: >"$work/t.logo"; : >"$work/t.talmo"; : >"$work/t.dialog"
for round in 1 2 3 4 5; do
  "$probe" first-frame "$sock" b:start 3 "$work/markers.logo" \
    "cd '$work/logo' && exec '$brenok' ACE.PLT" 500 >>"$work/t.logo"
  "$probe" first-frame "$sock" b:start 3 "$work/markers.talmo" \
    "cd '$work/talmo' && exec '$talmo' ace" 500 >>"$work/t.talmo"
  "$probe" first-frame "$sock" b:start 3 "$work/markers.dialog" \
    "exec $dialog_menu" 500 >>"$work/t.dialog"
done
start_logo=$(tr '\n' ' ' <"$work/t.logo" | median)
start_talmo=$(tr '\n' ' ' <"$work/t.talmo" | median)
start_dialog=$(tr '\n' ' ' <"$work/t.dialog" | median)
runs=$(wc -w <"$work/t.dialog")

# ---- bytes of a whole page: the first frame and a full repaint
# First frame: the program starts in a window of its own half a second after
# the pane's output is piped to a file, so that every byte it writes is
# counted, the set-up codes included, and the pipe is closed as soon as the
# first frame shows, before brenok's logo moves on (75 ms later). (A stopped
# program is no help: tmux continues it at once, and a continue redraws.)
# Needed: the fewest bytes for that page from a blank pane (pane_probe
# needed).
# Full repaint (below, on the waiting screens): the window made one column
# narrower, then given back its 80 columns; the second redraw is counted.
: >"$work/blank"
settle() {  # settle TARGET: until two captures half a second apart agree
  local a b i
  a=$(tm capture-pane -p -e -N -t "$1")
  for ((i = 0; i < 20; i++)); do
    sleep 0.5
    b=$(tm capture-pane -p -e -N -t "$1")
    [ "$a" = "$b" ] && return 0
    a=$b
  done
}
first_bytes() {  # first_bytes NAME MARKER COMMAND -> "written cells needed"
  local name=$1 marker=$2 cmd=$3 i
  tm new-window -d -t b: -n "$name" "sleep 0.5; $cmd"
  tm pipe-pane -o -t "b:$name" "cat > '$work/$name.first'"
  for ((i = 0; i < 2000; i++)); do
    tm capture-pane -p -e -N -t "b:$name" >"$work/$name.page"
    grep -qF -- "$marker" "$work/$name.page" && break
  done
  tm pipe-pane -t "b:$name"
  sleep 0.3
  echo "$(stat -c %s "$work/$name.first") $("$probe" needed tmux-256color "$work/blank" "$work/$name.page")"
  tm kill-window -t "b:$name"
}
repaint_bytes() {  # repaint_bytes TARGET NAME -> "written cells needed"
  local t=$1 name=$2
  tm resize-window -t "$t" -x 79 -y 25
  settle "$t"
  tm pipe-pane -o -t "$t" "cat > '$work/$name.repaint'"
  sleep 0.2
  tm resize-window -t "$t" -x 80 -y 25
  settle "$t"
  tm pipe-pane -t "$t"
  tm capture-pane -p -e -N -t "$t" >"$work/$name.repainted"
  echo "$(stat -c %s "$work/$name.repaint") $("$probe" needed tmux-256color "$work/blank" "$work/$name.repainted")"
}
echo "counting the bytes of first frames"
read -r pb_logo pc_logo pn_logo < <(first_bytes plogo "X      ==   W  W  W  W" \
  "cd '$work/logo' && exec '$brenok' ACE.PLT")
read -r pb_talmo pc_talmo pn_talmo < <(first_bytes ptalmo "Protect Captured Sattelites" \
  "cd '$work/talmo' && exec '$talmo' ace")
read -r pb_dialog pc_dialog pn_dialog < <(first_bytes pdialog "<Cancel>" "exec $dialog_menu")

# ---- the programs waiting side by side, one window each
tm new-window -d -t b: -n menu "cd '$work/menu' && exec '$brenok' ACE.PLT"
tm new-window -d -t b: -n prompt "cd '$work/prompt' && exec '$brenok' ACE.PLT"
tm new-window -d -t b: -n talmo "cd '$work/talmo' && exec '$talmo' ace"
tm new-window -d -t b: -n dmenu "exec $dialog_menu"
tm new-window -d -t b: -n dprompt "exec $dialog_prompt"
tm new-window -d -t b: -n drange "exec $dialog_range"
tm new-window -d -t b: -n open "cd '$work/open' && exec '$brenok' ACE.PLT"
tm new-window -d -t b: -n tlist "cd '$work/tlist' && exec '$talmo' ace"
tm new-window -d -t b: -n dwin "exec $dialog_window"
wait_for b:menu "M I S S I O N"
wait_for b:prompt "M I S S I O N"
tm send-keys -t b:menu Space
tm send-keys -t b:prompt Space
wait_for b:menu "PILOT EDITOR MAIN MENU"
wait_for b:prompt "PILOT EDITOR MAIN MENU"
tm send-keys -t b:prompt 7
sleep 0.3
tm send-keys -t b:prompt Enter
wait_for b:prompt "Do you really want to do this? (y|n)"
wait_for b:talmo "Protect Captured Sattelites"
wait_for b:dmenu "<Cancel>"
wait_for b:dprompt "<Cancel>"
wait_for b:drange "40000"
wait_for b:open "M I S S I O N"
tm send-keys -t b:open Space
wait_for b:open "PILOT EDITOR MAIN MENU"
tm send-keys -t b:open 2
wait_for b:tlist "Protect Captured Sattelites"
wait_for b:dwin "<Cancel>"
sleep 0.5

for w in menu prompt talmo dmenu dprompt; do
  printf -v "pid_$w" '%s' "$(pid_of "b:$w")"
done
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
rss_menu=$(rss "$pid_menu") rss_talmo=$(rss "$pid_talmo") rss_dialog=$(rss "$pid_dmenu")
# What the resident pages are: the process's own, and mapped files shared with others.
mem_parts() {
  awk '/^Anonymous:/ { a = $2 } /^Shared_Clean:/ { s = $2 }
    END { printf "%d KiB own, %d KiB shared file pages", a, s }' \
    "/proc/$1/smaps_rollup"
  awk '/^[0-9a-f]+-/ { f = $6 } /^Rss:/ && f ~ /libstdc\+\+/ { r += $2 }
    END { if (r) printf " (libstdc++ %d KiB)", r }' \
    "/proc/$1/smaps"
}
mem_menu=$(mem_parts "$pid_menu") mem_talmo=$(mem_parts "$pid_talmo")
mem_dialog=$(mem_parts "$pid_dmenu")
# Private memory: the pages no other process shares, dirty or clean.
anon() { awk '/^Private_(Dirty|Clean):/ { n += $2 } END { print n }' "/proc/$1/smaps_rollup"; }
anon_menu=$(anon "$pid_menu") anon_talmo=$(anon "$pid_talmo") anon_dialog=$(anon "$pid_dmenu")

# ---- bytes for one change
# What the program writes for one key (pipe-pane) against the fewest bytes
# the changed cells need (pane_probe needed, from the captures before and
# after the key). Each change is set beside the same kind of change in
# dialog: a selection bar moving to the next item (brenok's menu bar,
# talmo's field cursor, dialog's menu bar), and a number stepped by one key
# (talmo's experience 40000 -> 41000, dialog's range box 40000 -> 40001).
step_bytes() {  # step_bytes TARGET KEY NAME -> "written cells needed"
  local t=$1 key=$2 name=$3 i
  tm capture-pane -p -e -N -t "$t" >"$work/$name.before"
  tm pipe-pane -o -t "$t" "cat > '$work/$name.out'"
  sleep 0.3
  tm send-keys -t "$t" "$key"
  for ((i = 0; i < 100; i++)); do
    tm capture-pane -p -e -N -t "$t" >"$work/$name.after"
    cmp -s "$work/$name.before" "$work/$name.after" || break
    sleep 0.02
  done
  sleep 0.5
  tm pipe-pane -t "$t"
  tm capture-pane -p -e -N -t "$t" >"$work/$name.after"
  sleep 0.1
  echo "$(stat -c %s "$work/$name.out") $("$probe" needed tmux-256color "$work/$name.before" "$work/$name.after")"
}
read -r rb_menu rc_menu rn_menu < <(repaint_bytes b:menu menu)
read -r rb_talmo rc_talmo rn_talmo < <(repaint_bytes b:talmo talmo)
read -r rb_dialog rc_dialog rn_dialog < <(repaint_bytes b:dmenu dmenu)
read -r bytes_menu cells_menu need_menu < <(step_bytes b:menu Down menu)
read -r bytes_dialog cells_dialog need_dialog < <(step_bytes b:dmenu Down dmenu)
read -r bytes_tmove cells_tmove need_tmove < <(step_bytes b:talmo Down tmove)
read -r bytes_talmo cells_talmo need_talmo < <(step_bytes b:talmo + talmo)
read -r bytes_drange cells_drange need_drange < <(step_bytes b:drange + drange)
read -r bytes_open cells_open need_open < <(step_bytes b:open Enter open)
read -r bytes_close cells_close need_close < <(step_bytes b:open Escape close)
read -r bytes_topen cells_topen need_topen < <(step_bytes b:tlist '<' topen)
read -r bytes_tclose cells_tclose need_tclose < <(step_bytes b:tlist Escape tclose)
read -r bytes_dopen cells_dopen need_dopen < <(step_bytes b:dwin Enter dopen)
read -r bytes_dclose cells_dclose need_dclose < <(step_bytes b:dwin Enter dclose)
sleep 0.5

# ---- CPU time over 10 s of waiting, all five at once
echo "measuring 10 s of waiting"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wakeups() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
for w in menu prompt talmo dmenu dprompt; do
  p="pid_$w"
  printf -v "t0_$w" '%s' "$(ticks "${!p}")"
  printf -v "s0_$w" '%s' "$(wakeups "${!p}")"
done
sleep 10
for w in menu prompt talmo dmenu dprompt; do
  p="pid_$w" a="t0_$w" s="s0_$w"
  printf -v "cpu_$w" '%.2f' \
    "$(awk -v a="${!a}" -v b="$(ticks "${!p}")" -v hz="$hz" 'BEGIN { print (b - a) / hz }')"
  printf -v "wake_$w" '%s' "$(($(wakeups "${!p}") - ${!s}))"
done
for w in menu prompt talmo dmenu dprompt; do
  p="pid_$w"
  [ -d "/proc/${!p}" ] || { echo "$w ended during the run"; exit 1; }
done
tm kill-server 2>/dev/null || true

# ---- instructions to load and save (callgrind)
echo "counting instructions (callgrind)"
mkdir -p "$work/cg" "$work/files"
(cd "$work/cg" &&
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg/out" \
    "$out/bench/file_bench" "$work/files" >/dev/null 2>"$work/cg/log") ||
  { cat "$work/cg/log"; exit 1; }
ir() {
  grep -l "^desc: Trigger: Client Request: $1\$" "$work"/cg/out.* |
    xargs awk '/^summary:/ { print $2 }'
}
ir_mission=$(($(ir mission-load) + $(ir mission-save)))
ir_pilot=$(($(ir pilot-load) + $(ir pilot-save)))
# Wall times: file_bench run natively, the median of 200 of each step.
native=$("$out/bench/file_bench" "$work/files")
fs_type=$(stat -f -c %T "$work/files")
us_of() { echo "$native" | awk -v n="$1" '$1 == n { print $2 }'; }
ms_of() { awk -v us="$(us_of "$1")" 'BEGIN { printf "%.2f", us / 1000 }'; }

# ---- xwfile check and map, beside cat of the same files
# 10,000 pilot files (the Windows sample, split out of one long run of it)
# and 1,000 missions of 255 flight groups and 255 objects (records of the
# busiest sample, repeated), each checked in one call; the map of one such
# mission. Warm cache: each figure is the median of 5 runs, output to /dev/null.
echo "timing xwfile check and map"
xw=$out/xwfile
mkdir -p "$work/xw/p" "$work/xw/m"
run_of() {  # run_of FILE COUNT: the file COUNT times over, doubling
  cp "$1" "$work/xw/run"
  while [ "$(stat -c %s "$work/xw/run")" -lt $(($(stat -c %s "$1") * $2)) ]; do
    cat "$work/xw/run" "$work/xw/run" >"$work/xw/run2" && mv "$work/xw/run2" "$work/xw/run"
  done
  head -c $(($(stat -c %s "$1") * $2)) "$work/xw/run"
}
run_of "$src/examples/WINDOWS.PLT" 10000 >"$work/xw/pilots"
(cd "$work/xw/p" && split -b 1705 -a 5 -d --additional-suffix=.plt ../pilots p)
busy=$src/examples/BUSY.XWI big=$work/xw/big.xwi
head -c 206 "$busy" >"$big"
printf '\377' | dd of="$big" bs=1 seek=202 conv=notrunc 2>/dev/null
printf '\377' | dd of="$big" bs=1 seek=204 conv=notrunc 2>/dev/null
dd if="$busy" bs=148 count=1 iflag=skip_bytes skip=206 2>/dev/null >>"$big"
for ((i = 0; i < 254; i++)); do dd if="$busy" bs=148 count=1 iflag=skip_bytes skip=354 2>/dev/null; done >>"$big"
for ((i = 0; i < 255; i++)); do
  dd if="$busy" bs=70 count=1 iflag=skip_bytes skip=$((206 + 16 * 148 + 3 * 70)) 2>/dev/null
done >>"$big"
run_of "$big" 1000 >"$work/xw/missions"
(cd "$work/xw/m" && split -b "$(stat -c %s "$big")" -a 4 -d --additional-suffix=.xwi ../missions m)
ms_run() {  # ms_run COMMAND...: the median wall time of 5 runs, in ms
  local r s e t=()
  for r in 1 2 3 4 5; do
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    e=$(date +%s%N)
    t+=($(((e - s) / 1000)))
  done
  printf '%s\n' "${t[@]}" | sort -n | awk 'NR == 3 { printf "%.1f", $1 / 1000 }'
}
pilots=("$work/xw/p"/*.plt) missions=("$work/xw/m"/*.xwi)
cat "${pilots[@]}" "${missions[@]}" >/dev/null
cat_pilots=$(ms_run cat "${pilots[@]}")
check_pilots=$(ms_run "$xw" check "${pilots[@]}")
cat_missions=$(ms_run cat "${missions[@]}")
check_missions=$(ms_run "$xw" check "${missions[@]}")
map_big=$(ms_run "$xw" map "$big" -o "$work/xw/big.svg")
findings_missions=$({ "$xw" check "${missions[@]}" || true; } | tail -1)

# ---- the table
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
yes_if() { awk "BEGIN { print ($1) ? \"yes\" : \"no\" }"; }
row() { printf '%-40s %16s %16s %6s %-22s %s\n' "$@"; }
echo
# fig FIGURE OURS DIALOG UNIT GOAL CONDITION: one row, the ratio ours / dialog.
fig() {
  local r="-" d="-"
  if [ "$3" != "-" ]; then r=$(ratio "$2" "$3") d="$3$4"; fi
  row "$1" "$2$4" "$d" "$r" "$5" "$(yes_if "$6")"
}
echo "terminal: tmux $(tmux -V | cut -d' ' -f2), TERM=tmux-256color, 80x25"
row "figure" "ours" "dialog" "ratio" "goal" "met?"
row "$(printf '%.0s-' $(seq 40))" "----------------" "----------------" "------" \
  "----------------------" "----"
slower="not slower than dialog"
fig "start-up to first frame: brenok logo" "$start_logo" "$start_dialog" " ms" "$slower" \
  "$start_logo <= $start_dialog"
fig "start-up to first frame: talmo summary" "$start_talmo" "$start_dialog" " ms" "$slower" \
  "$start_talmo <= $start_dialog"
# Start-up pair by pair: each run of ours over dialog's run of the same round.
pair_ratio() {  # pair_ratio OURS-FILE -> "median min max"
  paste <(tr ' ' '\n' <"$1" | grep .) <(tr ' ' '\n' <"$work/t.dialog" | grep .) |
    awk '{ print $1 / $2 }' | sort -n |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}
read -r pr_logo pr_logo_lo pr_logo_hi < <(pair_ratio "$work/t.logo")
read -r pr_talmo pr_talmo_lo pr_talmo_hi < <(pair_ratio "$work/t.talmo")
row "start-up / dialog's, pair by pair: brenok" "-" "-" "$pr_logo" \
  "$pr_logo_lo-$pr_logo_hi spread" "$(yes_if "$pr_logo <= 1")"
row "start-up / dialog's, pair by pair: talmo" "-" "-" "$pr_talmo" \
  "$pr_talmo_lo-$pr_talmo_hi spread" "$(yes_if "$pr_talmo <= 1")"
fig "resident memory: brenok pilot menu" "$rss_menu" "$rss_dialog" " KiB" "below dialog" \
  "$rss_menu < $rss_dialog"
fig "resident memory: talmo summary" "$rss_talmo" "$rss_dialog" " KiB" "below dialog" \
  "$rss_talmo < $rss_dialog"
fig "private memory: brenok pilot menu" "$anon_menu" "$anon_dialog" " KiB" "at most dialog" \
  "$anon_menu <= $anon_dialog"
fig "private memory: talmo summary" "$anon_talmo" "$anon_dialog" " KiB" "at most dialog" \
  "$anon_talmo <= $anon_dialog"
# The wait over a 9600-baud line: 10 bits a byte (start, 8 data, stop).
baud() { awk -v b="$1" 'BEGIN { printf "%.2f", b * 10 / 9600 }'; }
longer="not longer than dialog"
w_bar=$(baud "$bytes_menu") w_dbar=$(baud "$bytes_dialog")
w_open=$(baud "$bytes_open") w_dopen=$(baud "$bytes_dopen")
w_first=$(baud "$pb_logo") w_tfirst=$(baud "$pb_talmo") w_dfirst=$(baud "$pb_dialog")
fig "9600 baud: brenok menu-bar move" "$w_bar" "$w_dbar" " s" "$longer" "$w_bar <= $w_dbar"
fig "9600 baud: brenok window opens" "$w_open" "$w_dopen" " s" "$longer" "$w_open <= $w_dopen"
fig "9600 baud: brenok first frame" "$w_first" "$w_dfirst" " s" "$longer" "$w_first <= $w_dfirst"
fig "9600 baud: talmo first frame" "$w_tfirst" "$w_dfirst" " s" "$longer" \
  "$w_tfirst <= $w_dfirst"
fig "CPU over 10 s: brenok pilot menu" "$cpu_menu" "$cpu_dmenu" " s" "0.00 s" "$cpu_menu == 0"
fig "CPU over 10 s: brenok save prompt" "$cpu_prompt" "$cpu_dprompt" " s" "0.00 s" \
  "$cpu_prompt == 0"
fig "CPU over 10 s: talmo summary" "$cpu_talmo" "$cpu_dmenu" " s" "0.00 s" "$cpu_talmo == 0"
ms_mission=$(ms_of mission-load+save) ms_pilot=$(ms_of pilot-load+save)
fig "load+save mission 255/255: wall time" "$ms_mission" "-" " ms" "under 1 ms" "$ms_mission < 1"
fig "load+save pilot file: wall time" "$ms_pilot" "-" " ms" "under 1 ms" "$ms_pilot < 1"
ms_bopen=$(ms_of brenok-open) ms_bsave=$(ms_of brenok-save) ms_tsave=$(ms_of talmo-save)
ms_fsync=$(ms_of fsync)
fig "brenok open pilot (load + backup copy)" "$ms_bopen" "-" " ms" "under 1 ms" "$ms_bopen < 1"
fig "brenok save pilot (checks + replace)" "$ms_bsave" "-" " ms" "under 1 ms" "$ms_bsave < 1"
fig "talmo save (backup + pilot file)" "$ms_tsave" "-" " ms" "under 1 ms a file" "$ms_tsave < 2"
row "  of which the disk: one fsync" "$ms_fsync ms" "-" "-" "brenok 1+1, talmo 2" "-"
row "load+save mission 255/255: instructions" "$ir_mission" "-" "-" "-" "-"
row "load+save pilot file: instructions" "$ir_pilot" "-" "-" "-" "-"
row "$(printf '%.0s-' $(seq 40))" "----------------" "cat (same files)" "------" \
  "----------------------" "----"
fig "xwfile check: 10,000 pilot files" "$check_pilots" "$cat_pilots" " ms" "at most 3x cat" \
  "$check_pilots <= 3 * $cat_pilots"
fig "xwfile check: 1,000 missions 255/255" "$check_missions" "$cat_missions" " ms" \
  "at most 3x cat" "$check_missions <= 3 * $cat_missions"
fig "xwfile map: one mission 255/255" "$map_big" "-" " ms" "under 50 ms" "$map_big < 50"

cat <<EOF

How each figure is measured:
- start-up: median of $runs runs each, taken in alternating rounds. The pane is respawned
  with the command (respawn-pane through one tmux control client); the time runs until
  capture-pane, read every 0.5 ms, shows every marker of the first complete frame (its top
  and bottom borders and its texts). dialog: its menu with the same seven items, 15x60.
  All runs (ms): brenok $(tr '\n' ' ' <"$work/t.logo")
                 talmo  $(tr '\n' ' ' <"$work/t.talmo")
                 dialog $(tr '\n' ' ' <"$work/t.dialog")
- resident memory: VmRSS of the process at its first menu (talmo: its summary, its only
  screen), with brenok past its logo in the pilot editor's main menu. Private memory:
  Private_Dirty + Private_Clean of /proc/PID/smaps_rollup at the same moment.
  brenok $mem_menu; talmo $mem_talmo;
  dialog $mem_dialog.
- bytes of each kind of change against the fewest it needs, per terminal type: the table
  after this list (bench/bytes.sh). For the 9600-baud rows, in tmux-256color: brenok's
  menu bar $bytes_menu bytes, its window opening $bytes_open, its first frame $pb_logo;
  talmo's first frame $pb_talmo; dialog's menu bar $bytes_dialog, its box opening
  $bytes_dopen, its first frame $pb_dialog.
- 9600 baud: the bytes written times 10 bits (start, 8 data, stop bits) over 9600 bits a
  second, as a line without flow-control stalls would carry them.
- CPU: user+system time of each process (/proc/PID/stat, $hz ticks a second) over the same
  10 s, all five waiting at once (dialog's prompt: --inputbox). Wake-ups (context switches)
  in those 10 s: brenok menu $wake_menu, brenok prompt $wake_prompt, talmo $wake_talmo,
  dialog menu $wake_dmenu, dialog prompt $wake_dprompt.
- open and save as the programs do them: file_bench (brenok-open: load_pilot and the
  backup copy host_io::copy_to_new; brenok-save: changed_since, host_io::replace and the
  stamp read back; talmo-save: same_file, changed_since and host_io::replace of the .PBK
  backup and of the pilot file). The disk's part: the fsync of one written 1706-byte file,
  timed alone: brenok's open (its backup copy) and its save make one each, talmo's save
  two.
- load+save, wall time: file_bench run natively, a load and then a save of the file in a
  directory under ${TMPDIR:-/tmp} ($fs_type), timed together with a steady clock; the median of 200, the
  kernel's file writes and the save's fsync included. The steps on their own (median of
  200, µs):$(echo "$native" | awk '$1 !~ /\+/ { printf " %s %s", $1, $2 }').
- load+save, instructions: callgrind's count of the user-space instructions in each step
  (file_bench: load_mission; write_mission + host_io::replace; load_pilot;
  host_io::replace),
  the kernel's work not included. mission: $(ir mission-load) + $(ir mission-save);
  pilot: $(ir pilot-load) + $(ir pilot-save).
- xwfile check and map: wall time of the whole command (start-up included), the median of
  5 runs with the files in the page cache and the output sent to /dev/null, beside cat of the
  same files in one call. 10,000 pilot files of 1705 bytes; 1,000 missions of 255 flight groups
  and 255 objects ($(stat -c %s "$big") bytes each; they give $findings_missions); the map
  is of one such mission.
EOF

echo
echo "== bytes of each kind of change, per terminal type (bench/bytes.sh)"
bash "$src/bench/bytes.sh" "$out"

bash "$src/bench/xwfile_rows.sh" "$out"

echo
echo "== micro-benchmarks"
if [ -x "$out/bench/screen_bench" ]; then
  "$out/bench/screen_bench" --benchmark_min_time=0.5 2>/dev/null | grep -E '^(BM_|Benchmark|---)'
else
  echo "(Google Benchmark not installed: none)"
fi
