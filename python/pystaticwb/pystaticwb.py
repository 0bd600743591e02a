"""Static white-balance gains from the grey row (patches 18 to 23) of a chart.

Returns [red gain, 1, 1, blue gain]: the weighted means of G/R and G/B over
the grey patches, with half weight for the white and the darkest grey patch
and none for the black patch, which is left out of the quotients.
"""
import numpy as np


def calc_static_wb(rgb_triplets=None):
    rgb_triplets = np.array(rgb_triplets)
    weight = np.array([0.5, 1, 1, 1, 0.5, 0])
    used = weight != 0
    wb_r = (np.sum(weight[used] * rgb_triplets[18:24, 1][used] / rgb_triplets[18:24, 0][used])
            / np.sum(weight))
    wb_b = (np.sum(weight[used] * rgb_triplets[18:24, 1][used] / rgb_triplets[18:24, 2][used])
            / np.sum(weight))
    wb_g1 = 1
    wb_g2 = 1
    out = [wb_r, wb_g1, wb_g2, wb_b]
    return out
