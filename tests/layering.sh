#!/usr/bin/env bash
# The folders depend one way: processor/ < presets/ < plugin/ < the editor, the Standalone and
# the renderer, and widgets/ are plain controls that know no plug-in, editor or Standalone.
# entry/ (each plug-in target's own sources) sits above them all, and the product's code names
# no plug-in target: it never reads the definitions of one (JucePlugin_...). The engine's code
# names nothing of the editor, presets, undo or the desktop. Lists every include or use that
# breaks this and fails when there is one.
#   tests/layering.sh [source root]
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 1
failures=0

# folder: the folders of this project it must not include from
rules=(
  "processor: presets plugin editor widgets standalone render audiofile entry tools"
  "presets: plugin editor widgets standalone render audiofile entry tools"
  "plugin: standalone render entry tools"
  "widgets: plugin editor standalone render entry tools"
  "editor: standalone render entry tools"
  "standalone: render entry tools"
  "render: editor widgets standalone entry tools"
  "audiofile: processor presets plugin editor widgets standalone render entry tools"
)
for rule in "${rules[@]}"; do
  folder="${rule%%:*}"
  for banned in ${rule#*:}; do
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$banned/" "$folder" --include='*.h' --include='*.cpp' || true)
    if [ -n "$found" ]; then
      echo "$folder/ must not include $banned/:"
      echo "$found"
      failures=$((failures + 1))
    fi
  done
done

# The engine (processor/) knows no editor, presets or undo: none of their names in its code
# (comments aside), such as the editor's own settings among the internal values.
engine_names='viExpertMode|viWaveDisplay|viPatternCommandTab|[Ee]ditor|[Uu]ndo|[Pp]reset|[Zz]oom|[Dd]esktop|[Mm]onitor'
found=$(grep -rnE "$engine_names" processor --include='*.h' --include='*.cpp' | while IFS= read -r line; do
  code="${line#*:*:}"
  code="${code%%//*}"
  if [[ $code =~ $engine_names ]]; then echo "$line"; fi
done)
if [ -n "$found" ]; then
  echo "processor/ (the engine) must not name the editor, presets, undo or the desktop:"
  echo "$found"
  failures=$((failures + 1))
fi

product_folders=(processor presets plugin editor widgets standalone render audiofile)
found=$(grep -rnE "JucePlugin_[A-Za-z]" "${product_folders[@]}" --include='*.h' --include='*.cpp' || true)
if [ -n "$found" ]; then
  echo "the product's code must not read a plug-in target's definitions (entry/ hands in the identity):"
  echo "$found"
  failures=$((failures + 1))
fi

if [ "$failures" -eq 0 ]; then echo "layering: every folder includes only the folders below it"; fi
[ "$failures" -eq 0 ]
