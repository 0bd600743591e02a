"""Inverse of a sampled gamma curve by a cubic smoothing spline.

cal_gamma fits the points (source value at k/1024, k/1024) and samples the
spline at 4097 inputs from 0 to 1; the interior is clamped to [0.00024, 1] and
the ends are exactly 0 and 1. A source that is not 1025 strictly increasing
values from 0 to 1 (a list or a numpy array) raises ValueError naming it.
"""
from csaps import csaps
from pytargetrgb import target_rgb_list
import numpy as np


def cal_gamma(source_rgb=None):
    from argument_domains import real_array, within
    target_rgb = np.array(target_rgb_list)
    source = real_array(source_rgb, "cal_gamma", "source_rgb", ndim=1, sequences=True)
    if source.shape != target_rgb.shape or not np.all(np.isfinite(source)) or not np.all(np.diff(source) > 0):
        raise ValueError("cal_gamma: source_rgb must hold %d finite, strictly increasing values"
                         % target_rgb.size)
    within(source, "cal_gamma", "source_rgb", (0.0, 1.0))
    _xs = np.linspace(0, 1, 4097)
    out = csaps(source_rgb, target_rgb, _xs, smooth=0.99999)
    out = np.maximum(out, 0.00024)
    out = np.minimum(out, 1)
    out[0] = 0
    out[4096] = 1
    return out
