#!/usr/bin/env bash
# fuzz.sh [libFuzzer options...]: runs the engine's fuzz target on build/fuzz-corpus (kept between
# runs) and the seed corpus, with the marker dictionary and the limits below. Examples:
#   bash scripts/fuzz.sh -runs=300000 -max_total_time=240     # the bounded CI step
#   bash scripts/fuzz.sh -fork=4 -max_total_time=3600        # a longer run on four cores
# Findings are written to build/fuzz-artifacts/: every crash, sanitizer report, leak, failed check
# of the target, input over the time limit (timeout-*) or over the memory limit (oom-*). A
# slow-unit-* report alone is not one: it marks an input over 10 s, which a large photo inside the
# application's limits may take on a loaded machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/fuzz_corpus.sh build/fuzz-seeds
mkdir -p build/fuzz-corpus build/fuzz-artifacts

# A 28-megapixel photo (the application's limit) takes about 15 s and under 700 MB in this
# instrumented build; the limits leave room for that and report only real runaways.
exec build/fuzz/pq_fuzz_engine -rss_limit_mb=3072 -malloc_limit_mb=3072 -timeout=60 -max_len=65536 \
  -dict=fuzz/jpeg.dict -artifact_prefix=build/fuzz-artifacts/ -print_final_stats=1 \
  "$@" build/fuzz-corpus build/fuzz-seeds
