#!/usr/bin/python3
"""Zentabo's merges side by side with the plain tools, on the same files.

usage: xvfb-run -a /usr/bin/python3 bench/corpus_round.py [--n 200] [--rounds 1]
           [--corpus DIR] [--formats xlsx,xls] [--jobs load,chain,sum,insert]
           [--only program,script,ssconvert,openpyxl] [--bench build/bin/bench_merge]
           [--work DIR]

DIR holds the workbooks in DIR/xlsx and DIR/xls, as bench/make_corpus.py
lays them out; the first N of each, in name order, are merged. Without
--corpus the workbooks are made, when missing, by make_corpus.py in
build/bench-corpus/nN of this repository.

Each round runs every job once, interleaved so that a mode of the program
and the plain tool doing the same job follow each other: their ratio is
paired within the round, which is what a shared, noisy machine allows one
to compare. Prints each round's table with the load average before and
after it, then the medians over the rounds. Every peak is the engine's
(or, for ssconvert and openpyxl, the process's) resident peak; the
program's and the plain script's are read at the same point, once the
merge is done and before anything is saved: the program hands its merged
workbook over unsaved. The script's peak after it saved its result is
shown beside it.

The plain tools in bench/peers are benchmark peers only; they need Debian's
python3-uno, python3-openpyxl and gnumeric, and Debian's Python
(/usr/bin/python3, which has uno).
"""
import argparse, importlib.util, json, os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "peers")
REPO = os.path.dirname(HERE)


def loadavg():
    with open("/proc/loadavg") as fh:
        return " ".join(fh.read().split()[:3])


def run(cmd, env=None):
    """Runs a command to its end; gives its stdout (None if it failed) and
    its wall seconds."""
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
    # Its complaints go to a file: a pipe nobody reads while it runs would
    # stop it once full.
    with tempfile.TemporaryFile() as errors:
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        proc.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
        errors.seek(0)
        err = errors.read().decode(errors="replace")
    if proc.returncode != 0:
        sys.stderr.write(f"failed: {' '.join(cmd)}\n{err[-2000:]}\n")
        return None, None
    return wall, usage.ru_maxrss / 1024


class Round:
    def __init__(self, args, files, ext):
        self.args, self.files, self.ext = args, files, ext
        self.n = len(files)
        # (job, ms per file, engine cpu ms per file, peak MiB, peak MiB after the save); None: not known
        self.rows = []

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
            self.rows.append((label, None, None, None, None))
            return
        for line in out.splitlines():
            f = line.split()
            if len(f) < 5 or f[0] != "." + self.ext:
                continue
            if mode == "floor" and f[1] == "floor":
                self.rows.append((label, float(f[3]), None, float(f[4]), None))
            elif mode != "floor" and f[1] == mode and len(f) >= 13:
                # Column 12 is the engine's peak, read at the hand-over.
                self.rows.append((label, float(f[7]), float(f[10]), float(f[12]), None))

    def script(self, job, label):
        log = os.path.join(self.args.work, "lo.jsonl")
        if os.path.exists(log):
            os.remove(log)
        cmd = [sys.executable, os.path.join(PEERS, "lo_merge.py"), job]
        if job != "load":
            cmd.append(os.path.join(self.args.work, f"script-{job}.xlsx"))
        cmd += self.files + ["--profile", profile_url(self.args), "--log", log]
        res, _ = run(cmd)
        if res is None or not os.path.exists(log):
            self.rows.append((label, None, None, None, None))
            return
        with open(log) as fh:
            t = json.loads(fh.readline())
        self.rows.append((label, t["work"] / self.n * 1000, None, t.get("peak_mib"), t.get("saved_peak_mib")))

    def ssconvert(self):
        # Gnumeric's own merge: every sheet of every file into one workbook,
        # written with its Office Open XML exporter.
        out = os.path.join(self.args.work, "ssconvert.xlsx")
        wall, peak = wall_and_peak(
            ["ssconvert", "--export-type=Gnumeric_Excel:xlsx2", f"--merge-to={out}"] + self.files)
        self.rows.append(("ssconvert insert", None if wall is None else wall / self.n * 1000, None, peak, None))

    def openpyxl(self):
        out = os.path.join(self.args.work, "openpyxl-sum.xlsx")
        wall, peak = wall_and_peak([sys.executable, os.path.join(PEERS, "openpyxl_sum.py"), out] + self.files)
        self.rows.append(("openpyxl sum", None if wall is None else wall / self.n * 1000, None, peak, None))


def profile_url(args):
    return "file://" + os.path.join(args.work, "lo-profile")


def jobs(args, ext):
    """The round's jobs, each program mode next to the plain tool doing the
    same job."""
    only = set(args.only.split(","))
    kinds = set(args.jobs.split(","))
    steps = [  # (job, who, step)
        ("load", "program", lambda r: r.program("floor", label="zentabo open+close")),
        ("load", "script", lambda r: r.script("load", "script load")),
        ("chain", "program", lambda r: r.program("all", "2/1", "zentabo chain-all 2/1")),
        ("chain", "script", lambda r: r.script("chain", "script chain")),
        ("chain", "program", lambda r: r.program("all", "0/0", "zentabo chain-all 0/0")),
        ("chain", "program", lambda r: r.program("byname", "2/1", "zentabo chain-by-name 2/1")),
        ("sum", "program", lambda r: r.program("sum")),
        ("sum", "script", lambda r: r.script("sum", "script sum")),
        ("sum", "openpyxl", lambda r: r.openpyxl()),
        ("insert", "program", lambda r: r.program("insert")),
        ("insert", "script", lambda r: r.script("insert", "script insert")),
        ("insert", "ssconvert", lambda r: r.ssconvert()),
    ]
    # openpyxl reads .xlsx only.
    return [step for kind, who, step in steps
            if kind in kinds and who in only and not (who == "openpyxl" and ext != "xlsx")]


def fmt(v, digits=0):
    return "-" if v is None else f"{v:.{digits}f}"


def print_table(title, rows):
    print(title)
    print(f"  {'job':28} {'ms/file':>8} {'engine cpu':>11} {'peak MiB':>9} {'after save':>11}")
    for job, ms, cpu, peak, saved in rows:
        print(f"  {job:28} {fmt(ms):>8} {fmt(cpu):>11} {fmt(peak):>9} {fmt(saved):>11}")
    sys.stdout.flush()


def workbooks(folder, ext):
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.lower().endswith("." + ext))


def corpus_folder(args, formats):
    """The folder of workbooks: --corpus as given, or this repository's own,
    made by make_corpus.py when it holds fewer than N of a format."""
    if args.corpus:
        return os.path.abspath(args.corpus)
    folder = os.path.join(REPO, "build", "bench-corpus", f"n{args.n}")
    if all(len(workbooks(os.path.join(folder, ext), ext)) >= args.n for ext in formats):
        return folder
    cmd = [sys.executable, os.path.join(HERE, "make_corpus.py"), "-o", folder, "-n", str(args.n)]
    if "xls" not in formats:
        cmd.append("--no-xls")
    print(f"making the corpus: {' '.join(cmd)}", flush=True)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return folder


def check_peers(args):
    """Names the Debian package a chosen peer lacks: the peers are for the
    benchmark only, nothing installs them for the program."""
    only = set(args.only.split(","))
    kinds = set(args.jobs.split(","))
    missing = []
    if "script" in only and importlib.util.find_spec("uno") is None:
        missing.append("python3-uno (and run this with /usr/bin/python3)")
    if "openpyxl" in only and "sum" in kinds and importlib.util.find_spec("openpyxl") is None:
        missing.append("python3-openpyxl")
    if "ssconvert" in only and "insert" in kinds and shutil.which("ssconvert") is None:
        missing.append("gnumeric")
    if missing:
        raise SystemExit("the plain tools need " + ", ".join(missing) + "; or leave them out with --only")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", help="folder of workbooks (default: made in build/bench-corpus/nN)")
    ap.add_argument("--n", type=int, default=200)
    ap.add_argument("--formats", default="xlsx,xls")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--jobs", default="load,chain,sum,insert")
    ap.add_argument("--only", default="program,script,ssconvert,openpyxl")
    ap.add_argument("--bench", default=os.path.join(REPO, "build", "bin", "bench_merge"))
    ap.add_argument("--work", default=os.path.join(REPO, "build", f"corpus-round-{os.getpid()}"))
    args = ap.parse_args()
    formats = args.formats.split(",")
    args.bench = os.path.abspath(args.bench)
    args.work = os.path.abspath(args.work)
    if "program" in args.only.split(",") and not os.access(args.bench, os.X_OK):
        raise SystemExit(f"{args.bench}: not built (scripts/build.sh bench_merge)")
    check_peers(args)
    args.corpus = corpus_folder(args, formats)
    os.makedirs(args.work, exist_ok=True)
    try:
        if "script" in args.only.split(","):
            # The script's profile is made, and its version noted, before
            # anything is timed: a fresh profile's first starts are slower.
            subprocess.run([sys.executable, os.path.join(PEERS, "lo_merge.py"), "start",
                            "--profile", profile_url(args)], check=True, stdout=subprocess.DEVNULL)
        rounds(args, formats)
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


def rounds(args, formats):
    results = {}
    for k in range(1, args.rounds + 1):
        for ext in formats:
            folder = os.path.join(args.corpus, ext)
            files = workbooks(folder, ext)[:args.n]
            if len(files) < args.n:
                raise SystemExit(f"{folder}: {len(files)} workbooks, fewer than {args.n}")
            r = Round(args, files, ext)
            before = loadavg()
            for step in jobs(args, ext):
                step(r)
            print_table(f"round {k}, .{ext}, N={args.n}, load {before} -> {loadavg()}", r.rows)
            for job, *values in r.rows:
                results.setdefault((ext, job), []).append(values)
    if args.rounds > 1:
        for ext in formats:
            rows = []
            for (e, job), values in results.items():
                if e != ext:
                    continue
                med = [statistics.median([v[i] for v in values if v[i] is not None])
                       if any(v[i] is not None for v in values) else None for i in range(4)]
                rows.append((job, *med))
            print_table(f"medians over {args.rounds} rounds, .{ext}, N={args.n}", rows)


if __name__ == "__main__":
    main()
