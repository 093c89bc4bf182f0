#!/usr/bin/env bash
# Checks that the folders use each other in one direction only, as the build
# expects (the order of MORWEK_LAYERS in the top CMakeLists.txt): a folder's
# sources and headers include only their own folder and those before it, an
# include names its folder (never "../" or an absolute path, which would get
# past the folders' include views), and no two folders include each other.
# A header that says it is internal to its folder (a line starting
# "// Internal to its folder") is included only by its own folder and that
# folder's tests (tests/<folder>/).
# Tests mirror the folders as well: a test named after a unit of the program
# (tests/<folder>/<Unit>Test.cpp, for a <Unit>.h of one folder) is filed under
# that unit's folder.
# Run by the test command (CTest test LayerOrder); exits 1 and names each
# offending line otherwise.
#   scripts/check-layers.sh [source root [folder...]]
# Without folders, the order is read from the top CMakeLists.txt.
set -euo pipefail
check=check-layers
# A check that stops on the way says where, never a bare status.
trap 'echo "check-layers: stopped at line $LINENO (status $?)" >&2' ERR
# Relative includes are refused everywhere, tests and tools included; the
# order binds the program's folders.
. "$(dirname "${BASH_SOURCE[0]}")/source-folders.sh"
status=0
misplaced=""
for test in tests/*/*Test.cpp; do
  [ -e "$test" ] || continue
  filed="${test#tests/}"; filed="${filed%%/*}"
  unit="$(basename "$test" Test.cpp)"
  owners=()
  for d in "${folders[@]}"; do
    [ -f "$d/$unit.h" ] && owners+=("$d")
  done
  [ "${#owners[@]}" -eq 1 ] || continue
  if [ "${owners[0]}" != "$filed" ]; then
    misplaced+="$test: tests ${owners[0]}/$unit.h, so it belongs in tests/${owners[0]}/"$'\n'
  fi
done
if [ -n "$misplaced" ]; then
  printf '%s' "$misplaced"
  echo "check-layers: a test is filed under the folder of the unit it is named after"
  status=1
fi
internal=""
for d in "${folders[@]}"; do
  [ -d "$d" ] || continue
  internal+="$(grep -lE --include='*.h' -r '^// Internal to its folder' "$d" | tr '\n' ' ' || true)"
done
# Every include line of every source, header or included part (an .inc as
# well), "#include_next" and "#import" too, after a comment as well. What a
# reading of the text cannot see (a macro, a line split in two, a link) the
# build's own record shows: scripts/check-layer-build.sh.
# (No include line at all is no failure: grep's status 1 is taken as none.)
{ grep -rHnE --include='*.h' --include='*.cpp' --include='*.inc' --include='*.hpp' --include='*.hh' \
  --include='*.ipp' --include='*.tcc' --include='*.cc' --include='*.cxx' \
  '^[[:space:]]*(/\*.*\*/[[:space:]]*)*#[[:space:]]*(include|include_next|import)[[:space:]]*["<]' "${scan[@]}" ||
  [ "$?" -eq 1 ]; } |
  awk -v layers="$layers" -v internal="$internal" '
    BEGIN {
      n = split(layers, order, " ")
      for (i = 1; i <= n; ++i) rank[order[i]] = i
      m = split(internal, inner, " ")
      for (i = 1; i <= m; ++i) isInternal[inner[i]] = 1
      bad = 0
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
      path = rest; sub(/^[^"<]*["<]/, "", path); sub(/[">].*$/, "", path)
      # The path as the system takes it: "./" and repeated slashes dropped.
      while (gsub(/\/\.\//, "/", path)) {}
      gsub(/\/\/+/, "/", path); sub(/^\.\//, "", path)
      from = file; sub(/\/.*/, "", from)
      if (path ~ /^\// || path ~ /(^|\/)\.\.(\/|$)/) {
        printf "%s:%s: relative include \"%s\": name the folder instead\n", file, line, path
        bad = 1
        next
      }
      if (path in isInternal) {
        home = path; sub(/\/.*/, "", home)
        reader = file
        if (reader ~ /^tests\//) sub(/^tests\//, "", reader)
        sub(/\/.*/, "", reader)
        if (reader != home) {
          printf "%s:%s: includes %s, internal to %s/: only %s/ and tests/%s/ include it\n", file, line, path, home, home, home
          bad = 1
        }
      }
      if (!(from in rank)) next
      to = path; sub(/\/.*/, "", to)
      if (!(to in rank) || to == from) next
      uses[from, to] = 1
      if (rank[to] > rank[from]) {
        printf "%s:%s: includes %s, of %s, which comes after %s in the folder order\n", file, line, path, to, from
        bad = 1
      }
    }
    END {
      for (i = 1; i <= n; ++i)
        for (j = i + 1; j <= n; ++j)
          if ((order[i], order[j]) in uses && (order[j], order[i]) in uses) {
            printf "%s and %s include each other\n", order[i], order[j]
            bad = 1
          }
      if (bad) {
        print "check-layers: the folder order is " layers
        exit 1
      }
    }' || status=1
exit "$status"
