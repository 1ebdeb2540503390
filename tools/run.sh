#!/usr/bin/env bash
# The main job: set up, build, install the plug-ins for this user, and render a demo through
# Korvane.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
# Only what the user gets: Korvane's and Korvane MIDI's plug-ins, the Standalone and the renderer
# (the tests build the rest).
bash "$here/tools/build.sh" Korvane_VST3 Korvane_LV2 Korvane_Standalone KorvaneMIDI_VST3 KorvaneMIDI_LV2 \
  korvane-render
bash "$here/tools/install.sh"
render="$here/build/tools/korvane-render"
if [ -x "$render" ]; then
  mkdir -p "$here/out"
  "$render" --output "$here/out/korvane-demo.wav"
  echo "Demo render: $here/out/korvane-demo.wav"
fi
