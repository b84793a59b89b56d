#!/bin/sh
# Builds the Windows Qt (qtbase only: Core, Gui, Widgets, Test, the windows, offscreen and
# minimal platform plugins and the vista style; not the Direct2D platform plugin) from
# Debian's own source of the installed host Qt, with MinGW-w64.
# The result goes to a cache folder outside the source tree, keyed by the Qt version and by
# this recipe (this script and the toolchain file), and is reused on later runs; a changed
# recipe builds anew and removes the older builds of that version. Prints that folder on its
# last line.
#   scripts/windows-qt.sh [cache-root]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"

version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
if [ "$(id -u)" -eq 0 ]; then default_root=/var/cache/smetka; else default_root="${XDG_CACHE_HOME:-$HOME/.cache}/smetka"; fi
root=${1:-${SMETKA_QT_CACHE:-$default_root}}
recipe=$(cat "$here/windows-qt.sh" "$toolchain" | sha256sum | cut -c1-8)
prefix="$root/qt-$version-mingw64-$recipe"

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# The build's own output goes to stderr, where a caller that keeps only the folder still
# shows it; stdout keeps the folder alone.
exec 3>&1 1>&2
rm -rf "$root/qt-$version-mingw64"*
work="$prefix-build"
mkdir -p "$work"
cd "$work"

# Debian's source: add a deb-src entry for the suites the machine already uses, once.
if ! apt-get source --download-only qt6-base="$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null 2>&1; then
    list=/etc/apt/sources.list.d/smetka-deb-src.sources
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
        "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME $VERSION_CODENAME-updates")" \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
        | $sudo tee "$list" >/dev/null
    $sudo apt-get update -qq
    apt-get source --download-only qt6-base="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
fi
dpkg-source -x --skip-debianization qt6-base_*.dsc src >/dev/null

mkdir build
cd build
# Debian's source leaves out the non-free Wintab headers, hence no tablet events. Without
# Direct2D, Qt 6.4 leaves the DirectWrite 3 font database out of Gui while the windows plugin
# still asks for it: that goes too (the plugin's default GDI font database stays).
../src/configure -prefix "$prefix" -release -xplatform win32-g++ -qt-host-path /usr \
    -nomake tests -nomake examples -no-opengl -no-dbus -no-icu \
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent \
    -no-feature-direct2d -no-feature-directwrite3 \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF
cmake --build .
cmake --install .
touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "$prefix" >&3
