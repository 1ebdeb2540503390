#!/bin/sh
# Installs Korvane for the current user, without root: the plug-ins (Korvane and Korvane MIDI,
# each as VST3 and LV2) into ~/.vst3 and ~/.lv2, the programs into ~/.local/bin, the desktop
# entry, icon and AppStream metainfo into ~/.local/share. Everything it creates is listed in
# ~/.local/share/korvane/installed-files, which uninstall.sh reads.
set -eu
from="$(cd "$(dirname "$0")" && pwd)"
[ -n "${HOME:-}" ] && [ -d "$HOME" ] || { echo "install.sh: HOME is not a folder" >&2; exit 1; }
data="$HOME/.local/share"
manifest="$data/korvane/installed-files"

if [ -f "$manifest" ]; then
  echo "install.sh: removing the earlier installation first"
  sh "$from/uninstall.sh" >/dev/null
fi

list="$(mktemp)"
trap 'rm -f "$list"' EXIT

# Creates a folder and its missing parents, noting each one made here.
make_dir() {
  [ -d "$1" ] && return 0
  make_dir "$(dirname "$1")"
  mkdir "$1"
  echo "d $1" >> "$list"
}
# Copies one file, noting it.
put() { # source, destination, mode
  make_dir "$(dirname "$2")"
  rm -f "$2"
  cp "$1" "$2"
  chmod "$3" "$2"
  echo "f $2" >> "$list"
}
# Copies a plug-in bundle file by file. A bundle of the same name already there (an older
# copy) is replaced.
put_bundle() { # bundle, destination folder
  dest="$2/$(basename "$1")"
  if [ -e "$dest" ]; then
    echo "install.sh: replacing $dest"
    rm -rf "$dest"
  fi
  (cd "$1" && find . -type f | sort) | while IFS= read -r rel; do
    rel="${rel#./}"
    put "$1/$rel" "$dest/$rel" 0644
  done
}

for plugin in Korvane KorvaneMIDI; do
  put_bundle "$from/$plugin.vst3" "$HOME/.vst3"
  put_bundle "$from/$plugin.lv2" "$HOME/.lv2"
done
put "$from/bin/korvane" "$HOME/.local/bin/korvane" 0755
put "$from/bin/korvane-render" "$HOME/.local/bin/korvane-render" 0755
put "$from/share/icons/hicolor/scalable/apps/korvane.svg" "$data/icons/hicolor/scalable/apps/korvane.svg" 0644
# What software centres show of the application (AppStream), read from ~/.local/share/metainfo.
put "$from/share/metainfo/com.velmoralab.korvane.metainfo.xml" "$data/metainfo/com.velmoralab.korvane.metainfo.xml" 0644
# The desktop entry names the program by its full path: ~/.local/bin may not be on PATH.
make_dir "$data/applications"
desktop="$data/applications/korvane.desktop"
sed "s|^Exec=korvane\$|Exec=$HOME/.local/bin/korvane|" "$from/share/applications/korvane.desktop" > "$desktop"
chmod 0644 "$desktop"
echo "f $desktop" >> "$list"

make_dir "$data/korvane"
cp "$list" "$manifest"
echo "f $manifest" >> "$manifest"

echo "Korvane installed for $(id -un):"
for plugin in Korvane KorvaneMIDI; do
  echo "  VST3        $HOME/.vst3/$plugin.vst3"
  echo "  LV2         $HOME/.lv2/$plugin.lv2"
done
echo "  Standalone  $HOME/.local/bin/korvane (and in the application menu)"
echo "  Renderer    $HOME/.local/bin/korvane-render"
case ":${PATH:-}:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "Note: $HOME/.local/bin is not on your PATH; add it to start korvane from a terminal." ;;
esac
echo "Remove it with: $from/uninstall.sh"
