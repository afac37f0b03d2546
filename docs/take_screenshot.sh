#!/usr/bin/env bash
# Takes docs/screenshot.png from a real run on a private Xvfb under a real window manager
# (openbox): the viewer loads examples/torus.txt through its menu, dialog and file dialog,
# the picture window is clicked and turned with a few keys, and the window with its frame and
# the dialog where it opened is cut out of a screenshot. Installs what it needs when missing.
#   docs/take_screenshot.sh [path/to/veltrano]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshot
viewer=$(realpath "${1:-build/app/veltrano}")
[ -x "$viewer" ] || { echo "No viewer at $viewer: build it first (scripts/run.sh)" >&2; exit 1; }
scene=$(realpath examples/torus.txt)

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 number <"$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
timeout 20 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; do sleep 0.1; done'

window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1; }
act() {
  xdotool "$@"
  sleep 0.4
}
"$viewer" &
pids+=($!)
main=$(window '^Veltrano$')
act mousemove --window "$main" 20 10 click 1
act key Down Return
dialog=$(window "^I'll be back\.\.\.\$")
act windowfocus --sync "$dialog" key Return
files=$(window '^Open$')
act windowfocus --sync "$files" type --delay 20 "$scene"
act key Return
if xdotool search --onlyvisible --name '^Open$' >/dev/null; then act key Return; fi
sleep 1
# The keyboard stays with the dialog until the picture window is clicked.
act mousemove --window "$main" 780 500 click 1
for _ in 1 2 3 4 5; do act key Up; done
for _ in 1 2 3; do act key Left; done
sleep 0.5

# The window's frame: its client area (where X puts it, not as xdotool reports it under a
# reparenting window manager) widened by the frame the window manager put round it.
info=$(xwininfo -id "$main")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info") HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
x=$((X - left)) y=$((Y - top))
width=$((WIDTH + left + right)) height=$((HEIGHT + top + bottom))
import -window root -crop "${width}x${height}+${x}+${y}" +repage docs/screenshot.png
echo "docs/screenshot.png: ${width}x${height}"
