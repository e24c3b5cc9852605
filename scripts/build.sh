#!/usr/bin/env bash
# Usage: scripts/build.sh [target...]
# Builds the given targets (all of them when none is given) into build/,
# configuring first only when build/ holds no finished configuration. Later
# changes to the CMake files are picked up by the build tool itself, which
# re-runs cmake when one of them is newer than its build files.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ] || { [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; }; then
  # Ninja finds nothing to do in a few milliseconds, where make spends
  # seconds walking every target; a build folder made earlier keeps the
  # generator it was made with.
  generator=()
  if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
