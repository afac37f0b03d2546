#!/usr/bin/env bash
# Builds veltrano.exe, the 32-bit Windows program, into build-windows/ (or $BUILD_DIR) with
# Debian's mingw-w64 toolchain, after installing the toolchain and Wine when they are missing.
# Extra arguments go to CMake. The exe is build-windows/veltrano.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-deps.sh
build_dir=${BUILD_DIR:-build-windows}
jobs=${JOBS:-$(nproc)}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${gen[@]}" \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake -DCMAKE_BUILD_TYPE=Release "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$build_dir" "$@"
fi
cmake --build "$build_dir" -j "$jobs"
