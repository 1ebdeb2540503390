#!/usr/bin/env bash
# Copies the built plug-ins into the user's plug-in folders (~/.vst3, ~/.lv2).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
artefacts="$here/build/Korvane_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Korvane.vst3" "$HOME/.lv2/Korvane.lv2"
cp -R "$artefacts/VST3/Korvane.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Korvane.lv2" "$HOME/.lv2/"
echo "Installed:"
echo "  VST3        $HOME/.vst3/Korvane.vst3"
echo "  LV2         $HOME/.lv2/Korvane.lv2"
echo "  Standalone  $artefacts/Standalone/Korvane"
