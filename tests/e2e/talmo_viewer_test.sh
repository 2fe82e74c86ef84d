#!/usr/bin/env bash
# talmo in a real terminal: the frame, one edit and save, the mission lists,
# a small terminal refused and accepted with /ASSUME, the modes given back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

for TERMNAME in tmux-256color xterm-256color; do
  mkdir -p "$WORK/pilots"
  cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/pilots/ace.plt"
  rm -f "$WORK"/pilots/*.PBK
  # The pane records its terminal modes before and after the run.
  start_pane 80 25 "$TERMNAME" "stty -a >modes.before; '$TALMO' pilots/ace; s=\$?; stty -a >modes.after; (exit \$s)"
  wait_for "TALMO Ver 1.0"
  s=$(screen)
  [ "$(echo "$s" | sed -n 1p)" = "┌───── TALMO Ver 1.0  ──────────────────────────────────── Career Records ─────┐" ] ||
    fail "top border"
  echo "$s" | sed -n 25p | grep -q "^└──────── PILOTS/ACE.PLT ─*┘$" || fail "bottom border"
  echo "$s" | sed -n 2p | grep -q "^│ *│$" || fail "side borders"
  echo "$s" | grep -q "Pilot         ACE        Rank          Captain    TOD Points    123456" ||
    fail "summary row 1"
  # The field under the cursor is green on blue, the others yellow.
  screen_colours | sed -n 3p | grep -q "Captain" || fail "no colours"

  # Down and "+" twice: 2000 more experience points; Esc saves.
  send Down + +
  wait_for "Exp Points    42000"
  send Escape
  expect_status 0
  [ -f "$WORK/pilots/ACE.PBK" ] || fail "no backup beside the pilot file"
  cmp -s "$WORK/pilots/ACE.PBK" "$SOURCE_DIR/examples/ACE.PLT" || fail "backup is not the file as read"
  got=$(hex "$WORK/pilots/ace.plt")
  want=$(hex "$SOURCE_DIR/examples/ACE.PLT")
  [ "${got:16:4}" = "10a4" ] || fail "experience not saved: ${got:16:4}"
  [ "${got:0:16}${got:20}" = "${want:0:16}${want:20}" ] || fail "other bytes changed"
  # The last screen stays, the terminal's modes come back.
  screen | grep -q "Exp Points    42000" || fail "last screen not left visible"
  # The cursor is left below the page, which stays whole: the shell's next
  # line goes under it and not over its top border.
  screen | grep -q "PILOTS/ACE.PLT ─*┘$" || fail "bottom border not left visible"
  screen | sed -n 1p | grep -q "__EXIT" && fail "cursor left at the top of the page"
  cmp -s "$WORK/modes.before" "$WORK/modes.after" || fail "terminal modes differ after the run"
  pass "$TERMNAME: frame, edit, save"
done

prompt_on_row() { [ "$(screen | sed -n "$1p")" = '$' ]; }

# From an interactive shell the cursor is left where the next line starts,
# below the page: the shell's prompt never lands on the frame. On 25 rows the
# page scrolls up one row (as the PC's did); on a taller terminal it stays.
for ROWS in 25 31; do
  cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
  # A fresh shell's prompt is on the first row, as after a clear.
  start_shell "$ROWS"
  send "'$TALMO' ace" Enter
  wait_for "TALMO Ver 1.0"
  send Down + Escape
  if [ "$ROWS" = 25 ]; then bottom=24; else bottom=25; fi
  eventually 10 prompt_on_row $((bottom + 1))
  s=$(screen)
  [ "$(echo "$s" | sed -n "$((bottom + 1))p")" = '$' ] || fail "$ROWS rows: the prompt is not on the row below the page"
  echo "$s" | sed -n "${bottom}p" | grep -q "^└──────── ACE.PLT ─*┘$" || fail "$ROWS rows: the bottom border is not whole"
  echo "$s" | sed -n "$((bottom - 21))p" | grep -q "Exp Points    41000" || fail "$ROWS rows: the page moved"
  pass "$ROWS rows: the prompt below the page"
done

# The lists: "<" the historical missions, "=" hands over to the tour list,
# "+" marks a mission; Esc, Esc saves.
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"
rm -f "$WORK/ACE.PBK"
start_talmo ace
send '<'
wait_for "X-Wing                Historical Missions"
wait_for "Rescue at Mon Calamari            1040           Not Completed"
send Down Down Down Down +
wait_for "Rescue at Mon Calamari            1040           Completed    "
send PageDown
wait_for "Y-Wing                Historical Missions"
send '='
wait_for "TOD 1: A New Ally            Tour of Duty Missions"
send PageDown
wait_for "TOD 2: The Great Search"
wait_for "Capture Stolen Freighter          3225           Completed           Hist"
wait_for "Protect Captured Sattelites       0              Not Completed       No Hist"
send Escape
wait_for "Next TOD"
send Escape
expect_status 0
got=$(hex "$WORK/ACE.PLT")
[ "${got:1096:2}" = "01" ] || fail "historical mark not saved: ${got:1096:2}"
pass "mission lists"

# Nothing edited: nothing written.
rm -f "$WORK/ACE.PBK"
start_talmo ace
send Down + F10
expect_status 0
[ -f "$WORK/ACE.PBK" ] && fail "F10 wrote a backup"
pass "F10 discards"

# A 70x20 terminal is refused, and accepted with /ASSUME.
start_program talmo --size 70x20 ace
wait_for "FATAL ERROR:  Incompatible video display system"
expect_status 3
pass "70x20 refused"
start_talmo --size 70x20 /ASSUME ace
wait_for "Exp Points    40000"
send Escape
expect_status 0
pass "70x20 with /ASSUME"

# Option and name errors on standard output.
start_program talmo /x ace
wait_for "FATAL ERROR:  Invalid input supplied:  /X"
expect_status 3
start_program talmo 'no such;$x'
wait_for "Only Imperial spies give a non-existant name"
expect_status 1
start_program talmo
wait_for "Only Imperial spies fail to give their names"
expect_status 1
pass "messages"

# A path from the root is a name, not an option; options beside it still
# count. Its directories hold no dot, so ".PLT" is added.
ABS=$(mktemp -d "${TMPDIR:-/tmp}/xwabsXXXXXX")
trap 'rm -rf "$ABS"; e2e_cleanup' EXIT
case "$ABS" in
  *.*) echo "SKIP: the temporary directory $ABS holds a dot" ;;
  *)
    mkdir -p "$ABS/Xwing"
    cp "$SOURCE_DIR/examples/ACE.PLT" "$ABS/Xwing/ace.plt"
    start_talmo "$ABS/Xwing/ace" /a
    wait_for "Pilot         ACE "
    screen | sed -n 25p | grep -q "XWING/ACE.PLT ─*┘$" || fail "bottom border of a path from the root"
    send +
    wait_for "Commander"
    send Escape
    expect_status 0
    cmp -s "$ABS/Xwing/ACE.PBK" "$SOURCE_DIR/examples/ACE.PLT" || fail "no backup beside a path from the root"
    cmp -s "$ABS/Xwing/ace.plt" "$SOURCE_DIR/examples/ACE.PLT" && fail "the edit was not saved"
    pass "a path from the root"
    ;;
esac
