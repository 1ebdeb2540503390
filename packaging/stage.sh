#!/usr/bin/env bash
# Installs Korvane's release files from a build tree into a folder, in one of two layouts:
#   system   DEST/usr/...: the plug-ins (Korvane and Korvane MIDI, each as VST3 and LV2) in
#            lib/vst3 and lib/lv2, the Standalone and the renderer in bin, the desktop entry,
#            icon, AppStream metainfo and manual pages in share, the user guide with its pictures
#            in share/doc/korvane. Both Debian packages are made from this: tools/package.sh's
#            and the source package's (debian/rules).
#   tarball  DEST/Korvane.vst3, DEST/Korvane.lv2, DEST/KorvaneMIDI.vst3, DEST/KorvaneMIDI.lv2,
#            DEST/bin, DEST/share and DEST/doc: the archive for one user, which its install.sh
#            copies into the home folder.
# Manual pages are written uncompressed; the package builders compress them. Copyright and
# changelog are the package builders' as well.
# Usage: packaging/stage.sh system|tarball BUILD_DIR DEST
# KORVANE_STAGE_STRIP=0 leaves the binaries as built (debhelper strips them itself and keeps the
# symbols for the debug package). Dates come from SOURCE_DATE_EPOCH, which must be set.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
layout="$1" build="$2" dest="$3"
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version="$(cache_value CMAKE_PROJECT_VERSION)"
[ -n "$version" ] || { echo "stage: no project version in $build/CMakeCache.txt" >&2; exit 1; }
# The plug-ins, each in VST3 and LV2; Korvane also as the Standalone.
plugins=(Korvane KorvaneMIDI)
# JUCE puts each plug-in's artefacts in a folder named after it and, below, after the build type.
build_type="$(cache_value CMAKE_BUILD_TYPE)"
artefacts_of() { echo "$build/$1_artefacts${build_type:+/$build_type}"; }
standalone="$(artefacts_of Korvane)/Standalone/Korvane"
render="$build/tools/korvane-render"
built=("$standalone" "$render")
for plugin in "${plugins[@]}"; do
  artefacts="$(artefacts_of "$plugin")"
  built+=("$artefacts/VST3/$plugin.vst3/Contents/x86_64-linux/$plugin.so" "$artefacts/LV2/$plugin.lv2/lib$plugin.so")
done
for f in "${built[@]}"; do
  [ -f "$f" ] || { echo "stage: $f is missing (build first)" >&2; exit 1; }
done

# The maker's site, as the plug-in formats name it (cmake/KorvaneIdentity.cmake).
homepage="$(sed -n 's/^set(KORVANE_MANUFACTURER_WEBSITE "\(.*\)")/\1/p' "$source_dir/cmake/KorvaneIdentity.cmake")"
[ -n "$homepage" ] || { echo "stage: no KORVANE_MANUFACTURER_WEBSITE in cmake/KorvaneIdentity.cmake" >&2; exit 1; }
release_day="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d')"

case "$layout" in
  system) vst3="$dest/usr/lib/vst3" lv2="$dest/usr/lib/lv2" prefix="$dest/usr" doc="$dest/usr/share/doc/korvane" ;;
  tarball) vst3="$dest" lv2="$dest" prefix="$dest" doc="$dest/doc" ;;
  *) echo "stage: unknown layout '$layout' (system or tarball)" >&2; exit 2 ;;
esac

# Copies a built program or plug-in library; unless told otherwise without its symbol table and
# compiler notes, as Debian's own packages ship them.
install_binary() { # source, destination, mode
  install -D -m "$3" "$1" "$2"
  if [ "${KORVANE_STAGE_STRIP:-1}" != 0 ]; then
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$2"
  fi
}
install_bundle() { # bundle, destination folder
  local name rel
  name="$(basename "$1")"
  (cd "$1" && find . -type f | sort) | while IFS= read -r rel; do
    rel="${rel#./}"
    case "$rel" in
      *.so) install_binary "$1/$rel" "$2/$name/$rel" 0644 ;;
      *) install -D -m 0644 "$1/$rel" "$2/$name/$rel" ;;
    esac
  done
}
substitute() { # template, destination: fills in the version, the release day and the maker's site
  install -d "$(dirname "$2")"
  sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$release_day/g" -e "s|@HOMEPAGE@|$homepage|g" "$1" > "$2"
  chmod 0644 "$2"
}

for plugin in "${plugins[@]}"; do
  artefacts="$(artefacts_of "$plugin")"
  install_bundle "$artefacts/VST3/$plugin.vst3" "$vst3"
  install_bundle "$artefacts/LV2/$plugin.lv2" "$lv2"
done
install_binary "$standalone" "$prefix/bin/korvane" 0755
install_binary "$render" "$prefix/bin/korvane-render" 0755
install -D -m 0644 "$source_dir/packaging/korvane.desktop" "$prefix/share/applications/korvane.desktop"
install -D -m 0644 "$source_dir/packaging/korvane.svg" "$prefix/share/icons/hicolor/scalable/apps/korvane.svg"
substitute "$source_dir/packaging/com.velmoralab.korvane.metainfo.xml" "$prefix/share/metainfo/com.velmoralab.korvane.metainfo.xml"
for page in korvane korvane-render; do
  substitute "$source_dir/packaging/$page.1" "$prefix/share/man/man1/$page.1"
done
# The user guide, and the pictures it shows next to it.
install -D -m 0644 "$source_dir/docs/guide.md" "$doc/guide.md"
grep -o '([^()]*\.png)' "$source_dir/docs/guide.md" | tr -d '()' | sort -u | while IFS= read -r picture; do
  install -D -m 0644 "$source_dir/docs/$picture" "$doc/$picture"
done
find "$dest" -type d -exec chmod 0755 {} +
