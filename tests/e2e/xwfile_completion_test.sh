#!/usr/bin/env bash
# xwfile's bash completion in an interactive bash: commands, options, the
# field names of the file set and get are given, and the values of --type.
# The zsh completion is read by zsh where it is installed.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

script="$BUILD_DIR/completions/xwfile"
[ -f "$script" ] || fail "the bash completion was not made: $script"
cp "$SOURCE_DIR/examples/ACE.PLT" "$SOURCE_DIR/examples/BUSY.XWI" "$SOURCE_DIR/examples/BUSY.BRF" \
  "$SOURCE_DIR/examples/MISSIONS.LFD" "$WORK/"
cp "$SOURCE_DIR/examples/BUSY.BRF" "$WORK/BRIEF.DAT"

start_shell
send "PATH='$BUILD_DIR':\$PATH; source '$script'; clear" Enter
eventually 10 at_prompt || fail "the completion could not be read"

# complete TYPED SHOWN: Tab after TYPED makes the command line SHOWN (the
# pane shows no blanks at the end of a line: a space after a word is not seen).
last_line() { screen | sed '/^$/d' | tail -n 1; }
line_is() { [ "$(last_line)" = "$1" ]; }
complete_line() {
  send -l "$1"
  send Tab
  eventually 5 line_is "\$ ${2% }" || fail "Tab after '$1' did not give '$2': $(last_line)"
  send C-u
  eventually 5 at_prompt || fail "the line was not cleared"
}
complete_line "xwfile sh" "xwfile show "
complete_line "xwfile set ACE.PLT ran" "xwfile set ACE.PLT rank="
complete_line "xwfile set --quiet ACE.PLT tod_status_m" "xwfile set --quiet ACE.PLT tod_status_mark="
complete_line "xwfile get BUSY.XWI vehicles[1].na" "xwfile get BUSY.XWI vehicles[1].name "
complete_line "xwfile get BUSY.XWI header.time_l" "xwfile get BUSY.XWI header.time_limit "
# A briefing's and an LFD file's names, records within records.
complete_line "xwfile get BUSY.BRF pages[0].dur" "xwfile get BUSY.BRF pages[0].duration "
complete_line "xwfile get BUSY.BRF layouts[1].viewports[2].vis" \
  "xwfile get BUSY.BRF layouts[1].viewports[2].visible "
complete_line "xwfile set MISSIONS.LFD resources[1].strings[0].subs" \
  "xwfile set MISSIONS.LFD resources[1].strings[0].substrings["
complete_line "xwfile get --type briefing BRIEF.DAT icon_ex" \
  "xwfile get --type briefing BRIEF.DAT icon_extras["
# A pilot's field is no briefing's.
complete_line "xwfile get BUSY.BRF ran" "xwfile get BUSY.BRF ran"
complete_line "xwfile show --type mi" "xwfile show --type mission "
complete_line "xwfile dump --comp" "xwfile dump --compact "
complete_line "xwfile map BUSY.X" "xwfile map BUSY.XWI "
complete_line "xwfile tour a" "xwfile tour add "
complete_line "xwfile tour add --ti" "xwfile tour add --title "
complete_line "xwfile po ex" "xwfile po export "
pass "bash completes commands, options, fields and kinds"

# What was completed runs.
send "xwfile set ACE.PLT rank=4 && xwfile get ACE.PLT rank" Enter
wait_for "rank: 3 (Captain) -> 4 (Commander)"
wait_for "4"
pass "the completed command line runs"

if command -v zsh >/dev/null; then
  zsh -n "$BUILD_DIR/completions/_xwfile" || fail "zsh cannot read _xwfile"
  # Loaded into zsh's completion system, the function is found for xwfile.
  out=$(HOME=$WORK ZDOTDIR=$WORK zsh -f -c "fpath=('$BUILD_DIR/completions' \$fpath); autoload -Uz compinit; compinit -u -d '$WORK/zcompdump'; print \${_comps[xwfile]}")
  [ "$out" = "_xwfile" ] || fail "zsh does not take _xwfile for xwfile: $out"
  pass "zsh reads its completion"
  # And completes in an interactive zsh, quoting the brackets that zsh would
  # take for a pattern.
  start_pane 80 25 tmux-256color "HOME='$WORK' ZDOTDIR='$WORK' zsh -f"
  send "PS1='\$ '; PATH='$BUILD_DIR':\$PATH; fpath=('$BUILD_DIR/completions' \$fpath)" Enter
  send "autoload -Uz compinit; compinit -u -d '$WORK/zcompdump'; clear" Enter
  eventually 10 at_prompt || fail "zsh shows no prompt"
  complete_line "xwfile set ACE.PLT ran" "xwfile set ACE.PLT rank="
  complete_line "xwfile get BUSY.XWI vehicles[1].na" 'xwfile get BUSY.XWI vehicles\[1\].name '
  complete_line "xwfile get BUSY.BRF layouts[1].viewports[2].vis" \
    'xwfile get BUSY.BRF layouts\[1\].viewports\[2\].visible '
  complete_line "xwfile get --type briefing BRIEF.DAT icon_ex" \
    'xwfile get --type briefing BRIEF.DAT icon_extras\['
  pass "zsh completes fields"
else
  echo "zsh is not installed: its completion was not read"
fi
echo "PASS"
