#!/usr/bin/env bash
# The release as a user gets it: packages the build tree once (tools/package.sh), checks the .deb
# with lintian and its AppStream metainfo with appstreamcli, installs it with apt-get, loads the
# installed VST3 and LV2 of both plug-ins (Korvane and Korvane MIDI) with the host-level check,
# runs the programs from PATH, purges the package and finds nothing of it left; then installs the
# tarball into a temporary home with its install.sh, loads both plug-ins in both formats from
# there, validates the metainfo it installed, runs uninstall.sh and finds the home as empty as
# before.
# Needs root (apt-get, dpkg); run after tools/build.sh has built everything.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$here"
failures=0
fail() { echo "release: FAILED: $*"; failures=$((failures + 1)); }
step() { echo "release: $*"; }

host_check="$(find build/tests/host -type f -name korvane_host_check -perm -u+x | head -n 1)"
[ -n "$host_check" ] || { echo "release: build/tests/host has no korvane_host_check (build first)" >&2; exit 1; }
host_check="$here/$host_check"
[ "$(id -u)" -eq 0 ] || { echo "release: needs root to install the package" >&2; exit 1; }

work="$(mktemp -d /tmp/korvane-release-XXXXXX)"
trap 'rm -rf "$work"' EXIT

bash tools/package.sh
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"
deb="dist/korvane_${version}_amd64.deb"
tarball="dist/korvane-$version-linux-x86_64.tar.gz"
[ -f "$deb" ] && [ -f "$tarball" ] || { echo "release: package.sh wrote no $deb or $tarball" >&2; exit 1; }

# release_plugins, load, render, appstream_tree and installed_deb.
. tests/release/installed_checks.sh

# ---- lintian ----------------------------------------------------------------------------------
step "lintian $deb"
if lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1; then
  if [ -s "$work/lintian.txt" ]; then sed 's/^/release:   /' "$work/lintian.txt"; else step "lintian: clean"; fi
else
  cat "$work/lintian.txt"; fail "lintian reports errors"
fi

# ---- The Debian package ----------------------------------------------------------------------
mkdir -p "$work/deb-tree"
dpkg-deb -x "$deb" "$work/deb-tree"
appstream_tree "$work/deb-tree"
installed_deb "./$deb"

# ---- The tarball -----------------------------------------------------------------------------
step "install.sh from $tarball into a temporary home"
home="$work/home"
mkdir -p "$home" "$work/tar"
tar -xzf "$tarball" -C "$work/tar"
unpacked="$work/tar/korvane-$version-linux-x86_64"
appstream_tree "$unpacked"
if HOME="$home" PATH="/usr/bin:/bin" sh "$unpacked/install.sh" > "$work/install.log" 2>&1; then
  # shellcheck disable=SC2154  # release_plugins is installed_checks.sh's
  for plugin in "${release_plugins[@]}"; do
    load vst3 "$home/.vst3/$plugin.vst3"
    load lv2 "$home/.lv2/$plugin.lv2"
  done
  render "$home/.local/bin/korvane-render"
  grep -qx "Exec=$home/.local/bin/korvane" "$home/.local/share/applications/korvane.desktop" \
    || fail "the installed desktop entry does not start $home/.local/bin/korvane"
  appstream_tree "$home/.local"
  HOME="$home" sh "$unpacked/uninstall.sh" > "$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; fail "uninstall.sh"; }
  if [ -n "$(find "$home" -mindepth 1 -print -quit)" ]; then
    find "$home" -mindepth 1 | sed 's/^/release: left after uninstall.sh: /'
    fail "uninstall.sh left files behind"
  else
    step "uninstall.sh: the home is empty again"
  fi
else
  cat "$work/install.log"; fail "install.sh"
fi

if [ "$failures" -gt 0 ]; then
  echo "release check failed ($failures)"
  exit 1
fi
echo "release check passed: $deb ($(( ($(stat -c %s "$deb") + 1023) / 1024 )) KiB), $tarball ($(( ($(stat -c %s "$tarball") + 1023) / 1024 )) KiB)"
