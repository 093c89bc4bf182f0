#!/usr/bin/env bash
# Compiles sources one by one, as a build without unity batches and without
# precompiled headers would, to catch a file that only compiles thanks to its
# batch neighbours or the precompiled header (a missing include, a helper
# borrowed from another file). Syntax only, so it is quick.
#   scripts/check-alone.sh                 the .cpp files changed since origin/main (or HEAD~1)
#   scripts/check-alone.sh FILE...         the files given
#   scripts/check-alone.sh --all           every source of the tree
# ALONE_BUILD_DIR chooses the folder configured for it (default: build-alone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ALONE_BUILD_DIR:-$root/build-alone}"
cd "$root"
if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(git ls-files '*.cpp' | grep -v '^fuzz/')
elif [ "$#" -gt 0 ]; then
  files=("$@")
else
  base=$(git merge-base HEAD origin/main 2>/dev/null || git rev-parse HEAD~1)
  mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp'; git diff --name-only --diff-filter=AM -- '*.cpp')
fi
[ "${#files[@]}" -gt 0 ] || { echo "check-alone: no source to check"; exit 0; }
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DMORWEK_UNITY=OFF -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER= -DMORWEK_BUILD_BENCH=ON >/dev/null
fi
# The generated moc sources some files include must exist.
# (Only the phony targets named after a target: the paths of their outputs
# are not targets of their own.)
ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p' | sort -u |
  xargs -r ninja -C "$build" >/dev/null
printf '%s\n' "${files[@]}" | sort -u | python3 -c '
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
root, build = sys.argv[1], sys.argv[2]
commands = {}
for e in json.load(open(os.path.join(build, "compile_commands.json"))):
    commands[os.path.realpath(e["file"])] = e
def check(path):
    e = commands.get(os.path.realpath(os.path.join(root, path)))
    if e is None:
        return path, 0, "(not compiled by this build)\n"
    args = shlex.split(e["command"])
    out, skip = [], False
    for a in args:
        if skip: skip = False; continue
        if a in ("-o", "-MF", "-MT", "-include"): skip = True; continue
        if a == "-MD" or a.startswith("-Winvalid-pch"): continue
        out.append(a)
    if os.path.basename(out[0]) == "ccache": out = out[1:]
    r = subprocess.run(out + ["-fsyntax-only"], cwd=e["directory"], capture_output=True, text=True)
    return path, r.returncode, r.stderr
failed = 0
with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
    for path, code, err in pool.map(check, [l.strip() for l in sys.stdin if l.strip()]):
        print(("ok   " if code == 0 else "FAIL ") + path)
        if code: failed += 1; sys.stdout.write(err)
sys.exit(1 if failed else 0)
' "$root" "$build"
