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
log="$(mktemp)"
pid=""
seconds=""

finish() {
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap finish EXIT

# True once a window of the given process carries the main window's title and
# is viewable. The process id tells our window from any other Zentabo open on
# the same display.
main_window_shown() {
  local id
  for id in $(xwininfo -root -tree | grep -F "\"$title\"" | awk '{print $1}'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $1\$" || continue
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

still_running() {
  [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -c1)" != Z ]
}

# Starts ./run.sh, waits for its main window, sets `seconds` to the time it
# took and ends the program again. run.sh replaces itself with the program, so
# the process started here is the one to end.
time_one_start() {
  local started=${EPOCHREALTIME/./} elapsed
  ./run.sh >"$log" 2>&1 &
  pid=$!
  until main_window_shown "$pid"; do
    if ! still_running "$pid"; then
      echo "run.sh ended before the main window was shown:" >&2
      tail -n 30 "$log" >&2
      pid=""
      exit 1
    fi
    sleep 0.02
  done
  elapsed=$((${EPOCHREALTIME/./} - started))
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
  seconds=$(printf '%d.%02d' $((elapsed / 1000000)) $((elapsed % 1000000 / 10000)))
}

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
echo "build output of the last start:"
sed 's/^/  /' "$log"
echo "median: $(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}') s" \
  "load:$(cut -d' ' -f1-3 /proc/loadavg)"
