#!/usr/bin/env bash
# Sets up the machine, then builds and tests two trees: release with assertions
# kept, and a second one under AddressSanitizer and UndefinedBehaviorSanitizer;
# then runs the engine's and the notification feed's fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh --tests

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

# The tree's own release flags (cmake/PqReleaseFlags.cmake: assertions stay on), the same
# the README's build and the benchmarks use; -U drops flags an older configuration cached.
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release \
  -UCMAKE_C_FLAGS_RELEASE -UCMAKE_CXX_FLAGS_RELEASE -DPQ_WERROR=$werror
# Level 4 (AVX-512) in the background beside the other tests: natively where
# the processor has it, else in an emulated machine (six to eight minutes here).
level4_log=build/level4.log
bash tests/primitives/level4/run_level4.sh build/release build/level4 > "$level4_log" 2>&1 &
level4_pid=$!
trap 'kill "$level4_pid" 2> /dev/null || true' EXIT

ctest --test-dir build/release --output-on-failure -j "$jobs"

bash scripts/build.sh build/sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DPQ_SANITIZE=ON -DPQ_BUILD_BENCH=OFF -DPQ_WERROR=$werror
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE no-sanitize

# The whole tree also builds with clang, unoptimized to keep it quick (about a minute here);
# its tests are the two trees' above.
CC=clang CXX=clang++ bash scripts/build.sh build/clang -DCMAKE_BUILD_TYPE=Debug -DPQ_WERROR=$werror

# A bounded fuzz run of the engine (its own clang tree): a few minutes at most.
PQ_WERROR=$werror bash scripts/fuzz.sh -runs=300000 -max_total_time=240
# The notification feed's target on the same tree: the feed is input from the network.
PQ_WERROR=$werror bash scripts/fuzz_feed.sh -max_total_time=90

level4_rc=0
wait "$level4_pid" || level4_rc=$?
trap - EXIT
cat "$level4_log"
if [ "$level4_rc" -ne 0 ]; then
  echo "level-4 run failed (exit code $level4_rc); logs in build/level4/" >&2
  exit 1
fi
