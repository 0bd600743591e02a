"""Inverse of a sampled gamma curve by a cubic smoothing spline.

cal_gamma fits the points (source value at k/1024, k/1024) and samples the
spline at 4097 inputs from 0 to 1; the interior is clamped to [0.00024, 1] and
the ends are exactly 0 and 1.
"""
from csaps import csaps
from pytargetrgb import target_rgb_list
import numpy as np


def cal_gamma(source_rgb=None):
    target_rgb = np.array(target_rgb_list)
    _xs = np.linspace(0, 1, 4097)
    out = csaps(source_rgb, target_rgb, _xs, smooth=0.99999)
    out = np.maximum(out, 0.00024)
    out = np.minimum(out, 1)
    out[0] = 0
    out[4096] = 1
    return out
