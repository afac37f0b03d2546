#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit, platform and end-to-end
# tests, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the viewer on
# an X server and on a Wayland compositor (weston), the Windows build with its tests under Wine, a short fuzzing pass of the scene
# reader's two targets and the Debian package's test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
scripts/check-format.sh

echo "== build and test"
# Tests and benchmarks on, also in a build folder that scripts/run.sh made without them.
BUILD_DIR=build scripts/build.sh -DVELTRANO_TESTS=ON -DVELTRANO_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Windows build and tests under Wine"
BUILD_DIR=build-windows scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j "$jobs"

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_DIR=build-asan scripts/build.sh -DVELTRANO_SANITIZE=ON -DVELTRANO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# Leaks fail the tests; the suppressions name only system libraries, and every test (and every
# child process it starts) inherits them from the environment. Checks that depend on the
# scheduler (label timing) are left out: the sanitizers slow the viewer by more than they allow.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$(pwd)/tests/platform/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'xserver|timing'

echo "== fuzz the scene reader (from memory and through LoadScene)"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

echo "== package"
# Built and checked with lintian, then installed, used and removed in a fresh Debian root.
status=0
tests/package/package_test.sh || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
