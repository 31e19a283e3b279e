#!/usr/bin/env bash
# fuzz_feed.sh [libFuzzer options...]: runs the notification feed's fuzz target (the feed parser
# and the condition evaluator) on build/fuzz-feed-corpus (kept between runs) and the seed feeds
# in fuzz/feed_seeds, with the feed dictionary. Examples:
#   bash scripts/fuzz_feed.sh -max_total_time=90      # the bounded CI step
#   bash scripts/fuzz_feed.sh -fork=4 -max_total_time=3600
# Findings are written to build/fuzz-feed-artifacts/ (crashes, sanitizer reports, leaks,
# time-outs, inputs over the memory limit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPQ_WERROR="${PQ_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz --target pq_fuzz_feed --parallel "$(nproc)"
mkdir -p build/fuzz-feed-corpus build/fuzz-feed-artifacts

# A feed above 1 MiB is refused before parsing; 64 KiB inputs reach every limit but that one.
exec build/fuzz/pq_fuzz_feed -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 -max_len=65536 \
  -dict=fuzz/feed.dict -artifact_prefix=build/fuzz-feed-artifacts/ -print_final_stats=1 \
  "$@" build/fuzz-feed-corpus fuzz/feed_seeds
