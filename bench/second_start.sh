#!/usr/bin/env bash
# Usage: bench/second_start.sh [--no-warmup] [starts]
#
# Times ./run.sh from the moment it is started to the moment the main window
# is shown on screen, the way a user starts the program a second time with
# nothing changed: one start first (untimed) builds whatever is missing, then
# each of the given number of starts (3 by default) is timed and the program
# it started is ended again. With --no-warmup there is no untimed start, so
# the first timed start includes the package check and build as they are.
#
# Runs on the current display, or on a virtual one when there is none. The
# locale is the caller's: compare e.g. LANG=C.UTF-8 and LANG=zh_CN.UTF-8.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi
cd "$(dirname "$0")/.."

warmup=1
if [ "${1:-}" = "--no-warmup" ]; then
  warmup=0
  shift
fi
starts="${1:-3}"
title='墨桐财务报表合并软件 Zentabo1.0'
work="$(mktemp -d)"
log="$work/run.log"
waiter="$work/wait_for_window"
# Long enough for a start that builds everything from a clean clone.
timeout=$((warmup ? 600 : 3600))
pid=""
seconds=""

finish() {
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

# Starts ./run.sh, waits until its process shows the main window (the process
# id tells it from any other Zentabo on the same display), sets `seconds` to
# the time it took and ends the program again. run.sh replaces itself with the program, so
# the process started here is the one to end.
time_one_start() {
  local started=${EPOCHREALTIME/./} elapsed waited=0
  ./run.sh >"$log" 2>&1 &
  pid=$!
  "$waiter" "$pid" "$title" "$timeout" || waited=$?
  elapsed=$((${EPOCHREALTIME/./} - started))
  if [ "$waited" != 0 ]; then
    echo "no main window (wait_for_window ended with $waited); output of run.sh:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
  seconds=$(printf '%d.%02d' $((elapsed / 1000000)) $((elapsed % 1000000 / 10000)))
}

# The waiter is compiled apart from build/, so the start it times finds
# build/ exactly as it was left.
c++ -std=c++20 -O2 bench/wait_for_window.cpp -lxcb -o "$waiter"

echo "LANG=${LANG:-} DISPLAY=$DISPLAY load:$(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$warmup" = 1 ]; then
  time_one_start
  echo "untimed start: $seconds s"
fi
times=()
for i in $(seq 1 "$starts"); do
  time_one_start
  times+=("$seconds")
  echo "start $i: $seconds s"
done
echo "output of run.sh at the last start:"
sed 's/^/  /' "$log"
echo "median: $(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}') s" \
  "load:$(cut -d' ' -f1-3 /proc/loadavg)"
