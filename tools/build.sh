#!/usr/bin/env bash
# Configures and builds Korvane in build/ (one build tree, ccache when present).
# Usage: tools/build.sh [TARGET ...]   (all targets when none is named)
# KORVANE_CMAKE_ARGS passes extra options to CMake; KORVANE_JOBS sets the parallel jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
jobs="${KORVANE_JOBS:-$(nproc)}"
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${KORVANE_CMAKE_ARGS:-} >/dev/null
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(all)

if [ -t 1 ]; then
  # A terminal: Ninja's own one-line progress.
  ninja -C build -j "$jobs" "${targets[@]}"
else
  # A log (CI): a progress line every tenth of the way, and every message of the compiler, each
  # written as it comes (a shell loop: awk would hold them back in its buffers until the end).
  ninja -C build -j "$jobs" "${targets[@]}" | {
    shown=0
    while IFS= read -r line; do
      if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
        done_steps=${BASH_REMATCH[1]} all_steps=${BASH_REMATCH[2]}
        step=$((10 * done_steps / all_steps))
        if ((step > shown || done_steps == all_steps)); then
          echo "build: $done_steps of $all_steps steps"
          shown=$step
        fi
      elif [[ $line == "ninja: no work to do"* ]]; then
        echo "build: up to date"
      elif [[ $line != "ninja: Entering directory"* ]]; then
        printf '%s\n' "$line"
      fi
    done
  }
  exit "${PIPESTATUS[0]}"
fi
