#!/usr/bin/env bash
# The release as a user gets it: packages the build tree once (tools/package.sh), checks the .deb
# with lintian, installs it with apt-get, loads the installed VST3 and LV2 with the host-level
# check, runs the programs from PATH, purges the package and finds nothing of it left; then
# installs the tarball into a temporary home with its install.sh, loads both formats from there,
# runs uninstall.sh and finds the home as empty as before.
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

# Loads one installed bundle in the host-level check, with a private home for the plug-in's
# settings.
load() { # format, bundle
  local home="$work/host-home-$1"
  mkdir -p "$home"
  if HOME="$home" XDG_CONFIG_HOME="$home/.config" LV2_PATH="$(dirname "$2")" "$host_check" "$1" "$2" > "$work/host.log" 2>&1; then
    step "host check passed on $2"
  else
    cat "$work/host.log"; fail "host check on $2"
  fi
}
# The renderer as a user runs it: its version, and the demo rendered to a file.
render() { # program
  local out
  out="$("$1" --version)" || true
  [ "$out" = "korvane-render $version" ] || fail "$1 --version printed '$out', expected 'korvane-render $version'"
  HOME="$work/render-home" XDG_CONFIG_HOME="$work/render-home/.config" "$1" -q --output "$work/demo.wav" \
    && [ -s "$work/demo.wav" ] || fail "$1 did not render the demo"
  rm -f "$work/demo.wav"
}

# ---- lintian ----------------------------------------------------------------------------------
step "lintian $deb"
if lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1; then
  if [ -s "$work/lintian.txt" ]; then sed 's/^/release:   /' "$work/lintian.txt"; else step "lintian: clean"; fi
else
  cat "$work/lintian.txt"; fail "lintian reports errors"
fi

# ---- The Debian package ----------------------------------------------------------------------
if dpkg-query -W -f='${Status}' korvane 2>/dev/null | grep -q "installed"; then
  step "purging the korvane package of an earlier run"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq korvane > /dev/null
fi
# What the package holds, and which of those paths the machine had before (shared folders).
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$' | sort > "$work/deb-paths"
while IFS= read -r p; do [ -e "$p" ] && echo "$p"; done < "$work/deb-paths" > "$work/existed-before" || true

step "apt-get install ./$deb"
if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" > "$work/apt.log" 2>&1; then
  [ "$(dpkg-query -W -f='${Version}' korvane)" = "$version" ] || fail "installed version is not $version"
  load vst3 /usr/lib/vst3/Korvane.vst3
  load lv2 /usr/lib/lv2/Korvane.lv2
  [ "$(command -v korvane-render)" = /usr/bin/korvane-render ] || fail "korvane-render is not on PATH from /usr/bin"
  render korvane-render
  [ "$(command -v korvane)" = /usr/bin/korvane ] || fail "korvane is not on PATH from /usr/bin"
  bash tests/host/standalone_starts.sh korvane || fail "the installed Standalone does not start"
  dpkg -L korvane | grep -vx '/\.' | sort > "$work/installed-list"   # "/." is the root itself
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq korvane > /dev/null || fail "apt-get purge korvane"
  left=0
  while IFS= read -r p; do
    if [ -e "$p" ] && ! grep -qxF "$p" "$work/existed-before"; then echo "release: left after purge: $p"; left=1; fi
  done < <(sort -u "$work/deb-paths" "$work/installed-list")
  [ "$left" = 0 ] && step "purged: nothing of the package left" || fail "files of the package left after purge"
else
  cat "$work/apt.log"; fail "apt-get install ./$deb"
fi

# ---- The tarball -----------------------------------------------------------------------------
step "install.sh from $tarball into a temporary home"
home="$work/home"
mkdir -p "$home" "$work/tar"
tar -xzf "$tarball" -C "$work/tar"
unpacked="$work/tar/korvane-$version-linux-x86_64"
if HOME="$home" PATH="/usr/bin:/bin" sh "$unpacked/install.sh" > "$work/install.log" 2>&1; then
  load vst3 "$home/.vst3/Korvane.vst3"
  load lv2 "$home/.lv2/Korvane.lv2"
  render "$home/.local/bin/korvane-render"
  grep -qx "Exec=$home/.local/bin/korvane" "$home/.local/share/applications/korvane.desktop" \
    || fail "the installed desktop entry does not start $home/.local/bin/korvane"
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
