"""Hue, saturation and luma matrix in RGB.

gen_ccm converts RGB into a luma and two-chroma space (M), turns the chroma
plane by _h degrees and scales chroma by _v * _s and luma by _v (H), and
converts back: M^-1 . H . M. A turn beyond two full turns either way and
factors outside 0 to 4 raise ValueError naming the argument.
"""
import math
import numpy as np


def gen_ccm(_h=None, _s=None, _v=None):
    from argument_domains import HUE_TURN, SATURATION_GAIN, number
    number(_h, "gen_ccm", "_h", HUE_TURN)
    number(_s, "gen_ccm", "_s", SATURATION_GAIN)
    number(_v, "gen_ccm", "_v", SATURATION_GAIN)
    _m1 = [[0.213, 0.715, 0.072], [0.595716, -0.274453, -0.321263], [0.211456, -0.522591, 0.311135]]
    _vsu = _v * _s * math.cos(_h * math.pi / 180)
    _vsw = _v * _s * math.sin(_h * math.pi / 180)
    _m2 = [[_v, 0, 0], [0, _vsu, -_vsw], [0, _vsw, _vsu]]
    _m3 = np.linalg.inv(_m1)
    _cc = np.dot(np.dot(_m3, _m2), _m1)
    return _cc
