#!/bin/sh
# Builds the .deb from a build folder, unpacks it into a temporary root and
# checks what it holds: the five programs, their man pages, the desktop entry
# and its icon, the copyright file and changelog, files owned by root, no
# error or warning from lintian, and programs that run from there.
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
# A Debian maintainer's reading: any error or warning fails (the pedantic and
# informational notes are shown for whoever wants them).
lintian --pedantic --info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
grep -v "root privileges" "$work/lintian.log" | sed 's/^/package test: lintian: /' || true
echo "package test: lintian finds no error and no warning"
for library in libhpdf libcups2; do
  dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "Depends does not name $library: $(dpkg-deb -f "$deb" Depends)"
done
dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' >&2 ||
  fail "files not owned by root"

root=$work/root
dpkg -x "$deb" "$root"
# The capture programs are those the build lists.
for program in veltram $(cat "$build/capture_programs.txt") zizod; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program missing"
  gzip -t "$root/usr/share/man/man1/$program.1.gz" || fail "man page of $program missing or broken"
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q "^.SH ESTADO DE SALIDA" || fail "man page of $program has no exit statuses"
done
[ -f "$root/usr/share/applications/veltram.desktop" ] || fail "desktop entry missing"
grep -qx "Exec=veltram" "$root/usr/share/applications/veltram.desktop" || fail "desktop entry does not start veltram"
grep -qx "Terminal=true" "$root/usr/share/applications/veltram.desktop" || fail "desktop entry needs a terminal"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/veltram.desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "desktop entry's icon \"$icon\" missing"
doc=$root/usr/share/doc/captura-avisos
head -1 "$doc/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "copyright file missing or not in Debian's format"
grep -qx "License: Expat" "$doc/copyright" || fail "copyright file does not name the licence"
zcat "$doc/changelog.Debian.gz" | head -1 | grep -qF "captura-avisos ($(dpkg-deb -f "$deb" Version))" ||
  fail "changelog's last entry is not this version"
[ -f "$root/usr/lib/captura-avisos/modulos/impresion.so" ] || fail "the printing module is missing"
unexpected=$(cd "$root" && find . -type f | grep -v -e '^./usr/bin/' -e '^./usr/share/man/man1/' \
  -e '^./usr/share/applications/' -e '^./usr/share/icons/hicolor/' -e '^./usr/share/doc/captura-avisos/' \
  -e '^./usr/share/lintian/overrides/captura-avisos$' -e '^./usr/lib/captura-avisos/' || true)
[ -z "$unexpected" ] || fail "files that do not belong in the package: $unexpected"

# From an empty folder, so that nothing of the build is at hand: the answer
# comes, and no file is made there.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
version=$("$root/usr/bin/veltram" --version) || fail "veltram --version failed"
# The package's version is the programs' and the package's own revision.
case "$(dpkg-deb -f "$deb" Version)" in
  "${version#veltram }"-[0-9]*) ;;
  *) fail "veltram --version said \"$version\", the package is $(dpkg-deb -f "$deb" Version)" ;;
esac
"$root/usr/bin/peldrano" --help | grep -q "^Uso: peldrano" || fail "peldrano --help failed"
status=0
"$root/usr/bin/custaven" --borrar 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "custaven --borrar ended with $status, not 2"
[ -z "$(ls -A)" ] || fail "the programs left files in the folder: $(ls -A)"

# Run from the unpacked root, the launcher finds PELDRANO beside itself and
# PELDRANO comes back to it: in tmux, on its own server, from this folder.
server="package-test-$$"
tm() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
# waits up to five seconds for TEXT on the pane
see() {
  for _ in $(seq 50); do
    tm capture-pane -p -t run 2>/dev/null | grep -qF "$1" && return 0
    sleep 0.1
  done
  tm capture-pane -p -t run >&2 2>/dev/null || true
  fail "waited for \"$1\" on the screen"
}
tm new-session -d -s run -x 80 -y 25 -c "$work/elsewhere" \
  "env LANG=C.UTF-8 TERM=tmux-256color TODAY=28011996 $root/usr/bin/veltram; echo \"ended with \$?\"; sleep 10"
see "5) SALIDA DEL SISTEMA"
tm send-keys -t run 3 Enter
see "MENU PRINCIPAL DE OPCIONES"
see "(9).- REGRESAR A MENU PRINCIPAL"
tm send-keys -t run 9 Enter
see "5) SALIDA DEL SISTEMA"
tm send-keys -t run 5 Enter
see "ended with 0"
echo "package test: veltram from the unpacked root started peldrano beside it, and came back"
echo "package test: $version installs its files and runs from a temporary root"
