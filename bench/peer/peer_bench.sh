#!/usr/bin/env bash
# The viewer beside Debian's f3d on Mesa's software renderer, on the same triangles, in one run:
# the scene file the viewer benchmark uses is converted to binary STL, then for each size
#   ours:  cold load (file dialog OK to the first picture, table filled, in a process started
#          after a pause) and key press (turn and repaint), medians of three runs of
#          build/bench/viewer/viewer_bench;
#   f3d:   load and first frame (the whole f3d --output run, median of three), and one frame
#          after a camera turn (twenty turns played back, less the run without them, per turn).
# Both run on the cores this script may use, so hold it to two with taskset to compare there:
#   taskset -c 0,1 bench/peer/peer_bench.sh 1000000
# Not part of the tests. Needs f3d, Xvfb (the xvfb package) and python3; skipped without them.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${BUILD_DIR:-build}
sizes=("${@:-1000000}")

for tool in f3d Xvfb python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "peer benchmark skipped: $tool is not installed (apt-get install f3d xvfb python3)"
    exit 0
  fi
done
for program in bench/viewer/viewer_bench bench/peer/scene_to_stl; do
  if [ ! -x "$build_dir/$program" ]; then
    echo "peer benchmark: $build_dir/$program is missing; build the project first (scripts/build.sh)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

# f3d's frames after a turn: a drag of the left mouse button, one frame per move.
{
  echo "# StreamVersion 1.1"
  echo "ExposeEvent 0 599 0 0 0 0 0"
} >"$work/still.log"
turns=20
{
  cat "$work/still.log"
  echo "LeftButtonPressEvent 500 300 0 0 0 0 0"
  for ((i = 1; i <= turns; ++i)); do echo "MouseMoveEvent $((500 + 5 * i)) 300 0 0 0 0 0"; done
  echo "LeftButtonReleaseEvent $((500 + 5 * turns)) 300 0 0 0 0 0"
} >"$work/turns.log"

# Seconds of one f3d run: load, the interactions of the log, the last frame into a file.
f3d_seconds() {
  local log=$1 stl=$2 start end
  start=$(date +%s.%N)
  LIBGL_ALWAYS_SOFTWARE=1 f3d --resolution 800,600 --output "$work/frame.png" \
    --interaction-test-play "$log" "$stl" >/dev/null 2>&1
  end=$(date +%s.%N)
  python3 -c "print($end - $start)"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

echo "cores: $cores"
printf '%-12s %14s %14s %16s %18s\n' triangles "ours cold load" "ours key ms" "f3d load+frame" "f3d frame/turn ms"
for n in "${sizes[@]}"; do
  json=$(QT_QPA_PLATFORM=offscreen "$build_dir/bench/viewer/viewer_bench" \
    --benchmark_filter="BM_Viewer/$n/" --benchmark_format=json 2>/dev/null)
  read -r ours_load ours_key < <(python3 -c '
import json, sys
b = json.loads(sys.stdin.read())["benchmarks"][0]
print(round(b["cold_load_ms"]), round(b["key_ms"]))' <<<"$json")
  "$build_dir/bench/peer/scene_to_stl" "${TMPDIR:-/tmp}/veltrano-bench-$n.txt" "$work/scene.stl"
  export -f f3d_seconds
  export work
  still=() turned=()
  for run in 1 2 3; do
    still+=("$(scripts/with-xvfb.sh bash -c "f3d_seconds $work/still.log $work/scene.stl")")
    turned+=("$(scripts/with-xvfb.sh bash -c "f3d_seconds $work/turns.log $work/scene.stl")")
  done
  load_s=$(median "${still[@]}")
  turned_s=$(median "${turned[@]}")
  python3 -c "
n, ol, ok, ls, ts, t = $n, $ours_load, $ours_key, $load_s, $turned_s, $turns
print(f'{n:<12} {ol:>14} {ok:>14} {round(1e3 * ls):>16} {round(1e3 * (ts - ls) / t):>18}')"
done
