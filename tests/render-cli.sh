#!/usr/bin/env bash
# korvane-render as a user runs it: exit codes, one-line errors, the demo render, and an
# interrupted render that leaves the output untouched. Runs with a private HOME.
set -u
render="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d /tmp/korvane-render-cli-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
cd "$work"
failures=0

check() { # description, expected exit code, actual exit code
  if [ "$2" != "$3" ]; then echo "FAIL: $1: exit $3, expected $2"; failures=$((failures + 1)); fi
}
one_line_error() { # description, stderr file, text
  if [ "$(wc -l < "$2")" != 1 ] || ! grep -q "^korvane-render: .*$3" "$2"; then
    echo "FAIL: $1: stderr was:"; cat "$2"; failures=$((failures + 1))
  fi
}

"$render" --help > help.txt 2> err.txt; check "--help" 0 $?
grep -q "Usage: korvane-render" help.txt || { echo "FAIL: --help text"; failures=$((failures + 1)); }
"$render" --version > version.txt 2> err.txt; check "--version" 0 $?
grep -qx "korvane-render [0-9]*\.[0-9]*\.[0-9]*" version.txt || { echo "FAIL: --version text:"; cat version.txt; failures=$((failures + 1)); }

"$render" missing.wav -o out.wav 2> err.txt; check "missing input" 1 $?
one_line_error "missing input" err.txt "no such file"

"$render" --set Nope=1 2> err.txt; check "unknown parameter" 2 $?
one_line_error "unknown parameter" err.txt "unknown parameter name 'Nope'"

"$render" --set Swing=abc 2> err.txt; check "bad value" 2 $?
one_line_error "bad value" err.txt "bad value 'abc' for Swing"

"$render" --loop 3:1 2> err.txt; check "bad loop" 2 $?
one_line_error "bad loop" err.txt "END must come after START"

mkdir -p out
"$render" --output out/korvane-demo.wav > stdout.txt 2> err.txt; check "demo render" 0 $?

[ -s out/korvane-demo.wav ] || { echo "FAIL: no demo file"; failures=$((failures + 1)); }
[ ! -s err.txt ] || { echo "FAIL: demo render wrote to stderr (not a terminal):"; cat err.txt; failures=$((failures + 1)); }

# Renders that repeat: one seed, the same bytes; without a seed the output noise differs.
"$render" -q --seed 12345 --output seeded-1.wav 2> err.txt; check "seeded render" 0 $?
"$render" -q --seed 12345 --output seeded-2.wav 2> err.txt; check "seeded render again" 0 $?
cmp -s seeded-1.wav seeded-2.wav || { echo "FAIL: two renders with --seed 12345 differ"; failures=$((failures + 1)); }
"$render" -q --seed 54321 --output seeded-3.wav 2> err.txt; check "another seed" 0 $?
cmp -s seeded-1.wav seeded-3.wav && { echo "FAIL: renders with two seeds are the same"; failures=$((failures + 1)); }
"$render" -q --output unseeded-1.wav 2> err.txt && "$render" -q --output unseeded-2.wav 2> err.txt
cmp -s unseeded-1.wav unseeded-2.wav && { echo "FAIL: renders without --seed are the same (the noise is seeded from the system)"; failures=$((failures + 1)); }
"$render" --seed lucky 2> err.txt; check "bad seed" 2 $?
one_line_error "bad seed" err.txt "bad seed 'lucky'"

# A MIDI file that is none: refused with the reason, exit 1, nothing written.
echo "not a MIDI file" > notes.mid
"$render" --midi notes.mid -o out/midi.wav 2> err.txt; check "bad MIDI file" 1 $?
one_line_error "bad MIDI file" err.txt "cannot use MIDI file"
[ ! -e out/midi.wav ] || { echo "FAIL: a render with a bad MIDI file wrote its output"; failures=$((failures + 1)); }

"$render" out/korvane-demo.wav -o out/korvane-demo.wav 2> err.txt; check "output is the input" 2 $?
one_line_error "output is the input" err.txt "refusing to overwrite the input file"

# Every file the render reads is kept from the output, however it is named: here a MIDI file.
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\0\377\57\0' > song.mid
cp song.mid song.mid.before
"$render" --midi song.mid -o song.mid 2> err.txt; check "output is the MIDI file" 2 $?
one_line_error "output is the MIDI file" err.txt "refusing to overwrite the MIDI file"
cmp -s song.mid song.mid.before || { echo "FAIL: the MIDI file was overwritten"; failures=$((failures + 1)); }

# A pipe or a device is refused at once: nothing waits in open() or reads without end.
mkfifo pipe.mid
for args in "--midi pipe.mid" "--state pipe.mid" "pipe.mid" "--midi /dev/zero" "--state /dev/zero"; do
  # shellcheck disable=SC2086
  timeout 20 "$render" $args -o out/never.wav 2> err.txt; check "$args" 1 $?
  one_line_error "$args" err.txt "it is a \(named pipe\|device\), not a file"
done
[ ! -e out/never.wav ] || { echo "FAIL: a refused render wrote its output"; failures=$((failures + 1)); }

# Options: a tempo Korvane does not play, a switch given a value, a file name after --.
"$render" --tempo 1e-12 -o out/never.wav 2> err.txt; check "tempo 1e-12" 2 $?
one_line_error "tempo 1e-12" err.txt "give beats per minute from 20 to 300"
"$render" --stopped=x 2> err.txt; check "--stopped=x" 2 $?
one_line_error "--stopped=x" err.txt "--stopped takes no value"
"$render" -q=1 2> err.txt; check "-q=1" 2 $?
one_line_error "-q=1" err.txt "-q takes no value"
cp out/korvane-demo.wav ./-odd.wav
"$render" -q -o out/odd.wav -- -odd.wav 2> err.txt; check "-- -odd.wav" 0 $?

chmod a-w out
if [ ! -w out ]; then
  "$render" -o out/new.wav 2> err.txt; check "unwritable folder" 1 $?
  one_line_error "unwritable folder" err.txt "cannot write"
fi
chmod u+w out

# Interrupt a long render (the slowest tempo at the highest rate in one-sample blocks makes the
# demo long): the old output stays.
echo "earlier result" > out/keep.wav
"$render" --tempo 20 --sample-rate 384000 --block-size 1 -o out/keep.wav 2> err.txt &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"; check "interrupted render" 130 $?
[ "$(cat out/keep.wav)" = "earlier result" ] || { echo "FAIL: interrupted render touched the output"; failures=$((failures + 1)); }
[ -z "$(ls -A out | grep -v -x -e keep.wav -e korvane-demo.wav -e odd.wav)" ] || { echo "FAIL: files left behind:"; ls -A out; failures=$((failures + 1)); }

# A user without Korvane's settings: every render above read the settings and the presets
# folder, and none wrote anything into the configuration folder.
"$render" --list-presets > /dev/null 2> err.txt; check "list presets" 0 $?
if [ -n "$(find "$XDG_CONFIG_HOME" -mindepth 1 -print -quit 2> /dev/null)" ]; then
  echo "FAIL: the renders wrote into the configuration folder:"; find "$XDG_CONFIG_HOME" -mindepth 1
  failures=$((failures + 1))
fi

if [ "$failures" = 0 ]; then echo "korvane-render command line: all checks passed"; fi
exit "$failures"
