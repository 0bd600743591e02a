#!/usr/bin/python3
"""numpy references of the DIS debug monitor's benchmark; prints the best times in ms as JSON.

The file holds N int32 x, y, z samples, then N uint64 time stamps of one sensor. "stats" is the
mean and sample deviation of x, y, z and the time-stamp intervals; "transform" the cumulative sums
of x, y and z. Also prints the means ("mean") and deviations ("deviation") of x, y, z and the
intervals, and writes the three cumulative sums as int64 to SUMS when given.

Usage: stabilizer_bench.py SAMPLES N [SUMS]
"""

import json
import sys
import time

import numpy as np

ROUNDS = 5


def best_ms(run):
    best = float("inf")
    for _ in range(ROUNDS):
        start = time.perf_counter()
        run()
        best = min(best, (time.perf_counter() - start) * 1000.0)
    return best


def main():
    path, n = sys.argv[1], int(sys.argv[2])
    raw = np.fromfile(path, dtype=np.uint8)
    axes = raw[: 12 * n].view(np.int32).reshape(3, n)
    pts = raw[12 * n : 20 * n].view(np.uint64)

    def stats():
        intervals = np.diff(pts)
        for values in (axes[0], axes[1], axes[2], intervals):
            values.mean()
            values.std(ddof=1)

    def transform():
        for values in axes:
            np.cumsum(values, dtype=np.int64)

    result = {"stats": best_ms(stats), "transform": best_ms(transform)}
    values = (axes[0], axes[1], axes[2], np.diff(pts))
    result["mean"] = [float(v.mean()) for v in values]
    result["deviation"] = [float(v.std(ddof=1)) for v in values]
    if len(sys.argv) > 3:
        np.concatenate([np.cumsum(v, dtype=np.int64) for v in axes]).tofile(sys.argv[3])
    print(json.dumps(result))


if __name__ == "__main__":
    main()
