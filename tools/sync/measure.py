#!/usr/bin/env python3
"""Measures where Korvane's steps start in headless Ardour 7 against Ardour's own grid.

For every case (a tempo map, a play range, a loop, a sample rate) and plug-in format (LV2,
VST3) it builds an Ardour session with ardour7-lua and the dummy audio backend: one stereo bus
with a sine/cosine source (korvane_sync_source.lua), Korvane and a position probe
(probe/sync_probe.c). Korvane's pattern A gets sixteen LongSteps with the volumes 1/16 .. 16/16,
so the level of each step tells which step plays. The session is exported (freewheeling) or,
for the loop, played in real time; the probe logs every time:Position object Ardour sends and
Korvane's gain at every sample. Each step onset is compared with the sample Ardour's tempo map
gives for that 16th note (continuous quarter notes from the session start, so step
(16th index mod 16) + 1 is the one expected there).

One line per host x format x case is printed: the largest onset error in samples, wrong steps,
grid 16ths where no step started, and the first fault seen. `--render` adds korvane-render for
the cases it can play (one tempo, no meter change).

    python3 tools/sync/measure.py                        # all cases, LV2 and VST3
    python3 tools/sync/measure.py --formats lv2 --cases tempo-change,from-bar-6
    python3 tools/sync/measure.py --render --keep /tmp/sync-runs

Needs Debian's ardour (ardour7-lua), lv2-dev and a C compiler; run as root it installs them
with apt-get when they are missing. HOME and XDG_CONFIG_HOME point at a temporary folder, so
Ardour's and Korvane's settings of the real user are never touched.
"""

import argparse
import array
import base64
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

KORVANE_LV2_URI = "https://velmoralab.com/plugins/korvane"
PROBE_URI = "urn:korvane:tools:sync-probe"
WAV_PRESET = "75969a1c-3133-4694-864b-a1fa50e43348"  # Ardour's "WAV @ session-rate"
AMPLITUDE = 0.5  # korvane_sync_source.lua
TPB = 1920       # Ardour's ticks per quarter note

# Each case: sample rate, block size, tempo map, the range played (in quarter notes), an optional
# loop (quarter notes, played `passes` times) and how it is run (export or real-time play).
#   tempo entries: (quarter, start_bpm, end_bpm)   end_bpm != start_bpm is a ramp to the next one
#   meter entries: (quarter, beats_per_bar, note_value)
#   follow: Korvane's "Follow Host Position" on (off otherwise, the default)
CASES = {
    "steady-120": dict(rate=48000, tempi=[(0, 120, 120)], play=(0, 32)),
    "tempo-change": dict(rate=48000, tempi=[(0, 120, 120), (16, 100, 100)], play=(0, 48)),
    "from-bar-6": dict(rate=48000, tempi=[(0, 120, 120), (16, 100, 100)], play=(20, 48)),
    "ramp": dict(rate=48000, tempi=[(0, 100, 140), (32, 140, 140)], play=(0, 48)),
    "ramp-follow": dict(rate=48000, tempi=[(0, 100, 140), (32, 140, 140)], play=(0, 48), follow=True),
    "meter-change": dict(rate=48000, tempi=[(0, 120, 120)], meters=[(0, 4, 4), (16, 3, 4), (28, 7, 8)],
                         play=(0, 49)),
    "loop-3x": dict(rate=48000, tempi=[(0, 120, 120)], play=(4, 12), loop=(4, 12), passes=3),
    "44k1": dict(rate=44100, tempi=[(0, 120, 120)], play=(0, 32)),
    "96k": dict(rate=96000, tempi=[(0, 120, 120)], play=(0, 32)),
}

# korvane-render plays one tempo without meters: these cases, as its options say them.
RENDER_CASES = {
    "steady-120": dict(rate=48000, tempo=120, start=0, quarters=32),
    "from-bar-6": None,   # needs the tempo map; the steady-tempo locate is "locate-bar-6"
    "locate-bar-6": dict(rate=48000, tempo=120, start=20, quarters=28),
    "loop-3x": dict(rate=48000, tempo=120, start=4, quarters=24, loop=(4, 12)),
    "44k1": dict(rate=44100, tempo=120, start=0, quarters=32),
    "96k": dict(rate=96000, tempo=120, start=0, quarters=32),
}


def pattern_settings():
    """Parameter values (normalised 0..1, by name) that make every step tell itself apart."""
    s = {
        "Bypass": 0, "MuteAll": 0, "InputGain": 0.5, "Mix": 1, "OutputGain": 0.5, "MakeUpGain": 0.5,
        "Attack": 0, "Hold": 0, "Decay": 0, "Sustain": 1, "Release": 0, "Swing": 0, "TimeOffset": 0.5,
        "ShortStepLength": 0.9, "LongStepLength": 0,  # LongStep open for 50 % of its step
        "LowpassActive": 0, "DriveActive": 0, "EchoActive": 0,
        "PatternSelect": 0, "PatternLength-A": 1, "TripletMode-A": 0,
    }
    for i in range(1, 17):
        s["StepLength-%02d-A" % i] = 0.6          # LongStep
        s["StepVolume-%02d-A" % i] = i / 16.0
    return s


# ---------------------------------------------------------------------------------------------
# Korvane's state chunk: magic "VC2!", byte count, one line of XML, a zero byte.

CHUNK_MAGIC = 0x21324356


def chunk_with_settings(chunk, settings):
    magic, count = struct.unpack_from("<II", chunk, 0)
    if magic != CHUNK_MAGIC:
        raise SystemExit("not a Korvane state chunk")
    text = chunk[8:8 + count].split(b"\0", 1)[0].decode("utf-8")
    for name, value in settings.items():
        pattern = r'(\s%s=")[^"]*(")' % re.escape(name)
        if not re.search(pattern, text):
            raise SystemExit("the state chunk has no parameter %s" % name)
        shown = str(value) if isinstance(value, str) else repr(float(value))
        text = re.sub(pattern, lambda m: m.group(1) + shown + m.group(2), text)
    body = text.encode("utf-8") + b"\0"
    return struct.pack("<II", CHUNK_MAGIC, len(body)) + body + chunk[8 + count:]


# JUCE's MemoryBlock::toBase64Encoding: "<size>." then 6-bit groups, least significant first.
JUCE_B64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_b64_decode(s):
    size, _, chars = s.partition(".")
    value = 0
    for i, c in enumerate(chars):
        value |= JUCE_B64.index(c) << (6 * i)
    return value.to_bytes(int(size) + 1, "little")[:int(size)]


def juce_b64_encode(data):
    value = int.from_bytes(data, "little")
    n = (len(data) * 8 + 5) // 6
    return "%d.%s" % (len(data), "".join(JUCE_B64[(value >> (6 * i)) & 63] for i in range(n)))


def patch_lv2_state(session_dir, settings):
    done = 0
    for root, _, files in os.walk(os.path.join(session_dir, "plugins")):
        if "state.ttl" not in files:
            continue
        path = os.path.join(root, "state.ttl")
        ttl = open(path, encoding="utf-8").read()
        m = re.search(r'(<%s:StateString>\s*")([^"]*)(")' % re.escape(KORVANE_LV2_URI), ttl)
        if not m:
            continue
        chunk = chunk_with_settings(juce_b64_decode(m.group(2)), settings)
        ttl = ttl[:m.start(2)] + juce_b64_encode(chunk) + ttl[m.end(2):]
        open(path, "w", encoding="utf-8").write(ttl)
        done += 1
    if done != 1:
        raise SystemExit("expected one Korvane LV2 state in %s, found %d" % (session_dir, done))


def patch_vst3_state(session_file, settings):
    # Ardour keeps a VST3 state as a .vstpreset stream: "VST3", version, class id, offset of the
    # chunk list; the component's data ("Comp") is Korvane's chunk followed by JUCE's own data.
    xml = open(session_file, encoding="utf-8").read()
    m = re.search(r"<chunk>\s*([^<]*?)\s*</chunk>", xml)
    if not m:
        raise SystemExit("no VST3 chunk in %s" % session_file)
    data = base64.b64decode(m.group(1))
    list_offset = struct.unpack_from("<q", data, 40)[0]
    if data[:4] != b"VST3" or data[list_offset:list_offset + 4] != b"List":
        raise SystemExit("unexpected VST3 state layout")
    entries = struct.unpack_from("<i", data, list_offset + 4)[0]
    comp_offset = comp_size = None
    for e in range(entries):
        at = list_offset + 8 + e * 20
        if data[at:at + 4] == b"Comp":
            comp_offset, comp_size = struct.unpack_from("<qq", data, at + 4)
    comp = data[comp_offset:comp_offset + comp_size]
    new_comp = chunk_with_settings(comp, settings)
    delta = len(new_comp) - len(comp)
    out = bytearray(data[:comp_offset] + new_comp + data[comp_offset + comp_size:])
    struct.pack_into("<q", out, 40, list_offset + delta)
    new_list = list_offset + delta
    for e in range(entries):
        at = new_list + 8 + e * 20
        off, size = struct.unpack_from("<qq", out, at + 4)
        if out[at:at + 4] == b"Comp":
            size += delta
        elif off > comp_offset:
            off += delta
        struct.pack_into("<qq", out, at + 4, off, size)
    xml = xml[:m.start(1)] + base64.b64encode(bytes(out)).decode("ascii") + xml[m.end(1):]
    open(session_file, "w", encoding="utf-8").write(xml)


# ---------------------------------------------------------------------------------------------
# Ardour sessions, through ardour7-lua.

LUA_ENGINE = """
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name ("Silence")
backend:set_sample_rate ({rate})
backend:set_buffer_size ({block})
assert (AudioEngine:start (false) == 0, "the audio engine did not start")
"""

LUA_BUILD = LUA_ENGINE + """
assert (create_session ("{session_dir}", "sync", {rate}), "no session")
local tm = Temporal.TempoMap.fetch_writable ()
{tempo_map}
Temporal.TempoMap.update (tm)

local route = Session:new_audio_route (2, 2, nil, 1, "Gate", ARDOUR.PresentationInfo.Flag.AudioBus,
                                       ARDOUR.PresentationInfo.max_order):front ()
local function add (proc, what)
  assert (not proc:isnil (), "cannot load " .. what)
  assert (route:add_processor_by_index (proc, -1, nil, true) == 0, "cannot insert " .. what)
end
add (ARDOUR.LuaAPI.new_luaproc (Session, "Korvane Sync Source"), "the source")
add (ARDOUR.LuaAPI.new_plugin (Session, "{korvane_id}", {korvane_type}, ""), "Korvane ({fmt})")
add (ARDOUR.LuaAPI.new_plugin (Session, "{probe_uri}", ARDOUR.PluginType.LV2, ""), "the probe")

local tmr = Temporal.TempoMap.read ()
local function at (quarter)
  return Temporal.timepos_t.from_ticks (math.floor (quarter * {tpb} + 0.5)):samples ()
end
local start_s, end_s = at ({play_from}), at ({play_to})
{loop}
local f = io.open ("{grid_file}", "w")
f:write (string.format ("range %d %d\\n", start_s, end_s))
for k = 0, math.floor ({play_to} * 4) + 4 do
  f:write (string.format ("%d %d\\n", k, at (k / 4)))
end
f:close ()
Session:save_state ("", false, false, false, false, false)
close_session ()
"""

LUA_RUN = LUA_ENGINE + """
assert (load_session ("{session_dir}", "sync"), "cannot load the session")
{action}
close_session ()
"""

LUA_EXPORT = """
local e = Session:simple_export ()
e:set_name ("export")
e:set_folder ("{session_dir}")
e:set_range ({start_s}, {end_s})
assert (e:set_preset ("{preset}"), "no export preset")
assert (e:run_export (), "export failed")
"""

LUA_PLAY = """
Session:request_locate ({start_s}, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
sleep (1)
{loop_on}
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
sleep ({seconds})
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
sleep (1)
"""


def lua_tempo_map(case):
    # Later tempi first: Ardour computes a ramp when its tempo is set while the next one exists.
    lines = []
    for q, bpm, end_bpm in sorted(case["tempi"], reverse=True):
        lines.append("tm:set_tempo (Temporal.Tempo (%g, %g, 4), Temporal.timepos_t.from_ticks (%d))"
                     % (bpm, end_bpm, int(q * TPB)))
    for q, num, den in case.get("meters", []):
        lines.append("tm:set_meter (Temporal.Meter (%d, %d), Temporal.timepos_t.from_ticks (%d))"
                     % (num, den, int(q * TPB)))
    return "\n".join(lines)


def run_lua(env, workdir, name, text, timeout, result_file=None):
    """Runs a script in ardour7-lua. A crash after the work is done (the result file is written
    and the script reported no error) is returned as a note rather than raised."""
    path = os.path.join(workdir, name)
    open(path, "w").write(text)
    proc = subprocess.run(["ardour7-lua", path], cwd=workdir, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=timeout, text=True, errors="replace")
    log = proc.stdout
    open(path + ".log", "w").write(log)
    tail = "\n".join(log.splitlines()[-15:])
    if "Error:" in log:
        raise RuntimeError("%s failed:\n%s" % (name, tail))
    if proc.returncode != 0:
        if result_file and os.path.exists(result_file) and os.path.getsize(result_file) > 0 and "Butler drops" in log:
            return "ardour7-lua exited with %d after closing the session (%s)" % (
                proc.returncode, log.strip().splitlines()[-1])
        raise RuntimeError("%s failed (exit %d):\n%s" % (name, proc.returncode, tail))
    return None


def make_loop_range(session_file):
    xml = open(session_file, encoding="utf-8").read()
    xml, n = re.subn(r'(<Location [^>]*name=")range1("[^>]*flags=")IsRangeMarker(")', r"\1Loop\2IsAutoLoop,IsHidden\3", xml)
    if n != 1:
        raise RuntimeError("no range to make the loop in %s" % session_file)
    open(session_file, "w", encoding="utf-8").write(xml)


def read_grid(path):
    grid = {}
    with open(path) as f:
        _, start_s, end_s = f.readline().split()
        for line in f:
            k, s = line.split()
            grid[int(k)] = int(s)
    return int(start_s), int(end_s), grid


def run_ardour_case(env, work, name, case, fmt, korvane_vst3_uid, block):
    rate = case["rate"]
    d = os.path.join(work, "%s-%s" % (name, fmt))
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    session_dir = os.path.join(d, "session")
    grid_file = os.path.join(d, "grid.txt")
    loop = ""
    if "loop" in case:
        # Lua cannot make a loop range; a plain range is added and made the loop in the saved file
        loop = ("Session:locations ():add_range (Temporal.timepos_t (at (%g)), Temporal.timepos_t (at (%g)))"
                % case["loop"])
    korvane_id, korvane_type = ((KORVANE_LV2_URI, "ARDOUR.PluginType.LV2") if fmt == "lv2"
                                else (korvane_vst3_uid, "ARDOUR.PluginType.VST3"))
    run_lua(env, d, "build.lua", LUA_BUILD.format(
        rate=rate, block=block, session_dir=session_dir, tempo_map=lua_tempo_map(case),
        korvane_id=korvane_id, korvane_type=korvane_type, fmt=fmt, probe_uri=PROBE_URI, tpb=TPB,
        play_from=case["play"][0], play_to=case["play"][1], loop=loop, grid_file=grid_file), 300)

    if "loop" in case:
        make_loop_range(os.path.join(session_dir, "sync.ardour"))
    settings = pattern_settings()
    settings["followHostPosition"] = "1" if case.get("follow") else "0"
    if fmt == "lv2":
        patch_lv2_state(session_dir, settings)
    else:
        patch_vst3_state(os.path.join(session_dir, "sync.ardour"), settings)

    start_s, end_s, grid = read_grid(grid_file)
    probe_log = os.path.join(d, "probe.bin")
    run_env = dict(env, KORVANE_SYNC_PROBE_LOG=probe_log)
    if "loop" in case:
        seconds = (end_s - start_s) / rate * case["passes"] + 1.5  # and a part of one more pass
        action = LUA_PLAY.format(start_s=start_s, seconds="%.3f" % seconds,
                                 loop_on="Session:request_play_loop (true, true)")
        mode = "play"
    else:
        action = LUA_EXPORT.format(session_dir=session_dir, start_s=start_s, end_s=end_s, preset=WAV_PRESET)
        mode = "export"
    script = LUA_RUN.format(rate=rate, block=block, session_dir=session_dir, action=action)
    try:
        note = run_lua(run_env, d, "run.lua", script, 900, probe_log)
    except RuntimeError as e:
        if "Error:" in str(e):
            raise
        # ardour7-lua died (glibc heap-corruption aborts in its own export code, with or without
        # plug-ins on the bus): once more
        os.remove(probe_log)
        note = run_lua(run_env, d, "run.lua", script, 900, probe_log)
        note = "second try; the first died: %s" % str(e).strip().splitlines()[-1] + (" / " + note if note else "")
    result = analyse(probe_log, grid, rate, (start_s, end_s), case.get("passes", 1))
    opened = ["gate open at %.4f when playback started (auto-run), the first attack glides from there"
              % level for _, level in result["open_at_play"]]
    result["note"] = "; ".join(([note] if note else []) + opened) or None
    return result, mode


# ---------------------------------------------------------------------------------------------
# The probe's log and the measurement.

KEYS = ["frame", "speed", "bar", "barBeat", "beat", "beatUnit", "beatsPerBar", "bpm", "scale", "fps"]


def read_probe(path):
    """Yields ('P', offset, {key: value}) and ('B', levels) records."""
    data = open(path, "rb").read()
    i = 0
    while i < len(data):
        tag = struct.unpack_from("<I", data, i)[0]
        if tag == ord("P"):
            offset, mask = struct.unpack_from("<II", data, i + 4)
            values = struct.unpack_from("<10d", data, i + 12)
            i += 12 + 80
            yield "P", offset, {KEYS[k]: values[k] for k in range(10) if mask >> k & 1}
        elif tag == ord("B"):
            n = struct.unpack_from("<I", data, i + 4)[0]
            levels = array.array("f")
            levels.frombytes(data[i + 8:i + 8 + 4 * n])
            i += 8 + 4 * n
            yield "B", levels
        else:
            raise SystemExit("damaged probe log %s at byte %d" % (path, i))


def host_timeline(path):
    """The gain at every sample and Ardour's transport sample for it (None while stopped),
    following the frame of each time:Position and counting samples between them."""
    gains, positions, messages = array.array("f"), [], []
    pos, speed, block_start = 0, 0.0, 0
    for rec in read_probe(path):
        if rec[0] == "P":
            _, offset, v = rec
            messages.append((block_start + offset, v))
            if offset == 0 and "frame" in v:
                pos = int(v["frame"])
            if offset == 0 and "speed" in v:
                speed = v["speed"]
            continue
        levels = rec[1]
        for j in range(len(levels)):
            gains.append(levels[j] / AMPLITUDE)
            positions.append(pos + j if speed > 0 else None)
        if speed > 0:
            pos += len(levels)
        block_start += len(levels)
    return gains, positions, messages


def onsets(gains, positions):
    """Rising edges of the gate while rolling: (host sample, step played by its level, pass),
    the pass counting the jumps back of the transport (a loop) before the onset.

    The gate opens along a short ramp from zero; the onset is the ramp's first sample above zero:
    the sample after the one where the straight line through the ramp's 25 % and 75 % points
    meets zero.

    When the host starts rolling while the gate stands open (auto-run plays the pattern while
    the host is stopped), the first step's attack starts from that level, not from zero, and
    there is no rising edge: its onset is the first rolling sample where the level moves (or the
    first rolling sample, when it already has the step's level), its step the level it settles
    on."""
    found = []
    n = len(gains)
    closed = 32  # a gate opening on the first sample counts
    passes = [0] * n
    last, count = None, 0
    for k in range(n):
        if positions[k] is not None:
            if last is not None and positions[k] < last:
                count += 1
            last = positions[k]
        passes[k] = count
    for k0, _ in open_at_play(gains, positions):
        if k0 + 1024 >= n:
            continue
        window = sorted(gains[k0 + 256:k0 + 1024])
        plateau = window[len(window) // 2]
        if plateau < 0.002:
            continue  # the gate closes: the next rising edge is the first onset
        at = k0
        while at < k0 + 64 and abs(gains[at] - gains[k0 - 1]) < 1e-5:
            at += 1
        if at == k0 + 64:
            at = k0
        found.append((positions[at], int(round(plateau * 16)), passes[at]))
    i = 0
    while i < n:
        if gains[i] < 0.002:
            closed += 1
            i += 1
            continue
        if closed >= 32 and i + 1024 < n:
            window = sorted(gains[i + 256:i + 1024])
            plateau = window[len(window) // 2]
            j25 = i
            while j25 + 1 < n and gains[j25] < 0.25 * plateau:
                j25 += 1
            j75 = j25
            while j75 + 1 < n and gains[j75] < 0.75 * plateau:
                j75 += 1
            a = j25 - 1 if j25 > 0 else j25
            slope = (gains[j75] - gains[a]) / max(1, j75 - a)
            at = int(round(a - gains[a] / slope)) + 1 if slope > 0 else i
            at = max(0, min(at, n - 1))
            if positions[at] is not None and positions[j75] is not None:
                found.append((positions[j75] - (j75 - at), int(round(plateau * 16)), passes[at]))
        closed = 0
        i += 1
    return found


def open_at_play(gains, positions):
    """(index, level) of each start of rolling where the gate was open in the sample before."""
    return [(k, gains[k - 1]) for k in range(1, len(gains))
            if positions[k] is not None and positions[k - 1] is None and gains[k - 1] >= 0.002]


def analyse(probe_log, grid, rate, play_range, passes=1):
    gains, positions, messages = host_timeline(probe_log)
    result = score(onsets(gains, positions), grid, play_range, passes, messages)
    result["open_at_play"] = open_at_play(gains, positions)
    return result


def score(found, grid, play_range, passes=1, messages=None):
    samples = sorted((s, k) for k, s in grid.items())
    start_s, end_s = play_range
    worst, wrong, first_fault = 0, 0, None
    heard = set()
    found = [(h, st, p) for h, st, p in found if start_s <= h < end_s - 64 and p < passes]
    for host, step, pass_index in found:
        # the nearest 16th of the grid
        lo, hi = 0, len(samples) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if samples[mid][0] <= host:
                lo = mid
            else:
                hi = mid
        s, k = min(samples[lo], samples[hi], key=lambda e: abs(e[0] - host))
        err = host - s
        expected = k % 16 + 1
        heard.add((k, pass_index))
        if abs(err) > abs(worst):
            worst = err
        if step != expected:
            wrong += 1
        if first_fault is None and (abs(err) > 1 or step != expected):
            first_fault = "at %d step %d, grid %d step %d (%+d)" % (host, step, s, expected, err)
    expected_ks = [k for s, k in samples if start_s <= s < end_s - 64]
    missing = [k for p in range(passes) for k in expected_ks if (k, p) not in heard]
    if missing and first_fault is None:
        first_fault = "no step at grid %d" % grid[missing[0]]
    return dict(onsets=len(found), worst=worst, wrong=wrong, missing=len(missing),
                first_missing=grid[missing[0]] if missing else None, fault=first_fault,
                messages=messages or [])


# ---------------------------------------------------------------------------------------------
# korvane-render

def write_wav_float(path, rate, left, right):
    frames = len(left)
    data = array.array("f")
    for a, b in zip(left, right):
        data.append(a)
        data.append(b)
    body = data.tobytes()
    fmt = struct.pack("<HHIIHH", 3, 2, rate, rate * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(body)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(body)) + body)
    return frames


def read_wav_float(path):
    data = open(path, "rb").read()
    i, fmt, body = 12, None, None
    while i + 8 <= len(data):
        cid, size = data[i:i + 4], struct.unpack_from("<I", data, i + 4)[0]
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, i + 8)
        elif cid == b"data":
            body = data[i + 8:i + 8 + size]
        i += 8 + size + (size & 1)
    if fmt is None or body is None or fmt[0] not in (3, 0xFFFE) or fmt[5] != 32:
        raise SystemExit("%s is not a 32-bit float WAV" % path)
    samples = array.array("f")
    samples.frombytes(body)
    return fmt[1], samples


def run_render(render, work, name, rc, block):
    rate, tempo = rc["rate"], rc["tempo"]
    d = os.path.join(work, "%s-render" % name)
    os.makedirs(d, exist_ok=True)
    spq = rate * 60.0 / tempo  # samples per quarter note
    frames = int(rc["quarters"] * spq)
    w = 2 * math.pi * 441 / rate
    src = os.path.join(d, "in.wav")
    write_wav_float(src, rate, [AMPLITUDE * math.sin(w * i) for i in range(frames)],
                    [AMPLITUDE * math.cos(w * i) for i in range(frames)])
    out = os.path.join(d, "out.wav")
    cmd = [render, src, "--output", out, "--quiet", "--tempo", str(tempo), "--start", str(rc["start"]),
           "--block-size", str(block)]
    if "loop" in rc:
        cmd += ["--loop", "%g:%g" % rc["loop"]]
    for k, v in pattern_settings().items():
        cmd += ["--set", "%s=%r" % (k, float(v))]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, env=render_env(work))
    channels, samples = read_wav_float(out)
    gains = array.array("f", (math.hypot(samples[2 * i], samples[2 * i + 1]) / AMPLITUDE
                              for i in range(len(samples) // channels)))
    # the renderer's transport: quarter q at sample (q - start) * spq, looping like a DAW
    positions = []
    for i in range(len(gains)):
        q = rc["start"] + i / spq
        if "loop" in rc:
            a, b = rc["loop"]
            if q >= b:
                q = a + (q - a) % (b - a)
        positions.append(int(round(q * spq)))
    grid = {k: int(round(k / 4 * spq)) for k in range(int((rc["start"] + rc["quarters"]) * 4) + 4)}
    if "loop" in rc:
        play_range = (int(rc["loop"][0] * spq), int(rc["loop"][1] * spq))
    else:
        play_range = (int(rc["start"] * spq), int((rc["start"] + rc["quarters"]) * spq))
    return score(onsets(gains, positions), grid, play_range, 3 if "loop" in rc else 1)


def render_env(work):
    home = os.path.join(work, "home")
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))


# ---------------------------------------------------------------------------------------------
# Setting up

def ensure_tools():
    missing = [p for p, exe in (("ardour", "ardour7-lua"), ("gcc", "gcc")) if shutil.which(exe) is None]
    if not os.path.exists("/usr/include/lv2/time/time.h") and not os.path.exists("/usr/include/lv2/lv2plug.in/ns/ext/time/time.h"):
        missing.append("lv2-dev")
    if not missing:
        return
    if os.geteuid() != 0:
        raise SystemExit("missing %s: apt-get install --no-install-recommends %s" % (", ".join(missing), " ".join(missing)))
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"] + missing, check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def prepare(work, build):
    home = os.path.join(work, "home")
    scripts = os.path.join(home, ".config", "ardour7", "scripts")
    os.makedirs(scripts, exist_ok=True)
    shutil.copy(os.path.join(HERE, "korvane_sync_source.lua"), scripts)

    lv2 = os.path.join(work, "lv2", "korvane-sync-probe.lv2")
    os.makedirs(lv2, exist_ok=True)
    for f in ("manifest.ttl", "sync_probe.ttl"):
        shutil.copy(os.path.join(HERE, "probe", f), lv2)
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", os.path.join(lv2, "sync_probe.so"),
                    os.path.join(HERE, "probe", "sync_probe.c"), "-lm"], check=True)

    # A copy of the built plug-ins, so that every case plays the same binaries even while the
    # build folder is being rebuilt.
    lv2_dir = os.path.join(work, "plugins", "LV2")
    vst3_dir = os.path.join(work, "plugins", "VST3")
    for fmt_dir, bundle in ((lv2_dir, "Korvane.lv2"), (vst3_dir, "Korvane.vst3")):
        built = os.path.join(build, "Korvane_artefacts", "Release", os.path.basename(fmt_dir), bundle)
        if not os.path.isdir(built):
            raise SystemExit("no %s: build Korvane first" % built)
        shutil.rmtree(os.path.join(fmt_dir, bundle), ignore_errors=True)
        shutil.copytree(built, os.path.join(fmt_dir, bundle))
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               LV2_PATH="%s:%s" % (lv2_dir, os.path.dirname(lv2)), VST3_PATH=vst3_dir)
    env.pop("KORVANE_SYNC_PROBE_LOG", None)

    # Ardour finds a VST3 only through its scan cache; its scanner writes it.
    scanner_env = dict(env, LD_LIBRARY_PATH="/usr/lib/ardour7")
    out = subprocess.run(["/usr/lib/ardour7/ardour-vst3-scanner", "-f", os.path.join(vst3_dir, "Korvane.vst3")],
                         env=scanner_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    uid = None
    cache = os.path.join(home, ".cache", "ardour7", "vst")
    for f in os.listdir(cache) if os.path.isdir(cache) else []:
        m = re.search(r'<VST3Info uid="([0-9A-F]+)" name="Korvane"', open(os.path.join(cache, f)).read())
        if m:
            uid = m.group(1)
    if uid is None:
        raise SystemExit("Ardour's VST3 scanner did not index Korvane:\n" + out)
    return env, uid


def describe(r):
    fault = r["fault"] or "-"
    return "%7s %6d %6d %7d  %s" % ("%+d" % r["worst"], r["onsets"], r["wrong"], r["missing"], fault)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(REPO, "build"), help="Korvane's build folder")
    ap.add_argument("--formats", default="lv2,vst3")
    ap.add_argument("--cases", default=",".join(CASES))
    ap.add_argument("--block", type=int, default=512, help="samples per cycle (default 512)")
    ap.add_argument("--render", action="store_true", help="also measure korvane-render where it applies")
    ap.add_argument("--keep", help="keep sessions and logs in this folder (default: a temporary one)")
    ap.add_argument("--positions", action="store_true", help="print the time:Position objects Ardour sent")
    args = ap.parse_args()

    ensure_tools()
    work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="korvane-sync-")
    os.makedirs(work, exist_ok=True)
    env, uid = prepare(work, args.build)
    cases = [c for c in args.cases.split(",") if c]
    for c in cases:
        if c not in CASES:
            raise SystemExit("unknown case %s (known: %s)" % (c, ", ".join(CASES)))

    print("%-26s %7s %6s %6s %7s  %s" % ("host/format/case", "worst", "onsets", "wrong", "missing", "first fault"))
    failed = False
    for fmt in [f for f in args.formats.split(",") if f]:
        for name in cases:
            label = "ardour7.3/%s/%s" % (fmt, name)
            try:
                r, mode = run_ardour_case(env, work, name, CASES[name], fmt, uid, args.block)
            except (RuntimeError, subprocess.TimeoutExpired) as e:
                print("%-26s  could not run: %s" % (label, str(e).splitlines()[0]))
                failed = True
                continue
            print("%-26s %s  [%s]" % (label, describe(r), mode), flush=True)
            if r.get("note"):
                print("    note: %s" % r["note"])
            if args.positions:
                for at, v in r["messages"]:
                    print("    probe sample %d: %s" % (at, " ".join("%s=%g" % kv for kv in v.items())))
    if args.render:
        render = os.path.join(work, "korvane-render")
        shutil.copy(os.path.join(args.build, "tools", "korvane-render"), render)
        for name, rc in RENDER_CASES.items():
            label = "korvane-render/-/%s" % name
            if rc is None:
                print("%-26s  not applicable (one tempo, no tempo map)" % label)
                continue
            r = run_render(render, work, name, rc, args.block)
            print("%-26s %s" % (label, describe(r)), flush=True)
    print("columns: worst = largest onset error in samples (+ late); wrong = onsets on another step than "
          "the grid's; missing = grid 16ths in the range with no onset. Files: %s" % work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
