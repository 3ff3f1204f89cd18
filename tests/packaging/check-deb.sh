#!/usr/bin/env bash
# Makes the Debian package of a built tree and checks it: it holds exactly the program's files,
# every manual page and the changelog compressed (the Slovak guide stays readable as it is), and
# lintian finds neither an error nor a warning.
#   check-deb.sh CPACK CPACK_CONFIG OUTPUT_DIR
set -euo pipefail
cpack=$1
config=$2
out=$3

rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$config" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single .deb in $out"; exit 1; }
deb=${debs[0]}
echo "package: $deb"

status=0
expected=$(cat <<'LIST'
-rwxr-xr-x root/root ./usr/bin/oddelenie-hudba
-rwxr-xr-x root/root ./usr/bin/oddelenie-hudba-spustit
-rw-r--r-- root/root ./usr/share/applications/oddelenie-hudba.desktop
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/copyright
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/nahlad-dokladu.png
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/navod.md
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/novy-nakup.png
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/prehlad-predaja.png
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/udaje-o-tovare.png
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/zoznam-nakupov.png
-rw-r--r-- root/root ./usr/share/doc/oddelenie-hudba/zoznam-tovaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/oddelenie-hudba.svg
-rw-r--r-- root/root ./usr/share/man/man1/oddelenie-hudba-spustit.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/oddelenie-hudba.1.gz
-rw-r--r-- root/root ./usr/share/man/sk/man1/oddelenie-hudba-spustit.1.gz
-rw-r--r-- root/root ./usr/share/man/sk/man1/oddelenie-hudba.1.gz
LIST
)
actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort -k3)
if [ "$actual" != "$expected" ]; then
    echo "The package's files differ from the expected ones (< expected, > package):"
    diff <(echo "$expected") <(echo "$actual") || true
    status=1
fi
dirs=$(dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print $1, $2, $6 }')
if [ -n "$dirs" ]; then
    echo "Directories not root-owned with mode 755:"
    echo "$dirs"
    status=1
fi

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (tools/packages-test.txt lists it)"
    exit 1
fi
echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" || status=1
exit "$status"
