#!/usr/bin/env bash
# Configures and builds the tree. BUILD_DIR chooses the folder (default: build),
# BUILD_TYPE the configuration (default: Release, optimised without debug
# information; RelWithDebInfo adds it). Arguments name targets to build
# (default: everything the tests need). MORWEK_JEMALLOC=OFF builds on the C
# library's allocator instead of jemalloc.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-Release}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
allocator=()
if [ -n "${MORWEK_JEMALLOC:-}" ]; then allocator=(-DMORWEK_JEMALLOC="$MORWEK_JEMALLOC"); fi
if [ ! -f "$build/build.ninja" ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$build/CMakeCache.txt" ||
   { [ -n "${MORWEK_JEMALLOC:-}" ] && ! grep -qix "MORWEK_JEMALLOC:BOOL=$MORWEK_JEMALLOC" "$build/CMakeCache.txt"; }; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${allocator[@]}"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" "${targets[@]}" -- ${NINJA_ARGS:-}
