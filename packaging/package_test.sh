#!/bin/sh
# Builds the .deb from a build folder, unpacks it into a temporary root and
# checks what it holds: the five programs, their man pages, the desktop entry,
# files owned by root, and programs that run from there.
#   packaging/package_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

echo "package test: building the .deb"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
set -- "$work"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one .deb, found: $*"
deb=$1
echo "package test: $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = captura-avisos ] || fail "wrong package name"
dpkg-deb -f "$deb" Depends | grep -q libhpdf || fail "Depends does not name libharu: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' >&2 ||
  fail "files not owned by root"

root=$work/root
dpkg -x "$deb" "$root"
for program in veltram peldrano torvelis custaven zizod; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program missing"
  gzip -t "$root/usr/share/man/man1/$program.1.gz" || fail "man page of $program missing or broken"
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q "^.SH ESTADO DE SALIDA" || fail "man page of $program has no exit statuses"
done
[ -f "$root/usr/share/applications/veltram.desktop" ] || fail "desktop entry missing"
grep -qx "Exec=veltram" "$root/usr/share/applications/veltram.desktop" || fail "desktop entry does not start veltram"
grep -qx "Terminal=true" "$root/usr/share/applications/veltram.desktop" || fail "desktop entry needs a terminal"
unexpected=$(cd "$root" && find . -type f | grep -v -e '^./usr/bin/' -e '^./usr/share/man/man1/' \
  -e '^./usr/share/applications/' || true)
[ -z "$unexpected" ] || fail "files that do not belong in the package: $unexpected"

# From an empty folder, so that nothing of the build is at hand: the answer
# comes, and no file is made there.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
version=$("$root/usr/bin/veltram" --version) || fail "veltram --version failed"
[ "$version" = "veltram $(dpkg-deb -f "$deb" Version)" ] || fail "veltram --version said: $version"
"$root/usr/bin/peldrano" --help | grep -q "^Uso: peldrano" || fail "peldrano --help failed"
status=0
"$root/usr/bin/custaven" --borrar 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "custaven --borrar ended with $status, not 2"
[ -z "$(ls -A)" ] || fail "the programs left files in the folder: $(ls -A)"
echo "package test: $version installs its files and runs from a temporary root"
