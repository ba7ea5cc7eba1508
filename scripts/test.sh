#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the crash explorer on the work file, the export
# and two programs sharing drive A, the package test, the Windows build's tests under wine,
# then a short fuzz run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
ensure_packages "${build_packages[@]}" "${test_packages[@]}"
jobs=$(nproc)

cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build"
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

# Every crash and power-cut state of the work file's and the export's file
# operations must keep every stored notice (where the explorer is at hand).
sh "$top/crash/run.sh" "$top/build"

# The .deb holds what it should and its programs run from where it unpacks.
sh "$top/packaging/package_test.sh" "$top/build"

cmake -S "$top" -B "$top/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
ninja -C "$top/build-sanitize"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs"

# The same shared code and the Windows backend, cross-built and run under wine.
bash "$top/scripts/windows.sh" test

if [ -x "$top/fuzz/run.sh" ]; then
  "$top/fuzz/run.sh" 30
fi
