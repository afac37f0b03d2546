#!/usr/bin/env bash
# The viewer beside Debian's f3d and fstl on Mesa's software renderer, on the same triangles, in
# one run, every load cold: the scene file the viewer benchmark uses is converted to binary STL,
# then for each size
#   ours:  cold load (file dialog OK to the first picture, table filled, in a process started
#          after a pause), warm load, key press (turn and repaint) and peak memory, medians of
#          the three runs of build/bench/viewer/viewer_bench;
#   peers: each run after the same pause, f3d and fstl taking turns, in an 800 x 600 window on
#          a private Xvfb: from the process's start to the first frame in its window, and to its
#          first frame with the mesh; the frame after a turn (a drag with the left mouse button,
#          five steps, the median); the process's resident peak; medians of three runs
#          (build/bench/peer/peer_frame_timer watches the screen).
# Ratios are peer ÷ ours: the peers' first frame against our cold load, their frame after a turn
# against our key press. The peers' time includes their start-up; ours starts at the file
# dialog's OK, the program already running.
#   scripts/install-deps.sh peers   (f3d, fstl, Xvfb and the X libraries the timer needs)
#   scripts/build.sh -DVELTRANO_BENCH=ON -DVELTRANO_TESTS=ON
#   taskset -c 0,1 bench/peer/peer_bench.sh 1000000 10000000
# COLD_PAUSE_MS sets the pause (4000 unless told), RUNS the runs of each peer (3).
# Not part of the tests; skipped with a message where f3d, fstl or Xvfb is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${BUILD_DIR:-build}
pause_ms=${COLD_PAUSE_MS:-4000}
runs=${RUNS:-3}
sizes=("${@:-1000000}")

if [ -z "${PEER_BENCH_ON_XVFB:-}" ]; then
  for tool in f3d fstl Xvfb python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "peer benchmark skipped: $tool is not installed (scripts/install-deps.sh peers)"
      exit 0
    fi
  done
  for program in bench/viewer/viewer_bench bench/peer/scene_to_stl bench/peer/peer_frame_timer; do
    if [ ! -x "$build_dir/$program" ]; then
      echo "peer benchmark: $build_dir/$program is missing; install what it needs" \
        "(scripts/install-deps.sh peers) and build the benchmarks" \
        "(scripts/build.sh -DVELTRANO_BENCH=ON -DVELTRANO_TESTS=ON)" >&2
      exit 1
    fi
  done
  # One X server for the whole run, started before any figure is taken.
  PEER_BENCH_ON_XVFB=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peers=(f3d fstl)
peer_command() {
  case $1 in
    f3d) echo "f3d --resolution 800,600 $2" ;;
    fstl) echo "fstl -geometry 800x600 $2" ;;
  esac
}

versions=$(dpkg-query -W -f='${Package} ${Version}, ' f3d fstl libgl1-mesa-dri 2>/dev/null || true)
echo "cores: $(nproc); a pause of $pause_ms ms before each cold run; times in ms; ${versions%, }"
echo
echo "| triangles | viewer | first frame | first frame with the mesh | ÷ ours | frame after a turn | ÷ ours | peak memory |"
echo "|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
  QT_QPA_PLATFORM=offscreen "$build_dir/bench/viewer/viewer_bench" \
    --benchmark_filter="BM_Viewer/$n/" --cold_pause_ms="$pause_ms" --benchmark_format=json \
    >"$work/ours.json" 2>/dev/null
  stl="$work/scene-$n.stl"
  "$build_dir/bench/peer/scene_to_stl" "${TMPDIR:-/tmp}/veltrano-bench-$n.txt" "$stl"
  for peer in "${peers[@]}"; do : >"$work/$peer.runs"; done
  for ((run = 1; run <= runs; ++run)); do
    for peer in "${peers[@]}"; do
      sleep "$(python3 -c "print($pause_ms / 1000)")"
      # shellcheck disable=SC2046 # the command's words
      if ! LIBGL_ALWAYS_SOFTWARE=1 "$build_dir/bench/peer/peer_frame_timer" --turns 5 -- \
        $(peer_command "$peer" "$stl") >>"$work/$peer.runs" 2>"$work/$peer.err"; then
        echo "peer benchmark: $peer was not timed:" >&2
        cat "$work/$peer.err" >&2
        exit 1
      fi
    done
  done
  rm -f "$stl"
  python3 - "$n" "$work" "${peers[@]}" <<'EOF'
import json, statistics, sys
n, work, peers = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
ours = json.load(open(f"{work}/ours.json"))["benchmarks"][0]
cold, key = ours["cold_load_ms"], ours["key_ms"]
print(f"| {n} | ours | | {cold:.0f} (warm {ours['load_ms']:.0f}) | | {key:.1f} | "
      f"| {ours['peak_MB']:.0f} MB |")
for peer in peers:
    runs = [list(map(float, line.split())) for line in open(f"{work}/{peer}.runs")]
    window, mesh, turn = (statistics.median(r[i] for r in runs) for i in range(3))
    peak = max(r[3] for r in runs)
    print(f"| {n} | {peer} | {window:.0f} | {mesh:.0f} | {mesh / cold:.1f}× | {turn:.0f} | "
          f"{turn / key:.1f}× | {peak:.0f} MB |")
EOF
done
