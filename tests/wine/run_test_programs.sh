#!/usr/bin/env bash
# Runs every test program of the Windows build under wine, each in a
# terminal of its own (`script`), since the console tests need a real
# console. Prints one line per program with its time; fails when any fails.
#
#   run_test_programs.sh <Windows build directory>
set -u
source "$(dirname "$0")/wine_env.sh" "$1"
start_wine
trap stop_wine EXIT

logs="$qz_wine_build/wine-test-logs"
mkdir -p "$logs"
failed=0
for exe in "$qz_wine_build"/*_tests.exe; do
  name=$(basename "$exe" .exe)
  log="$logs/$name.log"
  start=$(date +%s%N)
  # Input stays open (a pipe that a sleep holds) so that `script` never
  # hands the terminal an end of input, which the console would read as a key.
  rm -f "$logs/input"
  mkfifo "$logs/input"
  sleep 1000 >"$logs/input" &
  keeper=$!
  timeout 900 script -qec "wine '$exe' --gtest_brief=1 >'$log' 2>&1" /dev/null \
    <"$logs/input" >/dev/null 2>&1
  rc=$?
  kill "$keeper" 2>/dev/null
  wait "$keeper" 2>/dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  summary=$(grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$log" | tr -s ' ' | tr '\n' ' ')
  printf '%-20s %6d ms  %s\n' "$name" "$ms" "$summary"
  if [[ $rc != 0 ]]; then
    failed=1
    echo "---- $log ----"
    grep -B2 -A12 -E 'Failure|FAILED|exception' "$log" | head -80
  fi
done
exit $failed
