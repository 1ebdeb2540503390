#!/usr/bin/env bash
# The main job: set up, build, install the plug-in for this user, and render a demo through it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
# Only what the user gets: the plug-ins, the Standalone and the renderer (the tests build the rest).
bash "$here/tools/build.sh" Korvane_VST3 Korvane_LV2 Korvane_Standalone korvane-render
bash "$here/tools/install.sh"
render="$here/build/tools/korvane-render"
if [ -x "$render" ]; then
  mkdir -p "$here/out"
  "$render" --output "$here/out/korvane-demo.wav"
  echo "Demo render: $here/out/korvane-demo.wav"
fi
