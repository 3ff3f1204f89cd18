#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the normal build, then
# the whole suite again built with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh tools/packages-run.txt tools/packages-deb.txt tools/packages-test.txt
jobs=$(nproc)

echo "== layout of the sources (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DODDELENIE_TESTS=ON -DODDELENIE_BENCH=ON -DODDELENIE_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DODDELENIE_SANITIZE=ON -DODDELENIE_BENCH=OFF -DODDELENIE_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"

echo "== tests, sanitizer build"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 600 -j "$jobs")
echo "== tests"
cd build
ctest --output-on-failure --timeout 600 -j "$jobs"
