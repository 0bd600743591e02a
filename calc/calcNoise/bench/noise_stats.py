"""Rectangle statistics of consecutive frame pairs with numpy, as the noise calibration takes
them: per rectangle and Bayer channel the mean of A + B over 2 and half the variance of B - A.
Usage: noise_stats.py RAW WIDTH HEIGHT FRAMES RECTS (x,y,w,h;...) [--values]. Prints the seconds
taken, then with --values "mean variance" per rectangle and channel, one pair a line."""
import sys
import time

import numpy as np


def main():
    path, width, height, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rects = [tuple(int(v) for v in r.split(",")) for r in sys.argv[5].split(";")]
    start = time.perf_counter()
    data = np.memmap(path, dtype="<u2", mode="r", shape=(frames, height, width))
    means = np.zeros((len(rects), 4))
    variances = np.zeros((len(rects), 4))
    for i in range(1, frames):
        a = data[i - 1].astype(np.int32)
        b = data[i].astype(np.int32)
        for r, (x, y, w, h) in enumerate(rects):
            ra = a[y:y + h, x:x + w]
            rb = b[y:y + h, x:x + w]
            for c, (dy, dx) in enumerate(((0, 0), (0, 1), (1, 0), (1, 1))):
                pa = ra[(y + dy) % 2::2, (x + dx) % 2::2]
                pb = rb[(y + dy) % 2::2, (x + dx) % 2::2]
                d = pb - pa
                means[r, c] += (pa + pb).mean() * 0.5
                variances[r, c] += (np.mean(d * d) - np.mean(d) ** 2) * 0.5
    means /= frames - 1
    variances /= frames - 1
    print(time.perf_counter() - start)
    if "--values" in sys.argv[6:]:
        for r in range(len(rects)):
            for c in range(4):
                print(f"{means[r, c]:.17g} {variances[r, c]:.17g}")


if __name__ == "__main__":
    main()
