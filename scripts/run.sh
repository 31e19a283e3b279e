#!/usr/bin/env bash
# run.sh [OPTIONS] PATH...: sets up the machine, builds the release tree and runs
# pressola-batch with the arguments given (see `bash scripts/run.sh --help`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh" >&2

# Same configuration as scripts/test.sh, so the two share one release tree.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -UCMAKE_C_FLAGS_RELEASE -UCMAKE_CXX_FLAGS_RELEASE >/dev/null
cmake --build "$root/build/release" --target pressola-batch --parallel "$(nproc)" >&2

exec "$root/build/release/tools/pressola-batch" "$@"
