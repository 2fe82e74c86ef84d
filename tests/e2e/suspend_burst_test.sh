#!/usr/bin/env bash
# A burst of suspends and continues sent from outside, in every order: when
# the last continue has come, brenok runs in the foreground with its own
# terminal modes, the whole screen drawn again, and keys work. Once under a
# job-control shell (which takes the terminal while brenok is stopped, so
# brenok may have to be brought back with fg), once under a plain sh that
# does not notice the stops.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cp "$SOURCE_DIR/examples/ACE.PLT" "$WORK/ACE.PLT"

burst() {
  local how=$1 what=$2 pid shell modes whole st i fg_sent=
  rm -f "$WORK"/TMP*
  start_shell
  shell=$(pgrep -x bash -P "$(pane_pid)") || fail "$what: no shell"
  send "$how" Enter
  wait_for "M I S S I O N"
  send Space
  wait_for "PILOT EDITOR MAIN MENU"
  wait_settled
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
  # Given time (a loaded machine is slow to redraw), all of it must come back.
  eventually 10 back_in_front || true
  st=$(ps -o stat= -p "$pid")
  case "$st" in S+* | R+*) ;; *) fail "$what: brenok is not running in the foreground ($st)" ;; esac
  [ "$(stty_g)" = "$modes" ] || fail "$what: brenok's terminal modes are not back"
  [ "$(pane_modes)" != "1 0 0 0" ] || fail "$what: brenok's screen modes are not back"
  [ "$(screen)" = "$whole" ] || fail "$what: the screen is not drawn whole again"
  choose 1
  wait_for "Your pilot was DEAD, now he/she is on ACTIVE DUTY again."
  pass "$what"
}

# back_in_front: whether brenok ($pid) runs in the foreground with its modes
# and its whole screen while the shell ($shell) still waits for it. A
# job-control shell that saw a stop takes the terminal back and keeps it
# until fg: it is given fg then, once.
back_in_front() {
  case "$(ps -o stat= -p "$pid")" in
    S+* | R+*)
      # A shell asleep in its wait has no stop left to act on.
      case "$(ps -o stat=,wchan= -p "$shell" | tr -s ' ')" in S*" do_wait") ;; *) return 1 ;; esac
      [ "$(stty_g)" = "$modes" ] && [ "$(pane_modes)" != "1 0 0 0" ] && [ "$(screen)" = "$whole" ]
      ;;
    *)
      case "$(ps -o stat= -p "$shell")" in
        *+*) [ -n "$fg_sent" ] || { send "fg" Enter; fg_sent=1; } ;;
      esac
      return 1
      ;;
  esac
}

for round in 1 2 3; do
  burst "'$BRENOK' ACE.PLT" "job-control shell, one after the other ($round)"
  burst "'$BRENOK' ACE.PLT" "job-control shell, interleaved ($round)"
  burst "sh -c \"'$BRENOK' ACE.PLT\"" "plain sh, one after the other ($round)"
  burst "sh -c \"'$BRENOK' ACE.PLT\"" "plain sh, interleaved ($round)"
done
