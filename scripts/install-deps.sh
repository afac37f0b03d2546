#!/usr/bin/env bash
# Installs the Debian packages Veltrano needs, only when something is missing.
#   scripts/install-deps.sh run         what building and running the viewer needs:
#                                       the compiler, CMake and Qt (with its SVG module,
#                                       which draws the icon)
#   scripts/install-deps.sh [test]      all of it: also what the tests, the benchmarks, the
#                                       fuzzing pass and the package and its test need
#   scripts/install-deps.sh screenshot  what docs/take_screenshot.sh needs
#   scripts/install-deps.sh peers       what the peer benchmark needs (bench/peer/peer_bench.sh:
#                                       the viewers it compares with, an X server, and the X
#                                       libraries its frame timer is built with); not for CI
set -euo pipefail

run_packages=(
  build-essential cmake
  qt6-base-dev qt6-qpa-plugins qt6-svg-dev
)
test_packages=(
  "${run_packages[@]}"
  ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  xvfb xauth xdotool x11-utils imagemagick libxfixes-dev fonts-dejavu-core
  weston qt6-wayland
  dpkg-dev fakeroot lintian desktop-file-utils appstream debootstrap
  locales
)
screenshot_packages=(
  "${run_packages[@]}"
  xvfb xauth xdotool x11-utils imagemagick openbox
)

peer_packages=(
  f3d fstl
  xvfb xauth python3
  pkg-config libx11-dev libxdamage-dev libxtst-dev
)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  screenshot) packages=("${screenshot_packages[@]}") ;;
  peers) packages=("${peer_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [run|test|screenshot|peers]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the viewer under a Turkish locale too, whose case rules differ from English.
if [ "${1:-test}" = test ] && ! locale -a 2>/dev/null | grep -qix 'tr_TR.utf8'; then
  echo "Generating the tr_TR.UTF-8 locale"
  "${as_root[@]}" localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
