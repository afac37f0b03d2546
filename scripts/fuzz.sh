#!/usr/bin/env bash
# Builds the scene reader's libFuzzer target with clang and runs it for the given seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ BUILD_DIR=build-fuzz scripts/build.sh -DVELTRANO_FUZZ=ON -DVELTRANO_GUI=OFF \
  -DVELTRANO_BENCH=OFF -DVELTRANO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p build-fuzz/corpus
build-fuzz/fuzz/scene_reader_fuzzer -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 build-fuzz/corpus fuzz/corpus
