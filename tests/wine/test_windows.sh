#!/usr/bin/env bash
# The tests of the Windows build under wine, with one wineserver kept
# running for all of them: every test program, then the wizard on the demo
# office against the native run. Prints the time of each part.
#
#   test_windows.sh <native build directory> <Windows build directory>
set -u
here=$(dirname "$0")
source "$here/wine_env.sh" "${2:?usage: $0 <native build> <Windows build>}"
start=$(date +%s)
start_wine
trap stop_wine EXIT
export QZ_WINE_RUNNING=1
echo "wine ready in $(($(date +%s) - start)) s"

start=$(date +%s)
bash "$here/run_test_programs.sh" "$2" || exit 1
echo "test programs under wine: $(($(date +%s) - start)) s"
start=$(date +%s)
bash "$here/wizard_wine_test.sh" "$1" "$2" || exit 1
echo "wizard under wine: $(($(date +%s) - start)) s"
