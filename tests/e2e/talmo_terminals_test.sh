#!/usr/bin/env bash
# talmo on a terminal without colours: refused without ASSUME, drawn in light
# and dark with it. brenok, which needs colours, refuses it either way.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

start_pane 80 25 vt100 "'$BUILD_DIR/talmo' ace"
wait_for "FATAL ERROR:  Incompatible video display system"
expect_status 3
pass "vt100 refused without /ASSUME"

start_pane 80 25 vt100 "'$BUILD_DIR/talmo' /assume ace"
wait_for "TALMO Ver 1.0"
wait_for "Pilot         ACE"
send +
sleep 0.3
send Escape
expect_status 0
[ -f "$WORK/ACE.PBK" ] || fail "no backup written"
cmp -s "$WORK/ACE.PBK" "$SOURCE_DIR/examples/ACE.PLT" || fail "the backup is not the file as read"
pass "vt100 with /ASSUME: drawn, edited and saved"

start_pane 80 25 vt100 "'$BUILD_DIR/brenok' ACE.PLT"
wait_for "This routine needs an 80x25 color text screen."
wait_for "brenok: the terminal has no colours"
expect_status 1
pass "brenok refuses vt100"
