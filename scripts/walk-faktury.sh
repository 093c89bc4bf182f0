#!/usr/bin/env bash
# A new user's start with 100,000 invoices, walked under Xvfb: a program home
# prepared as the benchmarks prepare it (1,000 contractors, 100,000
# real-looking invoices), the program started on it, "Faktury" clicked DELAY
# seconds after the start (0: the moment the main window is on the screen),
# screenshots taken, the program left through the start page and
# "Plik > Wyjście"; then the program's own log lines of the start and the
# click are printed.
#   DISPLAY=:NN scripts/walk-faktury.sh HOME_FOLDER DELAY TAG [SHOTS_FOLDER]
# HOME_FOLDER must not exist yet (a fresh home: a new user). Needs Xvfb
# running on DISPLAY at 1280x1024 (e.g. "Xvfb :75 -screen 0 1280x1024x24 &"),
# xdotool and imagemagick's import. BENCH_CPUS pins the program (e.g. 2-7).
# The window is placed by the window system at its own spot; the clicks are
# relative to the window: "Faktury" at (245,35), "Start" at (24,35), "Plik"
# at (20,8) and its "Wyjście" at (56,305).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
w="$1"; delay="$2"; tag="$3"; shots="${4:-$w/shots}"
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi
[ -e "$w" ] && { echo "$w exists: a new user's home is made anew" >&2; exit 1; }
"${pin[@]}" "$build/bench/morwek_bench" --suite=WindowStart --prepare "$w" 1000 100000 > /dev/null
export MORWEK_HOME="$w/program" HOME="$w/home" XDG_CONFIG_HOME="$w/config" XDG_DATA_HOME="$w/data"
mkdir -p "$shots"
now() { date +%s.%N; }
start=$(now)
"${pin[@]}" "$build/shell/morwek" > "$w/walk-$tag.out" 2>&1 &
pid=$!
win=
while [ -z "$win" ]; do
  win=$(xdotool search --onlyvisible --name "Morwek 2007" 2> /dev/null | head -1 || true)
  [ -z "$win" ] && sleep 0.05
done
echo "window on the screen $(echo "$(now) - $start" | bc) s after the start"
if [ "$delay" != 0 ]; then
  import -window root "$shots/benchwalk-$tag-startpage.png"
  left=$(echo "$start + $delay - $(now)" | bc)
  [ "${left:0:1}" != "-" ] && sleep "$left"
fi
xdotool mousemove --window "$win" 245 35 click 1
echo "Faktury clicked $(echo "$(now) - $start" | bc) s after the start"
sleep 1; import -window root "$shots/benchwalk-$tag-1s.png"
sleep 2; import -window root "$shots/benchwalk-$tag-3s.png"
sleep 8; import -window root "$shots/benchwalk-$tag-11s.png"
sleep 25; import -window root "$shots/benchwalk-$tag-36s.png"
xdotool mousemove --window "$win" 24 35 click 1
sleep 3; import -window root "$shots/benchwalk-$tag-back.png"
xdotool mousemove --window "$win" 20 8 click 1
sleep 1; import -window root "$shots/benchwalk-$tag-menu.png"
xdotool mousemove --window "$win" 56 305 click 1
code=0
wait "$pid" || code=$?
echo "the program ended with code $code"
iconv -f cp1250 -t utf-8 "$w"/program/morwek-*.log | grep -a "OK OknoGłówne\|OK OtwartoModuł" || true
