#!/usr/bin/python3
"""scipy's cubic RegularGridInterpolator on the CLUT view's HSV table, run by hand.

Usage: clut_scipy_bench.py GRID (clut_view_bench writes one to a temporary folder and runs this)
Interpolates the table's hue, saturation and brightness change at the 4913 colours of the
17-point lattice (the work of one CLUT computation) and prints the time of one such call."""

import sys
import timeit

import numpy as np
from scipy.interpolate import RegularGridInterpolator


def load(path):
    with open(path) as f:
        counts = [int(v) for v in f.readline().split()]
        axes = [np.array([float(v) for v in f.readline().split()]) for _ in range(3)]
        rest = np.loadtxt(f)
    entries = counts[0] * counts[1] * counts[2]
    table = rest[:entries].reshape(counts[0], counts[1], counts[2], 3)
    points = rest[entries:]
    return axes, table, points


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    axes, table, points = load(sys.argv[1])
    for i, axis in enumerate(axes):
        points[:, i] = np.clip(points[:, i], axis[0], axis[-1])
    interpolator = RegularGridInterpolator(axes, table, method="cubic")
    runs = 5
    seconds = min(timeit.repeat(lambda: interpolator(points), number=1, repeat=runs))
    print(f"scipy RegularGridInterpolator cubic, {len(points)} colours: {seconds * 1e3:.1f} ms per call")


if __name__ == "__main__":
    main()
