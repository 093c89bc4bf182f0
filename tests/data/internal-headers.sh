#!/usr/bin/env bash
# LayerOrder on a header internal to its folder: its own folder and that
# folder's tests include it; another folder, another folder's tests, the
# benchmarks and the fuzz targets are refused, each line named.
#   tests/data/internal-headers.sh scripts/check-layers.sh
set -euo pipefail
check="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/data" "$root/documents" "$root/tests/data" "$root/tests/documents" "$root/bench" "$root/fuzz"
cat >"$root/data/Inner.h" <<'EOT'
#pragma once
// Internal to its folder: data/ and tests/data/ only.
EOT
echo '#pragma once' >"$root/data/Open.h"
echo '#include "data/Inner.h"' >"$root/data/Inner.cpp"
echo '#include "data/Inner.h"' >"$root/tests/data/InnerTest.cpp"
for f in documents/Use.cpp tests/documents/UseTest.cpp bench/UseBench.cpp fuzz/UseFuzz.cpp; do
  printf '#include "data/Open.h"\n#include "data/Inner.h"\n' >"$root/$f"
done
if out="$("$check" "$root" data documents)"; then
  echo "LayerOrder passed an internal header included from another folder"
  exit 1
fi
for f in documents/Use.cpp tests/documents/UseTest.cpp bench/UseBench.cpp fuzz/UseFuzz.cpp; do
  if ! grep -qF -- "$f:2: includes data/Inner.h, internal to data/" <<<"$out"; then
    printf 'expected a refusal of %s, got:\n%s\n' "$f" "$out"
    exit 1
  fi
done
for f in data/Inner.cpp tests/data/InnerTest.cpp; do
  if grep -qF -- "$f:" <<<"$out"; then
    printf 'the folder itself and its tests include it, yet %s was refused:\n%s\n' "$f" "$out"
    exit 1
  fi
done
echo "LayerOrder keeps an internal header inside its folder"
