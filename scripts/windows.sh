#!/usr/bin/env bash
# The Windows build: cross-compiles the five programs and the tests with
# mingw-w64 into build-windows/, and runs the tests under wine.
#
#   scripts/windows.sh test       build, then run the unit, screen and flow tests,
#                                 a working day at each Windows capture program in
#                                 a terminal against the Linux build's, and the
#                                 installer's silent install and uninstall
#   scripts/windows.sh package    build, then make build-windows/avisos-windows.zip
#   scripts/windows.sh build      build only
#
# Wine runs headless (no display is needed) in a prefix of its own made in a
# temporary folder and removed at the end, so runs never share state.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
ensure_packages cmake ninja-build "${windows_packages[@]}"
build=${WINDOWS_BUILD:-$top/build-windows}
what=${1:-test}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  --toolchain "$top/platform/windows/mingw-w64.cmake" >/dev/null
ninja -C "$build"

# with_wine COMMAND...: runs the command with a private, booted wine prefix,
# and a home of its own: wine links the user's Documents and Desktop to $HOME.
with_wine() {
  wine_scratch=$(mktemp -d "${TMPDIR:-/tmp}/wine-prefix.XXXXXX")
  mkdir "$wine_scratch/home"
  export WINEPREFIX=$wine_scratch/prefix HOME=$wine_scratch/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$wine_scratch"' EXIT
  timeout 300 wineboot -i >/dev/null 2>&1
  "$@"
}

case $what in
  build) ;;
  test)
    # The Linux build's programs and the terminal harness, for the comparison.
    linux_build=${LINUX_BUILD:-$top/build}
    cmake -S "$top" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    ninja -C "$linux_build" wine_run_check system_programs
    run_all() {
      ctest --test-dir "$build" --output-on-failure -j "${JOBS:-4}" --timeout 300 &&
        WINDOWS_PROGRAMS="$build/bin" timeout 300 "$linux_build/bin/wine_run_check"
    }
    with_wine run_all
    # The installer, installed and uninstalled silently in a prefix of its own.
    "$top/platform/windows/package.sh" "$build" >/dev/null
    "$top/platform/windows/package/install_check.sh" "$build/package/avisos-instalador.exe"
    ;;
  package)
    "$top/platform/windows/package.sh" "$build"
    ;;
  *) echo "usage: $0 [test|package|build]" >&2; exit 2 ;;
esac
