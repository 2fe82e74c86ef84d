#!/usr/bin/env bash
# The xwfile rows of bench/run.sh: show and dump over 10,000 pilot files and
# over 1,000 missions of 255 + 255 records, each in one call, timed against
# cat of the same files and against bench/xwfile_reader.py (a plain reader of
# the same fields with struct); and the resident memory for 10 files against
# 10,000. Figures to read, not a test.
#
#   bench/xwfile_rows.sh BUILD-DIRECTORY
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
xwfile=$(cd "$1" && pwd)/xwfile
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

# measure DIR COMMAND...: the median wall time of 3 runs in DIR (seconds) and
# the largest resident size of the command (KiB, GNU time), output to /dev/null.
# A word with * or ? is expanded in DIR, sorted.
measure() {
  local dir=$1
  shift
  (cd "$dir" && python3 - "$@" <<'PY'
import glob, os, subprocess, sys, tempfile, time
args = []
for a in sys.argv[1:]:
    args += sorted(glob.glob(a)) if "*" in a or "?" in a else [a]
times, rss = [], 0
for _ in range(3):
    with tempfile.NamedTemporaryFile("r") as report:
        t = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + args,
                       stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - t)
        rss = max(rss, int(report.read().split()[-1]))
print("%.3f %d" % (sorted(times)[1], rss))
PY
  )
}

row() { printf '%-44s %10s %10s %10s %8s %8s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

reader=$src/bench/xwfile_reader.py
echo
echo "== xwfile over many files (one call each; seconds, median of 3)"
row "figure" "xwfile" "cat" "python" "x cat" "python/x"
for set in "p:10,000 pilot files" "m:1,000 missions of 255+255"; do
  dir=$work/${set%%:*} label=${set#*:}
  read -r t_cat _ < <(measure "$dir" cat '*')
  read -r t_py _ < <(measure "$dir" python3 "$reader" '*')
  for cmd in show dump; do
    read -r t_x _ < <(measure "$dir" "$xwfile" "$cmd" '*')
    row "xwfile $cmd, $label" "$t_x" "$t_cat" "$t_py" "$(ratio "$t_x" "$t_cat")" \
      "$(ratio "$t_py" "$t_x")"
  done
done
echo "goals: at most 3x cat, at least 10x faster than the python reader"
echo
echo "== xwfile over LFD files (one call each; seconds, median of 3)"
row "figure" "xwfile" "cat" "" "x cat" ""
for set in "big:one LFD of 10 MB" "l:1,000 small LFD files"; do
  dir=$work/${set%%:*} label=${set#*:}
  read -r t_cat _ < <(measure "$dir" cat '*')
  for cmd in show dump; do
    read -r t_x _ < <(measure "$dir" "$xwfile" "$cmd" '*')
    row "xwfile $cmd, $label" "$t_x" "$t_cat" "" "$(ratio "$t_x" "$t_cat")" ""
  done
done
echo
echo "== xwfile over 1,000 briefings (one call each; seconds, median of 3)"
row "figure" "xwfile" "cat" "python" "x cat" "python/x"
read -r t_cat _ < <(measure "$work/b" cat '*')
read -r t_py _ < <(measure "$work/b" python3 "$reader" '*')
for cmd in show dump check; do
  read -r t_x _ < <(measure "$work/b" "$xwfile" "$cmd" '*')
  row "xwfile $cmd, briefings" "$t_x" "$t_cat" "$t_py" "$(ratio "$t_x" "$t_cat")" \
    "$(ratio "$t_py" "$t_x")"
done
echo
echo "== xwfile resident memory (KiB): 10 files against 10,000 (missions: 10 against 1,000)"
row "figure" "10 files" "all" "" "" ""
for cmd in show dump; do
  read -r _ r10 < <(measure "$work/p" "$xwfile" "$cmd" '0000?.plt')
  read -r _ rall < <(measure "$work/p" "$xwfile" "$cmd" '*')
  row "xwfile $cmd, pilot files" "$r10" "$rall" "" "" ""
  read -r _ r10 < <(measure "$work/m" "$xwfile" "$cmd" '000?.xwi')
  read -r _ rall < <(measure "$work/m" "$xwfile" "$cmd" '*')
  row "xwfile $cmd, missions" "$r10" "$rall" "" "" ""
done
echo "goal: the same for 10 files as for all (the names of the files aside)"
