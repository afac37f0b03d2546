#!/usr/bin/env bash
# Builds the scene reader's libFuzzer targets with clang and runs each of them for a share of the
# given seconds on the given number of workers:
#   scripts/fuzz.sh [seconds, 60] [workers, 1] [--grow]
# The run starts from the seeds in fuzz/corpus and keeps what it finds in build-fuzz/; with
# --grow the finds that add coverage are merged into fuzz/corpus, so that a long run on a big
# machine leaves its corpus behind. A finding stops the run with the failing input saved in
# build-fuzz/ and a non-zero exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
workers=${2:-1}
grow=${3:-}
targets=(scene_reader_fuzzer scene_file_fuzzer)

CC=clang CXX=clang++ BUILD_DIR=build-fuzz scripts/build.sh -DVELTRANO_FUZZ=ON -DVELTRANO_GUI=OFF \
  -DVELTRANO_BENCH=OFF -DVELTRANO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1
options=(-max_total_time="$share" -max_len=4096 -dict="$root/fuzz/scene.dict" -print_final_stats=1
  -artifact_prefix="$root/build-fuzz/")
for target in "${targets[@]}"; do
  program=$root/build-fuzz/fuzz/$target
  work=$root/build-fuzz/corpus-$target
  logs=$root/build-fuzz/logs-$target
  mkdir -p "$work" "$logs"
  rm -f "$logs"/*.log
  echo "== $target: $share s on $workers worker(s)"
  status=0
  if [ "$workers" -gt 1 ]; then
    # Independent jobs sharing one corpus folder; each reports its own executions.
    (cd "$logs" && "$program" "${options[@]}" -jobs="$workers" -workers="$workers" "$work" \
      "$root/fuzz/corpus" >jobs.out 2>&1) || status=$?
  else
    "$program" "${options[@]}" "$work" "$root/fuzz/corpus" >"$logs/fuzz-0.log" 2>&1 || status=$?
  fi
  grep -hE "^(==[0-9]+==|SUMMARY|stat::)" "$logs"/*.log || true
  total=$(cat "$logs"/*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{ s += $1 } END { print s + 0 }')
  echo "$target: $total executions"
  [ "$status" -eq 0 ] || { echo "$target found a failing input (see build-fuzz/)"; exit 1; }
  if [ "$grow" = "--grow" ]; then
    "$program" -merge=1 "$root/fuzz/corpus" "$work" >/dev/null 2>&1
  fi
done
