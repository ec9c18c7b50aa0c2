# Wine for the tests of the Windows build, sourced by the scripts beside
# this one: a prefix of its own below the Windows build directory, no debug
# output, one wineserver kept running while the tests start their many
# programs, and a UNC share (\\qzserver\qzshare) that stands for a
# directory of the build.
#
#   source wine_env.sh <Windows build directory>

qz_wine_build=$(cd "${1:?usage: source wine_env.sh <Windows build directory>}" && pwd)
export WINEPREFIX="$qz_wine_build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installers, no menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
qz_wine_share="$qz_wine_build/wine-share"
export QZ_TEST_UNC_SHARE='\\qzserver\qzshare'
export QZ_TEST_UNC_LOCAL="Z:${qz_wine_share//\//\\}"


# Starts the wineserver, unless a caller that runs several of these scripts
# did (QZ_WINE_RUNNING); `stop_wine` then leaves it to that caller.
start_wine() {
  [[ -n "${QZ_WINE_RUNNING:-}" ]] && return 0
  qz_wine_started=1
  mkdir -p "$qz_wine_share"
  # Detached from the caller's output, so that pipes of the caller close.
  wineserver -p </dev/null >/dev/null 2>&1
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot -i </dev/null >/dev/null 2>&1
  fi
  mkdir -p "$WINEPREFIX/dosdevices/unc/qzserver"
  ln -sfn "$qz_wine_share" "$WINEPREFIX/dosdevices/unc/qzserver/qzshare"
}

stop_wine() {
  [[ -n "${qz_wine_started:-}" ]] || return 0
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
