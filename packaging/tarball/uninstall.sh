#!/bin/sh
# Removes what install.sh installed for the current user: exactly the files listed in
# ~/.local/share/korvane/installed-files, then the folders it made, where they are empty.
# Presets and settings (~/.config/VelmoraLab) are the user's and stay.
set -eu
[ -n "${HOME:-}" ] && [ -d "$HOME" ] || { echo "uninstall.sh: HOME is not a folder" >&2; exit 1; }
manifest="$HOME/.local/share/korvane/installed-files"
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: Korvane is not installed for $(id -un) (no $manifest)"
  exit 0
fi

# Only paths inside the home folder, as install.sh writes them.
inside_home() {
  case "$1" in
    "$HOME"/*) case "$1" in */../*|*/..) return 1 ;; esac; return 0 ;;
    *) return 1 ;;
  esac
}

entries="$(cat "$manifest")"
# Files first (the list itself last of them), then the folders from the deepest up.
printf '%s\n' "$entries" | while IFS= read -r line; do
  kind="${line%% *}" path="${line#? }"
  if [ "$kind" = f ] && inside_home "$path" && [ "$path" != "$manifest" ]; then
    rm -f "$path"
  fi
done
rm -f "$manifest"
printf '%s\n' "$entries" | grep '^d ' | cut -c3- | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
  while IFS= read -r dir; do
    if inside_home "$dir"; then rmdir "$dir" 2>/dev/null || true; fi
  done
echo "Korvane removed for $(id -un)."
