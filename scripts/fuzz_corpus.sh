#!/usr/bin/env bash
# fuzz_corpus.sh [OUT_DIR]: writes the fuzz seed corpus (default build/fuzz-seeds): the JPEGs
# made in code for every accepted component layout, and the shared photos at an eighth of
# their size. Builds the fuzz tree first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${1:-build/fuzz-seeds}
photos=${PQ_PHOTOS_DIR:-$root/../shared/photos}

cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPQ_WERROR="${PQ_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz --parallel "$(nproc)"

rm -rf "$out"
mkdir -p "$out"
shopt -s nullglob
list=("$photos"/*.jpg)
if [ ${#list[@]} -eq 0 ]; then echo "fuzz_corpus.sh: no photos in $photos; seeds made in code only"; fi
build/fuzz/pq_fuzz_seeds "$out" "${list[@]}"
echo "fuzz_corpus.sh: $(ls "$out" | wc -l) seeds in $out"
