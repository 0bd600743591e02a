"""A 3 x 3 colour correction matrix in whole numbers on the scale 256 = 1.0.

Each row is rounded to whole numbers and its deviation from 256 is taken off
the entry with the largest rounding error, so that every row sums to 256.
Equal errors are ordered by the stable sort, the later entry last. The matrix
is a numpy array of real numbers whose coefficients the board can keep (below
128 in magnitude); another one raises ValueError naming double_ccm.
"""
import numpy as np


def pydoubletoint(double_ccm=None):
    from argument_domains import colour_matrix
    colour_matrix(double_ccm, "pydoubletoint", "double_ccm")
    scaled = double_ccm * 256
    rounded = np.round(scaled)
    order = np.argsort(np.abs(rounded - scaled), axis=1, kind="stable")
    deviation = np.sum(rounded, axis=1) - 256
    for row in range(3):
        rounded[row, order[row, 2]] -= deviation[row]
    return rounded
