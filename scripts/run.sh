#!/usr/bin/env bash
# run.sh: sets up the machine, builds the release tree's two programs and starts the
# desktop program pressola (drop photos on its window).
# run.sh [OPTIONS] PATH...: the same, but runs pressola-batch with the arguments given
# (see `bash scripts/run.sh --help`); so does a machine without a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh" >&2

# Same configuration as scripts/test.sh, so the two share one release tree.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -UCMAKE_C_FLAGS_RELEASE -UCMAKE_CXX_FLAGS_RELEASE >/dev/null
cmake --build "$root/build/release" --target pressola pressola-batch --parallel "$(nproc)" >&2

# The desktop program needs a display, as it decides itself: a chosen Qt platform, X or Wayland.
has_display=no
if [ -n "${QT_QPA_PLATFORM:-}" ] || [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  has_display=yes
fi

if [ $# -eq 0 ] && [ $has_display = yes ]; then
  exec "$root/build/release/app/desktop/pressola"
fi

if [ $# -gt 0 ]; then
  echo "run.sh: paths and options go to pressola-batch, the command-line optimizer" >&2
else
  echo "run.sh: no display, so pressola-batch, the command-line optimizer, runs instead" >&2
fi
exec "$root/build/release/tools/pressola-batch" "$@"
