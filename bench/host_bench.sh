#!/usr/bin/env bash
# Times Korvane through JUCE's VST3 and LV2 hosting beside a pass-through plug-in built the same
# way and, when Debian's lsp-plugins-lv2 is installed, a peer stereo gate: stereo, 48 kHz,
# nanoseconds per stereo frame of processBlock, best of 9, blocks of 512, 64 and 16 samples.
# Prints one Markdown table. Needs the benchmark build:
#   KORVANE_CMAKE_ARGS=-DKORVANE_BENCHMARKS=ON tools/build.sh korvane_host_bench Korvane_VST3 \
#     Korvane_LV2 KorvanePassThrough_VST3 KorvanePassThrough_LV2 KorvanePassThroughParameters_VST3 \
#     KorvanePassThroughParameters_LV2
# Usage: bench/host_bench.sh [BUILD_DIR] [BASELINE_VST3] [BASELINE_LV2]
#   BASELINE_VST3: an older Korvane.vst3 bundle (a folder of that name: JUCE finds the library by
#   it), timed in the same run for a before/after table ("-" for none).
#   BASELINE_LV2: a folder holding an older Korvane.lv2 (and, if it has one, an older
#   KorvanePassThroughParameters.lv2), timed in the same run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
baseline="${2:-}"
[ "$baseline" != "-" ] || baseline=""
baseline_lv2="${3:-}"

bench="$build/bench/korvane_host_bench_artefacts/Release/korvane_host_bench"
[ -x "$bench" ] || bench="$(find "$build/bench" -type f -name korvane_host_bench -perm -u+x | head -n 1)"
vst3="$build/Korvane_artefacts/Release/VST3/Korvane.vst3"
lv2="$build/Korvane_artefacts/Release/LV2"
pass_vst3="$build/bench/KorvanePassThrough_artefacts/Release/VST3/KorvanePassThrough.vst3"
pass_lv2="$build/bench/KorvanePassThrough_artefacts/Release/LV2"
params_vst3="$build/bench/KorvanePassThroughParameters_artefacts/Release/VST3/KorvanePassThroughParameters.vst3"
params_lv2="$build/bench/KorvanePassThroughParameters_artefacts/Release/LV2"
for f in "$bench" "$vst3" "$lv2/Korvane.lv2" "$pass_vst3" "$pass_lv2/KorvanePassThrough.lv2" \
         "$params_vst3" "$params_lv2/KorvanePassThroughParameters.lv2"; do
  [ -e "$f" ] || { echo "host_bench: $f is missing; build the benchmark targets first" >&2; exit 2; }
done

# The plug-ins' settings files go to a scratch home, never the user's.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

rows=(
  "Pass-through floor (VST3)" vst3 "$pass_vst3" - none
  "Pass-through floor (LV2)" lv2 "$pass_lv2" pass-through none
  "Pass-through with 350 parameters (VST3)" vst3 "$params_vst3" - none
  "Pass-through with 350 parameters (LV2)" lv2 "$params_lv2" pass-through-parameters none
)
if [ -n "$baseline_lv2" ] && [ -d "$baseline_lv2/KorvanePassThroughParameters.lv2" ]; then
  rows+=("Pass-through with 350 parameters before (LV2)" lv2 "$baseline_lv2" pass-through-parameters none)
fi
if [ -n "$baseline" ]; then
  rows+=("Korvane before, every effect on (VST3)" vst3 "$baseline" - effects
         "Korvane before, gate only (VST3)" vst3 "$baseline" - gate)
fi
if [ -n "$baseline_lv2" ]; then
  rows+=("Korvane before, every effect on (LV2)" lv2 "$baseline_lv2" /korvane effects
         "Korvane before, gate only (LV2)" lv2 "$baseline_lv2" /korvane gate)
fi
rows+=(
  "Korvane, every effect on (VST3)" vst3 "$vst3" - effects
  "Korvane, gate only (VST3)" vst3 "$vst3" - gate
  "Korvane, every effect on (LV2)" lv2 "$lv2" /korvane effects
  "Korvane, gate only (LV2)" lv2 "$lv2" /korvane gate
)
peer=/usr/lib/lv2/lsp-plugins.lv2
if [ -d "$peer" ]; then
  rows+=("Peer stereo gate (LV2, Debian's lsp-plugins-lv2)" lv2 /usr/lib/lv2 /gate_stereo none)
else
  echo "host_bench: lsp-plugins-lv2 not installed; the peer gate is left out" >&2
fi

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$bench" "${rows[@]}"
