# Debian packages the build and the tests need; sourced by start.sh and test.sh.
# As root the missing ones are installed; otherwise they are named and we stop.
build_packages=(
  cmake ninja-build g++ pkg-config   # the build
  libgtest-dev libgmock-dev          # GoogleTest (the build finds it even for the programs alone)
  libvterm-dev                       # terminal emulator behind the end-to-end tests
  libhpdf-dev fonts-dejavu-core      # PDF listings, with the monospaced font they embed
  libcups2-dev                       # printing to CUPS queues
)
windows_packages=(
  g++-mingw-w64-x86-64-posix         # the cross-compiler for the Windows build
  wine wine64                        # runs the Windows tests here
  zip nsis                           # the Windows packages: a zip and an installer
)
test_packages=(
  clang libclang-rt-14-dev           # fuzzers (libFuzzer)
  strace python3                     # the crash explorer records file operations
  cups-daemon cups-client            # a private print server for the printer tests
  poppler-utils                      # reads the PDF listings back (pdffonts, pdftotext)
  dpkg-dev file tmux lintian         # the package test: the .deb's dependencies, a run of what it unpacks, Debian's checks
)

# ensure_packages NAME...: installs or names the missing ones of those given.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null || return 1
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
