#!/usr/bin/env bash
# gui_load.sh BUILD_DIR [TRIANGLES...]: loads of veltrano.exe under Wine through its real GUI,
# on a private Xvfb, driven with xdotool as a user drives it (10^5 and 10^6 triangles unless
# given): each size in a fresh viewer, the time from OK in the file dialog to the picture drawn
# with the table listed, then presses of Left (VELTRANO_KEY_PRESSES, 5) each timed to the end of
# its repaint, the viewer's peak memory, and the time to its exit with the dialog open, after
# VELTRANO_CLOSE=box (the main window's close box, the default) or menu ("Выход"); kill ends it
# at once instead, since under Wine the list view takes its rows away in a time that grows with
# their square. Run it on the cores it should have, e.g. taskset -c 0,1.
set -uo pipefail
build=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
export LC_ALL=${LC_ALL:-en_US.UTF-8}
case $LC_ALL in
  ru_*) open_title="Открыть" ;;
  *) open_title="Open" ;;
esac
prefix=${VELTRANO_WINE_PREFIX:-$build/wine-prefix}
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
viewer=""
trap '[ -n "$viewer" ] && kill $viewer 2>/dev/null; WINEPREFIX="$prefix" wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
run() { "$root/tests/windows/wine-run.sh" "$prefix" "$@"; }
probe() { run "$build/veltrano_probe.exe" "$@"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
xwindow() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
  done
}
keys_to() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --delay 40 "$@"
}

for n in "${sizes[@]}"; do
  scene="$work/scene-$n.txt"
  run "$build/bench/windows/list_fill_bench.exe" write "$n" "$(winpath "$scene")"
  run "$build/veltrano.exe" >"$work/viewer.log" 2>&1 &
  viewer=$!
  probe window Veltrano >/dev/null || { echo "no viewer"; exit 1; }
  keys_to "$(xwindow Veltrano)" F10 Down Return
  probe window "I'll be back..." >/dev/null
  keys_to "$(xwindow "I'll be back...")" Return
  probe window "$open_title" >/dev/null
  xdotool windowfocus "$(xwindow "$open_title")"
  xdotool type --delay 5 "$(winpath "$scene")"
  sleep 2
  start=$(date +%s.%N)
  xdotool key Return
  figures=$(probe drawn "$open_title")
  end=$(date +%s.%N)
  echo "$n triangles: OK to the picture drawn $(echo "$end - $start" | bc) s (probe: $figures)"
  echo "table: $(probe rows | tr -d '\r') rows"
  probe key-time "${VELTRANO_KEY_PRESSES:-5}"
  probe memory
  pid=$(pgrep -f 'veltrano\.exe' | head -1)
  [ -n "$pid" ] && grep -E 'VmHWM|VmPeak' "/proc/$pid/status" | tr -s ' \t' ' ' | paste -sd' '
  if [ "${VELTRANO_CLOSE:-box}" = kill ]; then
    kill "$viewer"
    wait "$viewer" 2>/dev/null
    viewer=""
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    continue
  fi
  # Closed with the dialog open, as a user may: the exit must be clean.
  closed=$(date +%s.%N)
  if [ "${VELTRANO_CLOSE:-box}" = menu ]; then probe menu 107; else probe close; fi
  code=timeout
  for _ in $(seq 1800); do
    if ! kill -0 "$viewer" 2>/dev/null; then
      wait "$viewer"
      code=$?
      break
    fi
    sleep 0.1
  done
  viewer=""
  echo "exit code $code, $(echo "$(date +%s.%N) - $closed" | bc) s after the close"
  grep -v 'Read access denied' "$work/viewer.log" | head -5
done
