#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt, and any named as
# arguments (what one script needs beyond the build and the tests, such as
# clang for the fuzz targets), that are missing. Runs apt-get update only when
# something has to be installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | sed '/^\s*$/d')
wanted+=("$@")
# A build on the C library's allocator (MORWEK_JEMALLOC=OFF) needs no jemalloc.
if [ "${MORWEK_JEMALLOC:-ON}" = OFF ]; then
  mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | grep -vx 'libjemalloc-dev')
fi
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
