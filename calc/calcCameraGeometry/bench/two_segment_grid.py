"""The two-segment grid search of the DIS family-2 fit with numpy's lstsq, for timing against
the library: the same samples (x undistorted, y distorted), the same 0.01 grid and the same
junction rule. Usage: two_segment_grid.py SAMPLES_FILE"""

import sys
import time

import numpy as np


def fit_two_segments(x, y):
    design = np.stack([y, y**3, y**5, y**7], axis=1)
    largest = y[-1]
    lower, upper = 0.35 * largest, 0.85 * largest
    best = (1e30, 0.0)
    m = lower
    while upper > lower and m < upper:
        rows = np.searchsorted(y, m, side="left")
        inner = np.linalg.lstsq(design[:rows], x[:rows], rcond=None)[0]
        v = m
        while v >= lower:
            first = np.searchsorted(y, v, side="right")
            outer = np.linalg.lstsq(design[first:], x[first:], rcond=None)[0]
            d = outer - inner
            roots = np.roots([d[3], d[2], d[1], d[0]])
            real = [r.real for r in roots if abs(r.imag) < 1e-12 and r.real >= 0]
            if real:
                crossing = min((np.sqrt(s) for s in real), key=lambda c: abs(c - v))
                if lower <= crossing < upper:
                    split = np.searchsorted(y, crossing, side="right")
                    error = max(np.max(np.abs(design[:split] @ inner - x[:split]), initial=0.0),
                                np.max(np.abs(design[split:] @ outer - x[split:]), initial=0.0))
                    if error < best[0]:
                        best = (error, crossing)
            v -= 0.01
        m += 0.01
    return best


def main():
    samples = np.loadtxt(sys.argv[1])
    start = time.perf_counter()
    error, junction = fit_two_segments(samples[:, 0], samples[:, 1])
    seconds = time.perf_counter() - start
    print(f"  {'one grid, numpy lstsq':34s} {seconds:7.3f} s  (junction {junction:.4f}, error {error:.2e})")


if __name__ == "__main__":
    main()
