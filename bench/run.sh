#!/usr/bin/env bash
# Builds in Release and prints the figures: the micro-benchmarks, then brenok
# measured in a real terminal (tmux at 80x25): resident memory at its main
# menu, CPU time over 10 s of waiting there, and bytes sent for one bar move.
#
#   bench/run.sh [build-directory]     (default: build-release)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build-release}
export LANG=C.UTF-8 LC_ALL=C.UTF-8

cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXW_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" >/dev/null

echo "== micro-benchmarks"
"$out/bench/screen_bench" --benchmark_min_time=0.5 2>/dev/null | grep -E '^(BM_|Benchmark|---)'

work=$(mktemp -d)
sock="xwbench$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
cp "$src/examples/ACE.PLT" "$work/"
tmux -L "$sock" -f /dev/null new-session -d -s b -x 80 -y 25 "cd '$work' && TERM=tmux-256color '$out/brenok' ACE.PLT; sleep 60"
tmux -L "$sock" set-option -t b status off >/dev/null
wait_for() { for _ in $(seq 200); do tmux -L "$sock" capture-pane -p -t b | grep -qF "$1" && return 0; sleep 0.05; done; echo "not seen: $1"; exit 1; }
wait_for "M I S S I O N"
tmux -L "$sock" send-keys -t b Space
wait_for "PILOT EDITOR MAIN MENU"
sleep 0.5
pid=$(pgrep -n -x brenok)

rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep 10
t1=$(ticks)

# Bytes for one move of the bar: what the program writes to its terminal.
tmux -L "$sock" pipe-pane -t b -o "cat > '$work/out.bin'"
sleep 0.5
tmux -L "$sock" send-keys -t b Down
sleep 0.8
tmux -L "$sock" pipe-pane -t b
bytes=$(stat -c %s "$work/out.bin")

echo "== brenok in tmux, 80x25"
printf 'resident memory at the main menu     %6d KiB\n' "$rss"
awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "CPU time over 10 s idle in the menu   %6.2f s\n", (b - a) / hz }'
printf 'bytes written for one bar move        %6d\n' "$bytes"
