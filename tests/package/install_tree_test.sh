#!/usr/bin/env bash
# What `cmake --install` puts in place, with a prefix and DESTDIR: every file a desktop
# program has, the desktop entry and the AppStream file valid, the icons one image at every
# size.
#   tests/package/install_tree_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=${1:?usage: install_tree_test.sh BUILD_DIR APP_ID VERSION}
id=${2:?} version=${3:?}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$dest cmake --install "$build" --prefix /opt/veltrano-test >/dev/null
tree=$dest/opt/veltrano-test
[ -d "$tree" ] || { echo "FAILED: nothing installed under DESTDIR/prefix" >&2; exit 1; }

for file in bin/veltrano share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/man/man1/veltrano.1.gz share/doc/veltrano/README.md share/doc/veltrano/CHANGELOG.md \
  share/doc/veltrano/copyright share/doc/veltrano/examples/cube.txt \
  share/doc/veltrano/examples/star.txt share/doc/veltrano/examples/torus.txt \
  share/icons/hicolor/scalable/apps/$id.svg; do
  [ -s "$tree/$file" ] || fail "$file is missing"
done
[ -x "$tree/bin/veltrano" ] || fail "bin/veltrano is not executable"

desktop-file-validate "$tree/share/applications/$id.desktop" || fail "the desktop entry is not valid"
grep -qx "Icon=$id" "$tree/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q '^MimeType=' "$tree/share/applications/$id.desktop" && fail "the desktop entry offers file types"
appstreamcli validate --no-net "$tree/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "the AppStream file is not valid"
grep -q "<release version=\"$version\"" "$tree/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream file does not name release $version"
zcat "$tree/share/man/man1/veltrano.1.gz" | grep -q '^\.TH VELTRANO 1' || fail "the manual page is not veltrano(1)"
grep -q '^Name\[ru\]=' "$tree/share/applications/$id.desktop" &&
  grep -q '^Comment\[ru\]=' "$tree/share/applications/$id.desktop" ||
  fail "the desktop entry has no Russian name and comment"

# The manual renders without a warning where the terminal has Cyrillic and where it has not,
# and carries the release date.
release=$(sed -n 's/^## [0-9.]* - \([0-9-]*\)$/\1/p' "$tree/share/doc/veltrano/CHANGELOG.md" | head -1)
for locale in C ru_RU.UTF-8; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$tree/share/man/man1/veltrano.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page warns in $locale: $warnings"
done
LC_ALL=C MANWIDTH=80 man -l "$tree/share/man/man1/veltrano.1.gz" 2>/dev/null | tail -n 1 | grep -q "$release" ||
  fail "the manual page does not carry the release date $release"

# Every picture and note the installed README links to is installed beside it.
for picture in $(grep -o '](docs/[^)]*)' "$tree/share/doc/veltrano/README.md" | sed 's/^](//; s/)$//'); do
  [ -s "$tree/share/doc/veltrano/$picture" ] || fail "the README links to $picture, which is not installed"
done

# Each size, sampled back to 32 x 32 pixel by pixel, is the 32 x 32 icon itself: the larger
# ones, drawn from the scalable icon, show that it follows the glyph. At 48 pixels the glyph's
# edges fall between pixels and are drawn half covered.
base=$tree/share/icons/hicolor/32x32/apps/$id.png
[ "$(identify -format '%wx%h' "$base")" = 32x32 ] || fail "the 32x32 icon is not 32 x 32"
for size in 16 48 64 128 256; do
  icon=$tree/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
    { fail "the ${size}x${size} icon is missing or of another size"; continue; }
  # The 16 x 16 icon is compared the other way: the 32 x 32 one sampled down to it.
  if [ "$size" -eq 16 ]; then
    convert "$base" -sample 16x16 "$dest/reference.png"
    cp "$icon" "$dest/sampled.png"
  else
    cp "$base" "$dest/reference.png"
    convert "$icon" -sample 32x32 "$dest/sampled.png"
  fi
  fuzz=0
  [ "$size" -eq 48 ] && fuzz=50%
  differing=$(compare -metric AE -fuzz $fuzz "$dest/reference.png" "$dest/sampled.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "the ${size}x${size} icon is not the 32x32 one scaled: $differing pixels differ"
done

[ "$failures" -eq 0 ] || exit 1
echo "install tree complete and valid"
