#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in a
# build directory of their own and runs each for a bounded time: fuzz_tovar and fuzz_nakupy (the
# two file readers), fuzz_subory (the file layer under a script of operations and failures) and
# fuzz_prenos (a file pair moved onto a server and back, through the rows the server takes and gives)
# and fuzz_odoslanie (the outbox file of the sales that wait for the server).
#   fuzz/run.sh [seconds per target, default 60] [target...]
# FUZZ_BUILD_DIR picks the build directory (default build-fuzz/ in the source tree).
# The corpora grow in fuzz/corpus-<target>/ from the seeds in fuzz/seeds/<target>/; a crash
# leaves its input as crash-* in the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(tovar nakupy subory prenos odoslanie)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
# FUZZ_JOBS: parallel compile jobs (default 2).
jobs=${FUZZ_JOBS:-2}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DODDELENIE_FUZZ=ON -DODDELENIE_SANITIZE=ON -DODDELENIE_TESTS=OFF -DODDELENIE_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -- -j"$jobs"

for target in "${targets[@]}"; do
    corpus="$root/fuzz/corpus-$target"
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds}s"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$corpus" "$root/fuzz/seeds/$target"
done
