#!/usr/bin/env bash
# xwfile as git's textconv on a real repository, in a terminal: git diff and
# git log -p show a pilot's, a mission's and a briefing's changes field by
# field, and the same files without the attribute are binary to git. The
# attributes and the textconv setting are the README's, as a user copies them.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v git >/dev/null || { echo "git is not installed"; exit 1; }

repo=$WORK/squadron
mkdir -p "$repo"
cd "$repo"
# A repository of its own: no settings of this machine's user reach it.
export HOME=$WORK GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat PAGER=cat
export GIT_AUTHOR_NAME=pilot GIT_AUTHOR_EMAIL=pilot@example.org
export GIT_COMMITTER_NAME=pilot GIT_COMMITTER_EMAIL=pilot@example.org
git init -q .
cp "$SOURCE_DIR/examples/ACE.PLT" "$SOURCE_DIR/examples/PATROL.XWI" "$SOURCE_DIR/examples/PATROL.BRF" .
cp ACE.PLT plain.bin
# The README's block after "In the repository's `.gitattributes`:", and its
# git config line: xwfile is found on PATH, as the README says it must be.
awk '/repository.s `.gitattributes`:/ { on = 1; next }
     on && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$SOURCE_DIR/README.md" >.gitattributes
grep -qx '\*.brf diff=xwfile' .gitattributes || fail "the README's .gitattributes lacks *.brf"
config=$(grep -m1 '^git config diff.xwfile.textconv' "$SOURCE_DIR/README.md")
[ -n "$config" ] || fail "the README has no textconv line"
export PATH="$(dirname "$XWFILE"):$PATH"
eval "$config"
git add . && git commit -qm "the squadron as it was"

"$XWFILE" set --no-backup ACE.PLT rank=4 'vehicle_kills[3]=12' || fail "set of the pilot"
"$XWFILE" set --no-backup PATROL.XWI 'vehicles[1].count=5' 'vehicles[1].name=Gold Two' ||
  fail "set of the mission"
"$XWFILE" set --no-backup PATROL.BRF 'pages[0].duration=200' || fail "set of the briefing"
"$XWFILE" set --no-backup --type pilot plain.bin rank=4 || fail "set of the plain file"

# git diff in a real terminal, one file a pane.
start_pane 80 25 xterm-256color "git -C '$repo' diff -U0 --no-color -- ACE.PLT"
wait_for "__EXIT="
expect_status 0
for line in "-rank = 3  (Captain)" "+rank = 4  (Commander)" "-vehicle_kills[3] = 9  (TIE FIGHTER)" \
  "+vehicle_kills[3] = 12  (TIE FIGHTER)"; do
  screen | grep -qxF -- "$line" || fail "git diff of the pilot lacks: $line"
done
screen | grep -q "Binary files" && fail "the pilot was compared as a binary file"
pass "git diff shows the pilot's fields"

start_pane 80 25 xterm-256color "git -C '$repo' diff -U0 --no-color -- PATROL.XWI"
wait_for "__EXIT="
expect_status 0
for line in '+vehicles[1].name = "Gold Two"' "+vehicles[1].count = 5"; do
  screen | grep -qxF -- "$line" || fail "git diff of the mission lacks: $line"
done
# A field that names the renamed group shows its new name too.
screen | grep -qxF -- '+vehicles[4].primary_target = 1  (flight group 2, "Gold Two")' ||
  fail "git diff of the mission lacks the reference to the renamed group"
[ "$(screen | grep '^[-+]vehicles' | grep -vc 'primary_target')" -eq 4 ] ||
  fail "other fields of the mission in the diff"
pass "git diff shows the mission's fields"

start_pane 80 25 xterm-256color "git -C '$repo' diff -U0 --no-color -- PATROL.BRF"
wait_for "__EXIT="
expect_status 0
screen | grep -qxF -- "+pages[0].duration = 200  (25 s)" || fail "git diff of the briefing lacks its page"
pass "git diff shows the briefing's fields"

# Committed, the change reads the same in the history.
git commit -qam "Captain to Commander"
start_pane 80 25 xterm-256color "git -C '$repo' log -p -1 -U0 --no-color --format=%s -- ACE.PLT"
wait_for "__EXIT="
expect_status 0
screen | grep -qxF "Captain to Commander" || fail "git log lacks the commit"
screen | grep -qxF "+rank = 4  (Commander)" || fail "git log -p lacks the field"
pass "git log -p shows the field"

# Without the attribute, the same bytes are binary to git.
start_pane 80 25 xterm-256color "git -C '$repo' show --no-color --format= HEAD -- plain.bin"
wait_for "__EXIT="
expect_status 0
screen | grep -q "Binary files a/plain.bin and b/plain.bin differ" ||
  fail "a file without the attribute was not binary"
pass "without the attribute the file is binary"
