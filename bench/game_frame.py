#!/usr/bin/env python3
"""The first game's whole frame on two cores: zorvanel1 on the demo disc.

Runs `zorvanel1` headless on the disc `make_game_disc OUT.iso 1` writes,
pinned to two cores (taskset -c 0,1) with one GS worker, and drives it from
its control file as a player would, each step on a log line: a new game
from the title, then four phases of SECONDS seconds each:

  field    walking about the first map (the pad's directions in turn)
  menu     the main menu open (TRIANGLE)
  battle   a battle with the second map's field enemy (the control file's
           "fight" after a walk through the door), the party's turns given
           with SQUARE, SQUARE, CROSS
  result   the battle's result screen, held (no CIRCLE to page on)

A disc whose second map has no field enemy ("fight: no field enemy can
start a battle here") has no battle or result phase; they are left out.

Every 60 vertical blanks the program reports the game's frames over them
(ZORV_PC_GSSTAT: "gs: 1.0s/60 frames | game N fps"); a phase passes when
every such window of it has at least 30 game frames. Beside that, each
window's length (the vsync clock: at most 1.05 s) and the CPU time a game
frame of the GS worker and of the EE thread (from /proc/PID/task/*/stat,
their first and last sample in the phase) against 27 ms.

    bench/game_frame.py --build build --runs 10 [--seconds 60] [--base OTHER_BUILD] [--perf DIR]

With --base, each run of the build is followed by a run of the other build
(alternating, the same disc). Prints one line a run and phase, then a
summary; the load and cores are printed first and last.
"""

import argparse
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LEADER = re.compile(r"player at \(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\)")
WINDOW = re.compile(r"gs: ([0-9.]+)s/60 frames \| game ([0-9]+) fps")
CLK_TCK = os.sysconf("SC_CLK_TCK")


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Game:
    def __init__(self, build, disc, workdir, cores, perf_dir=None):
        self.dir = workdir
        self.perf_dir = perf_dir
        os.makedirs(os.path.join(workdir, "card"), exist_ok=True)
        os.makedirs(os.path.join(workdir, "shots"), exist_ok=True)
        self.control = os.path.join(workdir, "shots", "control")
        open(self.control, "w").close()
        self.log_path = os.path.join(workdir, "log.txt")
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZORV_")}
        env.update({
            "ZORV_ISO": disc,
            "ZORV_SAVE_DIR": os.path.join(workdir, "card"),
            "ZORV_PC_MODS_DIR": os.path.join(workdir, "mods"),
            "ZORV_PC_CONTROL": self.control,
            "ZORV_PC_TIMING_LOG": "1",
            "ZORV_PC_FIELD_LOG": "1",
            "ZORV_PC_GSSTAT": "1",
            "ZORV_PC_HEADLESS": "1",
            "ZORV_PC_GS_THREADS": "1",
            "ZORV_AUTOSAVE_DIR": os.path.join(workdir, "autosave"),
            "SDL_AUDIODRIVER": "dummy",
        })
        self.log = open(self.log_path, "w+")
        self.proc = subprocess.Popen(["taskset", "-c", cores, os.path.join(build, "zorvanel1")], env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT, cwd=workdir)
        self.read_at = 0
        self.text = ""

    def poll_log(self):
        with open(self.log_path, errors="replace") as f:
            f.seek(self.read_at)
            new = f.read()
        self.read_at += len(new.encode(errors="replace"))
        self.text += new
        return new

    def press(self, line):
        with open(self.control, "a") as f:
            f.write(line + "\n")

    def wait_for(self, what, timeout, every=None, act=None):
        """Until `what` (a regex) shows in the log; `act` every `every` s."""
        pat = re.compile(what)
        start = time.monotonic()
        last = -1e9
        while time.monotonic() - start < timeout:
            if self.proc.poll() is not None:
                raise RuntimeError("zorvanel1 ended (%s) waiting for %r" % (self.proc.returncode, what))
            self.poll_log()
            if pat.search(self.text):
                return True
            if act and time.monotonic() - last >= every:
                act()
                last = time.monotonic()
            time.sleep(0.05)
        raise RuntimeError("no %r within %d s" % (what, timeout))

    def walk(self, x, z, near, stop=None, timeout=120):
        """Toward (x, z) of the field, one press for each new line of the
        leader's place, until within `near` (or until `stop` is logged)."""
        start = time.monotonic()
        seen = len(LEADER.findall(self.text))
        while time.monotonic() - start < timeout:
            if self.proc.poll() is not None:
                raise RuntimeError("zorvanel1 ended (%s) walking" % self.proc.returncode)
            self.poll_log()
            if stop and re.search(stop, self.text):
                return
            places = LEADER.findall(self.text)
            if len(places) > seen:
                seen = len(places)
                px, pz = (float(v) for v in places[-1])
                dx, dz = x - px, z - pz
                d = math.hypot(dx, dz)
                if d < near and not stop:
                    return
                b = ("RIGHT" if dx > 0 else "LEFT") if abs(dx) > near * 0.7 else ""
                if abs(dz) > near * 0.7:
                    b += ("+" if b else "") + ("DOWN" if dz > 0 else "UP")
                self.press((b or ("DOWN" if dz > 0 else "UP")) + "/%d" % max(3, min(24, int(d * 9))))
            time.sleep(0.05)
        raise RuntimeError("no walk to (%.1f, %.1f) within %d s" % (x, z, timeout))

    def threads(self):
        """CPU seconds by (thread name, id): "gs worker N", "EE" (the program's first), ..."""
        out = {}
        base = "/proc/%d/task" % self.proc.pid
        for tid in os.listdir(base):
            try:
                with open(os.path.join(base, tid, "stat")) as f:
                    s = f.read()
            except OSError:
                continue
            name = s[s.index("(") + 1:s.rindex(")")]
            if int(tid) == self.proc.pid:
                name = "EE"  # the game's thread is the program's first
            fields = s[s.rindex(")") + 2:].split()
            cpu = (int(fields[11]) + int(fields[12])) / CLK_TCK
            out[(name, tid)] = cpu
        return out

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


def windows_since(text, start):
    return [(float(m.group(1)), int(m.group(2))) for m in WINDOW.finditer(text, start)]


def phase(game, name, seconds, act, every, worker_names, ee_names):
    """`act` every `every` s for `seconds`; the windows and CPU a game frame."""
    game.poll_log()
    start_at = len(game.text)
    t0 = game.threads()
    perf = None
    if game.perf_dir:
        # A profile of the workers over the phase (perf record -g on their threads).
        tids = ",".join(k[1] for k in t0 if k[0] in worker_names)
        perf = subprocess.Popen(["perf", "record", "-q", "-g", "-t", tids, "-o",
                                 os.path.join(game.perf_dir, name + ".data")],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + seconds
    last = -1e9
    while time.monotonic() < end:
        if game.proc.poll() is not None:
            raise RuntimeError("zorvanel1 ended in phase %s" % name)
        if act and time.monotonic() - last >= every:
            act()
            last = time.monotonic()
        time.sleep(0.05)
    t1 = game.threads()
    if perf:
        perf.send_signal(signal.SIGINT)
        perf.wait()
    game.poll_log()
    wins = windows_since(game.text, start_at)[1:]  # the first began before the phase
    frames = sum(w[1] * w[0] for w in wins)
    def cpu_of(names):
        return sum(t1.get(k, 0) - t0.get(k, 0) for k in t1 if k[0] in names)
    worker_ms = 1000 * cpu_of(worker_names) / frames if frames else float("nan")
    ee_ms = 1000 * cpu_of(ee_names) / frames if frames else float("nan")
    return {
        "windows": len(wins),
        "min_fps": min((w[1] for w in wins), default=0),
        "median_fps": sorted(w[1] for w in wins)[len(wins) // 2] if wins else 0,
        "longest_s": max((w[0] for w in wins), default=0),
        "worker_ms": worker_ms,
        "ee_ms": ee_ms,
        # Every thread's CPU a game frame, by name (threads of one name summed).
        "threads": {n: 1000 * cpu_of({n}) / frames if frames else 0 for n in {k[0] for k in t1}},
        "fps": [w[1] for w in wins],
    }


def one_run(build, disc, seconds, cores, keep, perf_dir=None):
    workdir = tempfile.mkdtemp(prefix="game_frame_")
    g = Game(build, disc, workdir, cores, perf_dir)
    results = {}
    try:
        g.wait_for(r"title: faded in", 240)
        g.wait_for(r"field: scene 0x100003e8, map [0-9]+, mode 2", 240, every=3, act=lambda: g.press("START/10"))
        time.sleep(2)
        worker, ee = {"gs worker 0"}, {"EE"}
        steps = ["UP/40", "RIGHT/40", "DOWN/40", "LEFT/40"]
        walk = iter(steps * 10000)
        results["field"] = phase(g, "field", seconds, lambda: g.press(next(walk)), 0.8, worker, ee)
        g.press("TRIANGLE/6")
        g.wait_for(r"top menu", 30, every=3, act=lambda: g.press("TRIANGLE/6"))
        results["menu"] = phase(g, "menu", seconds, None, 0, worker, ee)
        g.press("CROSS/6")
        g.wait_for(r"field: main menu closed", 30, every=3, act=lambda: g.press("CROSS/6"))
        # The demo disc's first foe is the stronger one, fought to a loss: the
        # battle is the second map's, through the door north of the start.
        g.walk(0.0, -3.5, 0.4)
        g.walk(0.0, -6.7, 0.3, stop=r"field: scene 0x100003f3")
        g.wait_for(r"field: scene 0x100003f3, map [0-9]+, mode 2", 60)
        time.sleep(2)
        g.press("fight")
        g.wait_for(r"fight: (encounter with actor|no field enemy)", 60, every=10, act=lambda: g.press("fight"))
        if "fight: no field enemy" in g.text:
            print("# no field enemy on this disc's second map: no battle or result phase", file=sys.stderr)
            return results
        time.sleep(5)  # the battle's set-up
        # The party's turns: SQUARE, SQUARE, CROSS (which ends a turn a combo
        # leaves open).
        turns = iter(["SQUARE/2", "SQUARE/2", "CROSS/2"] * 100000)
        results["battle"] = phase(g, "battle", seconds, lambda: g.press(next(turns)), 0.5, worker, ee)
        g.wait_for(r"\*\* Exp = ", 240, every=0.5, act=lambda: g.press(next(turns)))
        results["result"] = phase(g, "result", seconds, None, 0, worker, ee)
    finally:
        g.stop()
        if keep:
            print("# log:", g.log_path, file=sys.stderr)
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    return results


def report(tag, run, results, verbose):
    for ph, r in results.items():
        ok = r["min_fps"] >= 30 and r["worker_ms"] <= 27 and r["ee_ms"] <= 27 and r["longest_s"] <= 1.05
        print("%-6s run %2d %-7s windows %3d  fps min %2d median %2d  longest 60 vsyncs %.3f s  "
              "cpu/frame worker %.1f ms  EE %.1f ms  %s" % (tag, run, ph, r["windows"], r["min_fps"],
                                                          r["median_fps"], r["longest_s"], r["worker_ms"],
                                                          r["ee_ms"], "met" if ok else "missed"))
        if verbose:
            busy = sorted(r["threads"].items(), key=lambda kv: -kv[1])
            print("         threads, ms a frame: " + ", ".join("%s %.1f" % kv for kv in busy if kv[1] >= 0.1))
            print("         game frames a window: " + " ".join(str(f) for f in r["fps"]))
        sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--base", help="another build folder, run alternately")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--seconds", type=int, default=60)
    ap.add_argument("--cores", default="0,1")
    ap.add_argument("--keep", action="store_true", help="keep each run's folder and say where its log is")
    ap.add_argument("--verbose", action="store_true", help="every thread's CPU a frame and every window's frames")
    ap.add_argument("--perf", metavar="DIR", help="profile the GS worker in each phase of the first run of the "
                    "build (perf record -g), into DIR/PHASE.data")
    a = ap.parse_args()
    builds = [("build", os.path.abspath(a.build))] + ([("base", os.path.abspath(a.base))] if a.base else [])
    disc = os.path.join(tempfile.mkdtemp(prefix="game_frame_disc_"), "demo1.iso")
    subprocess.run([os.path.join(builds[0][1], "make_game_disc"), disc, "1"], check=True, stdout=subprocess.DEVNULL)
    print("# %s, nproc %d, cores %s, load %s" % (time.strftime("%Y-%m-%d %H:%M"), os.cpu_count(), a.cores, load()))
    passed = {tag: {} for tag, _ in builds}
    for run in range(a.runs):
        for tag, build in builds:
            try:
                perf_dir = a.perf if a.perf and run == 0 and tag == "build" else None
                if perf_dir:
                    os.makedirs(perf_dir, exist_ok=True)
                res = one_run(build, disc, a.seconds, a.cores, a.keep, perf_dir)
            except RuntimeError as e:
                print("%-6s run %2d failed: %s" % (tag, run, e))
                continue
            report(tag, run, res, a.verbose)
            for ph, r in res.items():
                passed[tag].setdefault(ph, []).append(r["min_fps"] >= 30 and r["longest_s"] <= 1.05)
    shutil.rmtree(os.path.dirname(disc), ignore_errors=True)
    print("# load %s" % load())
    for tag, phases in passed.items():
        for ph, oks in phases.items():
            print("# %s %s: %d of %d runs at >= 30 fps in every window, 60 vsyncs <= 1.05 s" % (tag, ph, sum(oks),
                                                                                              len(oks)))


if __name__ == "__main__":
    main()
