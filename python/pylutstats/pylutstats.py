"""Colour-error statistics of measured patches against their references.

get_stats keeps the results as class attributes of Stats and its nested
records and returns the class itself; each call rewrites them. Every statistic
is taken over the first color_cnt entries of a record's patches. Input that cannot
be rated (values outside L* 0 to 100 or a*, b* -500 to 500, a count beyond the
patches given, an unknown criterion) raises ValueError naming the argument,
before any result is written. A criterion not given (None) selects CIEDE2000.
"""
import numpy as np
from pycolordiff import color_diff
from pychrp import chrp


class Stats:
    class Dcab:
        pass

    class DEab:
        pass

    class Chrp:
        pass


def get_stats(lab_img=None, lab_ref=None, color_error_criterion=None, color_cnt=None):
    # Checked before the first result is written: a refused call keeps the last results.
    from argument_domains import CRITERIA, choice, count, lab, lab_columns
    count(color_cnt, "get_stats", "color_cnt")
    for name, colours in (("lab_img", lab_img), ("lab_ref", lab_ref)):
        values = None if colours is None else lab_columns(colours, "get_stats", name)
        if values is None or values.shape[1] < color_cnt or not np.all(np.abs(values[:, 0:color_cnt]) <= 1e30):
            raise ValueError("get_stats: %s must hold 3 rows of at least color_cnt = %d patches of finite values"
                             % (name, color_cnt))
        lab(*values, "get_stats", name)
    choice(color_error_criterion, "get_stats", "color_error_criterion", CRITERIA, default="CIE2000")
    chroma_ratios = chrp(lab_img, lab_ref, color_cnt)
    Stats.DEab.patches = [0] * color_cnt
    Stats.Dcab.patches = [0] * color_cnt
    for i in range(color_cnt):
        delta_e_ab, delta_c_ab = color_diff(lab_img[:, i], lab_ref[:, i], color_error_criterion)
        Stats.DEab.patches[i] = delta_e_ab
        Stats.Dcab.patches[i] = delta_c_ab
    for record in (Stats.Dcab, Stats.DEab):
        record.mean = np.mean(record.patches[0:color_cnt])
        record.rms = np.mean(np.power(record.patches[0:color_cnt], 2)) ** 0.5
        record.min = np.min(record.patches[0:color_cnt])
        record.max = np.max(record.patches[0:color_cnt])
        record.std = np.std(record.patches[0:color_cnt])

    Stats.Chrp.patches = chroma_ratios
    Stats.Chrp.mean = np.mean(Stats.Chrp.patches[0:color_cnt])
    Stats.Chrp.rms = np.mean(np.power(Stats.Chrp.patches[0:color_cnt], 2)) ** 0.5
    Stats.Chrp.min = np.min(Stats.Chrp.patches[0:color_cnt])
    Stats.Chrp.max = np.max(Stats.Chrp.patches[0:color_cnt])
    Stats.Chrp.std = np.std(Stats.Chrp.patches[0:color_cnt])
    return Stats
