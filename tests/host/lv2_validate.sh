#!/usr/bin/env bash
# The bundle's description passes the LV2 project's validator (lv2_validate) with no error and no
# warning: lv2_validate (Debian's lv2-dev) checks every statement of the bundle's .ttl files
# against the LV2 vocabularies installed with it, through sord_validate (Debian's sordi).
#   tests/host/lv2_validate.sh <bundle folder>
# Exits 77 (a skipped test) when the validator is not installed.
set -u
bundle="${1:?usage: lv2_validate.sh <bundle folder>}"
if ! command -v lv2_validate >/dev/null || ! command -v sord_validate >/dev/null; then
  echo "lv2_validate.sh: lv2_validate or sord_validate is not installed (Debian packages lv2-dev and sordi; tools/setup.sh installs them); skipped"
  exit 77
fi
shopt -s nullglob
ttl=("$bundle"/*.ttl)
if [ "${#ttl[@]}" -eq 0 ]; then
  echo "lv2_validate.sh: no .ttl files in $bundle"
  exit 1
fi

report="$(lv2_validate "${ttl[@]}" 2>&1)"
status=$?
# The validator's own notes on the vocabulary files it skips are not about the bundle.
findings="$(grep -v '^Skipping file ' <<<"$report")"
printf '%s\n' "$findings"
summary="$(grep -E '^Found [0-9]+ errors' <<<"$report")"
if [ "$status" -ne 0 ] || [ -z "$summary" ] || ! grep -q '^Found 0 errors' <<<"$summary" \
   || grep -qiE '^(error|warning):' <<<"$findings"; then
  echo "lv2_validate.sh: the LV2 validator finds fault with $bundle"
  exit 1
fi
echo "lv2_validate.sh: ${#ttl[@]} files of $bundle pass"
