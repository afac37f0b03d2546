#!/usr/bin/env bash
# Builds the Debian package veltrano_VERSION_ARCH.deb into build-package/ (or $BUILD_DIR)
# with CPack, with Debian's own hardening flags, and checks it with lintian.
# Prints the package's path on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-package}
jobs=${JOBS:-$(nproc)}

for tool in dpkg-shlibdeps lintian fakeroot; do
  command -v "$tool" >/dev/null || {
    echo "package.sh: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  }
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$build_dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DVELTRANO_TESTS=OFF -DVELTRANO_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target veltrano veltrano_install_files
rm -f "$build_dir"/veltrano_*.deb
(cd "$build_dir" && fakeroot cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/veltrano_*.deb)

# Errors fail the build; the warnings left are printed.
lintian --fail-on error --tag-display-limit 0 "$deb"
realpath "$deb"
