#!/usr/bin/env bash
# Frames, box lines and the mouse pointer are drawn whatever the locale:
# outside UTF-8 the programs still draw the PC's line glyphs.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

for locale in "LANG=C" "LC_ALL=C" "LC_ALL=POSIX" "LANG=C LC_CTYPE=C"; do
  rm -f "$WORK"/TMP*
  start_brenok --with "env -u LC_ALL -u LANG $locale" ACE.PLT "PILOT EDITOR MAIN MENU"
  # The background's frame, the menu's frame and the mouse pointer.
  expect_screen 1 8 <<EOF
╔$(printf '═%.0s' $(seq 78))╗
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║            ╔═══════════════════════════════════════════════════╗             ║
║            ║☼            PILOT EDITOR MAIN MENU                ║             ║
EOF
  send Escape
  pass "brenok with $locale"

  rm -f "$WORK"/*.PBK
  start_talmo --with "env -u LC_ALL -u LANG $locale" ace
  top=$(screen | sed -n 1p)
  bottom=$(screen | sed -n 25p)
  [ "${top:0:7}" = "┌───── " ] || fail "$locale: talmo's frame is not drawn: $top"
  [ "${top:79:1}" = "┐" ] || fail "$locale: talmo's top-right corner is missing"
  [ "${bottom:0:1}" = "└" ] && [ "${bottom:79:1}" = "┘" ] || fail "$locale: talmo's bottom corners are missing: $bottom"
  side=$(screen | sed -n 2p)
  [ "${side:0:1}" = "│" ] && [ "${side:79:1}" = "│" ] || fail "$locale: talmo's side lines are missing"
  send Escape
  expect_status 0
  pass "talmo with $locale"
done
