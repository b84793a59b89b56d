#!/bin/sh
# Installs Debian's unrtf, which bench_rtf times against our reader; as root or through sudo.
set -eu
if command -v unrtf >/dev/null 2>&1; then
    exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "unrtf is missing; run this script as root or install sudo." >&2
    exit 1
fi
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends unrtf
