#!/usr/bin/python3
"""apply_gamma on a 1920 x 1080 frame against numpy.interp on the same data.

Run by hand with the program's Python folder on the path:
    PYTHONPATH=build/bin/python39 /usr/bin/python3 python/lut_gamma_map/bench/bench_apply_gamma.py
"""
import time

import numpy as np

from lut_gamma_map import apply_gamma
from pydegammasrgb import degamma_srgbn_list


class PlainArray(np.ndarray):
    """Mapped element by element."""


def best_of(runs, function, *args):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = function(*args)
        best = min(best, time.perf_counter() - start)
    return best, result


def main():
    frame = np.random.default_rng(1).uniform(0, 1, (1080, 1920))
    levels = np.linspace(0, 1, len(degamma_srgbn_list))
    mapped_time, mapped = best_of(5, apply_gamma, frame, degamma_srgbn_list)
    interp_time, interpolated = best_of(5, np.interp, frame, levels, degamma_srgbn_list)
    loop_time, looped = best_of(1, apply_gamma, frame.view(PlainArray), degamma_srgbn_list)
    assert np.array_equal(mapped, looped)
    print("apply_gamma, one pass:       %8.1f ms" % (1000 * mapped_time))
    print("apply_gamma, element loop:   %8.1f ms" % (1000 * loop_time))
    print("numpy.interp:                %8.1f ms" % (1000 * interp_time))
    print("ratio one pass / interp:     %8.2f" % (mapped_time / interp_time))
    print("ratio element loop / interp: %8.2f" % (loop_time / interp_time))
    print("largest difference to interp: %.3g" % np.max(np.abs(mapped - interpolated)))


if __name__ == "__main__":
    main()
