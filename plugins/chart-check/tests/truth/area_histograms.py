#!/usr/bin/python3
"""RGB histograms of an analysis area, computed with numpy from the raw pixels.

Usage: area_histograms.py FILE WIDTH HEIGHT LEFT TOP RIGHT BOTTOM

FILE holds WIDTH x HEIGHT pixels of three bytes (red, green, blue), row by row.
The area is LEFT <= x < RIGHT, TOP <= y < BOTTOM. Prints one JSON object with
the blocks "all", "red", "green", "blue" (each: counts, peakCount, peakLevel,
median, mean) and "pixelCount".

Peak: the first level with the largest count. Median: the first level whose
count before it is at most T and whose count up to it is at least T, with
T = (3 N) >> 1 for the pooled block and N >> 1 for a channel; -1 when none.
"""
import json
import sys

import numpy as np


def block(values, threshold, divisor):
    counts = np.bincount(values.ravel(), minlength=256).astype(np.int64)
    peak_level = int(np.argmax(counts)) if counts.max() > 0 else 0
    after = np.cumsum(counts)
    before = after - counts
    hits = np.nonzero((before <= threshold) & (after >= threshold))[0]
    median = int(hits[0]) if hits.size else -1
    total = int(values.astype(np.int64).sum())
    mean = total / divisor if divisor else 0.0
    return {"counts": counts.tolist(), "peakCount": int(counts[peak_level]), "peakLevel": peak_level,
            "median": median, "mean": mean}


def main(argv):
    path = argv[1]
    width, height, left, top, right, bottom = (int(v) for v in argv[2:8])
    pixels = np.fromfile(path, dtype=np.uint8).reshape(height, width, 3)
    area = pixels[top:bottom, left:right, :]
    n = area.shape[0] * area.shape[1]
    result = {
        "all": block(area, (3 * n) >> 1, 3 * n),
        "red": block(area[:, :, 0], n >> 1, n),
        "green": block(area[:, :, 1], n >> 1, n),
        "blue": block(area[:, :, 2], n >> 1, n),
        "pixelCount": n,
    }
    json.dump(result, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
