"""Colour error of measured colour-checker patches against their references.

calc_color_error keeps every result as class attributes of ColorError and its
nested records and returns the class itself; each call rewrites them.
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
    ColorError.DEab.patches = [0] * color_cnt
    ColorError.DCab.patches = [0] * color_cnt
    ColorError.DHue.patches = [0] * color_cnt
    for i in range(color_cnt):
        delta_e_ab, delta_c_ab = color_diff(lab_img[:, i], lab_ref[:, i], color_error_criterion)
        ColorError.DEab.patches[i] = delta_e_ab
        ColorError.DCab.patches[i] = delta_c_ab
        tri_rgb = lab2rgb_srgb(np.expand_dims(lab_img[:, i], axis=0))
        ref_rgb = lab2rgb_srgb(np.expand_dims(lab_ref[:, i], axis=0))
        tri_hsv = calc_hsv(tri_rgb)
        ref_hsv = calc_hsv(ref_rgb)
        # The smaller angle between the two hues.
        ColorError.DHue.patches[i] = np.min(np.array([np.abs(tri_hsv[0] - ref_hsv[0]),
                                                      np.abs(tri_hsv[0] + 360 - ref_hsv[0]),
                                                      np.abs(tri_hsv[0] - ref_hsv[0] - 360)]))

    for record in (ColorError.DCab, ColorError.DEab):
        record.mean = np.mean(record.patches)
        record.rms = np.mean(np.power(record.patches, 2)) ** 0.5
        record.min = np.min(record.patches)
        record.max = np.max(record.patches)
        record.std = np.std(record.patches)

    ColorError.Chrp.patches = chrp(lab_img[:, 0:color_cnt], lab_ref[:, 0:color_cnt], color_cnt)
    ColorError.Chrp.mean = np.mean(ColorError.Chrp.patches)
    ColorError.Chrp.rms = np.mean(np.power(ColorError.Chrp.patches, 2)) ** 0.5
    ColorError.Chrp.min = np.min(ColorError.Chrp.patches)
    ColorError.Chrp.max = np.max(ColorError.Chrp.patches)
    ColorError.Chrp.std = np.std(ColorError.Chrp.patches)
    if ColorError.Chrp.mean == 0 or math.isnan(ColorError.Chrp.mean):
        ColorError.user = 0
        return ColorError

    # The measured chroma normalised to a mean ratio of 100 %; L* is not used.
    lab_img_corr = lab_img * 0
    lab_img_corr[1, :] = 100 * lab_img[1, :] / ColorError.Chrp.mean
    lab_img_corr[2, :] = 100 * lab_img[2, :] / ColorError.Chrp.mean
    ColorError.DCabCorr.patches = [0] * color_cnt
    for i in range(color_cnt):
        _, delta_c_ab = color_diff(lab_img_corr[:, i], lab_ref[:, i], color_error_criterion)
        ColorError.DCabCorr.patches[i] = delta_c_ab
    ColorError.DCabCorr.mean = np.mean(ColorError.DCabCorr.patches)
    ColorError.DCabCorr.max = np.max(ColorError.DCabCorr.patches)

    color_patch_errors = 0
    if color_patch_weights is None:
        return ColorError
    if color_error_metric == "dEab":
        color_patch_errors = ColorError.DEab.patches
    elif color_error_metric == "dCab":
        color_patch_errors = ColorError.DCab.patches
    elif color_error_metric == "dHue":
        color_patch_errors = ColorError.DHue.patches
    color_patch_weights = np.array(color_patch_weights)
    color_patch_weightst = np.transpose(color_patch_weights)
    ColorError.user = (np.sum(color_patch_errors * color_patch_weightst[0:color_cnt])
                       / np.sum(color_patch_weights[0:color_cnt]))
    return ColorError
