#!/bin/sh
# Runs every benchmark built in <build dir>/bench and the start-up measurement, keeps their
# results in <build dir>/bench-results/, and prints one table of figures against their budgets.
# The packages the benchmarks need (bench/debian-packages.txt) are installed by make bench.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
status=0
for bench in "$build"/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    name=$(basename "$bench")
    echo "== $name"
    # Five repetitions; the table takes their median, so one disturbed run does not count.
    "$bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json || status=1
done
echo "== start-up (median of ${STARTUP_RUNS:-25} starts each)"
if sh "$here/startup/run.sh" "$build" >"$results/startup.txt"; then
    cat "$results/startup.txt"
else
    status=1
fi
echo
python3 "$here/report.py" "$results" || status=1
exit $status
