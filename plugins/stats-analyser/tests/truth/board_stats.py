#!/usr/bin/python3
"""What the board reports as 3A statistics of one Bayer frame, computed with numpy.

The frame is divided into a grid of zones (zone r covers the rows r * H // R up to
(r + 1) * H // R, the columns likewise); the statistics are:

- "ae_zones": per zone the means of the R, Gr, Gb and B samples (in that order
  whatever the mosaic), truncated to integers;
- "histogram": 1024 bins of every sample taken to 10 bits (shifted right by
  bits - 10, or left for fewer bits);
- "awb_zones": per AWB zone the means of R, G (both greens) and B over the
  Bayer quads that hold no saturated sample, truncated, and the count of those
  quads;
- "awb_global": the same over the whole frame.

Usage: board_stats.py RAW --width W --height H --bits B --bayer N --ae R C --awb R C
RAW holds 16-bit little-endian samples (one byte a sample for 8 bits). Prints JSON.
"""

import argparse
import json
import sys

import numpy as np

# Channel of each position of a 2 x 2 quad, by Bayer order: 0 R, 1 Gr, 2 Gb, 3 B.
_QUADS = {
    0: ((0, 1), (2, 3)),  # RGGB
    1: ((1, 0), (3, 2)),  # GRBG
    2: ((2, 3), (0, 1)),  # GBRG
    3: ((3, 2), (1, 0)),  # BGGR
}


def read_frame(path, width, height, bits):
    dtype = np.uint8 if bits <= 8 else np.dtype("<u2")
    data = np.fromfile(path, dtype=dtype)
    if data.size < width * height:
        raise ValueError("the file holds %d samples, %d x %d needs %d" % (data.size, width, height, width * height))
    return data[: width * height].reshape(height, width).astype(np.int64)


def channel_planes(frame, bayer):
    """The four channel planes R, Gr, Gb, B (each of the quads' size)."""
    quad = _QUADS[bayer]
    planes = [None] * 4
    for dy in range(2):
        for dx in range(2):
            planes[quad[dy][dx]] = frame[dy::2, dx::2]
    rows = min(p.shape[0] for p in planes)
    cols = min(p.shape[1] for p in planes)
    return [p[:rows, :cols] for p in planes]


def zone_bounds(size, count):
    return [(z * size // count, (z + 1) * size // count) for z in range(count)]


def ae_zones(frame, bayer, rows, cols):
    height, width = frame.shape
    result = []
    for top, bottom in zone_bounds(height, rows):
        line = []
        for left, right in zone_bounds(width, cols):
            # Quads whose top-left sample lies in the zone.
            zone = frame[top - top % 2:bottom - bottom % 2, left - left % 2:right - right % 2]
            line.append([int(np.mean(p)) if p.size else 0 for p in channel_planes(zone, bayer)])
        result.append(line)
    return result


def histogram(frame, bits):
    shift = bits - 10
    values = frame >> shift if shift >= 0 else frame << -shift
    return np.bincount(np.clip(values, 0, 1023).ravel(), minlength=1024).tolist()


def awb_values(planes, max_code):
    r, gr, gb, b = planes
    usable = (r < max_code) & (gr < max_code) & (gb < max_code) & (b < max_code)
    count = int(np.count_nonzero(usable))
    if count == 0:
        return [0, 0, 0, 0]
    green = (gr[usable] + gb[usable]) / 2.0
    return [int(np.mean(r[usable])), int(np.mean(green)), int(np.mean(b[usable])), count]


def awb_zones(frame, bayer, bits, rows, cols):
    max_code = (1 << bits) - 1
    planes = channel_planes(frame, bayer)
    height, width = planes[0].shape
    result = []
    for top, bottom in zone_bounds(height, rows):
        line = []
        for left, right in zone_bounds(width, cols):
            line.append(awb_values([p[top:bottom, left:right] for p in planes], max_code))
        result.append(line)
    return result, awb_values(planes, max_code)


def board_stats(frame, bits, bayer, ae_grid, awb_grid):
    zones, overall = awb_zones(frame, bayer, bits, *awb_grid)
    return {
        "ae_zones": ae_zones(frame, bayer, *ae_grid),
        "histogram": histogram(frame, bits),
        "awb_zones": zones,
        "awb_global": overall,
    }


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("raw")
    parser.add_argument("--width", type=int, required=True)
    parser.add_argument("--height", type=int, required=True)
    parser.add_argument("--bits", type=int, required=True)
    parser.add_argument("--bayer", type=int, choices=sorted(_QUADS), default=0)
    parser.add_argument("--ae", type=int, nargs=2, metavar=("ROWS", "COLUMNS"), required=True)
    parser.add_argument("--awb", type=int, nargs=2, metavar=("ROWS", "COLUMNS"), required=True)
    args = parser.parse_args(argv)
    try:
        frame = read_frame(args.raw, args.width, args.height, args.bits)
    except (OSError, ValueError) as error:
        print("board_stats: %s" % error, file=sys.stderr)
        return 1
    json.dump(board_stats(frame, args.bits, args.bayer, tuple(args.ae), tuple(args.awb)), sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
