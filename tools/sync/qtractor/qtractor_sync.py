#!/usr/bin/env python3
"""Plays Korvane in qtractor (headless) from a given position and prints where its steps start
against qtractor's beat grid.

Starts its own JACK server (dummy backend, 48 kHz, periods of 256), Xvfb with openbox, and
qtractor on a session whose Master bus holds Korvane (LV2) and the sync probe
(tools/sync/probe). Korvane's pattern A has sixteen 16th steps with the volumes 1/16 .. 16/16
(the same as tools/sync/measure.py), so the gain the probe reads at each sample tells which step
plays. The input is a steady sine/cosine pair (jack_source). JACK's transport is located to
each position, started, run for --seconds and stopped.

Table, one line per run: auto-run on/off, the position played from, the onsets counted (the one
where playback starts in the middle of a step is listed apart, it is not on the grid by design),
the worst error in samples against the nearest 16th of qtractor's grid (+ late), and the onsets
that played another step than the grid's.

Everything runs in a temporary folder (HOME and XDG_CONFIG_HOME included); qtractor needs no
ALSA sequencer: seqstub.so stands in for it.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SYNC = os.path.dirname(HERE)
REPO = os.path.dirname(os.path.dirname(SYNC))
sys.path.insert(0, SYNC)
import measure  # noqa: E402  (probe log reader, onsets, Korvane state patching)
import qtr_state  # noqa: E402

RATE = 48000
PERIOD = 256
SIXTEENTH = RATE * 60 // 120 // 4  # the session is 4/4 at 120 BPM


class Rig:
    """The processes of one measurement, ended in reverse order."""

    def __init__(self, work, display, server):
        self.work, self.procs = work, []
        self.env = dict(os.environ, HOME=os.path.join(work, "home"),
                        XDG_CONFIG_HOME=os.path.join(work, "home", ".config"),
                        XDG_RUNTIME_DIR=os.path.join(work, "run"), DISPLAY=display,
                        JACK_DEFAULT_SERVER=server, QT_QPA_PLATFORM="xcb",
                        QT_XCB_GL_INTEGRATION="none", LV2_PATH=os.path.join(work, "lv2"))
        for d in ("home/.config", "run", "logs"):
            os.makedirs(os.path.join(work, d), exist_ok=True)
        os.chmod(self.env["XDG_RUNTIME_DIR"], 0o700)

    def start(self, name, argv, env=None):
        log = open(os.path.join(self.work, "logs", name + ".log"), "w")
        p = subprocess.Popen(argv, env=env or self.env, stdout=log, stderr=subprocess.STDOUT,
                             cwd=self.work)
        self.procs.append((name, p))
        return p

    def run(self, argv):
        return subprocess.run(argv, env=self.env, cwd=self.work, capture_output=True, text=True)

    def stop(self, p, wait=10):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(wait)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def close(self):
        for _, p in reversed(self.procs):
            self.stop(p)


def build_tools(work, build):
    tools = os.path.join(work, "bin")
    os.makedirs(tools, exist_ok=True)
    cc = ["gcc", "-O2", "-Wall"]
    subprocess.run(cc + ["-shared", "-fPIC", "-o", os.path.join(tools, "seqstub.so"),
                         os.path.join(HERE, "seqstub.c"), "-lasound"], check=True)
    for name in ("jack_source", "jack_transport"):
        subprocess.run(cc + ["-o", os.path.join(tools, name), os.path.join(HERE, name + ".c"),
                             "-ljack", "-lm"], check=True)
    probe = os.path.join(work, "lv2", "korvane-sync-probe.lv2")
    os.makedirs(probe, exist_ok=True)
    for f in ("manifest.ttl", "sync_probe.ttl"):
        shutil.copy(os.path.join(SYNC, "probe", f), probe)
    subprocess.run(cc + ["-shared", "-fPIC", "-o", os.path.join(probe, "sync_probe.so"),
                         os.path.join(SYNC, "probe", "sync_probe.c"), "-lm"], check=True)
    # a copy of the plug-in: the build folder may be rebuilt while this runs
    built = os.path.join(build, "Korvane_artefacts", "Release", "LV2", "Korvane.lv2")
    if not os.path.isdir(built):
        raise SystemExit("no %s: build Korvane first" % built)
    shutil.copytree(built, os.path.join(work, "lv2", "Korvane.lv2"))
    return tools


def write_session(work, auto_run):
    d = os.path.join(work, "session")
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, "sync.qtr")
    with open(os.path.join(HERE, "session.qtr.in")) as f:
        text = f.read().replace("@SESSION_DIR@", d)
    with open(path, "w") as f:
        f.write(text)
    settings = measure.pattern_settings()
    settings["followHostPosition"] = "0"
    settings["viAutoRunInStopMode"] = "1" if auto_run else "0"
    qtr_state.patch(path, settings)
    return path


def wait_for(rig, what, check, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if check():
            return
        time.sleep(0.25)
    raise SystemExit("%s did not come up (logs in %s)" % (what, os.path.join(rig.work, "logs")))


def play(rig, tools, session, name, locate, seconds):
    """One qtractor run: returns the probe log's path and the count of xruns JACK reported."""
    probe_log = os.path.join(rig.work, "logs", name + ".bin")
    env = dict(rig.env, KORVANE_SYNC_PROBE_LOG=probe_log,
               LD_PRELOAD=os.path.join(tools, "seqstub.so"))
    q = rig.start("qtractor-" + name, ["qtractor", session], env)
    ports = lambda: "Qtractor:Master/in_1" in rig.run(["jack_lsp"]).stdout
    wait_for(rig, "qtractor", ports, 60)
    time.sleep(4)  # the plug-ins' state is restored after the ports appear
    src = rig.start("source-" + name, [os.path.join(tools, "jack_source"),
                                       os.path.join(rig.work, "logs", name + ".jack")])
    wait_for(rig, "jack_source", lambda: "jsrc:out_l" in rig.run(["jack_lsp"]).stdout, 10)
    for side in ("1", "2"):
        rig.run(["jack_disconnect", "system:capture_" + side, "Qtractor:Master/in_" + side])
    rig.run(["jack_connect", "jsrc:out_l", "Qtractor:Master/in_1"])
    rig.run(["jack_connect", "jsrc:out_r", "Qtractor:Master/in_2"])
    transport = os.path.join(tools, "jack_transport")
    rig.run([transport, "locate", str(locate)])
    time.sleep(2)  # auto-run plays the pattern while stopped: the gate may stand open at Play
    rig.run([transport, "start"])
    time.sleep(seconds)
    rig.run([transport, "stop"])
    time.sleep(1)
    rig.stop(src)
    rig.stop(q, 20)  # the probe writes its log when qtractor unloads it
    rig.procs = [(n, p) for n, p in rig.procs if p not in (src, q)]
    xruns = open(os.path.join(rig.work, "logs", "jackd.log")).read().lower().count("xrun")
    return probe_log, xruns


def analyse(probe_log):
    """Onsets against the grid, split at the first jump of qtractor's frame (a dropped JACK
    cycle moves the transport on without audio): before it, and after it."""
    gains, positions, _ = measure.host_timeline(probe_log)
    first = next((p for p in positions if p is not None), None)
    jumps = [i for i in range(1, len(positions)) if positions[i] is not None
             and positions[i - 1] is not None and positions[i] != positions[i - 1] + 1]
    cut = jumps[0] if jumps else len(positions)
    clean = measure.onsets(gains[:cut], positions[:cut])
    result = {"first": first, "jumps": len(jumps), "at_start": [], "rows": []}
    for part, found in (("before", clean), ("after", measure.onsets(gains, positions)[len(clean):])):
        errors, wrong = [], 0
        for frame, step, _ in found:
            k = round(frame / SIXTEENTH)
            err = frame - k * SIXTEENTH
            expected = k % 16 + 1
            if frame == first and err != 0:
                result["at_start"].append((frame, step))  # playback started inside this step
                result["rows"].append("  %8d step %2d  (playback started inside the step)" % (frame, step))
                continue
            errors.append(err)
            wrong += step != expected
            result["rows"].append("  %8d step %2d  16th %4d step %2d  %+d%s" % (
                frame, step, k, expected, err, "" if part == "before" else "  (after a jump)"))
        result[part] = (len(errors), max(errors, key=abs) if errors else None, wrong)
    return result


def cell(part):
    count, worst, wrong = part
    return "%4d %6s %4d" % (count, "%+d" % worst if worst is not None else "-", wrong)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(REPO, "build"), help="Korvane's build folder")
    ap.add_argument("--positions", default="0",
                    help="comma-separated JACK frames to play from (default 0)")
    ap.add_argument("--auto-run", default="on,off", help="on, off or on,off (default both)")
    ap.add_argument("--seconds", type=float, default=6.0, help="seconds played per run")
    ap.add_argument("--display", default=":71", help="X display for Xvfb")
    ap.add_argument("--keep", help="keep sessions and logs in this folder")
    ap.add_argument("--onsets", action="store_true", help="also list every onset")
    args = ap.parse_args()
    for tool in ("jackd", "Xvfb", "openbox", "qtractor", "jack_lsp", "jack_connect", "gcc"):
        if not shutil.which(tool):
            raise SystemExit("%s not found (see README.md)" % tool)
    work = args.keep or tempfile.mkdtemp(prefix="korvane-qtractor-")
    os.makedirs(work, exist_ok=True)
    tools = build_tools(work, args.build)
    server = "korvane-sync-%d" % os.getpid()
    rig = Rig(work, args.display, server)
    try:
        rig.start("jackd", ["jackd", "-n", server, "-R", "-P", "70", "-d", "dummy", "-r", str(RATE), "-p", str(PERIOD)])
        wait_for(rig, "jackd", lambda: rig.run(["jack_lsp"]).returncode == 0, 15)
        rig.start("xvfb", ["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"])
        time.sleep(1)
        rig.start("openbox", ["openbox"])
        print("%-8s %8s %-16s | %-16s | %-16s" % ("auto-run", "from", "in step at Play",
                                                    "before jump: n worst wrong", "after: n worst wrong")
              + " jumps")
        for mode in args.auto_run.split(","):
            session = write_session(os.path.join(work, mode), mode == "on")
            for locate in (int(x) for x in args.positions.split(",")):
                name = "%s-%d" % (mode, locate)
                log, _ = play(rig, tools, session, name, locate, args.seconds)
                r = analyse(log)
                start = ", ".join("step %d" % a[1] for a in r["at_start"]) or "-"
                print("%-8s %8d %-16s | %-26s | %-20s %d" % (mode, locate, start, cell(r["before"]),
                                                           cell(r["after"]), r["jumps"]))
                if args.onsets:
                    print("\n".join(r["rows"]))
                sys.stdout.flush()
    finally:
        rig.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
