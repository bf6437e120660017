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

started=()  # pids, in start order
workdir=$(mktemp -d)

stop_all() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$workdir"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Polls a condition every 0.1 s for at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

fail() {
  echo "desktop-session: $*" >&2
  exit 1
}

# Xvfb picks a free display number itself and writes it to the given fd.
# -noreset: the server is not reset whenever its last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1600x1200x24 -nolisten tcp 3>"$workdir/display" \
  >"$workdir/xvfb.log" 2>&1 &
started+=($!)
wait_for 20 test -s "$workdir/display" || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
export DISPLAY=":$(head -n1 "$workdir/display")"
wait_for 10 xdpyinfo || fail "display $DISPLAY does not answer"

# A private session bus; --fork prints its address and then its pid.
mapfile -t bus < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
((${#bus[@]} == 2)) || fail "no D-Bus session bus"
started+=("${bus[1]}")
export DBUS_SESSION_BUS_ADDRESS=${bus[0]}

# The accessibility bus, and what makes GTK applications join it.
export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0 ACCESSIBILITY_ENABLED=1
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && launcher=$candidate && break
done
if [[ -n $launcher ]]; then
  "$launcher" --launch-immediately >"$workdir/atspi.log" 2>&1 &
  started+=($!)
  wait_for 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress || fail "the accessibility bus does not answer"
else
  echo "desktop-session: no at-spi-bus-launcher; accessibility is off" >&2
fi

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
started+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  fail "openbox did not take the screen: $(cat "$workdir/openbox.log")"

"$@"
status=$?
exit "$status"
