#!/bin/sh
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing.
# Works as root and, for other users, through sudo.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-"$here/debian-packages.txt"}

missing=""
for pkg in $(grep -v '^[[:space:]]*#' "$list" | tr -s ' \n' '\n'); do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $pkg" ;;
    esac
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Missing packages:$missing; run this script as root or install sudo." >&2
    exit 1
fi

echo "Installing:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
