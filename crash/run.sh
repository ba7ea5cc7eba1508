#!/bin/sh
# Runs the crash explorer on the work-file story: records the workload's file
# operations, then checks every process-crash and power-cut state it can leave.
#
#   crash/run.sh [BUILD_DIR]       (default: build under the repository)
# Needs python3 and strace. Exits 0 only when no state loses a stored notice.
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
python3 "$explorer/record.py" --dir data="$run/data" -o "$run/trace.json" -- "$workload" run "$run/data"
CRASH_WORKLOAD=$workload PYTHONPATH=$here \
  python3 "$explorer/check.py" ${CRASH_CHECK_OPTIONS:-} "$run/trace.json" checker:check
