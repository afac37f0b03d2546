#!/usr/bin/env bash
# Runs a command on a private Xvfb server (1280 x 1024, 24 bits) with Qt's xcb platform,
# then stops the server. Exit code: the command's.
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
# Xvfb picks a free display itself and writes its number to the pipe.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
read -r number <"$fifo_dir/display"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
"$@"
