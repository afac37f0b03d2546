#!/usr/bin/env bash
# The Debian package as a user gets it: scripts/package.sh builds and checks it while a fresh
# minimal Debian root is made (or taken from the cache folder, by default
# build-package/debian-root); the package is installed into that root with apt (its
# dependencies come from the mirror), the installed viewer is started in the root on a private
# Xvfb, an installed example is loaded through the menu, the dialog and the file dialog, the
# picture's green is checked in a screenshot and the viewer is ended from its menu; then the
# package is removed and nothing of it may be left.
#   tests/package/package_test.sh [CACHE_FOLDER]
# Exit code 77 (with the reason) when no Debian root can be made here; the package is still
# built and checked.
set -euo pipefail
cd "$(dirname "$0")/../.."
cache=$(realpath -m "${1:-build-package/debian-root}")

work=$(mktemp -d)
root=$work/root
xvfb_pid= viewer_pid=
cleanup() {
  [ -z "$viewer_pid" ] || kill "$viewer_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  mountpoint -q "$root/proc" && umount -l "$root/proc"
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The root is mostly downloading: it is made while the package builds.
tests/package/debian_root.sh "$cache" >"$work/tarball" 2>"$work/root.log" &
root_job=$!
BUILD_DIR=build-package scripts/package.sh
deb=$(realpath build-package/veltrano_*.deb)
root_status=0
wait "$root_job" || root_status=$?
cat "$work/root.log" >&2
[ "$root_status" -eq 0 ] || exit "$root_status"
tarball=$(cat "$work/tarball")

mkdir "$root"
tar -C "$root" -xf "$tarball"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

echo "Installing $(basename "$deb") with apt into a fresh Debian root"
in_root apt-get update -qq
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log"; fail "apt-get could not install the package"; }
in_root dpkg -L veltrano >"$work/files"
[ -x "$root/usr/bin/veltrano" ] || fail "no /usr/bin/veltrano after the install"

# The X server runs outside the root; the viewer reaches it through its abstract socket.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

in_root DISPLAY="$DISPLAY" veltrano >"$work/viewer.log" 2>&1 &
viewer_pid=$!
# Each step waits for what the one before it shows, within a bound, instead of a fixed time.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1; }
act() { xdotool "$@"; }
shown() { xdotool search --onlyvisible --class veltrano 2>/dev/null | wc -l; }
# Clicks "Файл" and waits for its menu, one window more on the screen.
open_menu() {
  local before
  before=$(shown)
  act mousemove --window "$main" 20 10 click 1
  for _ in $(seq 100); do
    [ "$(shown)" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "the menu did not open"
}
# Waits up to five seconds for no window of that name to be shown.
gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null || return 0
    sleep 0.1
  done
  return 1
}
main=$(window '^Veltrano$')
[ -n "$main" ] || fail "the installed viewer showed no window: $(cat "$work/viewer.log")"
# "Файл", then its first item, "Загрузка...".
open_menu
act key Down Return
dialog=$(window "^I'll be back\.\.\.\$")
[ -n "$dialog" ] || fail "no control dialog"
act windowfocus --sync "$dialog" key Return
files=$(window '^Open$')
[ -n "$files" ] || fail "no file dialog"
act windowfocus --sync "$files" type --delay 20 /usr/share/doc/veltrano/examples/cube.txt
act key Return
# A completer list still open takes the first Enter.
if ! gone '^Open$'; then
  act key Return
  gone '^Open$' || fail "the file dialog stayed open"
fi
# Escape closes the control dialog, which uncovers the picture.
act windowfocus --sync "$dialog" key Escape

# The viewer paints in its own time: looks until the picture is there, for up to ten seconds.
eval "$(xdotool getwindowgeometry --shell "$main")"
green_pixels() {
  import -window root ppm:- | convert - -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    -fill black +opaque '#00FF00' -fill white -opaque '#00FF00' -format '%[fx:round(mean*w*h)]' info:
}
for _ in $(seq 50); do
  green=$(green_pixels)
  [ "$green" -gt 20000 ] && break
  sleep 0.2
done
echo "green pixels in the window: $green"
# The cube is drawn as a square of side 200 less its outlines.
[ "$green" -gt 20000 ] || fail "the picture is not there: $green green pixels"

# "Выход", the menu's last item, ends the viewer with code 0.
open_menu
act key Down Down Return
status=0
wait "$viewer_pid" || status=$?
viewer_pid=
[ "$status" -eq 0 ] || fail "the viewer ended with code $status"

# Removed as a user removes it; with no configuration files, nothing is kept for a purge.
in_root apt-get remove -y -qq veltrano >>"$work/apt.log" 2>&1
status=$(in_root dpkg-query -W -f='${Status}' veltrano 2>/dev/null || true)
case $status in "" | *" not-installed") ;; *) fail "the package is left as \"$status\"" ;; esac
while read -r path; do
  [ "$path" = /. ] || [ ! -e "$root$path" ] && continue
  # A folder another package also owns stays; nothing else of the package may.
  [ -d "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
  fail "$path is left after the package was removed"
done <"$work/files"
echo "package installed, started, used and removed: nothing of it left"
