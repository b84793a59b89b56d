#!/bin/sh
# Unpacks a packed Windows Qt into the cache root of scripts/windows-qt.sh, so that script finds
# it finished instead of building it from source for most of an hour. The pack is looked for in
# ../shared/windows-qt/ beside the project's root (every development and CI machine has one; a
# user's clone need not), as qt-<version>-mingw64-<recipe>.tar.xz, and is taken only when
# - its name carries the installed Qt version and the hash of windows-qt.sh's own recipe
#   (that script and the toolchain file), worked out here exactly as that script does, and
# - its checksum agrees with the SHA256SUMS beside it.
# Anything else leaves the cache alone and windows-qt.sh builds from source as before. The
# lookup is a script of its own so that windows-qt.sh, and with it the recipe's hash, stays
# the one the pack was built from.
#   scripts/windows-qt-packed.sh [cache-root]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
packs=${SMETKA_QT_PACKS:-"$here/../../shared/windows-qt"}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
if [ "$(id -u)" -eq 0 ]; then default_root=/var/cache/smetka; else default_root="${XDG_CACHE_HOME:-$HOME/.cache}/smetka"; fi
root=${1:-${SMETKA_QT_CACHE:-$default_root}}
recipe=$(cat "$here/windows-qt.sh" "$toolchain" | sha256sum | cut -c1-8)
name="qt-$version-mingw64-$recipe"
pack="$packs/$name.tar.xz"

if [ -f "$root/$name/.complete" ]; then
    echo "Windows Qt: $root/$name is built already"
    exit 0
fi
if [ ! -f "$pack" ]; then
    echo "Windows Qt: no $name.tar.xz in $packs; it is built from source"
    exit 0
fi
sum=$(awk -v file="$name.tar.xz" '$2 == file || $2 == "*" file { print $1 }' "$packs/SHA256SUMS" 2>/dev/null || true)
if [ -z "$sum" ] || [ "$(sha256sum <"$pack" | cut -d' ' -f1)" != "$sum" ]; then
    echo "Windows Qt: $pack does not match its SHA256SUMS; it is built from source" >&2
    exit 0
fi

# Into a scratch folder first: the pack holds the .complete marker among its first files, and
# an unpacking cut off halfway must not look finished.
mkdir -p "$root"
scratch=$(mktemp -d "$root/.unpack.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tar -xJf "$pack" -C "$scratch"
if [ ! -f "$scratch/$name/.complete" ]; then
    echo "Windows Qt: $pack holds no finished $name/; it is built from source" >&2
    exit 0
fi
# The older builds of this version go, as windows-qt.sh removes them before a build.
rm -rf "$root/qt-$version-mingw64"*
mv "$scratch/$name" "$root/$name"
echo "Windows Qt: unpacked $pack into $root/$name"
