#!/usr/bin/env bash
# Builds the benchmark program (in build.sh's folder and configuration) and
# runs it with the arguments given, e.g.
#   scripts/bench.sh --benchmark_filter=IniFile/
#   scripts/bench.sh --list_suites
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
# The build's own output goes to the error stream: the standard output is
# the benchmarks' (a JSON report, for one).
"$root/scripts/build.sh" morwek_bench >&2
exec "$build/bench/morwek_bench" "$@"
