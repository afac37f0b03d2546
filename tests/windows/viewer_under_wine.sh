#!/usr/bin/env bash
# viewer_under_wine.sh VELTRANO_EXE PROBE_EXE WORK_DIR [LOCALE]: the Windows viewer end to end
# under Wine, driven as a user drives it with xdotool on a private Xvfb, in a fresh Wine prefix
# made in WORK_DIR, with the system locale LOCALE (ru_RU.UTF-8 unless given). The probe reads
# back what the viewer shows. Prints "N passed, N failed".
# VELTRANO_SCREENSHOT=file.bmp also keeps a screenshot of the main window with its picture.
set -uo pipefail
if [ $# -ne 3 ] && [ $# -ne 4 ]; then
  echo "usage: $0 VELTRANO_EXE PROBE_EXE WORK_DIR [LOCALE]" >&2
  exit 2
fi
exe=$(realpath "$1")
probe=$(realpath "$2")
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)

# Wine takes its ANSI code page from the locale: 1251, the viewer's own, for Russian, 1252 for
# English. The viewer's texts must read the same in both; Wine's own dialogs speak the locale.
export LC_ALL=${4:-ru_RU.UTF-8}
case $LC_ALL in
  ru_*) open_title="Открыть" ;;
  *) open_title="Open" ;;
esac

. "$here/wine_session.sh"

# Two triangles: one in the free part of the window, one far outside it whose coordinates
# take every form of the table's text.
scene="$work/scene.txt"
printf '[triangles]\n200 -20 0  480 -20 0  200 260 0\n5000.25 0.05 -0.125  6000 99.5 7  5000 105 1e-7\n' >"$scene"

run "$exe" >"$work/viewer.log" 2>&1 &
viewer=$!

check 'the window "Veltrano" appears' run "$probe" window Veltrano
check 'its menu, dialog and icon are in the program' run "$probe" resources "$(winpath "$exe")"
check 'it shows a menu bar and the icon in its caption' run "$probe" frame
check 'with nothing loaded the main window is left validated: no busy loop' run "$probe" idle
main=$(xwindow Veltrano)

keys_to "$main" F10 Down Return
check '"Загрузка..." opens "I'"'"'ll be back..."' run "$probe" window "I'll be back..."
check 'the dialog holds the controls of its template' run "$probe" dialog
keys_to "$(xwindow "I'll be back...")" Escape
check 'Escape closes the dialog' run "$probe" gone "I'll be back..."
keys_to "$main" F10 Down Return
check 'reopened with nothing loaded, the dialog comes with no notice' run "$probe" no-box
dialog=$(xwindow "I'll be back...")

keys_to "$dialog" Return
check 'Load opens the file dialog' run "$probe" window "$open_title"
check 'it lists "3-D picture (*.txt)" and "Все файлы (*.*)"' run "$probe" filters "$open_title"
# Its file name field has the focus.
focus "$(xwindow "$open_title")"
xdotool type --delay 5 "$(winpath "$scene")"
xdotool key Return
check 'the typed path loads: the table reads back as FormatCoordinate writes' \
  run "$probe" table "$(winpath "$scene")"

keys_to "$dialog" Return
check 'a second Load shows "Всё будет Ха-Ра-ШО"' run "$probe" box only-one
keys_to "$(xwindow "Всё будет Ха-Ра-ШО")" Return
check 'the box goes with Enter' run "$probe" gone "Всё будет Ха-Ра-ШО"

keys_to "$dialog" Escape
check 'Escape closes the dialog after the load' run "$probe" gone "I'll be back..."

check 'the triangles are green where the mapping puts them' \
  run "$probe" picture "$(winpath "$scene")" 0
keys_to "$main" Left Left Left Left Left Left Left Left Left Left
shot=()
[ -n "${VELTRANO_SCREENSHOT:-}" ] && shot=("$(winpath "$(realpath -m "$VELTRANO_SCREENSHOT")")")
check 'ten presses of Left turn the picture' \
  run "$probe" picture "$(winpath "$scene")" 10 "${shot[@]}"

keys_to "$main" F10 Down Up Return
check '"Выход" ends the process with exit code 0' ends_with 0 100

if [ "$failed" -gt 0 ]; then
  echo "The viewer's output:"
  sed 's/^/    /' "$work/viewer.log"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
