# Sourced by the source checks: reads their arguments, [source root
# [folder...]], and sets root, layers (the program's folders in their order,
# from the top CMakeLists.txt when none are given), folders (the same as an
# array) and scan (those folders, tests, bench and fuzz, the ones present);
# then changes to root. A missing order ends the check with status 2, named
# by the check's own name in check.
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
shift || true
if [ "$#" -gt 0 ]; then
  layers="$*"
else
  layers="$(sed -n 's/^set(MORWEK_LAYERS \(.*\))$/\1/p' "$root/CMakeLists.txt")"
fi
[ -n "$layers" ] || { echo "$check: no folder order found" >&2; exit 2; }
cd "$root"
read -r -a folders <<<"$layers"
scan=()
# (An if, not "[ -d ] && …": a folder missing last would end the loop, and
# so the sourcing, with status 1 under set -e, the check then failing
# without a word.)
for d in "${folders[@]}" tests bench fuzz; do
  if [ -d "$d" ]; then
    scan+=("$d")
  fi
done
