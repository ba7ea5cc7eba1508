#!/usr/bin/env bash
# Builds the system and starts the launcher in a demo folder with its drive A.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
# A first build takes about a minute: say what is going on meanwhile.
say() { printf 'start.sh: %s\n' "$*"; }
say "checking the Debian packages the build needs"
ensure_packages "${build_packages[@]}"
say "configuring the build in $top/build"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
say "building the five programs (about a minute the first time, seconds after)"
ninja -C "$top/build" system_programs
demo="$top/demo"
mkdir -p "$demo/A"
say "starting veltram in $demo (drive A is $demo/A)"
# The programs start each other from the folder they were built in; the work
# files, drive A and the printer file live in the demo folder.
cd "$demo"
# Most terminals open at 80x24. Ask for the 25th row: some grow; most (xterm
# by default among them) ignore it, and the program's own screen would then
# replace this one with its request to enlarge. Say here what is needed and
# how, and start once the window has grown, or at once on Enter.
too_small() {
  local rows columns
  read -r rows columns < <(stty size 2>/dev/null || echo "25 80")
  [ "${rows:-25}" -lt 25 ] || [ "${columns:-80}" -lt 80 ]
}
if [ -t 0 ] && [ -t 1 ] && too_small; then
  printf '\033[8;25;80t'
  sleep 0.2
  if too_small; then
    say "this window is $(stty size | awk '{ print $2 "x" $1 }'); the programs need 80 columns and 25 rows."
    say "Drag it to 25 rows, or open a terminal of that size:"
    say "  xterm -geometry 80x25      gnome-terminal --geometry=80x25"
    say "  (the README's \"The terminal\" names the others)."
    say "veltram starts once the window is large enough; Enter starts it now."
    while too_small; do
      status=0
      read -r -t 0.3 _ || status=$?
      [ "$status" -gt 128 ] || break  # a line, or the end of the input
    done
  fi
fi
exec "$top/build/bin/veltram"
