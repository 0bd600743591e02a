"""Manual hue and saturation correction of a 3 x 3 colour correction matrix.

The hue correction blends the matrix towards the identity (1 keeps it, 0 gives
the identity); the saturation matrix on the left scales chroma about the luma
0.213 R + 0.715 G + 0.072 B (1 keeps it, 0 removes all chroma, up to 4
strengthens it). A blend outside 0 to 1, a saturation gain outside 0 to 4 and
a matrix that is no 3 x 3 numpy array of coefficients below 128 in magnitude
raise ValueError naming the argument.
"""
import numpy as np


def manual_adjust_in(_cc=None, hue_corr=None, sat_corr=None):
    from argument_domains import SATURATION_GAIN, colour_matrix, number
    number(hue_corr, "manual_adjust_in", "hue_corr", (0.0, 1.0))
    number(sat_corr, "manual_adjust_in", "sat_corr", SATURATION_GAIN)
    colour_matrix(_cc, "manual_adjust_in", "_cc")
    cc_id = np.array([[1, 0, 0], [0, 1, 0], [0, 0, 1]])
    _cc = hue_corr * _cc + (1 - hue_corr) * cc_id
    alpha = sat_corr
    rwgt = 0.213
    gwgt = 0.715
    bwgt = 0.072
    _sm = [[(1 - alpha) * rwgt + alpha, (1 - alpha) * gwgt, (1 - alpha) * bwgt],
           [(1 - alpha) * rwgt, (1 - alpha) * gwgt + alpha, (1 - alpha) * bwgt],
           [(1 - alpha) * rwgt, (1 - alpha) * gwgt, (1 - alpha) * bwgt + alpha]]
    return np.dot(_sm, _cc)
