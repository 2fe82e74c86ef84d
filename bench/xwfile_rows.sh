#!/usr/bin/env bash
# The xwfile rows of bench/run.sh. Over 1,000 missions of 255 + 255 records,
# 1,000 briefings of 6 pages and one LFD file of 10 MB: show, dump, check
# and po export (each in one call) against cat of the same files, and write
# of their dumps (one call a file) against cat of the same dumps; the peak
# resident memory on the LFD file; map of missions of 32 to 255 records of
# each kind against show; show and dump over 10,000 pilot files and the
# missions against cat and bench/xwfile_reader.py (a plain reader of the
# same fields with struct); and the resident memory for 10 files against
# 10,000. Figures to read, not a test: medians of 5 rounds.
#
#   bench/xwfile_rows.sh BUILD-DIRECTORY | XWFILE-BINARY
#
# A binary given instead of a build directory is measured the same way, so
# that an older build can be set beside a newer one.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
if [ -d "$1" ]; then
  xwfile=$(cd "$1" && pwd)/xwfile
else
  xwfile=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xwfilebench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, sys
w = sys.argv[1]
os.makedirs(w + "/p"); os.makedirs(w + "/m")
for i in range(10000):
    b = bytearray((j * 29 + i) & 255 for j in range(1706)); b[0] = 0
    open("%s/p/%05d.plt" % (w, i), "wb").write(b)
n = 206 + 255 * 148 + 255 * 70
for i in range(1000):
    b = bytearray((j * 31 + i) & 255 for j in range(n)); b[0] = 2; b[202] = 255; b[204] = 255
    open("%s/m/%04d.xwi" % (w, i), "wb").write(b)

# LFD files: one of 10 MB (an RMAP, TEXT resources of many strings, and
# sound and picture resources of opaque bytes) and 1,000 small ones.
import struct
def res(t, name, data):
    return struct.pack("<4s8si", t, name, len(data)) + data
def text(strings):
    return struct.pack("<H", len(strings)) + b"".join(struct.pack("<H", len(s)) + s for s in strings)
def lfd(parts):
    body = [res(t, n, d) for t, n, d in parts]
    rmap = b"".join(b[:16] for b in body)
    return res(b"RMAP", b"resource", rmap) + b"".join(body)
def strings(k, n):
    return [b"\0".join(b"line %d of string %d" % (j, i) for j in range(k)) + b"\0\0" for i in range(n)]
os.makedirs(w + "/l"); os.makedirs(w + "/big")
parts = [(b"TEXT", b"text%d" % i, text(strings(8, 400))) for i in range(8)]
parts += [(b"VOIC", b"voice%d" % i, bytes((j * 7 + i) & 255 for j in range(1 << 20))) for i in range(9)]
open(w + "/big/BIG.LFD", "wb").write(lfd(parts))
for i in range(1000):
    small = [(b"TEXT", b"tour1", text(strings(3, 12))), (b"TEXT", b"tour2", text(strings(2, 8))),
             (b"DELT", b"pic%d" % (i % 100), bytes((j * 13 + i) & 255 for j in range(600)))]
    open("%s/l/%04d.lfd" % (w, i), "wb").write(lfd(small))

# Briefings: 1,000 of a full shape (24 icons, 2 coordinate sets, 2 layouts,
# 6 pages of some 60 words, 16 tags, 24 strings of 200 characters).
os.makedirs(w + "/b")
def words(*v):
    return struct.pack("<%dh" % len(v), *v)
for k in range(1000):
    n = 24
    b = words(2, n, 2)
    for s in range(2):
        for i in range(n):
            b += words(160 * i - k, -80 * s, i)
    for i in range(n):
        b += words(1 + i % 25, 1, 2, 0) + (b"Icon %d" % i).ljust(16, b"\0")
        b += b"Supplies".ljust(16, b"\0") + bytes(16) + words(-1, 0, 0, 0)
    b += words(2) + words(*([10, 10, 40, 620, 1] * 5)) * 2
    b += words(6)
    for p in range(6):
        ev = []
        for e in range(6):
            ev += [8 * e, 11, e, 8 * e, 12, e + 1, 8 * e + 4, 22, e % n, 8 * e + 4, 27, e % 16, 100, -40]
        ev += [240, 41]
        b += words(240, len(ev), p % 2, p % 2) + words(*ev)
    b += words(15, 0, 0, 0) + b"Well done".ljust(64, b"\0") * 3
    b += bytes(90 * n)
    b += words(16) + b"".join(words(9) + b"Tag %5d" % t for t in range(16))
    b += words(24)
    for s in range(24):
        text = (b">Briefing %d$" % s + b"Fly to the waypoint and wait. " * 7)[:200]
        b += words(len(text)) + text + bytes(1 if 40 <= j < 48 else 0 for j in range(len(text)))
    open("%s/b/%04d.brf" % (w, k), "wb").write(b)
PY

# Missions of 32 to 255 records of each kind, for map's growth.
python3 - "$work" <<'PY'
import os, sys
w = sys.argv[1] + "/grow"
os.makedirs(w)
for n in (32, 64, 128, 255):
    b = bytearray((j * 31 + n) & 255 for j in range(206 + 148 * n + 70 * n))
    b[0], b[202], b[203], b[204], b[205] = 2, n, 0, n, 0
    open("%s/m%03d.xwi" % (w, n), "wb").write(b)
PY

# measure DIR COMMAND...: the median wall time of 5 runs in DIR (seconds) and
# the largest resident size of the command (KiB, GNU time), output to
# /dev/null. A word with * or ? is expanded in DIR, sorted. A status of 1 (a
# check's findings) counts as done.
# measure_each DIR N COMMAND...: the command once for each of the first N
# names the word with * or ? expands to, that word replaced by the name and
# a word @out by a file name of its own, made anew each round: one process
# a file, times summed.
measure() {
  local dir=$1
  shift
  (cd "$dir" && python3 - "${EACH:-0}" "$@" <<'PY'
import glob, os, subprocess, sys, tempfile, time
each = int(sys.argv[1])
words = sys.argv[2:]
runs = []
if each:
    pattern = [a for a in words if "*" in a or "?" in a][0]
    for i, name in enumerate(sorted(glob.glob(pattern))[:each]):
        runs.append([name if a == pattern else "out%d%s" % (i, a[4:]) if a.startswith("@out")
                     else a for a in words])
else:
    args = []
    for a in words:
        args += sorted(glob.glob(a)) if "*" in a or "?" in a else [a]
    runs.append(args)
times, rss = [], 0
for _ in range(5):
    total = 0
    for r in runs:
        # A file made is made anew each round, not written over.
        for a in r:
            if each and a.startswith("out") and os.path.exists(a):
                os.remove(a)
        with tempfile.NamedTemporaryFile("r") as report:
            t = time.perf_counter()
            p = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + r,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            total += time.perf_counter() - t
            if p.returncode not in (0, 1):
                sys.exit("%s: status %d" % (" ".join(r[:3]), p.returncode))
            rss = max(rss, int(report.read().split()[-1]))
    times.append(total)
print("%.4f %d" % (sorted(times)[2], rss))
PY
  )
}
measure_each() {
  local dir=$1 n=$2
  shift 2
  EACH=$n measure "$dir" "$@"
}

row() { printf '%-40s %9s %9s %9s %8s %8s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", 1000 * t }'; }

# The dumps that write reads back: of 100 missions, 100 briefings, the LFD file.
mkdir -p "$work/jm" "$work/jb" "$work/jl"
for f in "$work"/m/00??.xwi; do "$xwfile" dump "$f" >"$work/jm/$(basename "$f").json"; done
for f in "$work"/b/00??.brf; do "$xwfile" dump "$f" >"$work/jb/$(basename "$f").json"; done
"$xwfile" dump "$work/big/BIG.LFD" >"$work/jl/BIG.LFD.json"

echo
echo "== xwfile against cat of the same bytes (seconds, median of 5 rounds; goal: at most 3x)"
row "figure" "xwfile" "cat" "" "x cat" ""
for set in "m:xwi:1,000 missions of 255+255" "b:brf:1,000 briefings" "big:lfd:one LFD file of 10 MB"; do
  dir=$work/${set%%:*} rest=${set#*:}
  ext=${rest%%:*} label=${rest#*:}
  read -r t_cat _ < <(measure "$dir" cat '*')
  cmds="show dump check"
  [ "$ext" != xwi ] && cmds="$cmds po" # a mission has no texts to translate
  for cmd in $cmds; do
    args=("$cmd")
    [ "$cmd" = po ] && args=(po export)
    read -r t_x _ < <(measure "$dir" "$xwfile" "${args[@]}" '*')
    row "${args[*]}, $label" "$t_x" "$t_cat" "" "$(ratio "$t_x" "$t_cat")" ""
  done
  case $ext in xwi) j=jm n=100 ;; brf) j=jb n=100 ;; *) j=jl n=1 ;; esac
  read -r t_cat _ < <(measure_each "$work/$j" "$n" cat '*.json')
  read -r t_x _ < <(measure_each "$work/$j" "$n" "$xwfile" write --no-backup '*.json' "@out.$ext")
  row "write of $n dumps (a call each), $label" "$t_x" "$t_cat" "" "$(ratio "$t_x" "$t_cat")" ""
done

echo
echo "== peak memory on the LFD file of 10 MB (MiB; goal: twice its size and 8 MB)"
goal=$(awk -v s="$(stat -c %s "$work/big/BIG.LFD")" 'BEGIN { printf "%.1f", 2 * s / 1048576 + 8 }')
row "figure" "MiB" "goal" "" "" ""
for cmd in show dump check "po export"; do
  # shellcheck disable=SC2086 # the words of the command
  read -r _ r < <(measure "$work/big" "$xwfile" $cmd BIG.LFD)
  row "$cmd" "$(mib "$r")" "$goal" "" "" ""
done
read -r _ r < <(measure_each "$work/jl" 1 "$xwfile" write --no-backup '*.json' @out.lfd)
row "write of its dump" "$(mib "$r")" "$goal" "" "" ""

echo
echo "== map of a mission against show of it (ms, median of 5; goal: at most 5x, growth n log n)"
row "records of each kind" "map" "show" "" "x show" ""
for n in 032 064 128 255; do
  read -r t_map _ < <(measure "$work/grow" "$xwfile" map "m$n.xwi" -o map.svg)
  read -r t_show _ < <(measure "$work/grow" "$xwfile" show "m$n.xwi")
  row "$((10#$n))" "$(ms "$t_map")" "$(ms "$t_show")" "" "$(ratio "$t_map" "$t_show")" ""
done

reader=$src/bench/xwfile_reader.py
echo
echo "== xwfile over many files against cat and a Python reader (seconds, median of 5)"
echo "   (goals: at most 3x cat, at least 10x faster than the Python reader)"
row "figure" "xwfile" "cat" "python" "x cat" "python/x"
for set in "p:10,000 pilot files" "m:1,000 missions of 255+255"; do
  dir=$work/${set%%:*} label=${set#*:}
  read -r t_cat _ < <(measure "$dir" cat '*')
  read -r t_py _ < <(measure "$dir" python3 "$reader" '*')
  for cmd in show dump; do
    read -r t_x _ < <(measure "$dir" "$xwfile" "$cmd" '*')
    row "$cmd, $label" "$t_x" "$t_cat" "$t_py" "$(ratio "$t_x" "$t_cat")" \
      "$(ratio "$t_py" "$t_x")"
  done
done

echo
echo "== xwfile over 1,000 small LFD files (seconds, median of 5)"
row "figure" "xwfile" "cat" "" "x cat" ""
read -r t_cat _ < <(measure "$work/l" cat '*')
for cmd in show dump; do
  read -r t_x _ < <(measure "$work/l" "$xwfile" "$cmd" '*')
  row "$cmd, 1,000 small LFD files" "$t_x" "$t_cat" "" "$(ratio "$t_x" "$t_cat")" ""
done

echo
echo "== resident memory (KiB): 10 files against 10,000 (missions: 10 against 1,000)"
echo "   (goal: the same for 10 files as for all, the names of the files aside)"
row "figure" "10 files" "all" "" "" ""
for cmd in show dump; do
  read -r _ r10 < <(measure "$work/p" "$xwfile" "$cmd" '0000?.plt')
  read -r _ rall < <(measure "$work/p" "$xwfile" "$cmd" '*')
  row "$cmd, pilot files" "$r10" "$rall" "" "" ""
  read -r _ r10 < <(measure "$work/m" "$xwfile" "$cmd" '000?.xwi')
  read -r _ rall < <(measure "$work/m" "$xwfile" "$cmd" '*')
  row "$cmd, missions" "$r10" "$rall" "" "" ""
done
