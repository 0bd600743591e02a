#!/usr/bin/python3
"""numpy references of the frame analyser's benchmark; prints the best times in ms as JSON.

"unpack": a compact 12-bit frame (lines of STRIDE bytes) unpacked with vectorised numpy, the
samples written as 16-bit words to SAVE when given;
"noise": the per-phase mean and temporal variance of a region of two 16-bit frames, also printed
as "result": [[mean, variance] per phase].

Usage: frame_bench.py unpack RAW --size W H --stride S [--save SAVE]
       frame_bench.py noise RAW1 RAW2 --size W H --region L T R B
"""

import argparse
import json
import sys
import time

import numpy as np

ROUNDS = 10


def best_ms(run):
    best = float("inf")
    for _ in range(ROUNDS):
        start = time.perf_counter()
        run()
        best = min(best, (time.perf_counter() - start) * 1000.0)
    return best


def unpack12(packed, width, height, stride):
    lines = packed[: stride * height].reshape(height, stride)[:, : width * 3 // 2].astype(np.uint16)
    b0, b1, b2 = lines[:, 0::3], lines[:, 1::3], lines[:, 2::3]
    out = np.empty((height, width), dtype=np.uint16)
    out[:, 0::2] = b0 | ((b1 & 15) << 8)
    out[:, 1::2] = (b1 >> 4) | (b2 << 4)
    return out


def noise(p, q, region):
    left, top, right, bottom = region
    result = []
    for phase in range(4):
        dy, dx = divmod(phase, 2)
        a = p[top + dy:bottom:2, left + dx:right:2].astype(np.int64)
        b = q[top + dy:bottom:2, left + dx:right:2].astype(np.int64)
        d = a - b
        cells = a.size
        result.append(((int((a + b).sum()) // cells) // 2, (float((d * d).sum()) / cells - (float(d.sum()) / cells) ** 2) / 2))
    return result


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["unpack", "noise"])
    parser.add_argument("raw", nargs="+")
    parser.add_argument("--size", type=int, nargs=2, required=True)
    parser.add_argument("--stride", type=int, default=0)
    parser.add_argument("--region", type=int, nargs=4, default=[0, 0, 0, 0])
    parser.add_argument("--save", default="")
    args = parser.parse_args(argv)
    width, height = args.size
    if args.mode == "unpack":
        packed = np.fromfile(args.raw[0], dtype=np.uint8)
        ms = best_ms(lambda: unpack12(packed, width, height, args.stride))
        if args.save:
            unpack12(packed, width, height, args.stride).astype("<u2").tofile(args.save)
        json.dump({"ms": ms}, sys.stdout)
    else:
        p = np.fromfile(args.raw[0], dtype="<u2")[: width * height].reshape(height, width)
        q = np.fromfile(args.raw[1], dtype="<u2")[: width * height].reshape(height, width)
        ms = best_ms(lambda: noise(p, q, args.region))
        json.dump({"ms": ms, "result": noise(p, q, args.region)}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
