#!/usr/bin/env bash
# Builds the release files into dist/:
#   korvane_<version>_amd64.deb               the Debian package (the plug-ins Korvane and Korvane
#                                             MIDI in /usr/lib/vst3 and /usr/lib/lv2, the programs
#                                             in /usr/bin)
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

targets=(Korvane_VST3 Korvane_LV2 Korvane_Standalone KorvaneMIDI_VST3 KorvaneMIDI_LV2 korvane-render)
if [ "${KORVANE_PACKAGE_NO_BUILD:-0}" != 1 ]; then
  bash "$here/tools/build.sh" "${targets[@]}"
fi

render="$here/build/tools/korvane-render"
packaged=("$here/build/Korvane_artefacts/Release/Standalone/Korvane" "$render")
for plugin in Korvane KorvaneMIDI; do
  artefacts="$here/build/${plugin}_artefacts/Release"
  packaged+=("$artefacts/VST3/$plugin.vst3/Contents/x86_64-linux/$plugin.so" "$artefacts/LV2/$plugin.lv2/lib$plugin.so")
done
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
# The Debian source package's changelog names the release (both packages install it).
changelog_version="$(dpkg-parsechangelog -l debian/changelog -S Version)"
[ "$changelog_version" = "$version" ] || {
  echo "package: debian/changelog is at $changelog_version, the project at $version: add a changelog entry" >&2; exit 1; }

mkdir -p dist
work="$(mktemp -d "$here/dist/.package-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Every file and folder time clamped to the commit's time.
clamp_times() {
  find "$1" -newermt "@$SOURCE_DATE_EPOCH" -print0 | xargs -0r touch -h -d "@$SOURCE_DATE_EPOCH"
}

# ---- The Debian package -------------------------------------------------------------------
# Staged where dpkg-shlibdeps expects a package's files: debian/<package> of a source tree. The
# files are the ones the Debian source package installs (packaging/stage.sh for both).
root="$work/pkg/debian/korvane"
bash packaging/stage.sh system build "$root"
gzip -n -9 "$root/usr/share/man/man1/korvane.1" "$root/usr/share/man/man1/korvane-render.1"
doc="$root/usr/share/doc/korvane"
install -D -m 0644 packaging/copyright "$doc/copyright"
# The source package's changelog, as a native Debian package installs it.
gzip -n -9 < debian/changelog > "$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

# The control file as the source package's build writes it, from debian/control and
# debian/changelog (dpkg-gencontrol): Depends are the libraries the binaries link
# (dpkg-shlibdeps) plus the X libraries JUCE opens at run time, which debian/control names;
# Built-Using names the JUCE package whose sources are compiled in.
cp debian/control debian/changelog "$work/pkg/debian/"
binaries=(debian/korvane/usr/bin/korvane debian/korvane/usr/bin/korvane-render)
while IFS= read -r -d '' so; do binaries+=("$so"); done < <(cd "$work/pkg" && find debian/korvane/usr/lib -name '*.so' -print0 | sort -z)
# (It warns that the binaries are not installed in their package's folder: they are, but it
# looks for a built source package around them.)
(cd "$work/pkg" && dpkg-shlibdeps -Tdebian/korvane.substvars "${binaries[@]/#/-e}" 2> >(grep -v "should already be installed" >&2))
grep -q '^shlibs:Depends=.' "$work/pkg/debian/korvane.substvars" || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
juce_modules="$(sed -n 's/^JUCE_MODULES_DIR:INTERNAL=//p' build/CMakeCache.txt)"
juce_changelog="${juce_modules%/usr/share/juce/modules}/usr/share/doc/juce-modules-source/changelog.Debian.gz"
built_using="$(zcat "$juce_changelog" | sed -n '1s/^\([^ ]*\) (\([^)]*\)).*/\1 (= \2)/p')"
[ -n "$built_using" ] || { echo "package: no JUCE package version in $juce_changelog" >&2; exit 1; }
mkdir -p "$root/DEBIAN"
(cd "$work/pkg" && dpkg-gencontrol -pkorvane -Pdebian/korvane -Tdebian/korvane.substvars \
   -Vmisc:Depends= -V"juce:Built-Using=$built_using")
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
bash packaging/stage.sh tarball build "$tree"
sed "s/@VERSION@/$version/g" packaging/tarball/README > "$tree/README"
chmod 0644 "$tree/README"
install -m 0755 packaging/tarball/install.sh "$tree/install.sh"
install -m 0755 packaging/tarball/uninstall.sh "$tree/uninstall.sh"
install -m 0644 LICENSE "$tree/LICENSE"
install -m 0644 packaging/copyright "$tree/COPYRIGHT"
find "$tree" -type d -exec chmod 0755 {} +
clamp_times "$work/tar"
tarball="dist/$name.tar.gz"
tar -C "$work/tar" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    --mtime="@$SOURCE_DATE_EPOCH" --clamp-mtime -cf - "$name" | gzip -n -9 > "$tarball.tmp"
mv "$tarball.tmp" "$tarball"

for f in "$deb" "$tarball"; do
  printf 'package: %s (%s KiB)\n' "$here/$f" "$(( ($(stat -c %s "$f") + 1023) / 1024 ))"
done
