# Drives smetka.exe under Wine on a virtual display as a user would: sourced by
# scripts/windows-smoke.sh (the portable zip) and scripts/windows-installer-test.sh (the
# installed copy). Needs WINEPREFIX and a display; `shot` names the screenshot, and a
# failure leaves the screen in "$shot.failed.png".
#
# Nothing here waits a fixed time: each step waits for what it needs (a window by its title,
# a window at the place it was moved to, a result read back, a file) for up to a minute, so a
# slow or busy machine only makes the run slower. The program's forms place every control at
# a fixed place in twips, whatever the fonts, so a control is clicked at its place in the
# window's client area; the menu bar, whose items the fonts place, is used by the keyboard.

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

# Runs the command until it succeeds, for up to $1 seconds.
within() {
    within_until=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$within_until" ] || return 1
        sleep 0.5
    done
}

# The visible window of this title (other than $2, when given), waiting up to a minute for it
# while $program runs.
visible_window() {
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | tail -n 1 || true)
    [ -n "$id" ] && return 0
    kill -0 "$program" 2>/dev/null || within_until=0
    return 1
}
window() {
    within 60 visible_window "$@" || return 1
    echo "$id"
}

# Whether the window stands at the place given.
at_place() {
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    [ "${X:-}" = "$2" ] && [ "${Y:-}" = "$3" ]
}
# A window just shown may still be placed by Wine after the first move (under load it put the
# appliance window back where the program opened it): the move is repeated until it holds.
moved_to() {
    at_place "$@" && return 0
    xdotool windowmove "$1" "$2" "$3" 2>/dev/null || true
    return 1
}
# Moves the window and waits until it stands there.
move() {
    within 60 moved_to "$@" || fail "a window did not move to $2, $3"
}

click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# From the splash into the main window, where the worked example is typed (day 950 and 750,
# night 560 and 460, prices 0,2 and 0,1) and its results are read back through the
# clipboard: exact, with the Bulgarian decimal comma. Sets $main, $bar, $res and $dds.
type_worked_example() {
    splash=$(window 'Сметката за тока...') || fail "no splash window"
    # The splash's picture answers a click only once it is shown, just after the window: the
    # click is repeated until the main window, another of the same title, stands in its place.
    main=""
    for _ in $(seq 30); do
        click "$splash" 176 144 2>/dev/null || true
        if within 2 visible_window 'Сметката за тока...' "$splash"; then
            main=$id
            break
        fi
        kill -0 "$program" 2>/dev/null || break
    done
    [ -n "$main" ] || fail "the splash did not give way to the main window"
    move "$main" 0 0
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
    # The results are read until they are the expected ones (the program may still be
    # working when the first reading comes): a wrong figure shows in the failure.
    res="" dds=""
    within 60 results_are 41,6666666666667 8,3333333333333 \
        || fail "the worked example gave Res \"$res\" and DDS \"$dds\""
}

results_are() {
    res=$(copied 504 $((bar + 258)))  # Res
    dds=$(copied 516 $((bar + 178)))  # DDS
    [ "$res" = "$1" ] && [ "$dds" = "$2" ]
}

# The text of the field at this place, through the clipboard: emptied first, then waited for.
copied() {
    printf '' | xclip -selection clipboard >/dev/null 2>&1
    click "$main" "$1" "$2"
    xdotool key ctrl+a ctrl+c
    within 10 clipboard_filled || true
    printf '%s' "$clipboard"
}
clipboard_filled() {
    clipboard=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ -n "$clipboard" ]
}

# Through the archive window, a dated entry (1 January 2026) added and stored; the file named
# must appear. Each window opened is moved off the main window, so that the next click
# reaches it.
store_worked_example() {
    click "$main" 100 $((bar + 296))  # Command2 (save): the archive window
    id=$(window 'Записване') || fail "the archive window did not open"
    move "$id" 600 0
    click "$id" 236 33                 # God
    xdotool type --delay 50 2026
    xdotool key shift+Tab Down         # Mes: the first month
    xdotool key shift+Tab Down         # Den: the first day
    click "$id" 332 32                 # Command2: add the text
    click "$id" 460 32                 # Command1: store
    # The archive is replaced whole once written, so the file is there complete or not at all.
    within 60 test -f "$1" || fail "no $(basename "$1") in $(dirname "$1") after storing"
}

# The appliance calculator is the menu bar's second item: Alt takes the keyboard to the bar's
# first item ("Меню"), Right to the next, Return opens it.
open_appliance_and_help() {
    click "$main" 504 $((bar + 258))  # Res, so that the main window has the keyboard
    xdotool key alt Right Return
    id=$(window 'Консумирана мощност от ел. уред') || fail "the appliance window did not open"
    move "$id" 0 420
    click "$main" 412 $((bar + 300))  # Command4: help
    id=$(window 'Помощ') || fail "the help window did not open"
    move "$id" 600 420
}
