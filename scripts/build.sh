#!/usr/bin/env bash
# Configures and builds the tree. BUILD_DIR chooses the folder (default: build),
# BUILD_TYPE the configuration (default: RelWithDebInfo).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
# AUTOMOC can miss a header that gained Q_OBJECT in an incremental build;
# forgetting its stamps makes it look again (a fraction of a second).
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
# Arguments name targets to build in place of the default ones.
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$build" "${targets[@]}" -- ${NINJA_ARGS:-}
