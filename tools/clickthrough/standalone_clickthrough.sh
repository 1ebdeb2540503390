#!/usr/bin/env bash
# Opens the Standalone on a private X server, clicks through the main controls with xdotool
# and checks each step on a screenshot of the window. Needs Xvfb, xdotool, xwd and xwininfo.
#
#   tools/clickthrough/standalone_clickthrough.sh [output folder]   (default: out/clickthrough)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
app="$here/build/Korvane_artefacts/Release/Standalone/Korvane"
out="${1:-$here/out/clickthrough}"
mkdir -p "$out"
image="python3 $here/tools/clickthrough/xwd_image.py"

export DISPLAY=:$(( 90 + RANDOM % 9 ))
export HOME="$(mktemp -d)"   # the Standalone's settings and presets stay out of the real home
Xvfb "$DISPLAY" -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
"$app" >/dev/null 2>"$out/app.log" & app_pid=$!
trap 'kill $app_pid $xvfb 2>/dev/null; rm -rf "$HOME"' EXIT

window=$(xdotool search --sync --name '^Korvane$' | head -1)
sleep 2
# The editor sits below the Standalone's own controls: its top edge is the first row of the
# orange band in the window's middle column, less the outer frame (0.01 of 540 pixels).
xwd -silent -id "$window" -out "$out/start.xwd"
top=$(( $($image "$out/start.xwd" find-band 480) - 5 ))
failures=0

shot() { sleep 1; xwd -silent -id "$window" -out "$out/$1.xwd"; $image "$out/$1.xwd" png "$out/$1.png"; }
click() { xdotool mousemove --window "$window" "$1" $(( $2 + top )) click "${3:-1}"; }
# expect NAME X Y COLOUR TOLERANCE WHAT: the pixel at editor position X, Y is near COLOUR
expect() {
    local got; got=$($image "$out/$1.xwd" px "$2" $(( $3 + top )))
    if $image near "$got" "$4" "$5"; then echo "ok   $6 ($got)"; else echo "FAIL $6: $got, expected about $4"; failures=$((failures + 1)); fi
}
differs() {
    local a b; a=$($image "$out/$1.xwd" px "$3" $(( $4 + top ))); b=$($image "$out/$2.xwd" px "$3" $(( $4 + top )))
    if [ "$a" != "$b" ]; then echo "ok   $5 ($a -> $b)"; else echo "FAIL $5: still $a"; failures=$((failures + 1)); fi
}

shot normal
click 70 64;   shot expert;  expect expert 878 104 086fa1 60 "EXPERT MODE shows the pattern buttons, A selected"
click 231 186; shot step;    differs normal step 231 170 "a click on step 1 changes its type light"
click 902 478; shot bypass;  expect bypass 40 478 626262 12 "BYPASS hides MUTE ALL"
                             expect bypass 862 468 086fa1 60 "BYPASS is lit"
click 902 478; shot back;    differs bypass back 40 478 "leaving bypass brings MUTE ALL back"
# A bare X server keeps no picture of what a closed menu covered, so the menu is counted as a
# window rather than looked for on the screenshot.
windows() { xwininfo -root -children | grep -c '"' || true; }
before=$(windows)
click 935 24;  shot menu;    differs back menu 880 80 "the settings button opens its menu"
opened=$(windows)
xdotool mousemove 1900 1060; sleep 3
after=$(windows)
if [ "$opened" -gt "$before" ] && [ "$after" -eq "$before" ]; then echo "ok   the menu closes once the pointer has left it for 2 s"
else echo "FAIL the menu did not close by itself ($before, $opened, $after windows)"; failures=$((failures + 1)); fi

echo "screenshots in $out"
[ "$failures" -eq 0 ]
