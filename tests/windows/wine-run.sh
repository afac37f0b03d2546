#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine in the Wine prefix
# PREFIX, which is made on first use (fresh, offline, without a window manager's help).
# Exit code: the program's.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix
# Offline: Wine must not offer to download its Mono and Gecko add-ons.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
if [ ! -f "$prefix/.veltrano-ready" ]; then
  mkdir -p "$prefix"
  # Tests run in parallel; one of them makes the prefix while the others wait.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.veltrano-ready" ]; then
    if ! wineboot -i >"$prefix.log" 2>&1; then
      echo "wine-run.sh: could not make the Wine prefix $prefix (see $prefix.log)" >&2
      exit 1
    fi
    # Without a window manager Wine would wait for one each time a window hides.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.veltrano-ready"
  fi
  flock -u 9
  exec 9>&-
fi
exec wine "$@"
