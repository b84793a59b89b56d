#!/bin/sh
# Starts the portable smetka.exe under Wine on a virtual display, from a Cyrillic folder
# (C:\Users\Иван\Сметка) with Bulgarian regional settings, clicks through the splash into the
# main window, types the worked example there and checks its results, stores it through the
# archive window and checks Archiv.txt beside the program (and nothing in %APPDATA%\Smetka),
# opens the appliance and the help windows, and takes a screenshot. The clicks and checks
# themselves are in scripts/windows-session.sh, shared with the installer's test.
#   scripts/windows-smoke.sh <zip> <screenshot.png>
set -eu
zip=$(realpath "$1")
shot=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${SMETKA_SMOKE_DISPLAY:-}" ]; then
    SMETKA_SMOKE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" sh "$0" "$@"
fi

: "${WINEPREFIX:=$here/../build-win/wine}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
wineboot -i >/dev/null 2>&1 </dev/null
folder="$WINEPREFIX/drive_c/users/Иван/Сметка"
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder.unzip"
mv "$folder.unzip"/*/* "$folder/"
rm -rf "$folder.unzip"

# The zip is the portable copy: it never carries installed.txt, so the program keeps its files
# beside itself.
[ ! -e "$folder/installed.txt" ] || { echo "smoke run: the zip carries installed.txt" >&2; exit 1; }
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
[ -d "$appdata" ] || { echo "smoke run: no %APPDATA% folder ($appdata)" >&2; exit 1; }
rm -rf "$appdata/Smetka"

. "$here/windows-session.sh"
start_smetka "$folder"
trap 'wineserver -k 2>/dev/null || true' EXIT

type_worked_example
# Stored, Archiv.txt appears beside smetka.exe, in Windows-1251 ("дневна-н. 950" among its
# bytes), and nothing in the user's data folder.
store_worked_example "$folder/Archiv.txt"
head -c 20 "$folder/Archiv.txt" | od -An -c | tr -s ' ' | grep -q '" \\r \\n \\r \\n 0 1 1 2 0 2 6' \
    || fail "Archiv.txt does not start with the dated entry"
LC_ALL=C grep -q "$(printf '\344\355\345\342\355\340-\355. 950')" "$folder/Archiv.txt" \
    || fail "Archiv.txt does not hold the bill in Windows-1251"
[ ! -e "$appdata/Smetka" ] || fail "the portable copy wrote into %APPDATA%\\Smetka"
open_appliance_and_help
import -window root "$shot"
echo "smoke run: splash, main window with the worked example (Res $res, DDS $dds), archive window storing Archiv.txt beside the program and nothing in %APPDATA%, appliance and help windows shown; screenshot $shot"
