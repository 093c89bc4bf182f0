#!/usr/bin/env bash
# A header internal to its folder, and what it declares, stay inside the
# folder, whichever way another folder reaches for them. Each route of the
# table is refused: by LayerOrder (the include lines as written), by
# LayerBuild (what the build of a small tree of the same layout read: every
# object of every target, tests, benchmarks and fuzz targets too), or by the
# link (a declaration written by hand of a function of the data library's
# internal headers finds nothing exported). The folder itself and its tests
# include it and are not refused; a tree without the optional folders
# (bench/, fuzz/) is checked, not failed without a word.
#   tests/data/internal-headers.sh scripts/check-layers.sh scripts/check-layer-build.sh BUILD_DIR CXX
set -euo pipefail
trap 'echo "internal-headers: stopped at line $LINENO (status $?)" >&2' ERR
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
layers_check="$(abs "$1")"
build_check="$(abs "$2")"
build="$(cd "$3" && pwd)"
cxx="$4"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
failed=0
fail() {
  printf '%s\n' "$*"
  failed=1
}

# ---- a small tree: data/ with an internal header, documents/ after it ----
tree="$root/tree"
mkdir -p "$tree"/{data,documents,tests/data,tests/documents,bench,fuzz}
cat >"$tree/data/Inner.h" <<'EOT'
#pragma once
// Internal to its folder: data/ and tests/data/ only.
inline int inner() { return 1; }
EOT
echo '#pragma once' >"$tree/data/Open.h"
echo '#include "data/Inner.h"' >"$tree/data/Inner.cpp"
echo '#include "data/Inner.h"' >"$tree/tests/data/InnerTest.cpp"
# A helper of the data folder's tests, which may read the header itself.
printf '#pragma once\n#include "data/Inner.h"\n' >"$tree/tests/data/Helper.h"
ln -s ../data/Inner.h "$tree/documents/Alias.h"
printf '#include "data/Inner.h"\n' >"$tree/documents/Part.inc"

# route | file | its text (printf format) | the check that refuses it
routes=(
  "plain include|documents/Plain.cpp|#include \"data/Open.h\"\n#include \"data/Inner.h\"\n|text"
  "the folder's tests of another folder|tests/documents/PlainTest.cpp|#include \"data/Inner.h\"\n|text"
  "a benchmark|bench/PlainBench.cpp|#include \"data/Inner.h\"\n|text"
  "a fuzz target|fuzz/PlainFuzz.cpp|#include \"data/Inner.h\"\n|text"
  "a path through ./|documents/Dot.cpp|#include \"data/./Inner.h\"\n|text"
  "a path with //|documents/Slashes.cpp|#include \"data//Inner.h\"\n|text"
  "after a comment|documents/Comment.cpp|/**/#include \"data/Inner.h\"\n|text"
  "#import|documents/Import.cpp|#import \"data/Inner.h\"\n|text"
  "#include_next|documents/Next.cpp|#include_next \"data/Inner.h\"\n|text"
  "through a macro|documents/Macro.cpp|#define INNER \"data/Inner.h\"\n#include INNER\n|build"
  "a line split in two|documents/Split.cpp|#include \\\\\n\"data/Inner.h\"\n|build"
  "an .inc file|documents/UsesInc.cpp|#include \"documents/Part.inc\"\n|build"
  "a link to the header|documents/ViaLink.cpp|#include \"documents/Alias.h\"\n|build"
  "a helper of tests/data/ in another folder's test|tests/documents/HelperTest.cpp|#include \"data/Helper.h\"\n|build"
)
for r in "${routes[@]}"; do
  IFS='|' read -r _ file text _ <<<"$r"
  # shellcheck disable=SC2059
  printf "$text" >"$tree/$file"
done

cat >"$tree/CMakeLists.txt" <<'EOT'
cmake_minimum_required(VERSION 3.20)
project(internal_routes CXX)
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} -w")
include_directories("${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
function(objects name)
  add_library(${name} OBJECT ${ARGN})
endfunction()
file(GLOB _data data/*.cpp)
file(GLOB _documents documents/*.cpp)
file(GLOB _data_tests tests/data/*.cpp)
file(GLOB _documents_tests tests/documents/*.cpp)
file(GLOB _bench bench/*.cpp)
file(GLOB _fuzz fuzz/*.cpp)
objects(morwek_data ${_data})
objects(morwek_documents ${_documents})
objects(data_tests ${_data_tests})
objects(documents_tests ${_documents_tests})
objects(morwek_bench ${_bench})
objects(fuzz_PlainFuzz ${_fuzz})
EOT
if ! CXX="$cxx" cmake -S "$tree" -B "$root/build" -G Ninja >"$root/cmake.log" 2>&1 ||
  ! ninja -C "$root/build" >"$root/ninja.log" 2>&1; then
  cat "$root/cmake.log" "$root/ninja.log"
  echo "internal-headers: the small tree did not build"
  exit 1
fi

text_out="$("$layers_check" "$tree" data documents 2>&1)" && fail "LayerOrder passed the tree with its routes"
build_out="$("$build_check" "$root/build" "$tree" data documents 2>&1)" && fail "LayerBuild passed the tree with its routes"
for r in "${routes[@]}"; do
  IFS='|' read -r what file _ by <<<"$r"
  if [ "$by" = text ]; then
    grep -qF -- "$file:" <<<"$text_out" || fail "LayerOrder did not refuse $what ($file)"
  fi
  # What the text refuses, the build refuses too.
  grep -qF -- "/$file.o (" <<<"$build_out" || fail "LayerBuild did not refuse $what ($file)"
done
for f in data/Inner.cpp tests/data/InnerTest.cpp; do
  if grep -qF -- "$f" <<<"$text_out$build_out"; then
    fail "the folder itself and its tests include it, yet $f was refused"
  fi
done
if [ "$failed" -ne 0 ]; then
  printf -- '--- LayerOrder said:\n%s\n--- LayerBuild said:\n%s\n' "$text_out" "$build_out"
  exit 1
fi

# ---- a tree without bench/ and fuzz/: checked, with its verdict ----
bare="$root/bare"
mkdir -p "$bare/data" "$bare/documents"
cp "$tree/data/Inner.h" "$tree/data/Open.h" "$bare/data/"
echo '#include "data/Open.h"' >"$bare/documents/Use.cpp"
out="$("$layers_check" "$bare" data documents 2>&1)" || fail "LayerOrder failed a sound tree without bench/ and fuzz/: ${out:-(no word)}"
echo '#include "data/Inner.h"' >"$bare/documents/Use.cpp"
if out="$("$layers_check" "$bare" data documents 2>&1)"; then
  fail "LayerOrder passed an internal header included from another folder of a tree without bench/ and fuzz/"
elif [ -z "$out" ]; then
  fail "LayerOrder failed without a word"
fi

# ---- a declaration by hand of an internal function of the data library ----
lib="$(find "$build" -maxdepth 2 -name 'libmorwek_data.so' -print -quit)"
if [ -n "$lib" ]; then
  # name | declaration | call
  declared=(
    "JournalInternal::thisCopyHolds (JournalInternal.h)|class QString; namespace JournalInternal { bool thisCopyHolds(const QString &); }|JournalInternal::thisCopyHolds(*reinterpret_cast<const QString *>(argv))"
    "JournalNoteMark (ListJournalHooks.h)|class tVqxList; void JournalNoteMark(tVqxList &);|JournalNoteMark(*reinterpret_cast<tVqxList *>(argv))"
    "TCommitRecord::Read (CommitRecord.h)|class QByteArray; class QString; template <typename T> class QList; struct TCommitRecord { static int Read(const QByteArray &, TCommitRecord &, QList<QString> &); };|TCommitRecord::Read(*reinterpret_cast<const QByteArray *>(argv), *reinterpret_cast<TCommitRecord *>(argv), *reinterpret_cast<QList<QString> *>(argv))"
    "LockMessagesTold (VqxListInternal.h)|unsigned long long LockMessagesTold();|LockMessagesTold()"
  )
  link() {
    printf '%s\nint main(int argc, char **argv) { if (argc > 99) %s; return 0; }\n' "$1" "$2" >"$root/hand.cpp"
    "$cxx" -std=c++20 -o "$root/hand" "$root/hand.cpp" -L"$(dirname "$lib")" -lmorwek_data \
      -Wl,--allow-shlib-undefined >"$root/link.log" 2>&1
  }
  # The way itself links a function the library exports.
  link "bool IsNotLockedKind(int);" "IsNotLockedKind(argc)" ||
    { cat "$root/link.log"; fail "a declaration by hand of an exported function did not link: the route below proves nothing"; }
  for d in "${declared[@]}"; do
    IFS='|' read -r what declaration call <<<"$d"
    if link "$declaration" "$call"; then
      fail "a declaration by hand of $what linked against $(basename "$lib")"
    elif ! grep -q 'undefined reference' "$root/link.log"; then
      cat "$root/link.log"
      fail "a declaration by hand of $what failed otherwise than by a symbol not found"
    fi
  done
  exported="$(nm -DC --defined-only "$lib" | grep -F 'JournalInternal::' || true)"
  [ -z "$exported" ] || fail "$(basename "$lib") exports what JournalInternal.h declares: $exported"
fi
[ "$failed" -eq 0 ] || exit 1
echo "internal-headers: each of ${#routes[@]} routes to an internal header refused, and nothing declared in the data library's internal headers links from outside it"
