#!/bin/sh
# The installer under Wine, in a fresh prefix (build-win/wine-setup, its desktop in
# build-win/wine-setup-home) on a virtual display, as a user of it would meet it:
#   1. a silent install (/S): the program folder holds the zip's files byte for byte with
#      installed.txt and the uninstaller, the Start-menu shortcut points at smetka.exe, no
#      desktop shortcut, and the user's uninstall key has its values;
#   2. the installed program, with Bulgarian regional settings, stores the worked example:
#      Archiv.txt appears in %APPDATA%\Smetka with the exact Windows-1251 bytes, and nothing
#      in the program folder changes;
#   3. a second build (the next patch version) installed silently while that program still
#      runs: the installer waits until it is closed, then upgrades in place, keeping the
#      archive and the shortcut;
#   4. the installer's pages gone through by the keyboard, as the user would with Tab, the
#      arrows, space and Return: each page is known by its heading, the desktop shortcut's box
#      ticked and the last page's "Стартирай Сметка" cleared, each read back before going on
#      (the screenshot); then a silent install over it that keeps the desktop shortcut;
#   5. a silent uninstall through the key's QuietUninstallString: the program folder, both
#      shortcuts and the key go, %APPDATA%\Smetka\Archiv.txt stays byte for byte.
#   scripts/windows-installer-test.sh [build folder]
set -eu
cd "$(dirname "$0")/.."
here=$(pwd)/scripts
if [ -z "${SMETKA_SMOKE_DISPLAY:-}" ]; then
    SMETKA_SMOKE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" sh "$0" "$@"
fi
build=$(realpath "${1:-build-win}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/Smetka-$version-setup.exe"
stage="$build/package/Smetka-$version-win64"
[ -f "$setup" ] && [ -d "$stage" ] || { echo "installer test: run make windows first" >&2; exit 1; }
test_name="installer test"
shot="$build/installer-wine.png"
start=$(date +%s)

WINEPREFIX="$build/wine-setup"
HOME="$build/wine-setup-home"
WINEDEBUG=-all
# No Mono or Gecko dialogs, and no menu entries of the host made for Wine's shortcuts.
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX HOME WINEDEBUG WINEDLLOVERRIDES
unset WINEPATH
rm -rf "$WINEPREFIX" "$HOME" "$shot" "$shot.failed.png"
mkdir -p "$HOME"
. "$here/windows-session.sh"
# The installer's pages are read through Windows itself (scripts/wine-controls.c): a page by
# its heading, a box by its own text, never by where the fonts put them.
x86_64-w64-mingw32-gcc -municode -O2 -Wall -Wextra -Werror -o "$build/wine-controls.exe" \
    "$here/wine-controls.c"
controls() { wine "$build/wine-controls.exe" "$@" </dev/null 2>/dev/null; }
running() { controls running "$1"; }
# Every Wine process of the test with Bulgarian regional settings: a process started with
# others in one Wine session takes the settings that session started with.
bulgarian_locale
LANG=bg_BG.UTF-8
LC_ALL=bg_BG.UTF-8
export LANG LC_ALL
wineboot -i >/dev/null 2>&1 </dev/null
trap 'wineserver -k 2>/dev/null || true' EXIT

say() { printf 'installer test: %s\n' "$*"; }

# Wine's names for the user's folders, and the Linux paths behind them.
windows_name() { wine cmd /c "echo $1" 2>/dev/null | tr -d '\r'; }
linux_path() { winepath -u "$1" 2>/dev/null; }
appdata=$(linux_path "$(windows_name %APPDATA%)")
program_files="$(windows_name %LOCALAPPDATA%)\\Programs\\Smetka"
instdir=$(linux_path "$program_files")
start_menu="$appdata/Microsoft/Windows/Start Menu/Programs/Сметка.lnk"
desktop="$(linux_path "$(windows_name %USERPROFILE%)")/Desktop/Сметка.lnk"
archive="$appdata/Smetka/Archiv.txt"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Smetka'
# The key is exported through the temporary folder, named once here: a "cmd" started while an
# installer starts may print nothing, and an unnamed folder would read as a missing key.
key_file_windows="$(windows_name %TEMP%)\\smetka-key.reg"
key_file=$(linux_path "$key_file_windows")
[ -d "$appdata" ] && [ -n "$instdir" ] && [ -d "$(dirname "$key_file")" ] || fail "Wine names no user folders"

# The key's values, one "name=value" a line, as reg export writes them (strings unquoted and
# unescaped, numbers as "dword:" and eight hex digits); nothing when there is no key.
key_values() {
    rm -f "$key_file"
    wine reg export "$uninstall_key" "$key_file_windows" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$key_file" | tr -d '\r' |
        sed -n 's/^"\([^"]*\)"=/\1=/p' | sed 's/="\(.*\)"$/=\1/; s/\\"/"/g; s/\\\\/\\/g'
}
# read_key takes the key's values once; value names one of them.
read_key() { values=$(key_values); }
value() { printf '%s\n' "$values" | sed -n "s/^$1=//p"; }

# The shortcut's target, as the path stored in it.
points_at_program() { strings "$1" | grep -Fxq "$program_files\\smetka.exe"; }

# The program folder against the zip's folder: the same files, byte for byte, and besides
# them only installed.txt (the installer's own) and the uninstaller.
check_program_folder() {
    differences=$(LC_ALL=C diff -r -q "$stage" "$instdir" | sed "s|^Only in $instdir: ||") || true
    [ "$differences" = "$(printf 'installed.txt\nuninstall.exe')" ] \
        || fail "the program folder differs from the zip's: $differences"
    cmp -s packaging/windows/installed.txt "$instdir/installed.txt" || fail "installed.txt is not the packaged one"
}

check_key() {
    expected_version=$1
    read_key
    [ "$(value DisplayName)" = "Сметка" ] || fail "DisplayName is \"$(value DisplayName)\""
    [ "$(value DisplayVersion)" = "$expected_version" ] || fail "DisplayVersion is \"$(value DisplayVersion)\", not $expected_version"
    [ "$(value Publisher)" = "The Smetka developers" ] || fail "Publisher is \"$(value Publisher)\""
    [ "$(value DisplayIcon)" = "$program_files\\smetka.exe,0" ] || fail "DisplayIcon is \"$(value DisplayIcon)\""
    [ "$(value InstallLocation)" = "$program_files" ] || fail "InstallLocation is \"$(value InstallLocation)\""
    [ "$(value UninstallString)" = "\"$program_files\\uninstall.exe\"" ] || fail "UninstallString is \"$(value UninstallString)\""
    [ "$(value QuietUninstallString)" = "\"$program_files\\uninstall.exe\" /S" ] \
        || fail "QuietUninstallString is \"$(value QuietUninstallString)\""
    [ "$(value NoModify)" = "dword:00000001" ] && [ "$(value NoRepair)" = "dword:00000001" ] \
        || fail "NoModify and NoRepair are \"$(value NoModify)\" and \"$(value NoRepair)\""
    # The folder's size in KB, as the files' bytes add up (each file may lose a part KB).
    size=$(printf '%d' "0x$(value EstimatedSize | sed 's/^dword://')")
    bytes=$(find "$instdir" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
    files=$(find "$instdir" -type f | wc -l)
    [ "$size" -le $((bytes / 1024)) ] && [ "$size" -ge $((bytes / 1024 - files)) ] \
        || fail "EstimatedSize is $size KB for $bytes bytes"
}

# --- 1. The silent install.
wine "$setup" /S </dev/null || fail "the silent install failed ($?)"
[ -f "$instdir/smetka.exe" ] || fail "no smetka.exe in $instdir"
check_program_folder
[ -f "$start_menu" ] || fail "no Start-menu shortcut"
points_at_program "$start_menu" || fail "the Start-menu shortcut does not point at smetka.exe"
[ ! -e "$desktop" ] || fail "a desktop shortcut made without its box ticked"
check_key "$version"
say "silent install into $program_files, shortcut and key checked"

# --- 2. The installed program stores into %APPDATA%\Smetka, never into its own folder.
listing() { (cd "$instdir" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
[ ! -e "$appdata/Smetka" ] || fail "%APPDATA%\\Smetka before the first store"
start_smetka "$instdir"
type_worked_example
store_worked_example "$archive"
# "01 1  2026 | " and the bill's summary, after the blank line that each entry starts with, in
# one quoted record, in Windows-1251 with Windows line ends.
entry='01 1  2026 |   дневна-н. 950  дневна-ст. 750 --  нощна-н. 560  нощна-ст. 460 --  разлика-дн. 200 X 0,2  разлика-нощ. 100 X 0,1 --  Нач.такса-дн.  X  Нач.такса-нощ.  X  --Общо квтч.:  300  Цена с ДДС :50 --Разлика:  Платено:  **********'
printf '"\r\n\r\n%s"\r\n' "$entry" | iconv -f UTF-8 -t CP1251 >"$build/wine-setup-archive.txt"
cmp "$build/wine-setup-archive.txt" "$archive" >&2 || fail "Archiv.txt in %APPDATA%\\Smetka is not the stored bill"
open_appliance_and_help
[ "$(listing)" = "$before" ] || fail "the installed program wrote into its folder: $(listing)"
say "the installed program stored the worked example (Res $res, DDS $dds) in %APPDATA%\\Smetka"
cp "$archive" "$build/wine-setup-archive.txt"

# --- 3. A second build over the first while the program runs: the installer waits.
next=$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
second="$build/wine-setup-next/Smetka-$next-setup.exe"
mkdir -p "$(dirname "$second")"
sh "$here/windows-installer.sh" "$stage" "$next" "$second" >/dev/null
wine "$second" /S </dev/null &
installer=$!
# Once the installer runs, it is watched for ten seconds: waiting can only be shown over time,
# and the installer gives up by itself only after a minute. All along it must still run, the
# key must name the old version and the program folder must be untouched.
within 60 running "Smetka-$next-setup.exe" || fail "the second installer did not start"
watched_until=$(($(date +%s) + 10))
while [ "$(date +%s)" -lt "$watched_until" ]; do
    kill -0 "$installer" 2>/dev/null || fail "the installer did not wait for the running program"
    # A Wine process started under load now and then fails at once: an empty read is read again.
    read_key
    [ -n "$values" ] || { sleep 1; read_key; }
    [ "$(value DisplayVersion)" = "$version" ] || fail "the installer went on while the program ran (DisplayVersion \"$(value DisplayVersion)\")"
    [ "$(listing)" = "$before" ] || fail "the installer changed the program folder while the program ran"
    sleep 0.5
done
running smetka.exe || fail "the program ended by itself while the installer waited"
wine taskkill /f /im smetka.exe >/dev/null 2>&1 || true
status=0
wait "$installer" || status=$?
[ "$status" -eq 0 ] || fail "the upgrade failed ($status) once the program was closed"
check_program_folder
check_key "$next"
[ -f "$start_menu" ] && points_at_program "$start_menu" || fail "the upgrade lost the Start-menu shortcut"
cmp -s "$build/wine-setup-archive.txt" "$archive" || fail "the upgrade changed Archiv.txt"
say "$next installed over $version once the running program was closed; archive and shortcut kept"

# --- 4. The pages, the desktop box ticked, the last page's "run" box cleared.
# The wizard's window keeps one title; each page is known by its heading, as the controls'
# list gives it ("Static <text>" for a visible label). Every page answers the keyboard: Return
# presses its default button, space toggles the box that has the focus.
wizard_title='Инсталиране на Сметка'
desktop_box='Пряк път на работния плот'
run_box='Стартирай Сметка'
shows() { controls list "$wizard_title" | grep -Fxq -- "$1"; }
page() {
    within 120 shows "Static $1" || fail "the installer's page \"$1\" did not come"
    picture=$((picture + 1))
    # The wizard's size follows its fonts: the picture is taken of the window as it is.
    eval "$(xdotool getwindowgeometry --shell "$wizard")"
    import -window root -crop "${WIDTH}x$HEIGHT+0+0" "$build/wine-setup-page$picture.png"
}
box_is() { [ "$(controls state "$wizard_title" "$2")" = "$1" ]; }
# A page's heading stands in the wizard's frame, set just before the page itself is made: a box
# of the page is waited for before it is read.
has_box() { controls state "$wizard_title" "$1" >/dev/null; }
# Presses the key until the control or tree item of this text has the focus, each press
# waited for; the page's controls are few.
focus_changed() { [ "$(controls focus "$wizard_title")" != "$1" ]; }
focus_on() {
    for _ in $(seq 8); do
        focused=$(controls focus "$wizard_title") || true
        [ "$focused" = "$2" ] && return 0
        xdotool key --window "$wizard" "$1"
        within 20 focus_changed "$focused" || true
    done
    fail "the focus did not come to \"$2\" (it is on \"$focused\")"
}
toggle() {
    focus_on "$1" "$2"
    xdotool key --window "$wizard" space
    within 60 box_is "$3" "$2" || fail "\"$2\" is not $3 after space: $(controls state "$wizard_title" "$2")"
}
# The page is left by Return; the heading of the next one shows that it was.
wine "$second" </dev/null >/dev/null 2>&1 &
program=$!
picture=0
wizard=$(window "$wizard_title *") || fail "the installer's window did not open"
move "$wizard" 0 0
page 'Добре дошли в Съветника за инсталиране на Сметка!'
xdotool key --window "$wizard" Return
page 'Лицензионно споразумение'
xdotool key --window "$wizard" Return                # "Съгласен"
within 60 shows 'Static Избор на компоненти' || fail "the components page did not come"
# The box starts clear (the copy there has no desktop shortcut); the tree has the focus on
# its first item, the program, which cannot be cleared.
within 60 has_box "$desktop_box" || fail "the components page has no \"$desktop_box\""
box_is clear "$desktop_box" || fail "the desktop shortcut's box is not clear at first"
box_is ticked 'Сметка (програмата)' || fail "the program's own item is not ticked"
toggle Down "$desktop_box" ticked
page 'Избор на компоненти'
xdotool key --window "$wizard" Return
page 'Избор на папка за инсталиране'
# Installed over the copy there, into its folder (NSIS shows it with a closing backslash).
offers_folder() {
    offered=$(controls list "$wizard_title" | sed -n 's/^Edit //p')
    [ "${offered%\\}" = "$program_files" ]
}
within 60 offers_folder || fail "the folder page offers \"$offered\", not $program_files"
xdotool key --window "$wizard" Return                # "Инсталирай"
within 120 shows 'Static Приключване на Съветника за инсталиране на Сметка' \
    || fail "the installer did not come to its last page"
within 60 has_box "$run_box" || fail "the last page has no \"$run_box\""
box_is ticked "$run_box" || fail "\"$run_box\" is not ticked at first"
toggle Tab "$run_box" clear
page 'Приключване на Съветника за инсталиране на Сметка'
xdotool key --window "$wizard" Return                # "Край"
within 60 sh -c "! kill -0 $program 2>/dev/null" || fail "the installer did not end on \"Край\""
wait "$program" || fail "the installer's pages ended in a failure"
# The program would have been started before the installer ended.
! running smetka.exe || fail "the installer started the program with \"$run_box\" cleared"
[ -f "$desktop" ] && points_at_program "$desktop" || fail "no desktop shortcut with its box ticked"
convert "$build/wine-setup-page1.png" "$build/wine-setup-page3.png" +append \
    \( "$build/wine-setup-page4.png" "$build/wine-setup-page5.png" +append \) -append "$shot"
wine "$second" /S </dev/null || fail "the silent reinstall failed"
[ -f "$desktop" ] || fail "a silent install over the copy lost the desktop shortcut"
check_program_folder
check_key "$next"
say "the pages with the desktop box ticked, and a silent install over them keeping the desktop shortcut; screenshot $shot"

# --- 5. The uninstall, as the key's QuietUninstallString says.
read_key
quiet=$(value QuietUninstallString)
eval "set -- $quiet"
wine "$@" </dev/null || fail "the uninstaller failed"
# The uninstaller runs from a copy of itself in the temporary folder: wait for that one too.
uninstalled() { [ ! -e "$instdir" ] && [ -z "$(key_values)" ]; }
within 120 uninstalled || true
[ ! -e "$instdir" ] || fail "the uninstall left $instdir: $(ls -A "$instdir")"
[ ! -e "$start_menu" ] && [ ! -e "$desktop" ] || fail "the uninstall left a shortcut"
[ -z "$(key_values)" ] || fail "the uninstall left the key"
cmp -s "$build/wine-setup-archive.txt" "$archive" || fail "the uninstall changed or removed Archiv.txt"
say "uninstalled; %APPDATA%\\Smetka\\Archiv.txt kept byte for byte"
say "all cases passed in $(($(date +%s) - start)) s"
