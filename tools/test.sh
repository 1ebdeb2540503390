#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
bash "$here/tools/build.sh"
cd "$here"
ctest --test-dir build --output-on-failure -j 2

# The release as a user installs it: the .deb through apt-get and the tarball through its
# install.sh, each loaded in the host-level check and removed again (needs root for apt-get).
# Then the Debian source package (debian/) as a distribution builds it: offline, against the
# installed JUCE, with Debian's flags; linted, installed, loaded and purged the same way.
if [ "$(id -u)" -eq 0 ]; then
  bash "$here/tests/release/check_release.sh"
  if [ "${KORVANE_DEBIAN_CHECK:-1}" != 0 ]; then
    bash "$here/tests/release/check_debian_package.sh"
  else
    echo "test: the Debian source package check is left out (KORVANE_DEBIAN_CHECK=0)"
  fi
else
  echo "test: the release checks install packages and need root; skipped"
fi

# The plug-in validators, as hosts and plug-in developers check a build (strictness 10, VST3 and
# LV2, three seeds in random test order), on Korvane and on Korvane MIDI: the validators' script
# takes one plug-in's two bundles, so it runs once for each, and a failure of the first does not
# hide the second's result. QA_LOG_DIR, when set, gets a folder of logs for each.
qa="${KORVANE_QA_DIR:-$here/../shared/qa}"
if [ -x "$qa/validate.sh" ]; then
  qa_failed=()
  for plugin in Korvane KorvaneMIDI; do
    artefacts="$here/build/${plugin}_artefacts/Release"
    logs=()
    [ -z "${QA_LOG_DIR:-}" ] || logs=("QA_LOG_DIR=$QA_LOG_DIR/$plugin")
    echo "test: plug-in validators on $plugin"
    env "${logs[@]}" bash "$qa/validate.sh" "$artefacts/VST3/$plugin.vst3" "$artefacts/LV2/$plugin.lv2" \
      || qa_failed+=("$plugin")
  done
  if [ "${#qa_failed[@]}" -gt 0 ]; then
    echo "test: the plug-in validators failed on ${qa_failed[*]}" >&2
    exit 1
  fi
elif [ "${KORVANE_REQUIRE_QA:-0}" = 1 ]; then
  echo "test: the plug-in validators are not at $qa" >&2
  exit 1
else
  echo "test: plug-in validators not found at $qa (set KORVANE_QA_DIR); skipped"
fi
