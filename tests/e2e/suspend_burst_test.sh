#!/usr/bin/env bash
# A burst of suspends and continues sent from outside, in every order: when
# the last continue has come, brenok runs in the foreground with its own
# terminal modes, the whole screen drawn again, and keys work. Once under a
# job-control shell (which takes the terminal while brenok is stopped, so
# brenok may have to be brought back with fg), once under a plain sh that
# does not notice the stops.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
BRENOK="$BUILD_DIR/brenok"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

burst() {
  local how=$1 what=$2 pid modes whole st i
  rm -f "$WORK"/TMP*
  start_pane 80 25 tmux-256color "bash --norc --noprofile -i"
  send "PS1='$ '; cd '$WORK'; $how" Enter
  wait_for "M I S S I O N"
  send Space
  wait_for "PILOT EDITOR MAIN MENU"
  sleep 0.3
  modes=$(stty_g)
  whole=$(screen)
  pid=$(program_pid brenok) || fail "$what: no brenok process"
  case "$what" in
    *interleaved*)
      (for i in $(seq 100); do kill -TSTP "$pid"; done) &
      (for i in $(seq 100); do kill -CONT "$pid"; done) &
      wait
      ;;
    *)
      for i in $(seq 100); do kill -TSTP "$pid"; kill -CONT "$pid"; done
      ;;
  esac
  kill -CONT "$pid"
  sleep 0.5
  st=$(ps -o stat= -p "$pid")
  # A job-control shell that saw a stop keeps the terminal until fg.
  case "$st" in *+*) ;; *) send "fg" Enter; sleep 0.5 ;; esac
  # Given time (a loaded machine is slow to redraw), all of it must come back.
  for i in $(seq 100); do
    st=$(ps -o stat= -p "$pid")
    case "$st" in
      S+* | R+*)
        [ "$(stty_g)" = "$modes" ] && [ "$(pane_modes)" != "1 0 0 0" ] && [ "$(screen)" = "$whole" ] && break
        ;;
    esac
    sleep 0.05
  done
  case "$st" in S+* | R+*) ;; *) fail "$what: brenok is not running in the foreground ($st)" ;; esac
  [ "$(stty_g)" = "$modes" ] || fail "$what: brenok's terminal modes are not back"
  [ "$(pane_modes)" != "1 0 0 0" ] || fail "$what: brenok's screen modes are not back"
  [ "$(screen)" = "$whole" ] || fail "$what: the screen is not drawn whole again"
  send 1
  sleep 0.4
  send Enter
  wait_for "Your pilot was DEAD, now he/she is on ACTIVE DUTY again."
  pass "$what"
}

for round in 1 2 3; do
  burst "'$BRENOK' ACE.PLT" "job-control shell, one after the other ($round)"
  burst "'$BRENOK' ACE.PLT" "job-control shell, interleaved ($round)"
  burst "sh -c \"'$BRENOK' ACE.PLT\"" "plain sh, one after the other ($round)"
  burst "sh -c \"'$BRENOK' ACE.PLT\"" "plain sh, interleaved ($round)"
done
