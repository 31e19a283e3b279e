#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
# Safe to run again: apt-get skips what is already installed.
# --tests adds the packages that only the tests need (scripts/test.sh passes it).
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config binutils
  # engine
  libjpeg62-turbo-dev libmagickcore-6.q16-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libjpeg-turbo-progs
  # independent oracle for the image kernels (tests and benchmarks only)
  libopencv-imgproc-dev
  # application
  nlohmann-json3-dev libcurl4-openssl-dev libexpat1-dev
  # user interface: Qt 6 widgets, the web view of the notification window and the
  # typefaces the interface draws with
  qt6-base-dev qt6-webengine-dev fonts-roboto-unhinted fonts-lato
  # test-only helpers
  libcpp-httplib-dev libssl-dev qemu-user clang libclang-rt-14-dev
)

# Only for the tests: the emulated AVX-512 machine that runs level 4 where the
# processor lacks it (tests/primitives/level4/run_level4.sh; its kernel is
# fetched by that script with apt-get download and never installed), and the
# checker of the desktop entry.
test_packages=(
  bochs bochs-term bochsbios vgabios grub-pc-bin xorriso mtools cpio
  desktop-file-utils
  # window tests on a real X server
  xvfb xauth xdotool
)

for arg in "$@"; do
  case $arg in
    --tests) packages+=("${test_packages[@]}") ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
