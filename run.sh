#!/usr/bin/env bash
# Sets up what is missing, builds the program, and starts Zentabo.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Zentabo 是桌面程序，需要在图形桌面会话中运行（未找到 DISPLAY 或 WAYLAND_DISPLAY）。 Zentabo needs a desktop session: no DISPLAY or WAYLAND_DISPLAY is set." >&2
  exit 1
fi
scripts/deps.sh
# Only the program: its templates are copied beside it when build/ is
# configured and its drawings are compiled into it. The tests and the
# benchmarks are built by test.sh.
scripts/build.sh zentabo
exec build/bin/zentabo "$@"
