#!/usr/bin/env bash
# fuzz_coverage.sh: line and function coverage of the engine sources reached by the fuzz corpus
# (build/fuzz-corpus and build/fuzz-seeds), from a separate coverage-instrumented tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake -S fuzz -B build/fuzz-cov -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPQ_FUZZ_COVERAGE=ON >/dev/null
cmake --build build/fuzz-cov --parallel "$(nproc)" --target pq_fuzz_engine
rm -f build/fuzz-cov/*.profraw
mkdir -p build/fuzz-cov/merged
# Merging into an empty folder runs every input once.
rm -rf build/fuzz-cov/merged/*
LLVM_PROFILE_FILE="$root/build/fuzz-cov/run.profraw" build/fuzz-cov/pq_fuzz_engine -merge=1 \
  -rss_limit_mb=3072 -malloc_limit_mb=3072 -timeout=60 build/fuzz-cov/merged build/fuzz-corpus build/fuzz-seeds \
  >/dev/null 2>&1
llvm-profdata merge -sparse build/fuzz-cov/*.profraw -o build/fuzz-cov/run.profdata
llvm-cov report build/fuzz-cov/pq_fuzz_engine -instr-profile=build/fuzz-cov/run.profdata \
  "$root/engine/src"
