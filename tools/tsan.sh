#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer in build-tsan/ and runs the ones that exercise the
# audio thread against the message thread. Not part of the default test run (a second full
# build); run it after changing anything that crosses threads.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash tools/setup.sh
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}" CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TSAN=ON >/dev/null
ninja -C build-tsan -j "${KORVANE_JOBS:-$(nproc)}" korvane_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  build-tsan/tests/korvane_tests --gtest_filter="${1:-*Thread*:*Concurren*:*Race*:*WhileAudio*}"
