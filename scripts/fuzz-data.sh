#!/usr/bin/env bash
# Builds the data-file reader's fuzz target with clang and libFuzzer in its
# own build folder (build-fuzz by default) and runs it on a copy of the test
# corpus. Arguments are passed to the fuzzer (default: -max_total_time=60).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORWEK_BUILD_FUZZ=ON -DMORWEK_BUILD_TESTS=OFF -DMORWEK_BUILD_BENCH=OFF
fi
cmake --build "$build" --target fuzz_DataFileFuzz
corpus="$build/corpus-data"
mkdir -p "$corpus"
cp -n "$root"/tests/data/data/corpus/* "$corpus"/ 2>/dev/null || true
if [ "$#" -eq 0 ]; then set -- -max_total_time=60; fi
exec "$build/fuzz/fuzz_DataFileFuzz" "$corpus" "$@"
