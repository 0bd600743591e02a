import json
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import board_stats  # noqa: E402


def quad_frame(values, zones_y, zones_x, size):
    """A GRBG frame whose zone (r, c) holds the quads values[r][c] = (R, Gr, Gb, B)."""
    frame = np.zeros((zones_y * size, zones_x * size), dtype=np.int64)
    for r in range(zones_y):
        for c in range(zones_x):
            red, gr, gb, blue = values[r][c]
            block = frame[r * size:(r + 1) * size, c * size:(c + 1) * size]
            block[0::2, 0::2] = gr
            block[0::2, 1::2] = red
            block[1::2, 0::2] = blue
            block[1::2, 1::2] = gb
    return frame


def test_zone_means_follow_the_mosaic():
    values = [[(10 * r + c, 100 + r, 200 + c, 300 + r + c) for c in range(3)] for r in range(2)]
    frame = quad_frame(values, 2, 3, 4)
    assert board_stats.ae_zones(frame, 1, 2, 3) == [[list(v) for v in line] for line in values]


def test_awb_drops_saturated_quads():
    values = [[(40, 80, 82, 20), (1023, 80, 80, 20)]]
    frame = quad_frame(values, 1, 2, 4)
    frame[0, 4 + 1] = 1023  # one saturated R, already all of zone 1
    zones, overall = board_stats.awb_zones(frame, 1, 10, 1, 2)
    assert zones[0][0] == [40, 81, 20, 4]
    assert zones[0][1] == [0, 0, 0, 0]
    assert overall == [40, 81, 20, 4]


def test_histogram_takes_samples_to_ten_bits():
    frame = np.array([[0, 4, 4095, 8]], dtype=np.int64)
    hist = board_stats.histogram(frame, 12)
    assert len(hist) == 1024
    assert hist[0] == 1 and hist[1] == 1 and hist[2] == 1 and hist[1023] == 1


def test_command_line_reads_a_raw_file(tmp_path):
    frame = quad_frame([[(1, 2, 3, 4)]], 1, 1, 4).astype("<u2")
    path = tmp_path / "f.raw"
    frame.tofile(path)
    script = os.path.join(os.path.dirname(__file__), "..", "board_stats.py")
    out = subprocess.run([sys.executable, script, str(path), "--width", "4", "--height", "4", "--bits", "12",
                          "--bayer", "1", "--ae", "1", "1", "--awb", "1", "1"],
                         check=True, capture_output=True, text=True).stdout
    stats = json.loads(out)
    assert stats["ae_zones"] == [[[1, 2, 3, 4]]]
    assert stats["awb_global"] == [1, 2, 4, 4]


def test_a_short_file_is_refused(tmp_path):
    path = tmp_path / "short.raw"
    path.write_bytes(b"\0\0")
    assert board_stats.main([str(path), "--width", "4", "--height", "4", "--bits", "12",
                             "--ae", "1", "1", "--awb", "1", "1"]) == 1
