"""A 3 x 3 colour correction matrix in whole numbers on the scale 256 = 1.0.

Each row is rounded to whole numbers and its deviation from 256 is taken off
the entry with the largest rounding error, so that every row sums to 256.
Equal errors are ordered by the stable sort, the later entry last.
"""
import numpy as np


def pydoubletoint(double_ccm=None):
    if double_ccm.shape != (3, 3):
        raise ValueError("pydoubletoint() expects double_ccm as a 3 x 3 matrix, not one of shape %s"
                         % (double_ccm.shape,))
    # Below 2^44 every value times 256 rounds exactly; NaN fails the comparison as well.
    if not np.all(np.abs(double_ccm) < 2.0 ** 44):
        raise ValueError("pydoubletoint: double_ccm holds a value that is not finite or too large to round")
    scaled = double_ccm * 256
    rounded = np.round(scaled)
    order = np.argsort(np.abs(rounded - scaled), axis=1, kind="stable")
    deviation = np.sum(rounded, axis=1) - 256
    for row in range(3):
        rounded[row, order[row, 2]] -= deviation[row]
    return rounded
