#!/bin/sh
# Starts the portable smetka.exe under Wine on a virtual display, from a Cyrillic folder
# (C:\Users\Иван\Сметка) with Bulgarian regional settings, clicks through the splash into the
# main window, types the worked example there and checks its results, stores it through the
# archive window and checks Archiv.txt beside the program, opens the appliance and the help
# windows, and takes a screenshot.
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

# Bulgarian regional settings: Wine takes them from the C library's locale, built here from
# the locales package when the machine has none. The program is started from its folder, so
# that no Cyrillic name has to pass through the command line's code page.
if ! locale -a 2>/dev/null | grep -qi '^bg_BG.utf-\?8$'; then
    LOCPATH="$WINEPREFIX/../locale"
    mkdir -p "$LOCPATH"
    localedef -i bg_BG -f UTF-8 "$LOCPATH/bg_BG.UTF-8" || { echo "smoke run: cannot build the bg_BG locale" >&2; exit 1; }
    export LOCPATH
fi
(cd "$folder" && LANG=bg_BG.UTF-8 LC_ALL=bg_BG.UTF-8 exec wine smetka.exe) >/dev/null 2>&1 &
program=$!
trap 'wineserver -k 2>/dev/null || true' EXIT

fail() {
    import -window root "$shot.failed.png" 2>/dev/null || true
    echo "smoke run: $1 (screen in $shot.failed.png)" >&2
    exit 1
}

# The visible window of this title, waiting up to a minute for it.
window() {
    for _ in $(seq 120); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$program" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 1
}

splash=$(window 'Сметката за тока...') || fail "no splash window"
sleep 2
click "$splash" 176 144
main=$(window 'Сметката за тока...') || fail "no main window"
[ "$main" != "$splash" ] || fail "the splash did not give way to the main window"
xdotool windowmove "$main" 0 0
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
# The menu bar over the form: measured from the window's client height against the form's.
bar=$((HEIGHT - 320))
# The worked example, typed as a user would: D1, N1, D2, N2, on past D3 and N3 to the two
# prices, then Enter.
click "$main" 108 $((bar + 34))   # D1
for key in 950 Tab 560 Tab 750 Tab 460 Tab Tab Tab 0,2 Tab 0,1 Return; do
    case $key in
    Tab | Return) xdotool key "$key" ;;
    *) xdotool type --delay 50 "$key" ;;
    esac
done
sleep 1
# The results read back through the clipboard: exact, with the Bulgarian decimal comma.
copied() {
    click "$main" "$1" "$2"
    xdotool key ctrl+a ctrl+c
    sleep 1
    xclip -o -selection clipboard 2>/dev/null || true
}
res=$(copied 504 $((bar + 258)))  # Res
dds=$(copied 516 $((bar + 178)))  # DDS
[ "$res" = "41,6666666666667" ] && [ "$dds" = "8,3333333333333" ] \
    || fail "the worked example gave Res \"$res\" and DDS \"$dds\""

# Each window opened is moved off the main window, so that the next click reaches it.
click "$main" 100 $((bar + 296))  # Command2 (save): the archive window
id=$(window 'Записване') || fail "the archive window did not open"
xdotool windowmove "$id" 600 0
sleep 1
# A dated entry (1 January 2026) added and stored: Archiv.txt appears beside smetka.exe, in
# Windows-1251 ("дневна-н. 950" among its bytes).
click "$id" 236 33                 # God
xdotool type --delay 50 2026
xdotool key shift+Tab Down         # Mes: the first month
xdotool key shift+Tab Down         # Den: the first day
sleep 0.5
click "$id" 332 32                 # Command2: add the text
click "$id" 460 32                 # Command1: store
sleep 1
[ -f "$folder/Archiv.txt" ] || fail "no Archiv.txt beside the program after storing"
head -c 20 "$folder/Archiv.txt" | od -An -c | tr -s ' ' | grep -q '" \\r \\n \\r \\n 0 1 1 2 0 2 6' \
    || fail "Archiv.txt does not start with the dated entry"
LC_ALL=C grep -q "$(printf '\344\355\345\342\355\340-\355. 950')" "$folder/Archiv.txt" \
    || fail "Archiv.txt does not hold the bill in Windows-1251"
click "$main" 130 $((bar / 2))    # the appliance calculator in the menu bar
id=$(window 'Консумирана мощност от ел. уред') || fail "the appliance window did not open"
xdotool windowmove "$id" 0 420
click "$main" 412 $((bar + 300))  # Command4: help
id=$(window 'Помощ') || fail "the help window did not open"
xdotool windowmove "$id" 600 420
sleep 2
import -window root "$shot"
echo "smoke run: splash, main window with the worked example (Res $res, DDS $dds), archive window storing Archiv.txt beside the program, appliance and help windows shown; screenshot $shot"
