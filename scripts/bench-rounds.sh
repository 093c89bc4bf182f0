#!/usr/bin/env bash
# Runs whole benchmark suites several times, one after another, each run's
# report and the machine's load before and after it kept in a folder:
#   scripts/bench-rounds.sh OUT_FOLDER RUNS SUITE...
# e.g. scripts/bench-rounds.sh /tmp/rounds 3 ProgramInvoices JournalRest
# BENCH_CPUS pins the runs to those cores (e.g. BENCH_CPUS=2-7); the
# benchmark program is built first (build.sh's folder and configuration).
# Ends with code 1 when any run ended in an error (a row that stopped says
# "error_occurred" in its report).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$1"
runs="$2"
shift 2
mkdir -p "$out"
"$root/scripts/build.sh" morwek_bench >&2
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi
failed=0
for run in $(seq "$runs"); do
  for suite in "$@"; do
    name="$out/$suite-$run"
    uptime > "$name.load"
    start=$(date +%s)
    code=0
    "${pin[@]}" "$build/bench/morwek_bench" --suite="$suite" --benchmark_format=console \
      --benchmark_out="$name.json" --benchmark_out_format=json > "$name.txt" 2> "$name.err" || code=$?
    uptime >> "$name.load"
    echo "seconds=$(( $(date +%s) - start )) code=$code" >> "$name.load"
    if [ "$code" != 0 ] || grep -q '"error_occurred": true' "$name.json" 2> /dev/null; then
      failed=1
      echo "$suite run $run: ERROR (see $name.txt, $name.err)" >&2
    else
      echo "$suite run $run: done in $(( $(date +%s) - start )) s" >&2
    fi
  done
done
exit "$failed"
