#!/bin/sh
# The unit and widget suite of build-win/ under Wine on the offscreen platform, then the
# smoke run of the portable zip and the installer's test on a virtual display (their
# screenshots in build-win/).
#   scripts/windows-test.sh [build folder]
set -eu
cd "$(dirname "$0")/.."
# Wine wants a display even for the offscreen tests: a virtual one for the whole run.
if [ -z "${SMETKA_SMOKE_DISPLAY:-}" ]; then
    SMETKA_SMOKE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" sh "$0" "$@"
fi
build=$(realpath "${1:-build-win}")
SMETKA_WINDOWS_QT=$(sh scripts/windows-qt.sh | tail -n 1)
WINEPREFIX="$build/wine"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export SMETKA_WINDOWS_QT WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

# Two mounts for the archive's failure cases: a disk too small for a large archive, and a
# read-only folder holding an archive. Only the superuser can mount; elsewhere those cases
# are skipped and say why.
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
small="$build/small-disk"
protected="$build/read-only"
mkdir -p "$small" "$protected"
umount "$small" 2>/dev/null || true
umount "$protected" 2>/dev/null || true
if mount -t tmpfs -o size=256k tmpfs "$small" 2>/dev/null; then
    SMETKA_SMALL_DISK=$(windows "$small")
    export SMETKA_SMALL_DISK
fi
if mount -t tmpfs -o size=64k tmpfs "$protected" 2>/dev/null; then
    printf '"old"\r\n' >"$protected/Archiv.txt"
    mount -o remount,ro "$protected"
    SMETKA_READONLY_FOLDER=$(windows "$protected")
    export SMETKA_READONLY_FOLDER
fi
finish() {
    wineserver -k 2>/dev/null || true
    umount "$small" 2>/dev/null || true
    umount "$protected" 2>/dev/null || true
}
trap finish EXIT

start=$(date +%s)
# One Wine server for the whole suite instead of one per test, and its services started
# now: started by a test, they would hold that test's output pipe open.
mkdir -p "$WINEPREFIX"
# A smoke run before leaves its copy of the zip, and its archive, in C:\Users\Иван\Сметка,
# where the archive tests store theirs.
rm -rf "$WINEPREFIX/drive_c/users/Иван"
wineserver -p >/dev/null 2>&1 </dev/null
wineboot -i >/dev/null 2>&1 </dev/null
# The suite runs on the offscreen platform, as on Linux. Wine hands a Windows program none of
# the host's QT_* variables, so the prefix's own environment names the platform, for the suite
# only: the smoke run after it shows real windows in the same prefix.
wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1 </dev/null
(cd "$build" && ctest --output-on-failure --timeout 600 -j2) || status=$?
wine reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null 2>&1 </dev/null || true
echo "Windows suite under Wine: $(($(date +%s) - start)) s"
wineserver -k 2>/dev/null || true
if [ "${status:-0}" -ne 0 ]; then
    exit "$status"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
sh scripts/windows-smoke.sh "$build/Smetka-$version-win64.zip" "$build/smoke-wine.png"
wineserver -k 2>/dev/null || true
sh scripts/windows-installer-test.sh "$build"
