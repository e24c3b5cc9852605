#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Zentabo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec build/bin/zentabo "$@"
