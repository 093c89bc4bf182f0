#!/usr/bin/env bash
# Builds the shell's test binary with AddressSanitizer (a build folder of its
# own, build-asan by default) and runs, under it, the tests of the objects a
# list gives up while modules still hold them: every module shown, hidden, its
# lists read again (a take-back, another program's change), the idle tick,
# then the module's commands used; and the main data module's tests (its idle
# tick among them). A read of freed memory stops the run with the sanitizer's
# report. Run it before calling a change of the retire bin, of a module's
# choosers or of the idle tick done:
#   NINJA_ARGS=-j3 scripts/check-asan.sh
#   scripts/check-asan.sh 'HeldObjects.*'     another GoogleTest filter
# Heavy: the whole program is compiled again with the sanitizer (the first
# time; ccache keeps it after). The command sweep's groups (each a process
# of its own, about 600 MB under the sanitizer) run as many at once as the
# machine's free memory and cores hold (MORWEK_SWEEP_AT_ONCE, when set, says
# how many); the rest start as those end, with the same result. Ends with "check-asan: N errors" and status 0
# only when every test passed and the sanitizer found nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ASAN_BUILD_DIR:-$root/build-asan}"
filter="${1:-HeldObjects.*:VqxDm.*}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$build/build.ninja" ]; then
  # Line tables for the reports' stacks; no optimisation: the build is
  # about twice as fast, and the sanitizer sees every access as written.
  sanitize="-fsanitize=address -fno-omit-frame-pointer -g1"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_C_FLAGS_RELEASE="-O0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O0 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address \
    -DMORWEK_BUILD_BENCH=OFF -DMORWEK_BUILD_FUZZ=OFF
fi
cmake --build "$build" --target shell_tests -- ${NINJA_ARGS:-}
binary="$(find "$build/tests" -maxdepth 2 -type f -name shell_tests -perm -u+x | head -n 1)"
if [ -z "$binary" ]; then
  echo "check-asan: the shell's test binary was not built in $build" >&2
  exit 1
fi
# One group per core, and about 700 MB of free memory for each.
if [ -z "${MORWEK_SWEEP_AT_ONCE:-}" ]; then
  free_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)"
  at_once="$(nproc)"
  if [ -n "$free_kb" ] && [ $((free_kb / (700 * 1024))) -lt "$at_once" ]; then
    at_once=$((free_kb / (700 * 1024)))
  fi
  [ "$at_once" -ge 1 ] || at_once=1
  export MORWEK_SWEEP_AT_ONCE="$at_once"
fi
log="$build/check-asan.log"
# Leaks are not what this run looks for: Qt's own and the fixtures' objects
# still live at the process's end would hide the report that matters.
status=0
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:print_summary=1" \
  "$binary" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
errors="$(grep -c '^==[0-9]*==ERROR: AddressSanitizer' "$log" || true)"
tail -n 5 "$log"
if [ "$errors" -gt 0 ]; then
  grep -A 30 '^==[0-9]*==ERROR: AddressSanitizer' "$log" | head -n 60 >&2
fi
echo "check-asan: $errors errors (tests ${filter}: exit status $status; at most $MORWEK_SWEEP_AT_ONCE sweep groups at once; whole output in $log)"
[ "$errors" -eq 0 ] && [ "$status" -eq 0 ]
