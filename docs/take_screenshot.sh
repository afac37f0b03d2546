#!/usr/bin/env bash
# Takes docs/screenshot.png from a real run: the viewer on a private Xvfb loads
# examples/torus.txt through its menu, dialog and file dialog, is turned with a few keys, and
# its window is cut out of a screenshot.
#   scripts/with-xvfb.sh docs/take_screenshot.sh [path/to/veltrano]
set -euo pipefail
cd "$(dirname "$0")/.."
viewer=${1:-build/app/veltrano}
scene=$(realpath examples/torus.txt)

"$viewer" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Veltrano$' | head -1)
xdotool mousemove --window "$main" 20 10 click 1; sleep 0.3
xdotool key Down Return; sleep 0.5
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^I'll be back\.\.\.$" | head -1)
xdotool windowfocus --sync "$dialog" key Return; sleep 0.5
files=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open$' | head -1)
xdotool windowfocus --sync "$files" type --delay 20 "$scene"
xdotool key Return; sleep 0.5
if xdotool search --onlyvisible --name '^Open$' >/dev/null; then xdotool key Return; sleep 0.5; fi
sleep 1
# The dialog opens over the picture; beside the window it shows the table next to it.
eval "$(xdotool getwindowgeometry --shell "$main")"
main_width=$WIDTH main_height=$HEIGHT main_x=$X main_y=$Y
xdotool windowmove "$dialog" $((main_x + main_width + 8)) "$main_y"; sleep 0.5
xdotool windowfocus --sync "$main"
for _ in 1 2 3 4 5; do xdotool key Up; done
for _ in 1 2 3; do xdotool key Left; done
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
width=$((X + WIDTH - main_x)) height=$(( (Y + HEIGHT > main_y + main_height ? Y + HEIGHT : main_y + main_height) - main_y ))
import -window root -crop "${width}x${height}+${main_x}+${main_y}" +repage docs/screenshot.png
echo "docs/screenshot.png: ${width}x${height}"
