# Drives smetka.exe under Wine on a virtual display as a user would: sourced by
# scripts/windows-smoke.sh (the portable zip) and scripts/windows-installer-test.sh (the
# installed copy). Needs WINEPREFIX and a display; `shot` names the screenshot, and a
# failure leaves the screen in "$shot.failed.png".

# Bulgarian regional settings: Wine takes them from the C library's locale, built beside the
# prefix from the locales package when the machine has none.
bulgarian_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^bg_BG.utf-\?8$'; then
        LOCPATH="$WINEPREFIX/../locale"
        if [ ! -d "$LOCPATH/bg_BG.UTF-8" ]; then
            mkdir -p "$LOCPATH"
            localedef -i bg_BG -f UTF-8 "$LOCPATH/bg_BG.UTF-8" \
                || { echo "cannot build the bg_BG locale" >&2; exit 1; }
        fi
        export LOCPATH
    fi
}

# Starts smetka.exe from its folder (so that no Cyrillic name has to pass through the command
# line's code page) with Bulgarian regional settings; $program is the process.
start_smetka() {
    bulgarian_locale
    (cd "$1" && LANG=bg_BG.UTF-8 LC_ALL=bg_BG.UTF-8 exec wine smetka.exe) >/dev/null 2>&1 &
    program=$!
}

fail() {
    import -window root "$shot.failed.png" 2>/dev/null || true
    printf '%s: %s (screen in %s)\n' "${test_name:-smoke run}" "$1" "$shot.failed.png" >&2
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

# From the splash into the main window, where the worked example is typed (day 950 and 750,
# night 560 and 460, prices 0,2 and 0,1) and its results are read back through the
# clipboard: exact, with the Bulgarian decimal comma. Sets $main, $bar, $res and $dds.
type_worked_example() {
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
    # D1, N1, D2, N2, on past D3 and N3 to the two prices, then Enter.
    click "$main" 108 $((bar + 34))   # D1
    for key in 950 Tab 560 Tab 750 Tab 460 Tab Tab Tab 0,2 Tab 0,1 Return; do
        case $key in
        Tab | Return) xdotool key "$key" ;;
        *) xdotool type --delay 50 "$key" ;;
        esac
    done
    sleep 1
    res=$(copied 504 $((bar + 258)))  # Res
    dds=$(copied 516 $((bar + 178)))  # DDS
    [ "$res" = "41,6666666666667" ] && [ "$dds" = "8,3333333333333" ] \
        || fail "the worked example gave Res \"$res\" and DDS \"$dds\""
}

copied() {
    click "$main" "$1" "$2"
    xdotool key ctrl+a ctrl+c
    sleep 1
    xclip -o -selection clipboard 2>/dev/null || true
}

# Through the archive window, a dated entry (1 January 2026) added and stored; the file named
# must appear. Each window opened is moved off the main window, so that the next click
# reaches it.
store_worked_example() {
    click "$main" 100 $((bar + 296))  # Command2 (save): the archive window
    id=$(window 'Записване') || fail "the archive window did not open"
    xdotool windowmove "$id" 600 0
    sleep 1
    click "$id" 236 33                 # God
    xdotool type --delay 50 2026
    xdotool key shift+Tab Down         # Mes: the first month
    xdotool key shift+Tab Down         # Den: the first day
    sleep 0.5
    click "$id" 332 32                 # Command2: add the text
    click "$id" 460 32                 # Command1: store
    for _ in $(seq 10); do
        [ -f "$1" ] && return 0
        sleep 0.5
    done
    fail "no $(basename "$1") in $(dirname "$1") after storing"
}

open_appliance_and_help() {
    click "$main" 130 $((bar / 2))    # the appliance calculator in the menu bar
    id=$(window 'Консумирана мощност от ел. уред') || fail "the appliance window did not open"
    xdotool windowmove "$id" 0 420
    click "$main" 412 $((bar + 300))  # Command4: help
    id=$(window 'Помощ') || fail "the help window did not open"
    xdotool windowmove "$id" 600 420
    sleep 2
}
