#!/usr/bin/env bash
# Prints the path of a tarball of a minimal Debian root (debootstrap's minbase, this machine's
# own release and mirror), made once and kept in the folder given (a build folder). The tarball
# is made again when it was made for another release or mirror.
# Exit code 77 when no root can be made here (not root, no debootstrap, the mirror out of
# reach), with the reason on stderr.
set -euo pipefail

cache=${1:?usage: debian_root.sh CACHE_FOLDER}
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "making a Debian root with debootstrap needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

. /etc/os-release
suite=${VERSION_CODENAME:?}
# The first mirror the machine's own apt sources name.
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs: *//p' | head -1 | cut -d' ' -f1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

tarball=$cache/debian-$suite-minbase.tar
stamp="$suite $mirror"
if [ -f "$tarball" ] && [ "$(cat "$tarball.stamp" 2>/dev/null)" = "$stamp" ]; then
  echo "$tarball"
  exit 0
fi

host=$(echo "$mirror" | sed -E 's#^[a-z]+://([^/:]+).*#\1#')
port=80
case $mirror in https:*) port=443 ;; esac
timeout 20 bash -c "exec 3<>/dev/tcp/$host/$port" 2>/dev/null ||
  skip "the mirror $mirror cannot be reached"

mkdir -p "$cache"
work=$(mktemp -d "$cache/debootstrap.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Making a minimal Debian $suite root from $mirror (kept in $tarball)" >&2
if ! debootstrap --variant=minbase "$suite" "$work/root" "$mirror" >"$work/log" 2>&1; then
  tail -5 "$work/log" >&2
  skip "debootstrap could not make a root from $mirror"
fi
# Downloaded packages are of no more use; the tarball stays small.
rm -rf "$work/root/var/cache/apt/archives/"*.deb "$work/root/var/lib/apt/lists/"*_Packages
tar -C "$work/root" -cf "$tarball.new" .
mv "$tarball.new" "$tarball"
echo "$stamp" >"$tarball.stamp"
echo "$tarball"
