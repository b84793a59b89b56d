#!/bin/sh
# Cross-builds Smetka and its tests for 64-bit Windows in build-win/ with the Windows Qt of
# scripts/windows-qt.sh (unpacked from ../shared by scripts/windows-qt-packed.sh where a pack
# of the same recipe is there, otherwise built once), then packs the portable folder into
# build-win/Smetka-<version>-win64.zip: the program, the DLLs its imports name (followed
# from DLL to DLL), the platform and style plugins, Qt's Bulgarian texts and the help
# document, all stripped. The same folder goes into the per-user installer
# build-win/Smetka-<version>-setup.exe (NSIS, packaging/windows/smetka.nsi).
#   scripts/windows-build.sh [build folder]
# SMETKA_STRICT=ON fails the build on any warning, as CI builds it.
set -eu
cd "$(dirname "$0")/.."
source=$(pwd)
build=${1:-build-win}
mingw=x86_64-w64-mingw32

start=$(date +%s)
sh scripts/windows-qt-packed.sh
qt=$(sh scripts/windows-qt.sh | tail -n 1)
echo "Windows Qt: $qt ($(($(date +%s) - start)) s)"

start=$(date +%s)
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$source/scripts/wine-run.sh" \
    -DSMETKA_BUILD_BENCHMARKS=OFF -DSMETKA_STRICT="${SMETKA_STRICT:-OFF}" >/dev/null
cmake --build "$build"
echo "Smetka and its tests for Windows: $(($(date +%s) - start)) s"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="Smetka-$version-win64"
stage="$build/package/$name"
rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
cp "$build/bin/smetka.exe" "$stage/"
cp src/resources/Ruvek.RTF "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# .qm files are the same on every platform: Debian's qt6-translations-l10n serves.
cp /usr/share/qt6/translations/qtbase_bg.qm "$stage/translations/"

# Where the DLLs come from: the Windows Qt and the MinGW runtime. A DLL found in none of
# these is one of Windows' own.
gcc_dlls=$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")
search="$qt/bin $gcc_dlls /usr/$mingw/lib /usr/$mingw/bin"
todo=$(find "$stage" -name '*.exe' -o -name '*.dll')
while [ -n "$todo" ]; do
    next=""
    for file in $todo; do
        for dll in $($mingw-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
            [ -e "$stage/$dll" ] && continue
            for dir in $search; do
                if [ -f "$dir/$dll" ]; then
                    cp "$dir/$dll" "$stage/"
                    next="$next $stage/$dll"
                    break
                fi
            done
        done
    done
    todo=$next
done
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $mingw-strip --strip-unneeded {} +

(cd "$build/package" && zip -q -r -9 -X "../$name.zip" "$name")
echo "$build/$name.zip: $(du -k "$build/$name.zip" | cut -f1) KB, unpacked $(du -sk "$stage" | cut -f1) KB"
(cd "$stage" && find . -type f | sort)

sh scripts/windows-installer.sh "$stage" "$version" "$build/Smetka-$version-setup.exe"
