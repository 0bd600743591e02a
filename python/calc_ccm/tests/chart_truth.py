"""A 24-patch chart rendered with known truth: the reference Lab of each patch
is turned into linear light of the target primaries and taken back through a
known CCM, white-balance gains and exposure to the sensor RGB (8-bit scale,
unclipped) that the fit has to explain."""
import numpy as np

import clut_color_space_conversion as colour_space
from pycolordiff import get_cie2000
from pydegamma2020 import degamma_bt2020n_list
from pydegammasrgb import degamma_srgbn_list

CHART_LAB = np.array([
    [37.54, 12.02, 13.33], [65.20, 14.82, 17.55], [50.37, -1.57, -21.43], [43.13, -14.63, 22.12],
    [55.34, 11.45, -25.29], [71.36, -32.72, 1.64], [61.37, 32.88, 55.16], [40.71, 16.91, -45.09],
    [49.86, 45.93, 13.88], [30.15, 24.91, -22.61], [72.44, -27.46, 58.47], [70.92, 15.58, 66.54],
    [29.62, 21.43, -49.03], [55.64, -40.76, 33.27], [40.55, 49.97, 25.46], [80.98, -1.04, 80.03],
    [51.01, 49.88, -16.93], [52.12, -24.61, -26.18], [96.54, -0.69, 1.35], [81.27, -0.61, -0.24],
    [66.79, -0.65, -0.43], [50.87, -0.06, -0.25], [35.68, -0.22, -1.21], [20.48, 0.05, -0.97]])

# Rows sum to 1; off-diagonals up to 0.5 in size.
TRUE_CCM = np.array([[1.62, -0.48, -0.14], [-0.27, 1.45, -0.18], [0.06, -0.50, 1.44]])
TRUE_GAINS = np.array([1.92, 1.57])
TRUE_EXPOSURE = 0.83

PRIMARIES = {"sRGB": colour_space.SRGB_PRIMARIES, "BT2020": colour_space.BT2020_PRIMARIES}
GAMMAS = {
    "sRGB": [float(value) for value in degamma_srgbn_list],
    "BT2020": [float(value) for value in degamma_bt2020n_list],
    "identity": [k / 1024.0 for k in range(1025)],
}


def rgb_to_xyz(space):
    return colour_space.rgb_to_xyz_matrix(PRIMARIES[space])


def render(space, ccm=TRUE_CCM, exposure=TRUE_EXPOSURE, gains=TRUE_GAINS):
    """Sensor RGB (0..255 scale, unclipped) of the chart under the given truth."""
    light = colour_space.lab_to_xyz(CHART_LAB) @ np.linalg.inv(rgb_to_xyz(space)).T
    sensor = light @ np.linalg.inv(ccm).T
    return 255.0 * sensor / exposure / np.array([gains[0], 1.0, gains[1]])


def corrected_lab(patches, result, space):
    """Lab of the patches corrected with a calc_ccm result, shown through equal ISP and
    display gammas (which cancel)."""
    ccm, exposure, _, _, gains = result
    linear = exposure * np.asarray(patches) / 255.0 * np.array([gains[0], 1.0, gains[1]])
    light = np.clip(linear @ np.asarray(ccm).T, 0.0, 1.0)
    return colour_space.xyz_to_lab(light @ rgb_to_xyz(space).T)


def mean_cie2000(lab, reference):
    return float(np.mean([get_cie2000(*lab[i], *reference[i])[0] for i in range(len(lab))]))


def options(space="sRGB", criterion="CIE2000", metric="dEab", gamma="sRGB", user_gamma=1, weighted=24,
            auto_gain=1, auto_wb_gain=1, user_wb=None):
    """The options dictionary in the order the colour-matrix library builds it."""
    weights = [1.0] * weighted + [0.0] * (24 - weighted)
    if user_wb is None:
        user_wb = [float(256.0 * TRUE_GAINS[0]), float(256.0 * TRUE_GAINS[1])]
    return {
        "color_space": space,
        "auto_gain": auto_gain,
        "isp_gamma_file": GAMMAS[gamma],
        "display_gamma_file": GAMMAS[gamma],
        "lab_ref": CHART_LAB.tolist(),
        "color_error_criterion": criterion,
        "color_error_metric": metric,
        "color_patch_weights": weights,
        "auto_wb_gain": auto_wb_gain,
        "user_wb": user_wb,
        "user_gamma": user_gamma,
    }
