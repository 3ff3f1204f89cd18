"""Markdown table of the start-up runs: usage table.py RESULTS.TSV

Each line of RESULTS.TSV is one measured run, tab-separated:
    N  BYTES  start  MAPPED_MS  FIRST_PAINT_MS  LAST_PAINT_MS  CLOSE_MS  PEAK_KIB
    N  BYTES  cat    WALL_MS    PEAK_KIB
"""

import statistics
import sys
from collections import defaultdict


def spread(values, scale=1.0, digits=0):
    """min / median / max"""
    return " / ".join(f"{v / scale:,.{digits}f}" for v in (min(values), statistics.median(values), max(values)))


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

    empty_kib = statistics.median(column(starts[0], 4)) if 0 in starts else None
    print("| N goods + N purchases | files MB | runs | window mapped, ms (median) | first paint, ms "
          "| last paint, ms (median) | peak RSS, MiB | above the empty start, B per goods item + purchase "
          "| close to exit, ms | cat of both files, ms | cat peak RSS, MiB |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for n in sorted(starts):
        s, c = starts[n], cats[n]
        kib = column(s, 4)
        above = "" if n == 0 or empty_kib is None else f"{(statistics.median(kib) - empty_kib) * 1024 / n:,.0f}"
        print(f"| {n:,} | {sizes[n] / 1e6:,.1f} | {len(s)} | {statistics.median(column(s, 0)):,.0f} "
              f"| {spread(column(s, 1))} | {statistics.median(column(s, 2)):,.0f} | {spread(kib, 1024, 1)} | {above} "
              f"| {spread(column(s, 3))} | {spread(column(c, 0), digits=1)} | {spread(column(c, 1), 1024, 1)} |")
    print()
    print("Cells with three figures: min / median / max over the runs. Times count from the start of "
          "the process; close to exit counts from the close request to the end of the process.")


if __name__ == "__main__":
    main(sys.argv[1])
