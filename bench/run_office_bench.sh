#!/usr/bin/env bash
# Builds the program and the whole-run benchmark (release build with the
# benchmarks, in build-bench/) and runs it:
#   bench/run_office_bench.sh [scale] [rounds] [directory]
# scale 1 is the full office (about 0.6 GB old, 1.5 GB new, twice that with a
# reference: mind the disk); the office goes into a new directory inside the
# one given (default: the temporary directory), removed afterwards.
# QZ_BENCH_REFERENCE=<git revision> also builds that revision (in
# build-bench/reference/) and measures it in the same rounds, after checking
# that it converts the office to the same bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QZ_BENCH_BUILD:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QZ_BENCH_TYPE:-Release}" \
      -DQZ_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target office_bench qz18-19
reference=()
if [ -n "${QZ_BENCH_REFERENCE:-}" ]; then
  src="$build/reference/src"
  rm -rf "$src"
  mkdir -p "$src"
  git -C "$root" archive "$QZ_BENCH_REFERENCE" | tar -x -C "$src"
  cmake -S "$src" -B "$build/reference/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQZ_BENCH=ON >/dev/null
  cmake --build "$build/reference/build" -j "${JOBS:-2}" --target office_bench qz18-19
  reference=(--reference "$build/reference/build/bench/office_bench"
             "$build/reference/build/qz18-19")
fi
exec "$build/bench/office_bench" run "${1:-1}" "${2:-3}" "${3:-${TMPDIR:-/tmp}}" \
     "$build/qz18-19" "${reference[@]}"
