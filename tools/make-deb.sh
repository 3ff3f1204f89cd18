#!/usr/bin/env bash
# Makes the Debian package of the program: installs what is missing, builds only the program in a
# Release build of its own (no tests, benchmarks or fuzz targets) and packs it, stripped.
#   tools/make-deb.sh [BUILD_DIR, default build-deb]
# Prints the path of the .deb it made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")
"$root/tools/install-deps.sh" "$root/tools/packages-run.txt" "$root/tools/packages-deb.txt"

# Debian's hardening flags (stack protector, fortified functions, read-only relocations, ...);
# the optimisation stays the Release build's and the package carries no debug information.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DODDELENIE_TESTS=OFF -DODDELENIE_BENCH=OFF -DODDELENIE_FUZZ=OFF -DODDELENIE_SANITIZE=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/oddelenie-hudba_*.deb
