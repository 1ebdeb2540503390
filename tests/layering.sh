#!/usr/bin/env bash
# The folders depend one way: processor/ < presets/ < plugin/ < the editor, the Standalone and
# the renderer, and widgets/ are plain controls that know no plug-in, editor or Standalone.
# entry/ (each plug-in target's own sources) sits above them all, and the product's code names
# no plug-in target: it never reads the definitions of one (JucePlugin_...). Lists every
# include or use that breaks this and fails when there is one.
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

product_folders=(processor presets plugin editor widgets standalone render audiofile)
found=$(grep -rnE "JucePlugin_[A-Za-z]" "${product_folders[@]}" --include='*.h' --include='*.cpp' || true)
if [ -n "$found" ]; then
  echo "the product's code must not read a plug-in target's definitions (entry/ hands in the identity):"
  echo "$found"
  failures=$((failures + 1))
fi

if [ "$failures" -eq 0 ]; then echo "layering: every folder includes only the folders below it"; fi
[ "$failures" -eq 0 ]
