#!/usr/bin/env bash
# xwfile map as a person would see its pictures: the busiest sample mission
# and one with hostile names are drawn, each SVG must be well formed
# (xmllint), and headless Chromium must make a screenshot of each. Where
# Chromium is not installed the screenshots are skipped (status 77).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

fail() { echo "FAIL: $*"; exit 1; }
command -v xmllint >/dev/null || fail "xmllint is not installed (tools/install-deps.sh)"

cp "$SOURCE_DIR/examples/BUSY.XWI" "$WORK/busy.xwi"
cp "$SOURCE_DIR/examples/CONVOY.XWI" "$WORK/hostile.xwi"
# Names a careless writer would pass straight into the XML.
"$XWFILE" set --no-backup "$WORK/hostile.xwi" \
  'vehicles[0].name="\"<b>&amp;\x01\x1b[2J'"'"'\""' \
  'vehicles[1].name="\"]]></text>"' 'objects[0].name="\"\x7f\xff<!--"' >/dev/null ||
  fail "xwfile set could not write the hostile names"

for m in busy hostile; do
  "$XWFILE" map "$WORK/$m.xwi" -o "$WORK/$m.svg" || fail "xwfile map $m.xwi ended with $?"
  xmllint --noout "$WORK/$m.svg" || fail "$m.svg is not well formed"
done
grep -q '<b>' "$WORK/hostile.svg" && fail "a name's markup reached the SVG"
grep -q '&lt;b&gt;&amp;amp;' "$WORK/hostile.svg" || fail "the hostile name is not in the SVG, escaped"

# The map of no mission file at all is refused, and leaves nothing behind.
printf '\0\0\0' >"$WORK/tiny.xwi"
"$XWFILE" map "$WORK/tiny.xwi" -o "$WORK/tiny.svg" 2>/dev/null && fail "a format byte of 0 was drawn"
[ -e "$WORK/tiny.svg" ] && fail "a refused map left a file"

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed; the SVGs are well formed"
  exit 77
fi
for m in busy hostile; do
  height=$(grep -o 'height="[0-9]*"' "$WORK/$m.svg" | head -1 | tr -dc 0-9)
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$WORK/profile" --window-size="1400,$height" \
    --screenshot="$WORK/$m.png" "file://$WORK/$m.svg" >/dev/null 2>&1
  [ -s "$WORK/$m.png" ] || fail "no screenshot of $m.svg"
  # A PNG of the page's width: the signature, then the IHDR width.
  magic=$(od -An -tx1 -N8 "$WORK/$m.png" | tr -d ' \n')
  [ "$magic" = 89504e470d0a1a0a ] || fail "$m.png is no PNG"
  width=$(od -An -tu1 -j16 -N4 "$WORK/$m.png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  [ "$width" = 1400 ] || fail "$m.png is $width pixels wide"
  # A page of one colour would be a blank render: the compressed picture is far larger.
  [ "$(stat -c %s "$WORK/$m.png")" -gt 50000 ] || fail "$m.png looks blank"
done
echo "PASS"
