#!/bin/sh
# builds_only_when_the_table_fits.sh COMPILER SOURCE_DIR FILE: FILE must build
# with its table made to fit (-DPIECE_POSITION=160) and must not build as it
# stands, the compiler naming the check that stopped it.
set -u
compiler=$1 top=$2 file=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! "$compiler" -std=c++20 -fsyntax-only -I"$top" -DPIECE_POSITION=160 "$file" >"$out" 2>&1; then
  cat "$out"
  echo "the table that fits did not build"
  exit 1
fi
if "$compiler" -std=c++20 -fsyntax-only -I"$top" "$file" >"$out" 2>&1; then
  echo "a piece past position 168 built"
  exit 1
fi
grep -q ATableOfTheProfileDoesNotFitItsLine "$out" || { cat "$out"; echo "the build failed for another reason"; exit 1; }
echo "a piece past position 168 stops the build"
