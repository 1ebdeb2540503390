#!/usr/bin/env bash
# The Standalone application starts under a virtual display, keeps running with its window open
# for a few seconds, and quits cleanly when asked.
set -u
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (package xvfb)"; exit 1
fi

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  "$0" & pid=$!
  sleep 4
  if ! kill -0 $pid 2>/dev/null; then wait $pid; echo "Standalone exited early with $?"; exit 1; fi
  kill -TERM $pid
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then kill -KILL $pid; echo "Standalone did not quit on TERM"; exit 1; fi
  echo "Standalone started and quit"
' "$app"
