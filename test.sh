#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite. Without a
# display the suite runs under a virtual one, so the engine works invisible as
# it does for users.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi
cd build
ctest --output-on-failure -j"$(( $(nproc) > 4 ? 4 : $(nproc) ))" "$@"
