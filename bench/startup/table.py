"""Markdown table of the start-up runs: usage table.py RESULTS.TSV

Each line of RESULTS.TSV is one measured run, tab-separated:
    N  BYTES  start  MAPPED_MS  FIRST_PAINT_MS  LAST_PAINT_MS  CLOSE_MS  PEAK_KIB  FIRST_PAINT_CPU_MS  CPU_MS
    N  BYTES  cat    WALL_MS    PEAK_KIB  CPU_MS
"""

import statistics
import sys
from collections import defaultdict

# Columns of the figures after the kind.
MAPPED, FIRST, LAST, CLOSE, PEAK, FIRST_CPU, CPU = range(7)
WALL, CAT_PEAK, CAT_CPU = range(3)


def spread(values, scale=1.0, digits=0):
    """min / median / max"""
    return " / ".join(f"{v / scale:,.{digits}f}" for v in (min(values), statistics.median(values), max(values)))


def median(values, scale=1.0, digits=0):
    return f"{statistics.median(values) / scale:,.{digits}f}"


def main(path):
    starts = defaultdict(list)
    cats = defaultdict(list)
    sizes = {}
    with open(path) as f:
        for line in f:
            n, size, kind, *figures = line.split("\t")
            n = int(n)
            sizes[n] = int(size)
            (starts if kind == "start" else cats)[n].append([float(x) for x in figures])

    def column(runs, i):
        return [run[i] for run in runs]

    empty_kib = statistics.median(column(starts[0], PEAK)) if 0 in starts else None
    print("| N goods + N purchases | files, MB | runs | window mapped, ms | first paint, ms | last paint, ms "
          "| close to exit, ms | peak RSS, MiB | above the empty start, B per goods item + purchase "
          "| processor time to first paint / in all, s | cat of both files, ms | cat peak RSS, MiB |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for n in sorted(starts):
        s, c = starts[n], cats[n]
        kib = column(s, PEAK)
        above = "" if n == 0 or empty_kib is None else f"{(statistics.median(kib) - empty_kib) * 1024 / n:,.0f}"
        print(f"| {n:,} | {sizes[n] / 1e6:,.1f} | {len(s)} | {median(column(s, MAPPED))} "
              f"| {spread(column(s, FIRST))} | {median(column(s, LAST))} | {spread(column(s, CLOSE))} "
              f"| {spread(kib, 1024, 1)} | {above} "
              f"| {median(column(s, FIRST_CPU), 1000, 2)} / {median(column(s, CPU), 1000, 2)} "
              f"| {spread(column(c, WALL), digits=1)} | {median(column(c, CAT_PEAK), 1024, 1)} |")
    print()
    print("Three figures: min / median / max over the runs; one figure: the median. Times count from "
          "the start of the process, close to exit from the close request to the end of the process. "
          "Processor time: user + system, from the start to the first paint and to the exit.")


if __name__ == "__main__":
    main(sys.argv[1])
