# Sourced by the end-to-end scripts under Wine, with $work (made fresh here) and $here set: a
# private Xvfb and a fresh Wine prefix in $work, stopped at exit with the viewer ($viewer), and
# the helpers that drive and check the viewer.
rm -rf "$work"
mkdir -p "$work"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
viewer=""
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

run() { "$here/wine-run.sh" "$work/prefix" "$@"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@" >"$work/last.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
    sed 's/^/    /' "$work/last.log"
  fi
}
# xdotool cannot match Cyrillic titles by name under Wine: each window's name is compared.
xwindow() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
  done
}
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }
keys_to() {
  local window=$1
  shift
  focus "$window"
  xdotool key --delay 40 "$@"
}

# Sets $code to the viewer's exit code once it has ended, waiting up to $1 tenths of a second
# ("timeout" if it has not), and says it.
wait_for_exit() {
  code=timeout
  for _ in $(seq "$1"); do
    if ! kill -0 "$viewer" 2>/dev/null; then
      wait "$viewer"
      code=$?
      break
    fi
    sleep 0.1
  done
  viewer=""
  echo "exit code $code"
}
# The viewer ends with exit code $1 within $2 tenths of a second.
ends_with() {
  wait_for_exit "$2"
  [ "$code" = "$1" ]
}
