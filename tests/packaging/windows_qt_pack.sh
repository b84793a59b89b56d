#!/bin/sh
# scripts/windows-qt-packed.sh takes a packed Windows Qt only when its name carries this Qt
# version and this recipe, its checksum agrees and it holds a finished build; in every other
# case it leaves the cache root as it was, so that the Qt is built from source.
#   windows_qt_pack.sh <source dir>
set -eu
source_dir=$1
script="$source_dir/scripts/windows-qt-packed.sh"
for tool in dpkg-query tar xz sha256sum; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 0; }
done
dpkg-query -W qt6-base-dev >/dev/null 2>&1 || { echo "SKIPPED: qt6-base-dev is not a Debian package here"; exit 0; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
recipe=$(cat "$source_dir/scripts/windows-qt.sh" "$source_dir/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-8)
name="qt-$version-mingw64-$recipe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# pack <file name> <folder in it> <finished: yes|no>: a pack of a fake build in $work/packs.
pack() {
    content="$work/content"
    rm -rf "$content"
    mkdir -p "$content/$2/bin"
    echo "qmake" >"$content/$2/bin/qmake.exe"
    if [ "$3" = yes ]; then
        touch "$content/$2/.complete"
    fi
    mkdir -p "$work/packs"
    tar -cJf "$work/packs/$1" -C "$content" "$2"
}

# check <case> <sums line> <expected: taken|left>
check() {
    root="$work/root-$1"
    mkdir -p "$root/qt-$version-mingw64-0ld0ld00/bin"
    printf '%s\n' "$2" >"$work/packs/SHA256SUMS"
    SMETKA_QT_PACKS="$work/packs" sh "$script" "$root" >"$work/out" 2>&1 || {
        echo "FAIL $1: the script failed"; cat "$work/out"; failures=$((failures + 1)); return
    }
    if [ "$3" = taken ]; then
        if [ -f "$root/$name/.complete" ] && [ -f "$root/$name/bin/qmake.exe" ] \
            && [ ! -e "$root/qt-$version-mingw64-0ld0ld00" ] && [ -z "$(ls -A "$root" | grep '^\.unpack' || true)" ]; then
            echo "PASS $1"
        else
            echo "FAIL $1: the pack was not taken as a finished build in place of the older one"
            ls -la "$root"; cat "$work/out"; failures=$((failures + 1))
        fi
    else
        if [ "$(ls -A "$root")" = "qt-$version-mingw64-0ld0ld00" ]; then
            echo "PASS $1"
        else
            echo "FAIL $1: the cache root was changed"; ls -la "$root"; cat "$work/out"; failures=$((failures + 1))
        fi
    fi
}

sum_of() { sha256sum <"$work/packs/$1" | cut -d' ' -f1; }

pack "$name.tar.xz" "$name" yes
check "pack of this version and recipe" "$(sum_of "$name.tar.xz")  $name.tar.xz" taken
check "checksum that does not agree" "$(echo other | sha256sum | cut -d' ' -f1)  $name.tar.xz" left
check "no line for the pack" "$(sum_of "$name.tar.xz")  qt-other.tar.xz" left
rm -f "$work/packs/$name.tar.xz"
other="qt-$version-mingw64-00000000"
pack "$other.tar.xz" "$other" yes
check "pack of another recipe" "$(sum_of "$other.tar.xz")  $other.tar.xz" left
pack "$name.tar.xz" "$name" no
check "pack without a finished build" "$(sum_of "$name.tar.xz")  $name.tar.xz" left

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "every case passed"
