#!/usr/bin/env bash
# Builds the release files into dist/:
#   korvane_<version>_amd64.deb               the Debian package (plug-ins in /usr/lib/vst3 and
#                                             /usr/lib/lv2, the programs in /usr/bin)
#   korvane-<version>-linux-x86_64.tar.gz     the same for one user, with install.sh/uninstall.sh
# The version is the CMake project version. Both files are reproducible: SOURCE_DATE_EPOCH is the
# commit's time, every file time is clamped to it, archive members are sorted and owned by root.
# KORVANE_PACKAGE_NO_BUILD=1 packages the build tree as it is (tools/build.sh is not run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)"
fi
export SOURCE_DATE_EPOCH
export LC_ALL=C.UTF-8 TZ=UTC

targets=(Korvane_VST3 Korvane_LV2 Korvane_Standalone korvane-render)
if [ "${KORVANE_PACKAGE_NO_BUILD:-0}" != 1 ]; then
  bash "$here/tools/build.sh" "${targets[@]}"
fi

artefacts="$here/build/Korvane_artefacts/Release"
render="$here/build/tools/korvane-render"
packaged=("$artefacts/VST3/Korvane.vst3/Contents/x86_64-linux/Korvane.so" "$artefacts/LV2/Korvane.lv2/libKorvane.so"
          "$artefacts/Standalone/Korvane" "$render")
for f in "${packaged[@]}"; do
  [ -f "$f" ] || { echo "package: $f is missing (build first)" >&2; exit 1; }
done

# JUCE's core module keeps the compiler's __DATE__ and __TIME__ in every binary. A compiler cache
# may hand back an object compiled at another time, so when a binary does not carry the commit's
# time, the objects of that module that lack it are compiled once more, uncached, with
# SOURCE_DATE_EPOCH (which the compiler uses for both).
stamp_time="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%H:%M:%S')"
for f in "${packaged[@]}"; do
  grep -aqF "$stamp_time" "$f" && continue
  echo "package: compiling JUCE's core module again with the commit's time ($stamp_time)"
  find build -name 'juce_core.cpp.o' -print0 | while IFS= read -r -d '' object; do
    grep -aqF "$stamp_time" "$object" || rm -f "$object"
  done
  CCACHE_DISABLE=1 bash "$here/tools/build.sh" "${targets[@]}"
  break
done

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"
[ -n "$version" ] || { echo "package: no project version in build/CMakeCache.txt" >&2; exit 1; }
# The maker, as the plug-in formats name it (cmake/KorvaneIdentity.cmake).
identity() { sed -n "s/^set(KORVANE_$1 \"\(mailto:\)\{0,1\}\(.*\)\")/\2/p" cmake/KorvaneIdentity.cmake; }
maintainer="$(identity MANUFACTURER) <$(identity MANUFACTURER_EMAIL)>"
homepage="$(identity MANUFACTURER_WEBSITE)"
release_date="$(date -u -d "@$SOURCE_DATE_EPOCH" -R)"
man_date="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d')"

mkdir -p dist
work="$(mktemp -d "$here/dist/.package-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Copies a built program or plug-in library without its symbol table and compiler notes, as
# Debian's own packages ship them.
install_stripped() { # source, destination, mode
  install -D -m "$3" "$1" "$2"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$2"
}
install_bundles() { # destination of Korvane.vst3, destination of Korvane.lv2
  local vst3="$1" lv2="$2" f rel
  (cd "$artefacts/VST3/Korvane.vst3" && find . -type f | sort) | while IFS= read -r rel; do
    f="$artefacts/VST3/Korvane.vst3/$rel"
    case "$rel" in
      *.so) install_stripped "$f" "$vst3/$rel" 0644 ;;
      *) install -D -m 0644 "$f" "$vst3/$rel" ;;
    esac
  done
  (cd "$artefacts/LV2/Korvane.lv2" && find . -type f | sort) | while IFS= read -r rel; do
    f="$artefacts/LV2/Korvane.lv2/$rel"
    case "$rel" in
      *.so) install_stripped "$f" "$lv2/$rel" 0644 ;;
      *) install -D -m 0644 "$f" "$lv2/$rel" ;;
    esac
  done
}
substitute() { # template, destination: fills in the version and the release date
  sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$man_date/g" "$1" > "$2"
}
# Every file and folder time clamped to the commit's time.
clamp_times() {
  find "$1" -newermt "@$SOURCE_DATE_EPOCH" -print0 | xargs -0r touch -h -d "@$SOURCE_DATE_EPOCH"
}

# The two programs, their desktop entry, icon and manual pages below PREFIX (bin/, share/).
install_programs() {
  install_stripped "$artefacts/Standalone/Korvane" "$1/bin/korvane" 0755
  install_stripped "$render" "$1/bin/korvane-render" 0755
  install -D -m 0644 packaging/korvane.desktop "$1/share/applications/korvane.desktop"
  install -D -m 0644 packaging/korvane.svg "$1/share/icons/hicolor/scalable/apps/korvane.svg"
  mkdir -p "$1/share/man/man1"
  for page in korvane korvane-render; do
    substitute "packaging/$page.1" "$1/share/man/man1/$page.1"
  done
}

# ---- The Debian package -------------------------------------------------------------------
# Staged where dpkg-shlibdeps expects a package's files: debian/<package> of a source tree.
root="$work/pkg/debian/korvane"
install_bundles "$root/usr/lib/vst3/Korvane.vst3" "$root/usr/lib/lv2/Korvane.lv2"
install_programs "$root/usr"
gzip -n -9 "$root/usr/share/man/man1/korvane.1" "$root/usr/share/man/man1/korvane-render.1"
doc="$root/usr/share/doc/korvane"
install -D -m 0644 packaging/copyright "$doc/copyright"
{
  echo "korvane ($version) unstable; urgency=medium"
  echo
  echo "  * Korvane $version: VST3 and LV2 plug-ins, the Standalone application and"
  echo "    the korvane-render command-line renderer."
  echo
  echo " -- $maintainer  $release_date"
} > "$doc/changelog"
gzip -n -9 "$doc/changelog"
if [ -f docs/guide.md ]; then
  install -m 0644 docs/guide.md "$doc/guide.md"
  # The pictures the guide shows, next to it.
  grep -o '([^()]*\.png)' docs/guide.md | tr -d '()' | sort -u | while IFS= read -r picture; do
    install -D -m 0644 "docs/$picture" "$doc/$picture"
  done
fi

# Depends: the libraries the binaries link (dpkg-shlibdeps), plus the X libraries JUCE opens
# at run time, which no tool can see: libX11 and libXext always, the others when present.
printf 'Source: korvane\n\nPackage: korvane\nArchitecture: amd64\n' > "$work/pkg/debian/control"
binaries=(debian/korvane/usr/bin/korvane debian/korvane/usr/bin/korvane-render)
while IFS= read -r -d '' so; do binaries+=("$so"); done < <(cd "$work/pkg" && find debian/korvane/usr/lib -name '*.so' -print0 | sort -z)
# (It warns that the binaries are not installed in their package's folder: they are, but it
# looks for a built source package around them.)
shlibs="$(cd "$work/pkg" && dpkg-shlibdeps -O "${binaries[@]/#/-e}" 2> >(grep -v "should already be installed" >&2) |
          sed -n 's/^shlibs:Depends=//p')"
[ -n "$shlibs" ] || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
installed_size="$(find "$root" -type f -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')"

mkdir -p "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<EOF
Package: korvane
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $shlibs, libx11-6, libxext6
Recommends: libxinerama1, libxrandr2, libxcursor1, libxrender1, libjack-jackd2-0 | libjack0
Provides: lv2-plugin, vst-plugin
Section: sound
Priority: optional
Homepage: $homepage
Description: tempo-synced step gate effect (VST3, LV2 and standalone)
 Korvane is a step gate for music production: one of eight patterns of 16
 steps decides, step by step, whether the sound passes, for how long and how
 loud, shaped by an attack-hold-decay-sustain-release envelope measured in
 steps, with swing, time offset and triplet timing. A resonant lowpass filter,
 a fold-back drive and a tempo-synced ping-pong echo surround the gate. It
 ships 28 factory presets, saves user presets and has undo and a resizable
 editor.
 .
 This package contains the VST3 and LV2 plug-ins, the standalone application
 (korvane) with its own transport, and korvane-render, which runs the effect
 over an audio file offline.
EOF
(cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\n' | sort | xargs -d '\n' md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 0755 {} +
clamp_times "$root"
deb="dist/korvane_${version}_amd64.deb"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null

# ---- The tarball --------------------------------------------------------------------------
name="korvane-$version-linux-x86_64"
tree="$work/tar/$name"
install_bundles "$tree/Korvane.vst3" "$tree/Korvane.lv2"
install_programs "$tree"
substitute packaging/tarball/README "$tree/README"
install -m 0755 packaging/tarball/install.sh "$tree/install.sh"
install -m 0755 packaging/tarball/uninstall.sh "$tree/uninstall.sh"
install -m 0644 LICENSE "$tree/LICENSE"
install -m 0644 packaging/copyright "$tree/COPYRIGHT"
if [ -f docs/guide.md ]; then
  install -D -m 0644 docs/guide.md "$tree/doc/guide.md"
  grep -o '([^()]*\.png)' docs/guide.md | tr -d '()' | sort -u | while IFS= read -r picture; do
    install -D -m 0644 "docs/$picture" "$tree/doc/$picture"
  done
fi
find "$tree" -type d -exec chmod 0755 {} +
clamp_times "$work/tar"
tarball="dist/$name.tar.gz"
tar -C "$work/tar" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    --mtime="@$SOURCE_DATE_EPOCH" --clamp-mtime -cf - "$name" | gzip -n -9 > "$tarball.tmp"
mv "$tarball.tmp" "$tarball"

for f in "$deb" "$tarball"; do
  printf 'package: %s (%s KiB)\n' "$here/$f" "$(( ($(stat -c %s "$f") + 1023) / 1024 ))"
done
