#!/bin/sh
# crash/run.sh where no explorer is: one line that says so, and success.
#   run_without_explorer_test.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nowhere=$(mktemp -d)
trap 'rm -rf "$nowhere"' EXIT
out=$(CRASH_EXPLORER="$nowhere/crash-explorer" sh "$here/run.sh" "$1")
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "expected one line" >&2; exit 1; }
case "$out" in
  "crash explorer not found in $nowhere/crash-explorer"*skipped) ;;
  *) echo "expected the explorer's absence to be named" >&2; exit 1 ;;
esac
