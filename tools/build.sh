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
  # A log (CI): a progress line every tenth of the way, and every message of the compiler.
  ninja -C build -j "$jobs" "${targets[@]}" | awk '
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2, length($1) - 2), n, "/")
      step = int(10 * n[1] / n[2])
      if (step > shown || n[1] == n[2]) { printf "build: %d of %d steps\n", n[1], n[2]; shown = step }
      next
    }
    /^ninja: no work to do/ { print "build: up to date"; next }
    /^ninja: Entering directory/ { next }
    { print }'
  exit "${PIPESTATUS[0]}"
fi
