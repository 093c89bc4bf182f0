#!/usr/bin/env bash
# Checks the folder order (MORWEK_LAYERS) against what the build itself did,
# where scripts/check-layers.sh reads the include lines as written: an include
# through a macro, an "#import" or an include split over lines gets past a
# reading of the text, never past the compiler's own record of the files an
# object read.
#  1. Every object of a folder's library read only files of its own folder and
#     the folders before it (ninja's record of each object's dependencies,
#     each path resolved as the compiler opened it, through the folder views'
#     links and any "..").
#  2. No shared library of a folder holds a weak reference to a symbol that a
#     later folder's library defines: a weak declaration links under
#     --no-undefined, and would tie the folder to a later one at run time.
#  3. A header internal to its folder (a line starting "// Internal to its
#     folder") was read only by the objects of that folder's library and of
#     its tests (<folder>_tests): every other object of every target (other
#     folders, their tests, the test fixtures, the benchmarks, the fuzz
#     targets, the program) read none, however it got there: an include
#     through a macro, a path with "./" or "//", a link to the header, a file
#     of another extension, a helper of the folder's tests.
# Both folders are taken as the system resolves them (a checkout reached
# through a symbolic link compares as its real path, as the record's paths
# do), and a record that names no file of the source root fails: a check
# that read nothing has kept nothing.
# Run by the test command (CTest test LayerBuild) after the build; exits 1 and
# names each offence.
#   scripts/check-layer-build.sh BUILD_DIR SOURCE_ROOT FOLDER...
set -euo pipefail
# A check that stops on the way says where, never a bare status.
trap 'echo "check-layer-build: stopped at line $LINENO (status $?)" >&2' ERR
build="$(cd "$1" && pwd -P)"
root="$(cd "$2" && pwd -P)"
shift 2
layers="$*"
[ -n "$layers" ] || { echo "check-layer-build: no folder order given" >&2; exit 2; }
[ -f "$build/.ninja_deps" ] || { echo "check-layer-build: $build holds no ninja dependency record (build it with Ninja first)" >&2; exit 2; }
command -v ninja >/dev/null || { echo "check-layer-build: ninja is missing" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# object <TAB> dependency, for the objects of the folders' libraries only
# (tests, benchmarks and the program may use every folder).
ninja -C "$build" -t deps 2>/dev/null |
  awk -v layers="$layers" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; ++i) rank[order[i]] = i }
    /^[^ \t]/ {
      obj = $0; sub(/: #deps.*/, "", obj)
      folder = ""
      if (match(obj, /^CMakeFiles\/morwek_[a-z]+\.dir\//)) {
        folder = substr(obj, 19, RLENGTH - 18 - 5)
        if (!(folder in rank)) folder = ""
      }
      next
    }
    /^[ \t]+[^ \t]/ && folder != "" { dep = $0; sub(/^[ \t]+/, "", dep); print folder "\t" obj "\t" dep }
  ' >"$tmp/deps"

# target <TAB> object <TAB> dependency, for every object of every target
# (the target read from the object's folder, CMakeFiles/<target>.dir/).
ninja -C "$build" -t deps 2>/dev/null |
  awk '
    /^[^ \t]/ {
      obj = $0; sub(/: #deps.*/, "", obj)
      target = ""
      if (match(obj, /(^|\/)CMakeFiles\/[^\/]+\.dir\//)) {
        target = substr(obj, RSTART, RLENGTH); sub(/^.*CMakeFiles\//, "", target); sub(/\.dir\/$/, "", target)
      }
      next
    }
    /^[ \t]+[^ \t]/ && target != "" { dep = $0; sub(/^[ \t]+/, "", dep); print target "\t" obj "\t" dep }
  ' >"$tmp/alldeps"

# Each distinct path resolved once, as the system resolves it (links first,
# then ".."), relative to the build folder where ninja noted it so.
cut -f3 "$tmp/alldeps" | sort -u >"$tmp/paths"
(cd "$build" && tr '\n' '\0' <"$tmp/paths" | xargs -0 -r realpath -m --) >"$tmp/real"
paste "$tmp/paths" "$tmp/real" >"$tmp/map"

# The folders' objects must have read files of the source root: none means
# the record and the root do not meet (another checkout, an unresolved
# path), and nothing below would be checked.
read_here="$(awk -F'\t' -v root="$root/" 'index($2, root) == 1 { ++n } END { print n + 0 }' "$tmp/map")"
if [ "$read_here" -eq 0 ]; then
  echo "check-layer-build: the build's record ($build) names no file under $root: nothing to check, so the folder order is not shown kept" >&2
  exit 1
fi

bad=0
awk -F'\t' -v layers="$layers" -v root="$root/" '
  BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; ++i) rank[order[i]] = i }
  FNR == NR { real[$1] = $2; next }
  {
    path = real[$3]
    if (index(path, root) != 1) next
    to = substr(path, length(root) + 1); sub(/\/.*/, "", to)
    if (!(to in rank) || rank[to] <= rank[$1]) next
    key = $1 SUBSEP path
    if (key in seen) next
    seen[key] = 1
    printf "%s: read %s, of %s, which comes after %s in the folder order (through \"%s\")\n", $2, substr(path, length(root) + 1), to, $1, $3
  }
' "$tmp/map" "$tmp/deps" >"$tmp/read"
if [ -s "$tmp/read" ]; then
  cat "$tmp/read"
  bad=1
fi

# The headers internal to their folders, by their real paths, with the
# folder each belongs to; and every object that read one from outside it.
read -r -a folders <<<"$layers"
for f in "${folders[@]}"; do
  [ -d "$root/$f" ] || continue
  { grep -rlE '^// Internal to its folder' -- "$root/$f" 2>/dev/null || true; } | while IFS= read -r h; do
    printf '%s\t%s\n' "$h" "$f"
  done
done >"$tmp/internal"
if [ -s "$tmp/internal" ]; then
  awk -F'\t' -v layers="$layers" -v root="$root/" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; ++i) rank[order[i]] = i }
    FILENAME == ARGV[1] { home[$1] = $2; next }
    FILENAME == ARGV[2] { real[$1] = $2; next }
    {
      path = real[$3]
      if (!(path in home)) next
      own = ""
      if ($1 ~ /^morwek_[a-z]+$/ && (substr($1, 8) in rank)) own = substr($1, 8)
      else if ($1 ~ /^[a-z]+_tests$/ && (substr($1, 1, length($1) - 6) in rank)) own = substr($1, 1, length($1) - 6)
      if (own == home[path]) next
      key = $2 SUBSEP path
      if (key in seen) next
      seen[key] = 1
      h = home[path]
      printf "%s (%s): read %s, internal to %s/: only the objects of %s/ and tests/%s/ read it (through \"%s\")\n", $2, $1, substr(path, length(root) + 1), h, h, h, $3
    }
  ' "$tmp/internal" "$tmp/map" "$tmp/alldeps" >"$tmp/inner"
  if [ -s "$tmp/inner" ]; then
    cat "$tmp/inner"
    bad=1
  fi
fi

# Weak references to a later folder's symbols, in the shared libraries.
declare -A lib=()
for f in "${folders[@]}"; do
  so="$(find "$build" -maxdepth 2 -name "libmorwek_$f.so" -print -quit)"
  [ -n "$so" ] && lib[$f]="$so"
done
if [ "${#lib[@]}" -gt 0 ]; then
  # symbol <TAB> rank <TAB> library, once for each library: its weak
  # references (w, v) and what it defines.
  for i in "${!folders[@]}"; do
    f="${folders[$i]}"
    [ -n "${lib[$f]:-}" ] || continue
    nm -D "${lib[$f]}" | awk -v rank="$i" -v name="$(basename "${lib[$f]}")" -v weak="$tmp/weak" -v defined="$tmp/defined" '
      NF == 2 && ($1 == "w" || $1 == "v") { sub(/@.*/, "", $2); print $2 "\t" rank "\t" name >>weak; next }
      NF == 3 && $2 != "U" && $2 != "w" && $2 != "v" { sub(/@.*/, "", $3); print $3 "\t" rank "\t" name >>defined }'
  done
  if [ -s "$tmp/weak" ] && [ -s "$tmp/defined" ]; then
    awk -F'\t' 'FNR == NR { by[$1] = by[$1] $2 "\t" $3 "\n"; next }
      ($1 in by) {
        n = split(by[$1], defs, "\n")
        for (k = 1; k < n; ++k) {
          split(defs[k], d, "\t")
          if (d[1] + 0 > $2 + 0) print $3 "\t" $1 "\t" d[2]
        }
      }' "$tmp/defined" "$tmp/weak" | sort -u >"$tmp/weakbad"
    if [ -s "$tmp/weakbad" ]; then
      while IFS=$'\t' read -r from sym to; do
        printf "%s: weak reference to %s, defined by %s, which comes after it in the folder order\n" \
          "$from" "$(echo "$sym" | c++filt)" "$to"
      done <"$tmp/weakbad"
      bad=1
    fi
  fi
fi

if [ "$bad" -ne 0 ]; then
  echo "check-layer-build: the folder order is $layers"
  exit 1
fi
echo "check-layer-build: $(cut -f2 "$tmp/deps" | sort -u | wc -l) objects and ${#lib[@]} shared libraries keep the folder order;" \
  "$(cut -f2 "$tmp/alldeps" | sort -u | wc -l) objects read $(wc -l <"$tmp/internal") internal headers only inside their folders"
