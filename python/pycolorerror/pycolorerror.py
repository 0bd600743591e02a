"""Colour error of measured colour-checker patches against their references.

calc_color_error returns a ColorError of its own each call: its records DCab,
DEab, DHue, Chrp and DCabCorr (instances of the nested classes) hold the
results, so that a later call never changes what an earlier caller holds; the
classes themselves keep no results. Input that
cannot be rated (no patch, values outside L* 0 to 100 or a*, b* -500 to 500,
a reference or a measurement without chroma, a measurement whose chroma
normalised to the reference leaves that range, weights summing to 0, an
unknown criterion or metric) raises ValueError naming the argument, before
any result is written. A criterion not given (None) selects CIEDE2000.
"""
import numpy as np
import math
from pycolordiff import color_diff
from pychrp import chrp
from clut_color_space_conversion import lab2rgb_2020
from clut_color_space_conversion import rgb2lab_2020
from clut_color_space_conversion import lab2rgb_srgb
from clut_color_space_conversion import rgb2lab_srgb
from clut_color_space_conversion import calc_hsv


class ColorError:
    class DCab:
        pass

    class DEab:
        pass

    class DHue:
        pass

    class Chrp:
        pass

    class DCabCorr:
        pass


def calc_color_error(lab_img=None, lab_ref=None, color_error_criterion=None, color_patch_weights=None,
                     color_error_metric=None, color_cnt=None):
    # Every check runs before the result is made: a refused call returns nothing.
    from argument_domains import CHROMA_AXIS, CRITERIA, LARGEST_MAGNITUDE, choice, count, lab, lab_columns, \
        real_array, within
    count(color_cnt, "calc_color_error", "color_cnt")
    for name, colours in (("lab_img", lab_img), ("lab_ref", lab_ref)):
        values = None if colours is None else lab_columns(colours, "calc_color_error", name)
        if values is None or values.shape[1] < color_cnt:
            raise ValueError("calc_color_error: %s must hold 3 rows of at least color_cnt = %d patches, not %s"
                             % (name, color_cnt, "None" if values is None else "the shape %s" % (values.shape,)))
        if not np.all(np.abs(values[:, 0:color_cnt]) <= 1e30):
            raise ValueError("calc_color_error: %s holds a value that is not finite" % name)
        lab(*values, "calc_color_error", name)
    if np.shape(lab_img) != np.shape(lab_ref):
        raise ValueError("calc_color_error: lab_img holds %d patches, lab_ref %d" % (np.shape(lab_img)[1],
                                                                                     np.shape(lab_ref)[1]))
    choice(color_error_criterion, "calc_color_error", "color_error_criterion", CRITERIA, default="CIE2000")
    chroma_ratios = chrp(lab_img[:, 0:color_cnt], lab_ref[:, 0:color_cnt], color_cnt)
    if np.mean(chroma_ratios) == 0:
        raise ValueError("calc_color_error: lab_img has no chroma in the rated patches, so there is none to "
                         "normalise")
    with np.errstate(over="ignore"):
        normalised = 100 * np.asarray(lab_img[1:], dtype=np.float64) / np.mean(chroma_ratios)
    within(normalised, "calc_color_error", "lab_img normalised to the reference chroma", CHROMA_AXIS,
           "an a* or b*")
    if color_patch_weights is not None:
        weights = real_array(color_patch_weights, "calc_color_error", "color_patch_weights", ndim=1,
                             sequences=True)
        if weights.size < color_cnt or not np.all(weights[0:color_cnt] >= 0) \
                or not np.all(np.isfinite(weights[0:color_cnt])) or np.sum(weights[0:color_cnt]) <= 0:
            raise ValueError("calc_color_error: color_patch_weights must hold %d finite weights of 0 or more, "
                             "not all 0" % color_cnt)
        within(weights, "calc_color_error", "color_patch_weights", (0.0, LARGEST_MAGNITUDE), "a weight")
    if color_patch_weights is not None or color_error_metric is not None:
        # The metric rates the weighted error; one given without weights must be one as well.
        choice(color_error_metric, "calc_color_error", "color_error_metric", ("dEab", "dCab", "dHue"))

    result = ColorError()
    for name in ("DCab", "DEab", "DHue", "Chrp", "DCabCorr"):
        setattr(result, name, getattr(ColorError, name)())
    result.DEab.patches = [0] * color_cnt
    result.DCab.patches = [0] * color_cnt
    result.DHue.patches = [0] * color_cnt
    for i in range(color_cnt):
        delta_e_ab, delta_c_ab = color_diff(lab_img[:, i], lab_ref[:, i], color_error_criterion)
        result.DEab.patches[i] = delta_e_ab
        result.DCab.patches[i] = delta_c_ab
        tri_rgb = lab2rgb_srgb(np.expand_dims(lab_img[:, i], axis=0))
        ref_rgb = lab2rgb_srgb(np.expand_dims(lab_ref[:, i], axis=0))
        tri_hsv = calc_hsv(tri_rgb)
        ref_hsv = calc_hsv(ref_rgb)
        # The smaller angle between the two hues.
        result.DHue.patches[i] = np.min(np.array([np.abs(tri_hsv[0] - ref_hsv[0]),
                                                  np.abs(tri_hsv[0] + 360 - ref_hsv[0]),
                                                  np.abs(tri_hsv[0] - ref_hsv[0] - 360)]))

    for record in (result.DCab, result.DEab):
        record.mean = np.mean(record.patches)
        record.rms = np.mean(np.power(record.patches, 2)) ** 0.5
        record.min = np.min(record.patches)
        record.max = np.max(record.patches)
        record.std = np.std(record.patches)

    result.Chrp.patches = chroma_ratios
    result.Chrp.mean = np.mean(result.Chrp.patches)
    result.Chrp.rms = np.mean(np.power(result.Chrp.patches, 2)) ** 0.5
    result.Chrp.min = np.min(result.Chrp.patches)
    result.Chrp.max = np.max(result.Chrp.patches)
    result.Chrp.std = np.std(result.Chrp.patches)

    # The measured chroma normalised to a mean ratio of 100 %; L* is not used.
    lab_img_corr = lab_img * 0
    lab_img_corr[1, :] = 100 * lab_img[1, :] / result.Chrp.mean
    lab_img_corr[2, :] = 100 * lab_img[2, :] / result.Chrp.mean
    result.DCabCorr.patches = [0] * color_cnt
    for i in range(color_cnt):
        _, delta_c_ab = color_diff(lab_img_corr[:, i], lab_ref[:, i], color_error_criterion)
        result.DCabCorr.patches[i] = delta_c_ab
    result.DCabCorr.mean = np.mean(result.DCabCorr.patches)
    result.DCabCorr.max = np.max(result.DCabCorr.patches)

    color_patch_errors = 0
    if color_patch_weights is None:
        return result
    if color_error_metric == "dEab":
        color_patch_errors = result.DEab.patches
    elif color_error_metric == "dCab":
        color_patch_errors = result.DCab.patches
    elif color_error_metric == "dHue":
        color_patch_errors = result.DHue.patches
    color_patch_weights = np.array(color_patch_weights)
    color_patch_weightst = np.transpose(color_patch_weights)
    result.user = (np.sum(color_patch_errors * color_patch_weightst[0:color_cnt])
                   / np.sum(color_patch_weights[0:color_cnt]))
    return result
