#!/bin/sh
# Builds the per-user installer from the portable folder with NSIS:
#   scripts/windows-installer.sh <portable folder> <version> <setup.exe>
# The licence page gets the licence with Windows line ends, the first and last pages the
# splash's meter on its dark ground, and the uninstaller the list of the folder's files and
# subfolders, made here from the folder itself, so that it removes exactly what the
# installer put there.
set -eu
cd "$(dirname "$0")/.."
stage=$(realpath "$1")
version=$2
setup=$(realpath -m "$3")
generated=$(dirname "$setup")/installer
start=$(date +%s)

rm -rf "$generated" "$setup"
mkdir -p "$generated"
sed 's/$/\r/' LICENSE >"$generated/LICENSE.txt"
# 164 by 314 pixels, as the wizard's side picture is: the meter without the splash's
# "click" line, the ground continued below it in the splash's own colours.
meter=src/resources/meter.ppm
convert -size 164x314 "gradient:$(convert "$meter" -format '%[pixel:p{3,249}]' info:)-$(convert "$meter" -format '%[pixel:p{3,287}]' info:)" \
    \( "$meter" -crop 352x250+0+0 +repage -resize 164x \) -gravity north -composite \
    -type truecolor "BMP3:$generated/side.bmp"
{
    (cd "$stage" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g' |
        while IFS= read -r file; do printf 'Delete "$INSTDIR\\%s"\n' "$file"; done
    # Deepest first; RMDir leaves a folder that still holds anything.
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g' |
        while IFS= read -r folder; do printf 'RMDir "$INSTDIR\\%s"\n' "$folder"; done
} >"$generated/uninstall-files.nsh"

makensis -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DSOURCE="$(pwd)" \
    -DGENERATED="$generated" -DOUTFILE="$setup" packaging/windows/smetka.nsi
echo "$setup: $(du -k "$setup" | cut -f1) KB, built in $(($(date +%s) - start)) s"
