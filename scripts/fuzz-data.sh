#!/usr/bin/env bash
# Builds a fuzz target with clang and libFuzzer in its own build folder
# (build-fuzz by default) and runs it on a copy of its seed corpus.
# FUZZ_TARGET chooses the target: DataFileFuzz (the data-file reader, the
# default), ListJournalFuzz (the reader of a data file's journal of
# additions, on raw journals and on stories told through the program's
# journal writer and then damaged, with what was confirmed known; its seeds
# are written by the target itself through that writer, so they follow the
# format), CommitGroupFuzz (the commit of several lists, cut by a kill at
# each of its steps, what it left damaged, the folder read in place,
# through a link, from a copy or moved; each input runs the commit in a
# child process), DbfFuzz (the dBase table reader of the party import), IniFileFuzz
# (the INI engine), FeedFuzz (the news-feed reader), BankFileFuzz (the
# Elixir-O and Videotel writers' input), UpdateManifestFuzz (the update
# manifest and its signature) or PrintMarkupFuzz (the print markup and its
# escaping). Arguments are passed to the fuzzer (default: -max_total_time=60).
# scripts/check-fuzz-build.sh compiles every target without running one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
target="${FUZZ_TARGET:-DataFileFuzz}"
if [ ! -f "$root/fuzz/$target.cpp" ]; then
  echo "unknown fuzz target: $target" >&2
  exit 2
fi
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORWEK_BUILD_FUZZ=ON -DMORWEK_BUILD_TESTS=OFF -DMORWEK_BUILD_BENCH=OFF -DMORWEK_SHARED_LIBS=OFF
fi
cmake --build "$build" --target "fuzz_$target" -- ${NINJA_ARGS:-}
case "$target" in
  DataFileFuzz) corpus="$build/corpus-data"; seeds="$root/tests/data/data/corpus" ;;
  ListJournalFuzz)
    corpus="$build/corpus-$target"; seeds="$build/seeds-$target"
    rm -rf "$seeds"
    MORWEK_FUZZ_SEEDS="$seeds" "$build/fuzz/fuzz_$target"
    ;;
  *) corpus="$build/corpus-$target"; seeds="$root/fuzz/corpus/$target" ;;
esac
mkdir -p "$corpus"
cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
if [ "$#" -eq 0 ]; then set -- -max_total_time=60; fi
exec "$build/fuzz/fuzz_$target" "$corpus" "$@"
