#!/usr/bin/env bash
# release_zip_test.sh BUILD_DIR VERSION: makes the release zip with CPack from the Windows build
# and checks that it holds the program, every example, the README and the LICENSE.
set -euo pipefail
build=$(realpath "$1")
version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out="$build/package"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$build/cpack.log"
zip="$out/veltrano-$version-win32.zip"
[ -f "$zip" ] || { echo "no $zip"; exit 1; }
listing=$(cd "$out" && cmake -E tar tf "$zip")
top="veltrano-$version-win32"
wanted=("$top/veltrano.exe" "$top/README.md" "$top/LICENSE")
for example in "$source_dir"/examples/*; do wanted+=("$top/examples/$(basename "$example")"); done
missing=0
for entry in "${wanted[@]}"; do
  grep -qx "$entry" <<<"$listing" || { echo "missing from the zip: $entry"; missing=1; }
done
echo "$zip: $(wc -l <<<"$listing") entries"
exit "$missing"
