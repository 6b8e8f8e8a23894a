#!/usr/bin/env python3
"""The software rasteriser's scaling against what the machine itself allows.

Each round and worker count n (2, 4, 8, in random order): the 10k-triangle
frame drawn by one worker, then by n workers (the frame's speed-up), and n
independent one-thread rasterisers (inline children, each on a core of its
own) side by side, each against one of them alone: the sum of their speeds
is what n cores give the same work here when nothing is shared. Figures are
medians over the rounds; the load average and the time stolen by the
hypervisor (/proc/stat) are printed with them.

  bench/raster_scaling.py [--bench build/zorv_bench] [--rounds 8] [--cores 2-14]

Where the build runs its 32-bit programs under an emulator (the first line
of emulator.txt beside the benchmark), the children run under it too.
"""
import argparse
import os
import random
import statistics
import subprocess


def cores_of(text):
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out.extend(range(int(lo), int(hi or lo) + 1))
    return out


def stat_line():
    with open("/proc/stat") as f:
        return [int(x) for x in f.readline().split()[1:]]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", default="build/zorv_bench")
    ap.add_argument("--rounds", type=int, default=8)
    ap.add_argument("--cores", default="2-14")
    ap.add_argument("--frames", type=int, default=8)
    a = ap.parse_args()
    cores = cores_of(a.cores)
    emulator = []
    try:
        with open(os.path.join(os.path.dirname(a.bench), "emulator.txt")) as f:
            emulator = f.readline().split()
    except OSError:
        pass

    def start(cpus, workers):
        return subprocess.Popen(["taskset", "-c", cpus] + emulator + [a.bench, "--child", "raster", str(workers), str(a.frames), "10000"],
                                stdout=subprocess.PIPE, text=True)

    def frame_ms(p):
        lines = [l for l in p.communicate()[0].split("\n")[1:] if l.strip()]
        if p.returncode != 0 or not lines:
            raise SystemExit(f"the raster child failed (exit {p.returncode})")
        return statistics.median(float(l.split()[0]) for l in lines) * 1000

    counts = [n for n in (2, 4, 8) if n <= len(cores)]
    got = {n: ([], []) for n in counts}
    load0, s0 = os.getloadavg()[0], stat_line()
    for _ in range(a.rounds):
        for n in random.sample(counts, len(counts)):
            one = frame_ms(start(a.cores, 1))
            many = frame_ms(start(a.cores, n))
            picked = random.sample(cores, n)
            alone = frame_ms(start(str(picked[0]), 0))
            side = [start(str(c), 0) for c in picked]
            got[n][0].append(one / many)
            got[n][1].append(sum(alone / frame_ms(p) for p in side))
    s1 = stat_line()
    steal = (s1[7] - s0[7]) * 100.0 / max(1, sum(s1) - sum(s0))
    print(f"{a.rounds} rounds, cores {a.cores}, load {load0:.1f} to {os.getloadavg()[0]:.1f}, stolen {steal:.1f} %")
    for n in counts:
        w, c = got[n]
        mw, mc = statistics.median(w), statistics.median(c)
        print(f"{n} workers {mw:.2f}x one ({min(w):.2f}-{max(w):.2f}); {n} independent copies {mc:.2f}x ({min(c):.2f}-{max(c):.2f}); "
              f"{mw / mc * 100:.0f} % of it")


if __name__ == "__main__":
    main()
