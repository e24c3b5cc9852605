#!/usr/bin/python3
"""Zentabo's merges side by side with the plain tools, on the same files.

usage: xvfb-run -a corpus_round.py --corpus DIR [--n 200] [--formats xlsx,xls] [--rounds 1]
                       [--bench build/bin/bench_merge] [--peers /work/shared/bench/peers]
                       [--work /tmp/corpus-round] [--only program,script,ssconvert,openpyxl]

DIR holds the workbooks in DIR/xlsx and DIR/xls, as the shared corpus
generator lays them out; the first N of each, in name order, are merged.
Each round runs every job once, interleaved so that a mode of the program
and the plain tool doing the same job follow each other: their ratio is
paired within the round, which is what a shared, noisy machine allows one
to compare. Prints each round's table with the load average before and
after it, then the medians over the rounds.

Run the plain tools with Debian's Python (/usr/bin/python3, which has uno);
they need python3-uno python3-openpyxl python3-xlwt gnumeric.
"""
import argparse, json, os, shutil, statistics, subprocess, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))


def loadavg():
    with open("/proc/loadavg") as fh:
        return " ".join(fh.read().split()[:3])


def run(cmd, env=None):
    """Runs a command to its end; gives its stdout, wall seconds and the peak
    resident memory (MiB) of it and the children it waited for."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out, err = proc.communicate()
    wall = time.monotonic() - start
    # communicate() reaped it; the children's peak is in RUSAGE_CHILDREN,
    # which only ever grows, so the jobs note their own through their logs.
    if proc.returncode != 0:
        sys.stderr.write(f"failed ({proc.returncode}): {' '.join(cmd)}\n{err.decode(errors='replace')[-2000:]}\n")
        return None, wall
    return out.decode(errors="replace"), wall


def wall_and_peak(cmd):
    """Wall seconds and peak resident MiB of a command that starts no
    lasting children (ssconvert, openpyxl)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.stderr.write(f"failed: {' '.join(cmd)}\n{err[-2000:]}\n")
        return None, None
    return wall, usage.ru_maxrss / 1024


class Round:
    def __init__(self, args, files, ext):
        self.args, self.files, self.ext = args, files, ext
        self.n = len(files)
        self.rows = []  # (job, ms per file, engine cpu ms per file or None, peak MiB or None)

    def program(self, mode, layout="0/0", label=None):
        cmd = [self.args.bench, "--corpus", self.args.corpus, "--n", str(self.n), "--formats", "." + self.ext,
               "--layouts", layout]
        if mode == "floor":
            cmd += ["--modes", ""]
        else:
            cmd += ["--no-floor", "--modes", mode]
        out, _ = run(cmd)
        label = label or f"zentabo {mode}"
        if out is None:
            self.rows.append((label, None, None, None))
            return
        for line in out.splitlines():
            f = line.split()
            if len(f) < 5 or f[0] != "." + self.ext:
                continue
            if mode == "floor" and f[1] == "floor":
                self.rows.append((label, float(f[3]), None, float(f[4])))
            elif mode != "floor" and f[1] == mode and len(f) >= 13:
                self.rows.append((label, float(f[7]), float(f[10]), float(f[12])))

    def script(self, mode, label, route=None):
        log = os.path.join(self.args.work, "lo.jsonl")
        if os.path.exists(log):
            os.remove(log)
        out = os.path.join(self.args.work, f"script-{mode}.xlsx")
        cmd = ["/usr/bin/python3", os.path.join(self.args.peers, "lo_merge.py"), mode, out] + self.files
        if route:
            cmd += ["--route", route]
        cmd += ["--profile", "file://" + os.path.join(self.args.work, "lo-profile"), "--log", log]
        res, _ = run(cmd)
        if res is None or not os.path.exists(log):
            self.rows.append((label, None, None, None))
            return
        with open(log) as fh:
            t = json.loads(fh.readline())
        self.rows.append((label, t["work"] / self.n * 1000, None, t.get("engine_peak_mb")))

    def ssconvert(self):
        out = os.path.join(self.args.work, "ssconvert.xlsx")
        wall, peak = wall_and_peak(["sh", os.path.join(self.args.peers, "gnumeric_merge.sh"), out] + self.files)
        self.rows.append(("ssconvert insert", None if wall is None else wall / self.n * 1000, None, peak))

    def openpyxl(self, mode):
        out = os.path.join(self.args.work, f"openpyxl-{mode}.xlsx")
        wall, peak = wall_and_peak(
            ["/usr/bin/python3", os.path.join(self.args.peers, "openpyxl_merge.py"), mode, out] + self.files)
        self.rows.append((f"openpyxl {mode}", None if wall is None else wall / self.n * 1000, None, peak))


def jobs(args, ext):
    """The round's jobs, each program mode next to the plain tool doing the
    same job."""
    only = set(args.only.split(","))
    prog, script = "program" in only, "script" in only
    steps = []
    if prog:
        steps.append(lambda r: r.program("floor", label="zentabo open+close"))
    if script:
        steps.append(lambda r: r.script("load", "script load"))
    if prog:
        steps.append(lambda r: r.program("all", "2/1", "zentabo chain-all 2/1"))
    if script:
        steps.append(lambda r: r.script("chain", "script chain (transfer)", "transfer"))
    if prog:
        steps.append(lambda r: r.program("all", "0/0", "zentabo chain-all 0/0"))
        steps.append(lambda r: r.program("byname", "2/1", "zentabo chain-by-name 2/1"))
        steps.append(lambda r: r.program("sum"))
    if script:
        steps.append(lambda r: r.script("sum", "script sum"))
    if "openpyxl" in only and ext == "xlsx":
        steps.append(lambda r: r.openpyxl("sum"))
    if prog:
        steps.append(lambda r: r.program("insert"))
    if script:
        steps.append(lambda r: r.script("insert", "script insert"))
    if "ssconvert" in only:
        steps.append(lambda r: r.ssconvert())
    return steps


def fmt(v, digits=0):
    return "-" if v is None else f"{v:.{digits}f}"


def print_table(title, rows):
    print(title)
    print(f"  {'job':28} {'ms/file':>8} {'engine cpu':>11} {'peak MiB':>9}")
    for job, ms, cpu, peak in rows:
        print(f"  {job:28} {fmt(ms):>8} {fmt(cpu):>11} {fmt(peak):>9}")
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--n", type=int, default=200)
    ap.add_argument("--formats", default="xlsx,xls")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--bench", default=os.path.join(HERE, "..", "build", "bin", "bench_merge"))
    ap.add_argument("--peers", default="/work/shared/bench/peers")
    ap.add_argument("--work", default=f"/tmp/corpus-round-{os.getpid()}")
    ap.add_argument("--only", default="program,script,ssconvert,openpyxl")
    args = ap.parse_args()
    args.bench = os.path.abspath(args.bench)
    os.makedirs(args.work, exist_ok=True)
    # The script's profile is made, and marked as seen, before anything is
    # timed: a fresh profile's first starts are slower.
    subprocess.run(["/usr/bin/python3", os.path.join(args.peers, "lo_merge.py"), "start", "--profile",
                    "file://" + os.path.join(args.work, "lo-profile")], stderr=subprocess.DEVNULL)
    results = {}
    for k in range(1, args.rounds + 1):
        for ext in args.formats.split(","):
            folder = os.path.join(args.corpus, ext)
            files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.lower().endswith("." + ext))
            files = files[:args.n]
            if len(files) < args.n:
                raise SystemExit(f"{folder}: {len(files)} workbooks, fewer than {args.n}")
            r = Round(args, files, ext)
            before = loadavg()
            for step in jobs(args, ext):
                step(r)
            print_table(f"round {k}, .{ext}, N={args.n}, load {before} -> {loadavg()}", r.rows)
            for job, ms, cpu, peak in r.rows:
                results.setdefault((ext, job), []).append((ms, cpu, peak))
    if args.rounds > 1:
        for ext in args.formats.split(","):
            rows = []
            for (e, job), values in results.items():
                if e != ext:
                    continue
                med = [statistics.median([v[i] for v in values if v[i] is not None])
                       if any(v[i] is not None for v in values) else None for i in range(3)]
                rows.append((job, *med))
            print_table(f"medians over {args.rounds} rounds, .{ext}, N={args.n}", rows)
    shutil.rmtree(args.work, ignore_errors=True)


if __name__ == "__main__":
    main()
