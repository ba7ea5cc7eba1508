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
# Most terminals open at 80x24; ask for the 25th row (xterm-style terminals
# grow, others ignore it and the program asks the operator to enlarge).
if [ -t 1 ] && [ "$(tput lines 2>/dev/null || echo 25)" -lt 25 ]; then printf '\033[8;25;80t'; sleep 0.2; fi
exec "$top/build/bin/veltram"
