#!/usr/bin/env bash
# Installs what building and running the viewer needs (the compiler, CMake and Qt) when it is
# missing, builds the viewer alone into build/ (or $BUILD_DIR) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
build_dir=${BUILD_DIR:-build}
# A build folder made here leaves the tests and benchmarks out; one configured by
# scripts/test.sh keeps them, and only the viewer is built either way.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  cmake -S . -B "$build_dir" "${gen[@]}" -DVELTRANO_TESTS=OFF -DVELTRANO_BENCH=OFF
fi
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target veltrano
exec "$build_dir/app/veltrano" "$@"
