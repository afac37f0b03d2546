#!/usr/bin/env bash
# address_space_under_wine.sh VELTRANO_EXE PROBE_EXE WORK_DIR: veltrano.exe under Wine at the
# edge of its address space. The probe takes the running viewer's address space, committed:
# all of it first, which shows that the process holds more than the 2 GB of a program that is
# not large-address-aware; then, in fresh viewers, all but a little, so that a model does not
# fit (the viewer says "Actung" and ends with exit code 1) or the table cannot take every row
# (it keeps the rows it took and the picture comes). Prints "N passed, N failed".
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 VELTRANO_EXE PROBE_EXE WORK_DIR" >&2
  exit 2
fi
exe=$(realpath "$1")
probe=$(realpath "$2")
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=en_US.UTF-8
. "$here/wine_session.sh"

# Whole-number triangles over the picture, N of them.
scene_of() {
  awk -v n="$1" 'BEGIN { print "[triangles]"; for (i = 0; i < n; i++) {
    x = i % 600; y = int(i / 600) % 400
    printf "%d %d %d  %d %d %d  %d %d %d\n", x, y, i % 7, x + 20, y, i % 5, x, y + 20, i % 3 } }'
}

start_viewer() {
  run "$exe" >"$work/viewer.log" 2>&1 &
  viewer=$!
  run "$probe" window Veltrano >/dev/null
}

# Up to the file dialog's OK, through the menu and the Load button.
choose() {
  keys_to "$(xwindow Veltrano)" F10 Down Return
  run "$probe" window "I'll be back..." >/dev/null
  keys_to "$(xwindow "I'll be back...")" Return
  run "$probe" window Open >/dev/null
  focus "$(xwindow Open)"
  xdotool type --delay 5 "$(winpath "$1")"
  xdotool key Return
}

held_more_than_2_gb() { awk '/^took/ { exit !($2 > 2048) }' "$work/squeeze.log"; }
some_rows_of() {
  local rows
  rows=$(run "$probe" rows | tr -d '\r')
  echo "$rows rows of $1"
  [ "$rows" -gt 0 ] && [ "$rows" -lt "$1" ]
}

start_viewer
run "$probe" squeeze 64 >"$work/squeeze.log"
sed 's/^/  /' "$work/squeeze.log"
check 'the program is large-address-aware: it holds more than 2 GB' held_more_than_2_gb
run "$probe" close >/dev/null
check 'it ends as usual' ends_with 0 100

# About 72 MB of vertices: with 40 MB left they cannot be held.
scene_of 1000000 >"$work/large.txt"
start_viewer
run "$probe" squeeze 40 >"$work/squeeze.log"
choose "$work/large.txt"
check 'a model that does not fit: "Actung"' run "$probe" box cannot-open
keys_to "$(xwindow Actung)" Return
check 'and exit code 1 once it is dismissed' ends_with 1 100

# The model takes about 7 MB and its reading a few more; Wine's list view takes tens of kB a
# row, so 100,000 rows want far more than is left. With 60 MB left the reading itself does not
# always fit (the viewer then rightly ends with "Actung"), so the test leaves room to spare.
scene_of 100000 >"$work/table.txt"
start_viewer
run "$probe" squeeze "${VELTRANO_TABLE_ROOM_MB:-100}" >"$work/squeeze.log"
choose "$work/table.txt"
check 'a table that cannot take every row keeps those it took' \
  some_rows_of 100000
check 'and the picture comes' run "$probe" drawn Open
run "$probe" close >/dev/null
check 'the viewer ends as usual' ends_with 0 600

if [ "$failed" -gt 0 ]; then
  echo "The viewer's output:"
  sed 's/^/    /' "$work/viewer.log"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
