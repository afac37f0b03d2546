#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need, only when something is
# missing: the i386 architecture, Debian's mingw-w64 toolchain, Wine and its fonts, GoogleTest's
# sources, the X server and xdotool of the end-to-end test, and the two locales it runs the
# viewer in: ru_RU.UTF-8, whose ANSI code page is the viewer's own (1251), and en_US.UTF-8,
# whose is not (1252), as on most systems.
set -euo pipefail

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386 fonts-wine
  googletest
  xvfb xdotool locales
)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture (Wine's 32-bit part)"
  "${as_root[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi

for name in ru_RU en_US; do
  if ! locale -a 2>/dev/null | grep -qix "$name.utf8"; then
    echo "Generating the $name.UTF-8 locale"
    "${as_root[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
