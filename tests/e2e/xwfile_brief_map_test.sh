#!/usr/bin/env bash
# xwfile map of briefings as a person would see the pages: every page of
# the sample briefings and of one with hostile texts is drawn, each SVG must
# be well formed (xmllint), and headless Chromium must make a screenshot of
# the map pages. Where Chromium is not installed the screenshots are
# skipped (status 77).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

fail() { echo "FAIL: $*"; exit 1; }
command -v xmllint >/dev/null || fail "xmllint is not installed (tools/install-deps.sh)"

for b in BUSY CONVOY MAZE PATROL; do cp "$SOURCE_DIR/examples/$b.BRF" "$WORK/"; done
cp "$SOURCE_DIR/examples/CONVOY.BRF" "$WORK/HOSTILE.BRF"
# Texts a careless writer would pass straight into the XML.
"$XWFILE" set --no-backup "$WORK/HOSTILE.BRF" \
  'strings[0].text="<b>&amp;\x01\x1b[2J]]>"' 'tags[0].text="\"<!--"' \
  'icons[0].name="<svg onload=x>"' >/dev/null || fail "xwfile set could not write the hostile texts"

for b in BUSY CONVOY MAZE PATROL HOSTILE; do
  "$XWFILE" map "$WORK/$b.BRF" -o "$WORK/pages" || fail "xwfile map $b.BRF ended with $?"
  for p in 1 2; do
    xmllint --noout "$WORK/pages/$b-page-$p.svg" || fail "$b-page-$p.svg is not well formed"
  done
done
grep -q '<b>' "$WORK/pages/HOSTILE-page-1.svg" && fail "a text's markup reached the SVG"
grep -q '&lt;b&gt;&amp;amp;' "$WORK/pages/HOSTILE-page-1.svg" || fail "the hostile title is not there, escaped"

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed; the SVGs are well formed"
  exit 77
fi
for b in CONVOY HOSTILE; do
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$WORK/profile" --window-size=640,480 \
    --screenshot="$WORK/$b.png" "file://$WORK/pages/$b-page-1.svg" >/dev/null 2>&1
  [ -s "$WORK/$b.png" ] || fail "no screenshot of $b-page-1.svg"
  magic=$(od -An -tx1 -N8 "$WORK/$b.png" | tr -d ' \n')
  [ "$magic" = 89504e470d0a1a0a ] || fail "$b.png is no PNG"
  width=$(od -An -tu1 -j16 -N4 "$WORK/$b.png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  [ "$width" = 640 ] || fail "$b.png is $width pixels wide"
  # A black page would be a blank render: the viewports, texts and icons make it larger.
  [ "$(stat -c %s "$WORK/$b.png")" -gt 4000 ] || fail "$b.png looks blank"
done
echo "PASS"
