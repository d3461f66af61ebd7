#!/usr/bin/env python3
"""--new against a full run over a year of weekly FBB logs.

Fifty-two logs fbblog26.01 to fbblog26.52 of 20,000 lines each (seeded, each
week its own seed, so each its own beginning) are counted once with --new;
then the last week grows by 1,000 lines. Timed side by side, interleaved and
repeated: a full run over all 52 (no state), and the --new run that counts the
1,000 new lines (its state and report put back before each round). Prints the
medians and their ratio; the target is at most 10 %.

    bench/new_lines_compare.py [--build DIR] [--repeat N] [--lines N] [--keep]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--lines", type=int, default=20000)
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args()
    karvello = os.path.join(options.build, "karvello")
    work = tempfile.mkdtemp(prefix="karvello-new-lines.")
    try:
        logs = os.path.join(work, "log")
        os.mkdir(logs)
        names = [f"fbblog26.{week:02d}" for week in range(1, 53)]
        for week, name in enumerate(names, 1):
            lines = options.lines + (1000 if week == 52 else 0)
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "generate_logs.py"), "FBB",
                            os.path.join(logs, name), "--lines", str(lines), "--months", "1",
                            "--seed", str(week)], check=True, stdout=subprocess.DEVNULL)
        last = os.path.join(logs, names[-1])
        with open(last, "rb") as f:
            grown = f.read()
        cut = 0
        for _ in range(options.lines):
            cut = grown.index(b"\n", cut) + 1
        with open(last, "wb") as f:
            f.write(grown[:cut])
        arguments = ["-c", "BENCH", "-t", "fbb", "-y", "2026"] + [os.path.join("log", n) for n in names]
        counted = os.path.join(work, "counted")
        os.mkdir(counted)
        subprocess.run([karvello, "--new"] + arguments, cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in ("BENCH.VXR", "BENCH.VXP"):
            shutil.copy(os.path.join(work, name), os.path.join(counted, name))
        with open(last, "wb") as f:
            f.write(grown)

        full, new = [], []
        for _ in range(options.repeat):
            for name in ("BENCH.VXR", "BENCH.VXP"):
                shutil.copy(os.path.join(counted, name), os.path.join(work, name))
            new.append(timed([karvello, "--new"] + arguments, work))
            os.remove(os.path.join(work, "BENCH.VXR"))
            os.remove(os.path.join(work, "BENCH.VXP"))
            full.append(timed([karvello] + arguments, work))
        f, n = statistics.median(full), statistics.median(new)
        total = 52 * options.lines + 1000
        print(f"52 weekly FBB logs, {total} lines; medians of {options.repeat}")
        print(f"  full run over all 52      {f * 1000:8.1f} ms")
        print(f"  --new, the last grew 1000 {n * 1000:8.1f} ms   {100 * n / f:5.1f} % of the full run")
        return 0 if n <= 0.10 * f else 1
    finally:
        if options.keep:
            print(work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
