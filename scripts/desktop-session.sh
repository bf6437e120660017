#!/usr/bin/env bash
# Runs a command on a fresh headless desktop: Xvfb on a free display, a D-Bus
# session bus, the accessibility bus and the openbox window manager. Only the
# processes started here are stopped afterwards, by pid; the command's exit
# status is returned.
#   scripts/desktop-session.sh COMMAND [ARGS...]
# For example: scripts/desktop-session.sh build/mac-helper
set -uo pipefail
if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

session_name=desktop-session
source "$(dirname "$(realpath "$0")")/session-common.sh"
workdir=$(mktemp -d)
remove_at_exit+=("$workdir")
trap stop_all EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number itself and writes it to the given fd.
# -noreset: the server is not reset whenever its last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1600x1200x24 -nolisten tcp 3>"$workdir/display" \
  >"$workdir/xvfb.log" 2>&1 &
started+=($!)
wait_for 20 test -s "$workdir/display" || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
export DISPLAY=":$(head -n1 "$workdir/display")"
wait_for 10 xdpyinfo || fail "display $DISPLAY does not answer"

start_session_bus

# What makes GTK applications join the accessibility bus.
export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0 ACCESSIBILITY_ENABLED=1
start_accessibility_bus "$workdir/atspi.log"

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
started+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  fail "openbox did not take the screen: $(cat "$workdir/openbox.log")"

"$@"
status=$?
exit "$status"
