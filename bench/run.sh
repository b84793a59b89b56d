#!/bin/sh
# Runs every benchmark built in <build dir>/bench.
set -eu
build=${1:-build}
sh "$(dirname "$0")/../scripts/setup.sh" "$(dirname "$0")/debian-packages.txt"
status=0
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" --benchmark_min_time=0.2 || status=1
done
exit $status
