"""Seconds per frame of a numpy vectorised pack of 12-bit samples, two into three bytes.

Usage: raw_pack_numpy.py WIDTH HEIGHT REPEATS [OUT]; prints the best time of REPEATS runs and
writes the packed bytes to OUT when given.
"""
import sys
import time

import numpy as np


def pack12(samples):
    pairs = samples.reshape(-1, 2).astype(np.uint32)
    word = pairs[:, 0] | (pairs[:, 1] << 12)
    out = np.empty((pairs.shape[0], 3), dtype=np.uint8)
    out[:, 0] = word & 0xFF
    out[:, 1] = (word >> 8) & 0xFF
    out[:, 2] = (word >> 16) & 0xFF
    return out.reshape(-1)


def main():
    width, height, repeats = (int(a) for a in sys.argv[1:4])
    samples = (np.arange(width * height, dtype=np.uint32) % 4096).astype(np.uint16)
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        pack12(samples)
        best = min(best, time.perf_counter() - start)
    print(f"{best:.6f}")
    if len(sys.argv) > 4:
        pack12(samples).tofile(sys.argv[4])


if __name__ == "__main__":
    main()
