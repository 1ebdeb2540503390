# shellcheck shell=bash disable=SC2154  # work, version, host_check, fail and step are the caller's
# Checks of an installed release, shared by check_release.sh (tools/package.sh's package and
# tarball) and check_debian_package.sh (the package built from debian/). Sourced; the caller
# defines fail and step (report a failure, report a step), and sets
#   work        a scratch folder
#   version     the release's version
#   host_check  the host-level check program (build/tests/host/korvane_host_check)

# The plug-ins a release holds, each as a VST3 and an LV2 bundle of that name.
release_plugins=(Korvane KorvaneMIDI)

# Loads one installed bundle in the host-level check, with a private home for the plug-in's
# settings. An LV2 host finds plug-ins by reading every bundle in the folders it searches, and
# Korvane's and Korvane MIDI's bundles are installed side by side: the check is given a folder
# holding a link to this bundle alone, so that the plug-in it loads is this bundle's.
load() { # format, bundle
  local home="$work/host-home-$1" bundle="$2"
  mkdir -p "$home"
  if [ "$1" = lv2 ]; then
    rm -rf "$work/host-lv2"
    mkdir -p "$work/host-lv2"
    bundle="$work/host-lv2/$(basename "$2")"
    ln -s "$(readlink -f "$2")" "$bundle"
  fi
  if HOME="$home" XDG_CONFIG_HOME="$home/.config" LV2_PATH="$(dirname "$bundle")" "$host_check" "$1" "$bundle" > "$work/host.log" 2>&1; then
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

# The AppStream metainfo of an installed tree (a package's files unpacked, or the tarball's),
# validated with the desktop entry it names: what software centres read. Any remark of the
# validator fails the check, down to its pedantic ones.
appstream_tree() { # root of the tree (the folder holding share/ or usr/)
  local out
  if out="$(appstreamcli validate-tree --no-net --pedantic "$1" 2>&1)" && ! grep -q '^ *[EWIP]: ' <<< "$out"; then
    step "AppStream metainfo valid in $1"
  else
    printf '%s\n' "$out"; fail "appstreamcli validate-tree $1"
  fi
}

# Installs a package with apt-get as a user does, loads both plug-ins' installed VST3 and LV2
# from the system folders, runs both programs from PATH, purges the package and finds none of its
# files left (folders that existed before, such as /usr/lib/lv2, may stay). One such check at a
# time on a machine: two test runs at once would purge each other's package.
installed_deb() { # package file
  local lock
  exec {lock}> /var/lock/korvane-installed-check.lock
  if ! flock -n "$lock"; then
    step "waiting for another run's installed-package check"
    flock "$lock"
  fi
  installed_deb_checks "$1"
  exec {lock}>&-
}
installed_deb_checks() { # package file
  local deb="$1" p left
  if dpkg-query -W -f='${Status}' korvane 2>/dev/null | grep -q "installed"; then
    step "purging the korvane package of an earlier run"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq korvane > /dev/null
  fi
  # What the package holds, and which of those paths the machine had before (shared folders).
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$' | sort > "$work/deb-paths"
  while IFS= read -r p; do [ -e "$p" ] && echo "$p"; done < "$work/deb-paths" > "$work/existed-before" || true

  step "apt-get install $deb"
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > "$work/apt.log" 2>&1; then
    cat "$work/apt.log"; fail "apt-get install $deb"
    return
  fi
  [ "$(dpkg-query -W -f='${Version}' korvane)" = "$version" ] || fail "installed version is not $version"
  for p in "${release_plugins[@]}"; do
    load vst3 "/usr/lib/vst3/$p.vst3"
    load lv2 "/usr/lib/lv2/$p.lv2"
  done
  [ "$(command -v korvane-render)" = /usr/bin/korvane-render ] || fail "korvane-render is not on PATH from /usr/bin"
  render korvane-render
  [ "$(command -v korvane)" = /usr/bin/korvane ] || fail "korvane is not on PATH from /usr/bin"
  bash tests/host/standalone_starts.sh korvane || fail "the installed Standalone does not start"
  dpkg -L korvane | grep -vx '/\.' | sort > "$work/installed-list"   # "/." is the root itself
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq korvane > /dev/null || fail "apt-get purge korvane"
  left=0
  while IFS= read -r p; do
    if [ -e "$p" ] && ! grep -qxF "$p" "$work/existed-before"; then step "left after purge: $p"; left=1; fi
  done < <(sort -u "$work/deb-paths" "$work/installed-list")
  if [ "$left" = 0 ]; then step "purged: nothing of the package left"; else fail "files of the package left after purge"; fi
}
