#!/bin/sh
# Runs the crash explorer on every story: records each workload's file
# operations, then checks every process-crash and power-cut state it can leave.
#
#   work file: create, capture, correct, delete, rebuild; no stored notice lost.
#   export:    option 2 writing REINGRES to drive A (a folder under the data
#              folder) and rebuilding, from a work file made before the
#              recording as an earlier run left it; no notice of the work file
#              lost and never a partial file under the final name on drive A.
#   both stories are played by every capture program the workload lists
#              (crash_workload programs), under its own file names and
#              filler: TORVELIS's MOV.RAN to A:SALARIOS, rebuilt through
#              SALNVO.RAN, CUSTAVEN's BAJA.RAN to A:BAJAS02.DAT, rebuilt
#              through BAJANVO.RAN.
#   import:    peldrano --importar of a table of three rows into a work file
#              of two notices; the two alone or all five, never a part. And
#              of a table of 500 good rows and a bad last one, whose notices
#              went past the count before the refusal: the two alone.
#   shared:    two employers' folders exporting to one stick, the second while
#              the first writes (told the drive is in use), then again; each
#              work file whole, the stick never with a mixed or partial file.
#
#   crash/run.sh [BUILD_DIR]       (default: build under the repository)
# Needs python3, strace and the explorer itself, which lives outside the
# repository: in ../shared/tools/crash-explorer beside the checkout, or where
# CRASH_EXPLORER says. Without it the stories are not run, which is said in
# one line, and the exit status is 0: a clone on its own still passes its
# tests. Otherwise exits 0 only when every story reports nothing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
explorer=${CRASH_EXPLORER:-$root/../shared/tools/crash-explorer}
if [ ! -f "$explorer/record.py" ] || [ ! -f "$explorer/check.py" ]; then
  echo "crash explorer not found in $explorer (set CRASH_EXPLORER to run its stories): skipped"
  exit 0
fi
workload=$build/bin/crash_workload
[ -x "$workload" ] || { echo "build crash_workload first (ninja -C $build crash_workload)" >&2; exit 2; }

run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

# story PROGRAM PREPARE_MODE RECORD_MODE CHECKER: PREPARE_MODE "-" prepares
# nothing; PROGRAM is the capture program whose files the export modes use.
story() {
  CRASH_PROGRAM=$1
  export CRASH_PROGRAM
  shift
  rm -rf "$run/data" && mkdir "$run/data"
  [ "$1" = - ] || "$workload" "$1" "$run/data"
  python3 "$explorer/record.py" --dir data="$run/data" -o "$run/trace.json" -- "$workload" "$2" "$run/data"
  CRASH_WORKLOAD=$workload PYTHONPATH=$here \
    python3 "$explorer/check.py" ${CRASH_CHECK_OPTIONS:-} "$run/trace.json" "checker:$3"
}

programs=$("$workload" programs)
for program in $programs; do story "$program" - run check; done
for program in $programs; do story "$program" prepare-export export check_export; done
story peldrano prepare-shared shared check_shared
story peldrano prepare-import import check_import
story peldrano prepare-refused-import import check_refused_import
