"""scipy's CubicHermiteSpline on the knots of the curves benchmark, evaluated at its 6279
inputs; prints the mean time of one build and evaluation in microseconds, then the 6279
values, one a line."""

import timeit

import numpy as np
from scipy.interpolate import CubicHermiteSpline

KNOTS = np.array([0.0, 0.25, 0.5, 0.75, 1.0])
VALUES = np.array([0.0, 0.35, 0.6, 0.82, 1.0])
SLOPES = np.array([1.2, 1.0, 0.9, 0.8])
END_SLOPE = 2 * (VALUES[4] - VALUES[3]) / (1 - KNOTS[3]) - SLOPES[3]
INPUTS = np.append(167.0 * np.arange(6278), 1048576.0) / 1048575.0


def run():
    spline = CubicHermiteSpline(KNOTS, VALUES, np.append(SLOPES, END_SLOPE))
    return spline(INPUTS)


if __name__ == "__main__":
    repeats = 2000
    seconds = min(timeit.repeat(run, number=repeats, repeat=5))
    print(f"{seconds / repeats * 1e6:.3f}")
    for value in run():
        print(f"{value:.17g}")
