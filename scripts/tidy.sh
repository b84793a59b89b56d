#!/bin/sh
# Runs clang-tidy (checks in .clang-tidy) over src/ with the compile commands of a build.
# Usage: scripts/tidy.sh [build dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || {
    echo "$build/compile_commands.json is missing; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 1
}
# Only our sources; moc/uic output and the tests are left out.
run-clang-tidy-14 -quiet -p "$build" -j "$(nproc)" "$(pwd)/src/.*\.cpp$"
