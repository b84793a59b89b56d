#!/bin/sh
# Builds the per-user installer from the portable folder with NSIS:
#   scripts/windows-installer.sh <portable folder> <version> <setup.exe>
# The licence page gets the licence with Windows line ends, and the uninstaller the list of
# the folder's files and subfolders, made here from the folder itself, so that it removes
# exactly what the installer put there.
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
