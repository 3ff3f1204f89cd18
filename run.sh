#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in data/ of this checkout.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh tools/packages-run.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DODDELENIE_TESTS=OFF -DODDELENIE_BENCH=OFF >/dev/null
cmake --build build --target oddelenie-hudba
mkdir -p data
cd data
exec ../build/src/oddelenie-hudba
