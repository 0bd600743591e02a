"""Manual hue and saturation correction of a 3 x 3 colour correction matrix.

The hue correction blends the matrix towards the identity (1 keeps it, 0 gives
the identity); the saturation matrix on the left scales chroma about the luma
0.213 R + 0.715 G + 0.072 B (1 keeps it, 0 removes all chroma).
"""
import numpy as np


def manual_adjust_in(_cc=None, hue_corr=None, sat_corr=None):
    for name, value in (("hue_corr", hue_corr), ("sat_corr", sat_corr)):
        if value is None or not np.isfinite(value):
            raise (TypeError if value is None else ValueError)(
                "manual_adjust_in: %s is %r, not a finite number" % (name, value))
    if _cc is None:
        raise TypeError("manual_adjust_in: _cc is None")
    if np.shape(_cc) != (3, 3) or not np.all(np.isfinite(np.asarray(_cc, dtype=np.float64))):
        raise ValueError("manual_adjust_in: _cc must be a 3 x 3 matrix of finite numbers")
    cc_id = np.array([[1, 0, 0], [0, 1, 0], [0, 0, 1]])
    _cc = hue_corr * _cc + (1 - hue_corr) * cc_id
    alpha = sat_corr
    rwgt = 0.213
    gwgt = 0.715
    bwgt = 0.072
    _sm = [[(1 - alpha) * rwgt + alpha, (1 - alpha) * gwgt, (1 - alpha) * bwgt],
           [(1 - alpha) * rwgt, (1 - alpha) * gwgt + alpha, (1 - alpha) * bwgt],
           [(1 - alpha) * rwgt, (1 - alpha) * gwgt, (1 - alpha) * bwgt + alpha]]
    adjusted = np.dot(_sm, _cc)
    if not np.all(np.isfinite(adjusted)):
        raise ValueError("manual_adjust_in: hue_corr and sat_corr give a matrix beyond the float range")
    return adjusted
