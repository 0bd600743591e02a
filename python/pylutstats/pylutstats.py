"""Colour-error statistics of measured patches against their references.

get_stats returns a Stats of its own each call: its records Dcab, DEab and
Chrp (instances of the nested classes) hold the results, so that a later call
never changes what an earlier caller holds; the classes themselves keep no
results. Every statistic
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
    # Checked before the result is made: a refused call returns nothing.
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
    result = Stats()
    for name in ("Dcab", "DEab", "Chrp"):
        setattr(result, name, getattr(Stats, name)())
    result.DEab.patches = [0] * color_cnt
    result.Dcab.patches = [0] * color_cnt
    for i in range(color_cnt):
        delta_e_ab, delta_c_ab = color_diff(lab_img[:, i], lab_ref[:, i], color_error_criterion)
        result.DEab.patches[i] = delta_e_ab
        result.Dcab.patches[i] = delta_c_ab
    for record in (result.Dcab, result.DEab):
        record.mean = np.mean(record.patches[0:color_cnt])
        record.rms = np.mean(np.power(record.patches[0:color_cnt], 2)) ** 0.5
        record.min = np.min(record.patches[0:color_cnt])
        record.max = np.max(record.patches[0:color_cnt])
        record.std = np.std(record.patches[0:color_cnt])

    result.Chrp.patches = chroma_ratios
    result.Chrp.mean = np.mean(result.Chrp.patches[0:color_cnt])
    result.Chrp.rms = np.mean(np.power(result.Chrp.patches[0:color_cnt], 2)) ** 0.5
    result.Chrp.min = np.min(result.Chrp.patches[0:color_cnt])
    result.Chrp.max = np.max(result.Chrp.patches[0:color_cnt])
    result.Chrp.std = np.std(result.Chrp.patches[0:color_cnt])
    return result
