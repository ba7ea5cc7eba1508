#!/bin/sh
# Makes the packages for users from a Windows build's programs:
#   avisos-windows.zip       the five programs and LEAME.TXT, to unpack anywhere
#   avisos-instalador.exe    an installer with a start-menu entry (needs makensis)
#
#   platform/windows/package.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: package.sh BUILD_DIR}" && pwd)
programs=$build/bin
out=$build/package
rm -rf "$out"
mkdir -p "$out/avisos"
# The capture programs are those the build lists.
for program in veltram zizod $(cat "$build/capture_programs.txt"); do
  x86_64-w64-mingw32-strip -o "$out/avisos/$program.exe" "$programs/$program.exe"
done
cp "$here/package/LEAME.TXT" "$out/avisos/"
(cd "$out" && zip -q -r -X avisos-windows.zip avisos)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
makensis -V2 -DOUTPUT="$out/avisos-instalador.exe" -DPROGRAMS="$out/avisos" -DREADME="$out/avisos/LEAME.TXT" \
  -DICON="$here/package/avisos.ico" -DVERSION="${version:?no project version in $build/CMakeCache.txt}" \
  "$here/package/installer.nsi"
ls -l "$out"/avisos-windows.zip "$out"/avisos-instalador.exe
