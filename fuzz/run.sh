#!/bin/sh
# Builds the libFuzzer targets in build-fuzz/ and runs each for a bounded time; fails on a crash.
# Usage: fuzz/run.sh [seconds per target]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSMETKA_FUZZ=ON -DSMETKA_BUILD_TESTS=OFF -DSMETKA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_numerictext fuzz_archivefile fuzz_history fuzz_pricelist fuzz_invoicecheck \
    fuzz_homelist fuzz_rtf

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# One target: its seeds, a bounded run, its figures; the crash's tail when it fails.
fuzz_target() {
    target=$1
    corpus=fuzz/corpus/$target
    # New inputs go to a scratch folder so the committed seeds stay small.
    work=$build/corpus/$target
    artifacts=$build/artifacts/$target/
    mkdir -p "$work" "$artifacts"
    # The small RTF files the reader's tests use, as extra seeds.
    if [ "$target" = rtf ]; then
        find tests/help/data -name '*.rtf' -size -8k -exec cp -f {} "$work/" \;
    fi
    if "$build/bin/fuzz_$target" "$work" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=10 -artifact_prefix="$artifacts" -print_final_stats=1 2>"$build/fuzz_$target.log"; then
        echo "== fuzz_$target for ${seconds}s: no crash"
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz_$target.log" || true
    else
        echo "== fuzz_$target for ${seconds}s"
        tail -60 "$build/fuzz_$target.log"
        echo "fuzz_$target failed; the crashing input is in $artifacts (copy it to $corpus)" >&2
        return 1
    fi
}

# As many targets at a time as there are cores, each on one core for its whole time; each
# one's report is printed whole when it ends.
cores=$(nproc 2>/dev/null || echo 1)
status=0
set -- numerictext archivefile history pricelist invoicecheck homelist rtf
while [ $# -gt 0 ]; do
    pids=
    outputs=
    started=0
    while [ $# -gt 0 ] && [ $started -lt "$cores" ]; do
        output=$build/fuzz_$1.out
        fuzz_target "$1" >"$output" 2>&1 &
        pids="$pids $!"
        outputs="$outputs $output"
        started=$((started + 1))
        shift
    done
    for pid in $pids; do
        wait "$pid" || status=1
    done
    for output in $outputs; do
        cat "$output"
    done
done
if [ $status -ne 0 ]; then
    exit 1
fi
echo "fuzzing: no crash"
