# shellcheck shell=bash
# Sourced by desktop-session.sh and wayland-session.sh: the processes a
# session starts, stopped by pid in reverse order when it ends, the
# directories it removes then, the two buses every session has, and a locale.
# The sourcing script sets session_name first.

# Applications get a UTF-8 locale when the caller has none: in the C locale
# GTK programs refuse arguments beyond ASCII.
if [[ -z ${LC_ALL:-}${LC_CTYPE:-}${LANG:-} ]]; then export LANG=C.UTF-8; fi

started=()         # pids, in start order
remove_at_exit=()  # directories

stop_all() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  if ((${#remove_at_exit[@]})); then rm -rf "${remove_at_exit[@]}"; fi
}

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
  echo "$session_name: $*" >&2
  exit 1
}

# A private session bus; --fork prints its address and then its pid.
start_session_bus() {
  local bus
  mapfile -t bus < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
  ((${#bus[@]} == 2)) || fail "no D-Bus session bus"
  started+=("${bus[1]}")
  export DBUS_SESSION_BUS_ADDRESS=${bus[0]}
}

# The accessibility bus, its log in $1.
start_accessibility_bus() {
  local launcher
  for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $launcher ]] || continue
    "$launcher" --launch-immediately >"$1" 2>&1 &
    started+=($!)
    wait_for 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress || fail "the accessibility bus does not answer"
    return
  done
  echo "$session_name: no at-spi-bus-launcher; accessibility is off" >&2
}
