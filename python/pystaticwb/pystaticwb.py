"""Static white-balance gains from the grey row (patches 18 to 23) of a chart.

Returns [red gain, 1, 1, blue gain]: the weighted means of G/R and G/B over
the grey patches, with half weight for the white and the darkest grey patch
and none for the black patch, which is left out of the quotients. A chart of
fewer than 24 patches, values that are no real numbers, weighed grey patches
that are not finite or not above 0, and any mean level below 0 or not finite
raise ValueError naming rgb_triplets.
"""
import numpy as np


def calc_static_wb(rgb_triplets=None):
    from argument_domains import LARGEST_MAGNITUDE, real_array, within
    rgb_triplets = np.array(rgb_triplets)
    if rgb_triplets.ndim != 2 or rgb_triplets.shape[0] < 24 or rgb_triplets.shape[1] < 3:
        raise ValueError("calc_static_wb: rgb_triplets must hold 24 patches of R, G and B, not the shape %s"
                         % (rgb_triplets.shape,))
    levels = real_array(rgb_triplets, "calc_static_wb", "rgb_triplets")
    weighed = np.asarray(rgb_triplets[18:23, 0:3], dtype=np.float64)
    if not (np.all(np.isfinite(weighed)) and np.all(weighed > 0)):
        raise ValueError("calc_static_wb: the grey patches 18 to 22 of rgb_triplets must hold finite R, G "
                         "and B above 0")
    weight = np.array([0.5, 1, 1, 1, 0.5, 0])
    used = weight != 0
    # A quotient past the float range is refused below, whatever the caller's floating-point error mode.
    with np.errstate(over="ignore", divide="ignore", invalid="ignore"):
        wb_r = (np.sum(weight[used] * rgb_triplets[18:24, 1][used] / rgb_triplets[18:24, 0][used])
                / np.sum(weight))
        wb_b = (np.sum(weight[used] * rgb_triplets[18:24, 1][used] / rgb_triplets[18:24, 2][used])
                / np.sum(weight))
    wb_g1 = 1
    wb_g2 = 1
    if not (np.isfinite(wb_r) and np.isfinite(wb_b) and wb_r > 0 and wb_b > 0):
        raise ValueError("calc_static_wb: the grey patches of rgb_triplets give gains beyond the float range")
    within(levels, "calc_static_wb", "rgb_triplets", (0.0, LARGEST_MAGNITUDE), "a mean level")
    out = [wb_r, wb_g1, wb_g2, wb_b]
    return out
