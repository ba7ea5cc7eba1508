#!/bin/sh
# Builds every fuzz target with clang, all libraries instrumented, and runs
# each for SECONDS (default 60). A crash leaves its input in the build folder
# and makes this script fail.
#
#   fuzz/run.sh [SECONDS]          FUZZ_BUILD names the build folder
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" >/dev/null
targets=$(cd "$root/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
ninja -C "$build" $targets

status=0
for target in $targets; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/seeds/$target" ]; then cp -n "$root/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true; fi
  echo "== $target for ${seconds}s"
  # The fuzzer's own status decides, not that of the tail showing its end.
  log=$build/$target.log
  if (cd "$build" && "$build/bin/$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$build/$target-" "$corpus") >"$log" 2>&1; then
    tail -n 12 "$log"
  else
    tail -n 40 "$log"
    echo "== $target failed; its input is in $build/$target-*"
    status=1
  fi
done
exit $status
