#!/usr/bin/env bash
# run.sh PHOTO...: sets up the machine, builds the release tree and runs the program's
# main job on the photos named. The optimizing command line is not built yet, so for now
# this prints the engine version and lists the photos as not processed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"

# Same configuration as scripts/test.sh, so the two share one release tree.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -g" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g" >/dev/null
cmake --build "$root/build/release" --target pq-version --parallel "$(nproc)"

exec "$root/build/release/tools/pq-version" "$@"
