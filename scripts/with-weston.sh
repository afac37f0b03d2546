#!/usr/bin/env bash
# Runs a command on a private weston compositor (Debian's, its X11 backend: a 1024 x 768 window
# on the X server that DISPLAY names, so that xdotool's keys and clicks there reach weston's
# clients) with Qt's Wayland platform, then stops the compositor. weston runs with --debug,
# which lets weston-screenshooter take screenshots and weston-debug read its scene graph, and
# with --idle-time=0, without which it locks its screen after five idle minutes.
# Run it on an X server, e.g. scripts/with-xvfb.sh scripts/with-weston.sh COMMAND. Exit code:
# the command's, or 77 when weston is not installed.
set -euo pipefail
command -v weston >/dev/null || { echo "weston is not installed" >&2; exit 77; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=veltrano-test
weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 \
  --debug --idle-time=0 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
trap 'kill $weston_pid 2>/dev/null || true; wait $weston_pid 2>/dev/null || true; rm -rf "$runtime"' EXIT
# Ready when its socket is there and its shell has drawn the desktop.
for _ in $(seq 100); do
  if [ -S "$runtime/$WAYLAND_DISPLAY" ] && weston-debug -l >/dev/null 2>&1; then break; fi
  kill -0 $weston_pid 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
  sleep 0.1
done
export QT_QPA_PLATFORM=wayland
"$@"
