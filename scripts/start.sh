#!/usr/bin/env bash
# Builds the system and starts the launcher in a demo folder with its drive A.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
ensure_packages
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" veltram zizod peldrano torvelis custaven >/dev/null
demo="$top/demo"
mkdir -p "$demo/A"
# The programs start each other from the folder they were built in; the work
# files, drive A and the printer file live in the demo folder.
cd "$demo"
exec "$top/build/bin/veltram"
