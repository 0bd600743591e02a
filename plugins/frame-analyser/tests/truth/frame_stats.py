#!/usr/bin/python3
"""Region statistics of RAW frames, computed with numpy.

"histogram": the brightness histograms of the region [left, right) x [top, bottom) of one
frame (clipped to it), for all pixels and for each Bayer channel R, Gr, Gb, B: the values that
occur with their counts, the lowest of the fullest bins, the median (the value v with the count
of smaller values <= n // 2 < that count + the count of v) and the integer average.

"noise": the temporal noise of a region of two frames per 2 x 2 phase, counted from the
region's own corner over the whole cells inside region and frame: the mean of both frames
((sum // cells) // 2) and half the variance of their difference.

Usage: frame_stats.py histogram RAW --size W H --bits B --bayer N --region L T R B
       frame_stats.py noise RAW1 RAW2 --size W H --bits B --region L T R B
RAW holds 16-bit little-endian samples (one byte a sample for 8 bits). Prints JSON.
"""

import argparse
import json
import sys

import numpy as np

# Channel of each position of a 2 x 2 quad, by Bayer order: 0 R, 1 Gr, 2 Gb, 3 B.
_QUADS = {
    0: ((0, 1), (2, 3)),
    1: ((1, 0), (3, 2)),
    2: ((2, 3), (0, 1)),
    3: ((3, 2), (1, 0)),
}


def read_frame(path, width, height, bits):
    dtype = np.uint8 if bits <= 8 else np.dtype("<u2")
    data = np.fromfile(path, dtype=dtype)
    if data.size < width * height:
        raise ValueError("the file holds %d samples, %d x %d needs %d" % (data.size, width, height, width * height))
    return data[: width * height].reshape(height, width).astype(np.int64)


def summary(values):
    if values.size == 0:
        return {"values": [], "counts": [], "peak": 0, "peakCount": 0, "median": 0, "average": 0, "count": 0}
    levels, counts = np.unique(values, return_counts=True)
    fullest = int(np.argmax(counts))  # the first, so the lowest value, of equally full bins
    half = values.size // 2
    below = np.concatenate(([0], np.cumsum(counts)[:-1]))
    median = int(levels[np.nonzero((below <= half) & (half < below + counts))[0][0]])
    return {
        "values": levels.tolist(),
        "counts": counts.tolist(),
        "peak": int(levels[fullest]),
        "peakCount": int(counts[fullest]),
        "median": median,
        "average": int(values.sum() // values.size),
        "count": int(values.size),
    }


def histogram(frame, bayer, region):
    left, top, right, bottom = region
    height, width = frame.shape
    rows = np.arange(max(top, 0), min(bottom, height))
    cols = np.arange(max(left, 0), min(right, width))
    block = frame[np.ix_(rows, cols)]
    phase = (rows[:, None] % 2) * 2 + (cols[None, :] % 2)
    channel = np.choose(phase, [c for quad in _QUADS[bayer] for c in quad])
    result = [summary(block.ravel())]
    for c in range(4):
        result.append(summary(block[channel == c]))
    return result


def noise(first, second, region):
    left, top, right, bottom = region
    height, width = first.shape
    left, top = max(left, 0), max(top, 0)
    right, bottom = min(right, width - 1), min(bottom, height - 1)
    rows = np.arange(top, bottom, 2)
    cols = np.arange(left, right, 2)
    cells = rows.size * cols.size
    means, variances = [], []
    for phase in range(4):
        if cells == 0:
            means.append(0.0)
            variances.append(0.0)
            continue
        dy, dx = divmod(phase, 2)
        p = first[np.ix_(rows + dy, cols + dx)]
        q = second[np.ix_(rows + dy, cols + dx)]
        means.append(float((int((p + q).sum()) // cells) // 2))
        d = (p - q).astype(np.float64)
        variances.append(float((float((d * d).sum()) / cells - (float(d.sum()) / cells) ** 2) / 2))
    return {"mean": means, "variance": variances, "cells": cells}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["histogram", "noise"])
    parser.add_argument("raw", nargs="+")
    parser.add_argument("--size", type=int, nargs=2, required=True)
    parser.add_argument("--bits", type=int, required=True)
    parser.add_argument("--bayer", type=int, choices=sorted(_QUADS), default=0)
    parser.add_argument("--region", type=int, nargs=4, required=True)
    args = parser.parse_args(argv)
    width, height = args.size
    try:
        frames = [read_frame(path, width, height, args.bits) for path in args.raw]
    except (OSError, ValueError) as error:
        print("frame_stats: %s" % error, file=sys.stderr)
        return 1
    if args.mode == "histogram":
        json.dump(histogram(frames[0], args.bayer, args.region), sys.stdout)
    else:
        if len(frames) != 2:
            print("frame_stats: noise needs two frames", file=sys.stderr)
            return 1
        json.dump(noise(frames[0], frames[1], args.region), sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
