#!/bin/sh
# Runs the crash explorer on the export story: option 2 writing REINGRES to
# drive A (a folder under the data folder) and rebuilding the work file. The
# work file it starts from is made before the recording, as an earlier run left
# it; then every process-crash and power-cut state of the export is checked.
#
#   crash/run_export.sh [BUILD_DIR]       (default: build under the repository)
# Needs python3 and strace. Exits 0 only when no state loses a notice of the
# work file or leaves a partial file under the final name on drive A.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
explorer=${CRASH_EXPLORER:-$root/../shared/tools/crash-explorer}
workload=$build/bin/crash_workload
[ -x "$workload" ] || { echo "build crash_workload first (ninja -C $build crash_workload)" >&2; exit 2; }

run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir "$run/data"
"$workload" prepare-export "$run/data"
python3 "$explorer/record.py" --dir data="$run/data" -o "$run/trace.json" -- "$workload" export "$run/data"
CRASH_WORKLOAD=$workload PYTHONPATH=$here \
  python3 "$explorer/check.py" ${CRASH_CHECK_OPTIONS:-} "$run/trace.json" checker:check_export
