#!/bin/sh
# The installer as an office's PC meets it, in a wine prefix of its own: a
# silent install, the start-menu entry started as the start menu starts it,
# a second install with answers given, and a silent uninstall. Names each
# thing that does not hold (and then ends with status 1), or says in one line
# that all did.
#
#   platform/windows/package/install_check.sh INSTALLER
#
# Run by scripts/windows.sh test; needs wine (64-bit) and nothing else.
set -eu
installer=$(cd "$(dirname "${1:?usage: install_check.sh INSTALLER}")" && pwd)/$(basename "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/install-check.XXXXXX")
# Wine links the user's Documents to $HOME: a home of this run's own.
mkdir "$scratch/home"
export HOME=$scratch/home WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
timeout 300 wineboot -i >/dev/null 2>&1

failed=0 checked=0
check() {  # check DESCRIPTION COMMAND...: runs the command, names it if it fails
  what=$1; shift
  checked=$((checked + 1))
  "$@" || { echo "installer check failed: $what" >&2; failed=1; }
}
run() { timeout 120 wine "$@" >/dev/null 2>&1; timeout 120 wineserver -w; }
unix() { winepath -u "$1" 2>/dev/null; }
# query KEY VALUE: the value's data as reg prints it ("" when empty), or
# status 1 when the value is absent.
query() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '
    $1 == name && $2 ~ /^REG_/ { found = 1; sub(/^[ ]*[^ ]+[ ]+REG_[A-Z_]+[ ]*/, ""); print }
    END { exit !found }'
}
value_is() { [ "$(query "$1" "$2")" = "$3" ]; }
settings='HKCU\Software\CapturaAvisos'
machine_settings='HKLM\Software\CapturaAvisos'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\CapturaDeAvisos'

# What the earlier 32-bit installer leaves: its uninstall entry in the 32-bit
# registry, which this one replaces.
wine reg add "$uninstall" /v DisplayName /d "Captura de Avisos" /reg:32 /f >/dev/null 2>&1
check "an earlier install's entry to replace" sh -c 'wine reg query "$1" /reg:32 >/dev/null 2>&1' sh "$uninstall"
run "$installer" /S
check "and it is replaced" sh -c '! wine reg query "$1" /reg:32 >/dev/null 2>&1' sh "$uninstall"
programs=$(unix 'C:\Program Files\Captura de Avisos')
entries=$(unix 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Captura de Avisos')
documents=$(unix "$(query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Personal)")
public=$(unix "$(query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' 'Common Documents')")
installed() { for f in veltram zizod torvelis peldrano custaven; do [ -f "$programs/$f.exe" ] || return 1; done; }
check "the five programs in Program Files" installed
check "LEAME.TXT beside them" test -f "$programs/LEAME.TXT"
# Notepad shows the accents of a UTF-8 file that starts with its mark, and
# the lines of one that ends them with CR LF.
readme_is_notepads() {
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] && iconv -f UTF-8 -t UTF-8 "$1" >/dev/null &&
    ! tr -d '\r' <"$1" | cmp -s - "$1" && [ "$(grep -c "$(printf '\r')\$" "$1")" -eq "$(wc -l <"$1")" ] &&
    grep -q "Menú principal" "$1"
}
check "LEAME.TXT in UTF-8 with its mark and CR LF lines, accents kept" readme_is_notepads "$programs/LEAME.TXT"
check "the start-menu entry, for every user" test -f "$entries/Captura de Avisos.lnk"
check "the read-me in the start menu" test -f "$entries/Léame.lnk"
check "no work folder made at install time" test ! -e "$documents/Avisos"
check "nor in the public Documents" test ! -e "$public/Avisos"
check "the user's drive A setting: automatic (empty)" value_is "$settings" DRIVE_A ""
check "the user's printer setting: the default printer (empty)" value_is "$settings" LPT1 ""
check "the installer's answers kept for the other users" value_is "$machine_settings" LPT1 ""
check "the uninstall entry's name" value_is "$uninstall" DisplayName "Captura de Avisos"
check "the uninstall entry's publisher" value_is "$uninstall" Publisher "Captura de Avisos"
check "the uninstall entry's version" sh -c "[ -n \"\$1\" ]" sh "$(query "$uninstall" DisplayVersion)"
check "the uninstall entry's icon" test -f "$(unix "$(query "$uninstall" DisplayIcon)")"

# A clerk who did not install: no settings of their own yet.
wine reg delete "$settings" /f >/dev/null 2>&1
run start /wait 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Captura de Avisos\Captura de Avisos.lnk'
check "the entry's first start makes the user's Documents\\Avisos" test -d "$documents/Avisos"
check "and not the public one" test ! -e "$public/Avisos"
check "the first start gives a user without settings the installer's drive A" value_is "$settings" DRIVE_A ""
check "and its printer" value_is "$settings" LPT1 ""

run "$installer" /S /DRIVE_A=E: '/LPT1=lp:Impresora de la oficina'
check "a silent install stores the drive given" value_is "$settings" DRIVE_A "E:"
check "and the printer given" value_is "$settings" LPT1 "lp:Impresora de la oficina"

printf 'avisos guardados' >"$documents/Avisos/MOV.REI"
run "$programs/desinstalar.exe" /S
check "the uninstall removes the programs" test ! -e "$programs"
check "and the start-menu entry" test ! -e "$entries"
check "and its uninstall entry" sh -c '! wine reg query "$1" >/dev/null 2>&1' sh "$uninstall"
check "and leaves the work folder with its files" test -f "$documents/Avisos/MOV.REI"
check "and the user's settings" value_is "$settings" DRIVE_A "E:"
[ $failed -eq 0 ] && echo "installer: $checked checks of its silent install and uninstall hold"
exit $failed
