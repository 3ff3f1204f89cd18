#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are missing.
#   tools/install-deps.sh tools/packages-run.txt [more lists...]
# A list has one package a line; lines starting with # are comments.
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 LIST..." >&2
    exit 2
fi
for list in "$@"; do
    [ -r "$list" ] || { echo "$0: no package list $list" >&2; exit 2; }
done
mapfile -t wanted < <(cat "$@" | grep -v '^\s*#' | sed 's/\s*$//; /^$/d' | sort -u)
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
