#!/usr/bin/env bash
# Runs a command on a fresh headless Wayland desktop: sway (wlroots) with no
# screen and no input devices, Xwayland when installed, a D-Bus session bus
# and the accessibility bus.
# sway refuses to run as root, so as root the session and the command run as
# the unprivileged user mh-wayland (created when missing); the command must
# then be readable by that user, and terminals it starts run /bin/sh, since
# that user has no login shell. Only the processes started here are stopped
# afterwards; the command's exit status is returned.
#   scripts/wayland-session.sh COMMAND [ARGS...]
set -uo pipefail
if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

session_name=wayland-session
source "$(dirname "$(realpath "$0")")/session-common.sh"

if [[ $(id -u) -eq 0 ]]; then
  user=mh-wayland
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    fail "cannot create the user $user"
  home=$(mktemp -d /tmp/mh-wayland-home.XXXXXX)
  chown "$user:" "$home"
  exec setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/sh MH_WAYLAND_HOME_TO_REMOVE="$home" \
    "$(realpath "$0")" "$@"
fi

runtime=$(mktemp -d /tmp/mh-wayland-run.XXXXXX)
chmod 700 "$runtime"
remove_at_exit+=("$runtime" ${MH_WAYLAND_HOME_TO_REMOVE:+"$MH_WAYLAND_HOME_TO_REMOVE"})
trap stop_all EXIT
trap 'exit 130' INT TERM

export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

start_session_bus

export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0 ACCESSIBILITY_ENABLED=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_accessibility_bus "$runtime/atspi.log"

cat >"$runtime/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1600x1200
xwayland enable
focus_on_window_activation focus
EOF
WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$runtime/sway.conf" >"$runtime/sway.log" 2>&1 &
started+=($!)
wait_for 20 sh -c 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock && ls "$XDG_RUNTIME_DIR"/wayland-[0-9]' ||
  fail "sway did not start: $(tail -n 5 "$runtime/sway.log")"
SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock | head -n1)
WAYLAND_DISPLAY=$(basename "$(ls "$runtime"/wayland-[0-9] | head -n1)")
export SWAYSOCK WAYLAND_DISPLAY
# X11 applications go to sway's Xwayland (started on their first connection),
# whose display only sway's own children are told.
if command -v Xwayland >/dev/null; then
  swaymsg exec "echo \$DISPLAY >'$runtime/display'" >/dev/null
  wait_for 5 test -s "$runtime/display" && DISPLAY=$(cat "$runtime/display") && export DISPLAY
fi
# Applications choose their Wayland side, not an X server they would not find.
export GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland MOZ_ENABLE_WAYLAND=1

"$@"
status=$?
exit "$status"
