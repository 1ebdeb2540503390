#!/usr/bin/env bash
# Runs a command on this display with a window manager (openbox) running, as on a desktop.
# Usage: with_window_manager.sh COMMAND [ARG ...]   (inside xvfb-run)
set -euo pipefail
command -v openbox >/dev/null || { echo "with_window_manager: openbox is not installed" >&2; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
