#!/bin/sh
# Runs a Windows program under Wine with the Windows Qt and the MinGW runtime on its path;
# CTest runs the Windows tests through it. The prefix is build-win/wine (WINEPREFIX overrides).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../build-win/wine}"
: "${WINEDEBUG:=-all}"
# No Mono or Gecko installer dialogs when the prefix is made.
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ -z "${SMETKA_WINDOWS_QT:-}" ]; then
    SMETKA_WINDOWS_QT=$(sh "$here/windows-qt.sh" | tail -n 1)
fi
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
WINEPATH="$(windows "$SMETKA_WINDOWS_QT/bin");$(windows "$gcc_dlls");$(windows /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
# Qt Test writes its log to the debugger, not to a pipe, when Windows gives the process no
# console; a test's log goes through a file instead, so that CTest shows it.
# A suite that must run on the Windows platform says so in SMETKA_WINE_PLATFORM (the prefix
# names offscreen for the others: Wine passes no QT_* variable on).
case "$(basename "$1")" in
tst_*.exe)
    log=$(mktemp)
    status=0
    if [ -n "${SMETKA_WINE_PLATFORM:-}" ]; then
        set -- "$@" -platform "$SMETKA_WINE_PLATFORM"
    fi
    wine "$@" -o "$log,txt" </dev/null || status=$?
    cat "$log"
    rm -f "$log"
    exit "$status"
    ;;
esac
exec wine "$@"
