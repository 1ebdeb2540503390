#!/usr/bin/env bash
# The Debian source package as a distribution builds it: copies the source files of the checkout
# (no build trees, no .deps) to a scratch folder, installs the build dependencies debian/control
# names (apt-get build-dep), builds the source package and its binary with dpkg-buildpackage,
# lints the .changes with lintian (and with it the .dsc and the .deb: no error, no warning),
# checks that the package holds the same files and control fields as tools/package.sh's,
# validates its AppStream metainfo, installs it with apt-get, loads the installed VST3 and LV2
# of both plug-ins (Korvane and Korvane MIDI) with the host-level check, runs both programs,
# purges the package and finds nothing of it left.
# Needs root. Run after tools/build.sh has built everything (the host-level check) and after
# check_release.sh (tools/package.sh's package; made here when it is missing).
# DEB_BUILD_OPTIONS is passed on (default parallel=<cores>); KORVANE_DEBIAN_OUT=DIR keeps the
# built files in DIR.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$here"
failures=0
fail() { echo "debian: FAILED: $*"; failures=$((failures + 1)); }
step() { echo "debian: $*"; }
started=$SECONDS

[ "$(id -u)" -eq 0 ] || { echo "debian: needs root to install the build dependencies and the package" >&2; exit 1; }
host_check="$(find build/tests/host -type f -name korvane_host_check -perm -u+x | head -n 1)"
[ -n "$host_check" ] || { echo "debian: build/tests/host has no korvane_host_check (build first)" >&2; exit 1; }
host_check="$here/$host_check"

version="$(dpkg-parsechangelog -l debian/changelog -S Version)"
project_version="$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ "$version" = "$project_version" ] \
  || fail "debian/changelog is at $version, CMakeLists.txt at $project_version"
website="$(sed -n 's/^set(KORVANE_MANUFACTURER_WEBSITE "\(.*\)")/\1/p' cmake/KorvaneIdentity.cmake)"
email="$(sed -n 's/^set(KORVANE_MANUFACTURER_EMAIL "mailto:\(.*\)")/\1/p' cmake/KorvaneIdentity.cmake)"
maker="$(sed -n 's/^set(KORVANE_MANUFACTURER "\(.*\)")/\1/p' cmake/KorvaneIdentity.cmake)"

work="$(mktemp -d /tmp/korvane-debian-XXXXXX)"
trap 'rm -rf "$work"' EXIT
# release_plugins, load, render, appstream_tree and installed_deb.
. tests/release/installed_checks.sh

# ---- The source, as a clean checkout holds it ------------------------------------------------
# The tracked files and new ones git does not ignore, as they are in the working tree.
git rev-parse --is-inside-work-tree > /dev/null 2>&1 || { echo "debian: $here is not a git checkout" >&2; exit 1; }
src="$work/korvane-$version"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

# ---- Build dependencies -------------------------------------------------------------------
step "apt-get build-dep (debian/control's Build-Depends)"
phase=$SECONDS
build_dep() { (cd "$src" && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends ./) > "$work/build-dep.log" 2>&1; }
if ! build_dep && ! { apt-get update -qq && build_dep; }; then
  cat "$work/build-dep.log"; echo "debian: the build dependencies could not be installed" >&2; exit 1
fi
step "build dependencies in place ($((SECONDS - phase)) s)"

# ---- dpkg-buildpackage --------------------------------------------------------------------
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
unset SOURCE_DATE_EPOCH   # the changelog's date, as in a distribution's build
step "dpkg-buildpackage -us -uc (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS)"
phase=$SECONDS
if ! (cd "$src" && dpkg-buildpackage -us -uc) > "$work/build.log" 2>&1; then
  tail -n 80 "$work/build.log"; echo "debian: dpkg-buildpackage failed" >&2; exit 1
fi
step "built the source and binary packages ($((SECONDS - phase)) s)"
changes="$work/korvane_${version}_amd64.changes"
dsc="$work/korvane_$version.dsc"
deb="$work/korvane_${version}_amd64.deb"
for f in "$changes" "$dsc" "$deb"; do
  [ -f "$f" ] || { echo "debian: dpkg-buildpackage wrote no $f" >&2; exit 1; }
done
if [ -n "${KORVANE_DEBIAN_OUT:-}" ]; then
  mkdir -p "$KORVANE_DEBIAN_OUT"
  cp "$work"/korvane*_"$version"* "$KORVANE_DEBIAN_OUT/"
  cp "$work/build.log" "$KORVANE_DEBIAN_OUT/korvane_${version}_amd64.build"
fi

# ---- lintian --------------------------------------------------------------------------------
# The .changes, and through it the source package (.dsc) and the binary packages it lists.
step "lintian $(basename "$changes") (with $(basename "$dsc") and $(basename "$deb"))"
phase=$SECONDS
if lintian --fail-on error,warning --display-info --tag-display-limit 0 "$changes" > "$work/lintian.txt" 2>&1; then
  if [ -s "$work/lintian.txt" ]; then sed 's/^/debian:   /' "$work/lintian.txt"; else step "lintian: clean"; fi
else
  cat "$work/lintian.txt"; fail "lintian reports errors or warnings"
fi
step "lintian done ($((SECONDS - phase)) s)"

# ---- The same package as tools/package.sh's -------------------------------------------------
release_deb="dist/korvane_${version}_amd64.deb"
if [ ! -f "$release_deb" ]; then
  step "making tools/package.sh's package to compare with"
  bash tools/package.sh
fi
# Every path with its type, permissions and owner (sizes differ: the compiler's flags do).
contents() { dpkg-deb --fsys-tarfile "$1" | tar -tv | awk '{ printf "%s %s", $1, $2; for (i = 6; i <= NF; i++) printf " %s", $i; print "" }' | sort; }
contents "$release_deb" > "$work/release-contents"
contents "$deb" > "$work/debian-contents"
if diff -u "$work/release-contents" "$work/debian-contents" > "$work/contents.diff"; then
  step "the same $(wc -l < "$work/debian-contents") paths as tools/package.sh's package"
else
  sed 's/^/debian:   /' "$work/contents.diff"; fail "tools/package.sh's package and debian/'s hold different files"
fi
# Depends by package name: the lowest library versions dpkg-shlibdeps asks for follow the symbols
# the binaries use, which Debian's flags may change (fortified functions).
control_fields() {
  dpkg-deb -f "$1" Package Version Architecture Maintainer Section Priority Homepage Recommends Provides Built-Using Description
  printf 'Depends (names): '; dpkg-deb -f "$1" Depends | sed 's/ *([^)]*)//g'
}
control_fields "$release_deb" > "$work/release-fields"
control_fields "$deb" > "$work/debian-fields"
if diff -u "$work/release-fields" "$work/debian-fields" > "$work/fields.diff"; then
  step "the same control fields as tools/package.sh's package"
else
  sed 's/^/debian:   /' "$work/fields.diff"; fail "tools/package.sh's package and debian/'s have different control fields"
fi
[ "$(dpkg-deb -f "$deb" Homepage)" = "$website" ] || fail "debian/control's Homepage is not $website (cmake/KorvaneIdentity.cmake)"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maker <$email>" ] || fail "debian/control's Maintainer is not $maker <$email> (cmake/KorvaneIdentity.cmake)"

# ---- Installed ------------------------------------------------------------------------------
mkdir -p "$work/deb-tree"
dpkg-deb -x "$deb" "$work/deb-tree"
appstream_tree "$work/deb-tree"
installed_deb "$deb"

if [ "$failures" -gt 0 ]; then
  echo "Debian package check failed ($failures)"
  exit 1
fi
echo "Debian package check passed: korvane $version built from debian/, linted, installed, loaded and purged in $((SECONDS - started)) s"
