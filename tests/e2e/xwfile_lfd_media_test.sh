#!/usr/bin/env bash
# xwfile lfd export and import with the tools people have: sox makes the
# sounds (Creative Voice files), an LFD file is put together around them, it
# goes out to PNG and WAV files and back byte for byte; ImageMagick then
# changes a pixel and sox a sound, the folder goes back in and out again:
# the pixels and samples are the edited ones, every other file as it was.
# A FONT's strip is edited by ImageMagick and goes back in, a stray colour
# refused. Headless Chromium opens index.html: every picture and every
# sound loads.
# Without sox, ImageMagick or python3 the test is skipped (status 77); so is
# the look in the browser without Chromium.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

fail() { echo "FAIL: $*"; exit 1; }
for tool in sox convert python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/install-deps.sh --all)"; exit 77; }
done
cd "$WORK" || exit 1

sox -n -r 11111 -b 8 -c 1 tone.voc synth 0.4 sine 440 || fail "sox made no tone"
sox -n -r 22050 -b 8 -c 1 chirp.voc synth 0.2 sine 300-900 || fail "sox made no chirp"

# The file: an RMAP, a PLTT, a DELT of coded rows, an ANIM of two frames,
# the two sounds, a CRFT of unknown bytes, and a DELT whose name no file
# name holds as it is.
python3 - <<'EOF' || fail "python3 could not make the LFD file"
import struct
def delt(left, top, rows, w, h):
    b = struct.pack('<4h', left, top, left + w - 1, top + h - 1)
    for (x, y, px) in rows:
        b += struct.pack('<3h', len(px) << 1 | 1, x, y)
        i = 0
        while i < len(px):
            n = 1
            while i + n < len(px) and px[i + n] == px[i] and n < 127: n += 1
            if n >= 3:
                b += bytes([n << 1 | 1, px[i]]); i += n
            else:
                j = i
                while j < len(px) and j - i < 127 and not (j + 2 < len(px) and px[j] == px[j+1] == px[j+2]): j += 1
                b += bytes([(j - i) << 1]) + bytes(px[i:j]); i = j
    return b + b'\0\0'
picture = delt(5, 5, [(5 + (y % 3), 5 + y, [16 + (x + y) % 4 for x in range(20)] + [17] * 9) for y in range(12)], 32, 12)
frames = [delt(0, 0, [(0, y, [18 + k] * 6) for y in range(4)], 6, 4) for k in range(2)]
anim = struct.pack('<h', 2) + b''.join(struct.pack('<i', len(f)) + f for f in frames)
pltt = bytes([16, 19]) + bytes([200, 30, 30, 30, 200, 30, 30, 30, 200, 240, 240, 0]) + b'\0'
parts = [(b'PLTT', b'brief', pltt), (b'DELT', b'room', picture), (b'ANIM', b'doors', anim),
         (b'VOIC', b'tone', open('tone.voc', 'rb').read()), (b'VOIC', b'chirp', open('chirp.voc', 'rb').read()),
         (b'CRFT', b'xwing', bytes(range(40))), (b'DELT', b'r%m 1', frames[0])]
def head(t, n, d): return t + n.ljust(8, b'\0') + struct.pack('<i', len(d))
rmap = b''.join(head(t, n, d) for t, n, d in parts)
out = head(b'RMAP', b'resource', rmap) + rmap + b''.join(head(t, n, d) + d for t, n, d in parts)
open('MEDIA.LFD', 'wb').write(out)
EOF

"$XWFILE" lfd export MEDIA.LFD out >/dev/null || fail "export ended with $?"
for f in PLTT_brief.png PLTT_brief.gpl DELT_room.png ANIM_doors.frame000.png ANIM_doors.frame001.png \
         VOIC_tone.wav VOIC_chirp.wav CRFT_xwing.bin resources.json index.html; do
  [ -s "out/$f" ] || fail "the export wrote no $f"
done
[ "$(sox --i -r out/VOIC_tone.wav)" = 11111 ] || fail "the tone is not at 11111 Hz"
[ "$(sox --i -c out/VOIC_chirp.wav)" = 1 ] || fail "the chirp is not of one channel"
[ "$(sox --i -b out/VOIC_chirp.wav)" = 8 ] || fail "the chirp is not of 8 bits"
[ "$(identify -format '%wx%h' out/DELT_room.png)" = 32x12 ] || fail "the picture is not 32x12"
"$XWFILE" lfd import out SAME.LFD >/dev/null || fail "import ended with $?"
cmp MEDIA.LFD SAME.LFD || fail "an untouched export did not give the file back"

# Pixel 10,3 in the PLTT's colour 18 (30,30,200), the tone half as loud.
cp -r out edited
convert edited/DELT_room.png -fill 'rgb(30,30,200)' -draw 'point 10,3' edited/DELT_room.png ||
  fail "ImageMagick could not edit the picture"
sox out/VOIC_tone.wav -b 8 -e unsigned-integer edited/VOIC_tone.wav vol 0.5 || fail "sox could not edit the tone"
"$XWFILE" lfd import edited EDITED.LFD >/dev/null || fail "import of the edited files ended with $?"
"$XWFILE" lfd export EDITED.LFD again >/dev/null || fail "export of the edited file ended with $?"
convert edited/DELT_room.png rgba:edited.rgba && convert again/DELT_room.png rgba:again.rgba ||
  fail "ImageMagick could not read the pictures"
cmp edited.rgba again.rgba || fail "the picture's pixels are not the edited ones"
convert out/DELT_room.png rgba:before.rgba
cmp before.rgba again.rgba >/dev/null && fail "the edit of the picture was lost"
sox edited/VOIC_tone.wav -t raw edited.raw && sox again/VOIC_tone.wav -t raw again.raw
cmp edited.raw again.raw || fail "the tone's samples are not the edited ones"
for f in PLTT_brief.png PLTT_brief.gpl ANIM_doors.frame000.png ANIM_doors.frame001.png VOIC_chirp.wav CRFT_xwing.bin; do
  cmp "out/$f" "again/$f" || fail "$f changed, though it was not edited"
done
python3 - <<'EOF' || fail "the other resources are not as they were"
import struct
def res(name):
    b = open(name, 'rb').read(); out = []; at = 0
    while at + 16 <= len(b):
        n = struct.unpack('<i', b[at + 12:at + 16])[0]
        out.append((b[at:at + 12], b[at + 16:at + 16 + n])); at += 16 + n
    return out
a, b = res('MEDIA.LFD'), res('EDITED.LFD')
assert len(a) == len(b)
for i in (1, 3, 5, 6, 7):
    assert a[i] == b[i], i
assert a[2] != b[2] and a[4] != b[4]
EOF

# A colour outside the palette is refused, naming the pixel; nothing is written.
cp -r out bad
convert bad/DELT_room.png -fill 'rgb(1,2,3)' -draw 'point 4,2' bad/DELT_room.png
cp MEDIA.LFD KEEP.LFD
"$XWFILE" lfd import bad KEEP.LFD 2>err.txt && fail "a colour outside the palette was taken"
grep -q 'DELT_room.png: pixel 4,2 is #010203, a colour outside its palette' err.txt ||
  fail "the refusal does not name the pixel: $(cat err.txt)"
cmp MEDIA.LFD KEEP.LFD || fail "a refused import changed the file"
[ -e KEEP.LFD~ ] && fail "a refused import made a backup"

# A FONT's strip: ImageMagick draws a pixel of 'A' black; a red one is refused.
python3 - <<'EOF' || fail "python3 could not make the font file"
import struct
def head(t, n, d): return t + n.ljust(8, b'\0') + struct.pack('<i', len(d))
font = struct.pack('<6H', 65, 66, 8, 2, 5, 0) + bytes([3, 1]) + bytes([0xA0, 0x41, 0x80, 0])
rmap = head(b'FONT', b'small', font)
out = head(b'RMAP', b'resource', rmap) + rmap + rmap + font
open('FONT.LFD', 'wb').write(out)
EOF
"$XWFILE" lfd export FONT.LFD fonts >/dev/null || fail "export of the font ended with $?"
[ "$(identify -format '%wx%h' fonts/FONT_small.png)" = 4x2 ] || fail "the strip is not 4x2"
"$XWFILE" lfd import fonts FONT2.LFD >/dev/null && cmp FONT.LFD FONT2.LFD ||
  fail "an untouched font did not come back"
convert fonts/FONT_small.png -fill black -draw 'point 1,0' fonts/FONT_small.png ||
  fail "ImageMagick could not edit the strip"
"$XWFILE" lfd import fonts FONT3.LFD >/dev/null || fail "import of the edited strip ended with $?"
python3 -c "
d = open('FONT3.LFD', 'rb').read()[-6:]
assert d == bytes([3, 1, 0xE0, 0x41, 0x80, 0]), d.hex()
" || fail "the edited glyph is not the one drawn"
convert fonts/FONT_small.png -fill 'rgb(255,0,0)' -draw 'point 3,1' fonts/FONT_small.png
"$XWFILE" lfd import fonts FONT3.LFD 2>err.txt && fail "a red pixel in a glyph was taken"
grep -q "FONT_small.png: pixel 3,1 (character 66 'B', column 0) is #ff0000" err.txt ||
  fail "the refusal does not name the pixel: $(cat err.txt)"

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed; the round trips passed"
  exit 77
fi
# The index with a look of its own: once everything had its chance to load,
# the title says how many pictures and sounds did.
sed 's#</body>#<script>function look(){var i=document.images,a=document.querySelectorAll("audio"),n=0,m=0;for(var k=0;k<i.length;k++)if(i[k].complete\&\&i[k].naturalWidth>0)n++;for(var k=0;k<a.length;k++)if(a[k].readyState>=1)m++;document.title="loaded "+n+"/"+i.length+" pictures "+m+"/"+a.length+" sounds";}setTimeout(look,3000);</script></body>#' \
  out/index.html >out/look.html
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$WORK/profile" \
  --autoplay-policy=no-user-gesture-required --virtual-time-budget=10000 --dump-dom \
  "file://$WORK/out/look.html" >dom.html 2>/dev/null
title=$(grep -o '<title>[^<]*</title>' dom.html)
[ "$title" = "<title>loaded 5/5 pictures 2/2 sounds</title>" ] || fail "index.html in Chromium: $title"
echo "PASS"
