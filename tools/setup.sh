#!/usr/bin/env bash
# Installs everything Korvane needs to build and test on a fresh Debian machine.
# JUCE comes from Debian's juce-modules-source, unpacked into .deps/ so that the
# ~260 packages it would drag in as a full install are not needed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(g++ cmake ninja-build pkg-config ccache libasound2-dev libfreetype-dev libx11-dev
  libxcb1-dev libxext-dev libxtst-dev libxinerama-dev libxrandr-dev libxcursor-dev libxrender-dev libpng-dev
  libjpeg-dev zlib1g-dev libgtest-dev libbenchmark-dev fontconfig-config fonts-dejavu-core
  fonts-roboto-unhinted
  xvfb xauth openbox x11-utils
  locales libjack-jackd2-dev
  libflac12 libvorbisenc2 libvorbisfile3 libvorbis0a libogg0
  dpkg-dev lintian appstream
  patch lv2-dev sordi)
# libxtst-dev: the window tests type keys and move the pointer through the X server (XTest).
# openbox, x11-utils: the Standalone's window is tested as a window manager sizes it (xprop).
# locales: the tests run once more in a decimal-comma locale (de_DE.UTF-8).
# libjack-jackd2-dev: JACK as an audio device of the Standalone (besides ALSA).
# libflac12 ... libogg0: what the plug-in validators in ../shared/qa need at run time.
# dpkg-dev, lintian: tools/package.sh (dpkg-shlibdeps, dpkg-gencontrol) and the release check of
# the .deb; appstream: the release checks validate the software-centre metainfo (appstreamcli).
# The Debian source package's build dependencies (debian/control) are installed by its own check,
# tests/release/check_debian_package.sh.
# patch: the build applies tools/juce-patches/ to its copy of JUCE's LV2 wrapper.
# lv2-dev, sordi: the LV2 validator (lv2_validate, sord_validate) and the LV2 vocabularies it
# checks the bundle against, for the Lv2BundlePassesTheLv2Validator test.

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

juce_root="$here/.deps/juce"
if [ ! -f "$juce_root/.unpacked" ]; then
  echo "setup: unpacking JUCE 7.0.5 (juce-modules-source) into .deps/juce"
  tmp="$(mktemp -d)"
  debs=(juce-modules-source juce-modules-source-data)
  (cd "$tmp" && { apt-get download "${debs[@]}" >/dev/null 2>&1 || { "${sudo_cmd[@]}" apt-get update -qq && apt-get download "${debs[@]}" >/dev/null; }; })
  rm -rf "$juce_root"; mkdir -p "$juce_root"
  for deb in "$tmp"/*.deb; do dpkg -x "$deb" "$juce_root"; done
  rm -rf "$tmp"
  # The package's CMake files name /usr absolutely; point them at the unpacked copy.
  find "$juce_root/usr/lib" -name '*.cmake' -exec sed -i "s#\"/usr/#\"$juce_root/usr/#g; s#\"/usr\"#\"$juce_root/usr\"#g" {} +
  touch "$juce_root/.unpacked"
fi
echo "setup: done"
