#!/usr/bin/env bash
# The folders depend one way: processor/ < presets/ < plugin/ < the editor and the Standalone,
# and widgets/ are plain controls that know no plug-in, editor or Standalone. Lists every
# include that breaks this and fails when there is one.
#   tests/layering.sh [source root]
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 1
failures=0

# folder: the folders of this project it must not include from
rules=(
  "processor: presets plugin editor widgets standalone tools"
  "presets: plugin editor widgets standalone tools"
  "plugin: standalone tools"
  "widgets: plugin editor standalone tools"
  "editor: standalone tools"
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

if [ "$failures" -eq 0 ]; then echo "layering: every folder includes only the folders below it"; fi
[ "$failures" -eq 0 ]
