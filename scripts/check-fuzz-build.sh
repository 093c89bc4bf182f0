#!/usr/bin/env bash
# Compiles the fuzz targets with clang and libFuzzer (the build folder of
# scripts/fuzz-data.sh, build-fuzz by default), so that a change that only
# clang refuses, or a reader whose interface moved, is seen before the next
# fuzzing run. Runs no target. Installs clang and its sanitizer runtimes
# when they are missing.
#   scripts/check-fuzz-build.sh          every target. Heavy: the whole program
#                                        is compiled again with the sanitizers,
#                                        so it is not part of the test run; run
#                                        it where the build budget allows, e.g.
#     NINJA_ARGS=-j3 taskset -c 1-7 scripts/check-fuzz-build.sh
#   scripts/check-fuzz-build.sh readers  the readers of data files, their
#                                        journals, the commit of several
#                                        lists and INI files alone (the
#                                        lower folders only)
#   ... --run SECONDS                    then runs each target built on its
#                                        seeds and fuzzes it that long
#                                        (scripts/fuzz-data.sh), so that a
#                                        target that cannot run fails
#   ... --run seeds                      runs each target on its seeds alone,
#                                        once: the same answer every time, so
#                                        CI runs "readers --run seeds" (what
#                                        fuzzing finds is a finding to fix,
#                                        not a verdict on a submission)
# The journal reader's seeds are written by that target through the
# program's journal writer (scripts/fuzz-data.sh): they are written once here
# too, so that a writer that no longer makes them is seen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
group="${1:-all}"
run=0
case "$group" in
  all | readers) ;;
  *) echo "usage: check-fuzz-build.sh [all|readers] [--run SECONDS|seeds]" >&2; exit 2 ;;
esac
if [ "${2:-}" = --run ]; then
  run="${3:?usage: check-fuzz-build.sh [all|readers] [--run SECONDS|seeds]}"
fi
"$root/scripts/setup.sh" clang libclang-rt-dev
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORWEK_BUILD_FUZZ=ON -DMORWEK_BUILD_TESTS=OFF -DMORWEK_BUILD_BENCH=OFF -DMORWEK_SHARED_LIBS=OFF
fi
cmake --build "$build" --target "fuzz_$group" -- ${NINJA_ARGS:-}
built=()
for f in "$root"/fuzz/*.cpp; do
  name="$(basename "$f" .cpp)"
  if [ -x "$build/fuzz/fuzz_$name" ]; then
    built+=("$name")
  elif [ "$group" = all ]; then
    echo "check-fuzz-build: fuzz_$name was not built" >&2
    exit 1
  fi
done
if [ -x "$build/fuzz/fuzz_ListJournalFuzz" ]; then
  seeds="$(mktemp -d)"
  trap 'rm -rf "$seeds"' EXIT
  MORWEK_FUZZ_SEEDS="$seeds" "$build/fuzz/fuzz_ListJournalFuzz"
fi
echo "check-fuzz-build: ${#built[@]} targets built: ${built[*]}"
# What the fuzz targets' objects read keeps the folders' rules too (the
# folder order, and no header internal to another folder).
layers="$(sed -n 's/^set(MORWEK_LAYERS \(.*\))$/\1/p' "$root/CMakeLists.txt")"
# shellcheck disable=SC2086
"$root/scripts/check-layer-build.sh" "$build" "$root" $layers
if [ "$run" = seeds ]; then
  for name in "${built[@]}"; do
    echo "check-fuzz-build: running $name on its seeds"
    FUZZ_BUILD_DIR="$build" FUZZ_TARGET="$name" "$root/scripts/fuzz-data.sh" -runs=0 -print_final_stats=1
  done
elif [ "$run" -gt 0 ]; then
  for name in "${built[@]}"; do
    echo "check-fuzz-build: running $name for ${run}s"
    FUZZ_BUILD_DIR="$build" FUZZ_TARGET="$name" "$root/scripts/fuzz-data.sh" -max_total_time="$run" \
      -print_final_stats=1
  done
fi
