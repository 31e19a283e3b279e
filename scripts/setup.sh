#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
# Safe to run again: apt-get skips what is already installed.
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
  # test-only helpers
  libcpp-httplib-dev qemu-user clang libclang-rt-14-dev
)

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
