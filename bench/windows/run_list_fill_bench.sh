#!/usr/bin/env bash
# run_list_fill_bench.sh BUILD_DIR [TRIANGLES...]: the Windows build's table fill under Wine on a
# private Xvfb, in the build's Wine prefix: the cost a row of each way of sending the rows, then
# a load of each size (10^5 and 10^6 unless given), each in a fresh process after a pause.
# Run it on the cores it should have, e.g. taskset -c 0,1.
set -euo pipefail
build=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
export LC_ALL=${LC_ALL:-en_US.UTF-8}
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'WINEPREFIX="$build/wine-prefix" wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
run() { "$root/tests/windows/wine-run.sh" "$build/wine-prefix" "$build/bench/windows/list_fill_bench.exe" "$@"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

run rows
for n in "${sizes[@]}"; do
  scene="$work/scene-$n.txt"
  run write "$n" "$(winpath "$scene")"
  sleep 2
  run load "$(winpath "$scene")"
done
