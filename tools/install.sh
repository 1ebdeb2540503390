#!/usr/bin/env bash
# Copies the built plug-ins (Korvane and Korvane MIDI) into the user's ~/.vst3 and ~/.lv2.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
plugins=(Korvane KorvaneMIDI)
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
for plugin in "${plugins[@]}"; do
  artefacts="$here/build/${plugin}_artefacts/Release"
  rm -rf "$HOME/.vst3/$plugin.vst3" "$HOME/.lv2/$plugin.lv2"
  cp -R "$artefacts/VST3/$plugin.vst3" "$HOME/.vst3/"
  cp -R "$artefacts/LV2/$plugin.lv2" "$HOME/.lv2/"
done
echo "Installed:"
for plugin in "${plugins[@]}"; do
  echo "  VST3        $HOME/.vst3/$plugin.vst3"
  echo "  LV2         $HOME/.lv2/$plugin.lv2"
done
echo "  Standalone  $here/build/Korvane_artefacts/Release/Standalone/Korvane"
