"""Colour correction matrix (CCM) of a 24-patch colour-checker chart.

calc_ccm(patches, options) fits the CCM that brings the measured sensor colours
of the chart patches closest to their reference L*a*b* values. The model of
one patch p (R, G, B on the 8-bit scale):

    linear = e * diag(wb_r, 1, wb_b) * p / 255     (linear sensor RGB)
    out    = clip(CCM * linear, 0, 1)
    coded  = isp_gamma(out)                        (identity when user_gamma is 0)
    light  = display_gamma^-1(coded)
    Lab    = Lab of light in the sRGB or BT.2020 primaries

Every row of the CCM sums to 1, so the unknowns are its six off-diagonal
coefficients, the exposure e when auto_gain is set and the gains wb_r and
wb_b when auto_wb_gain is set (otherwise user_wb / 256 and e = 1).

The fit starts from the grey-patch gains and a least-squares CCM in linear
light, then refines all unknowns to the smallest weighted mean of the chosen
difference ("CIE2000" or "CIE76"; "dEab" or "dCab") by iteratively reweighted
least squares. Of the start and the refined unknowns, the one with the smaller
error, as pycolordiff measures it patch by patch, is returned. Without a metric (None) the
least-squares start is the result. A start whose exposure or gains lie outside the
refinement's range, or a CCM that sends the colours to one colour or to black, is not
taken.

The result is ([three rows of three], e, 1.0, 1.0, [wb_r, wb_b]). Input that
cannot be used raises CcmInputError (a ValueError) naming what is wrong.
"""
import math
import numbers

import numpy as np
from scipy import optimize

import argument_domains as domains
import clut_color_space_conversion as colour_space
from pycolordiff import color_diff
from pystaticwb import calc_static_wb

PATCH_COUNT = 24
GAMMA_LENGTH = 1025
# The grey patches of the chart whose gains pystaticwb weighs (white to the darkest grey; the
# black patch has weight 0).
WEIGHED_GREY_PATCHES = list(range(18, 23))

OPTION_KEYS = ("color_space", "auto_gain", "isp_gamma_file", "display_gamma_file", "lab_ref",
               "color_error_criterion", "color_error_metric", "color_patch_weights", "auto_wb_gain",
               "user_wb", "user_gamma")
RGB_TO_XYZ = {
    "sRGB": colour_space.rgb_to_xyz_matrix(colour_space.SRGB_PRIMARIES),
    "BT2020": colour_space.rgb_to_xyz_matrix(colour_space.BT2020_PRIMARIES),
}
CRITERIA = domains.CRITERIA
METRICS = ("dEab", "dCab")

# Search box of the refinement.
OFF_DIAGONAL_LIMIT = 8.0
EXPOSURE_RANGE = (1e-3, 1e3)
GAIN_RANGE = (1e-2, 1e2)
# A CCM whose determinant is smaller sends the colours to one colour or to black.
SMALLEST_DETERMINANT = 1e-3
# Bounded effort of the refinement: reweighting rounds, least-squares iterations per round,
# and the relative gain in the mean difference below which the rounds stop.
REFINE_ROUNDS = 12
REFINE_ITERATIONS = 40
REFINE_TOLERANCE = 1e-3
# Differences below this count as this much when a round reweighs the patches.
ERROR_FLOOR = 1e-3

_GRID = np.linspace(0.0, 1.0, GAMMA_LENGTH)
# Off-diagonal positions (row, column) in the order of the unknowns.
_OFF_DIAGONAL = [(0, 1), (0, 2), (1, 0), (1, 2), (2, 0), (2, 1)]


class CcmInputError(ValueError):
    """The patches or the options cannot be used for a CCM fit."""


def calc_ccm(patches=None, options=None):
    problem = CcmProblem(patches, options)
    start = problem.start()
    candidates = [start] if problem.metric is None else [start, problem.refine(start)]
    usable = [candidate for candidate in candidates if problem.fault(candidate) is None]
    if not usable:
        raise CcmInputError(problem.fault(candidates[-1]))
    return problem.result(usable[0] if len(usable) == 1 else min(usable, key=problem.final_error))


def cie2000_components(lab, reference):
    """Three components per row whose Euclidean norm is the CIEDE2000 difference of the two
    colours (kL = kC = kH = 1), the first being the lightness term: the cross term
    RT * dC * dH is folded into the last two. Rows of lab and reference are L*, a*, b*."""
    for name, rows in (("lab", lab), ("reference", reference)):
        values = domains.real_array(rows, "cie2000_components", name)
        if values.ndim != 2 or values.shape[1] != 3 or values.shape != np.shape(lab) \
                or not np.all(np.abs(values) <= 1e30):
            raise ValueError("cie2000_components: %s must hold rows of L*, a*, b* of finite values, as many as lab"
                             % name)
        domains.lab(*values.T, "cie2000_components", name)
    return _cie2000_components(lab, reference)


def _cie2000_components(lab, reference):
    """cie2000_components of rows already checked: for the fit's loop, whose colours come from
    checked inputs."""
    l_1, a_1, b_1 = lab.T
    l_2, a_2, b_2 = reference.T
    mean_chroma = (np.sqrt(a_1 ** 2 + b_1 ** 2) + np.sqrt(a_2 ** 2 + b_2 ** 2)) / 2.0
    power = mean_chroma ** 7
    g_factor = 1.0 + (1.0 - np.sqrt(power / (power + 25.0 ** 7))) / 2.0
    a_1 = a_1 * g_factor
    a_2 = a_2 * g_factor
    chroma_1 = np.sqrt(a_1 ** 2 + b_1 ** 2)
    chroma_2 = np.sqrt(a_2 ** 2 + b_2 ** 2)
    hue_1 = np.arctan2(b_1, a_1) * 180.0 / math.pi % 360.0
    hue_2 = np.arctan2(b_2, a_2) * 180.0 / math.pi % 360.0
    near = np.abs(hue_1 - hue_2) <= 180.0
    hue_step = np.where(near, hue_2 - hue_1, np.where(hue_2 < hue_1, hue_2 - hue_1 + 360.0,
                                                      hue_2 - hue_1 - 360.0))
    mean_hue = np.where(near, (hue_1 + hue_2) / 2.0, (hue_1 + hue_2 + 360.0) / 2.0)
    delta_hue = 2.0 * np.sqrt(chroma_1 * chroma_2) * np.sin(np.radians(hue_step) / 2.0)
    mean_chroma = (chroma_1 + chroma_2) / 2.0
    hue_weight = (1.0 - 0.17 * np.cos(np.radians(mean_hue - 30.0)) + 0.24 * np.cos(np.radians(2.0 * mean_hue))
                  + 0.32 * np.cos(np.radians(3.0 * mean_hue + 6.0))
                  - 0.2 * np.cos(np.radians(4.0 * mean_hue - 63.0)))
    lightness_offset = ((l_1 + l_2) / 2.0 - 50.0) ** 2
    scale_l = 1.0 + 0.015 * lightness_offset / np.sqrt(20.0 + lightness_offset)
    scale_c = 1.0 + 0.045 * mean_chroma
    scale_h = 1.0 + 0.015 * mean_chroma * hue_weight
    power = mean_chroma ** 7
    rotation = -2.0 * np.sqrt(power / (power + 25.0 ** 7)) \
        * np.sin(np.radians(60.0 * np.exp(-((mean_hue - 275.0) / 25.0) ** 2)))
    term_l = (l_2 - l_1) / scale_l
    term_c = (chroma_2 - chroma_1) / scale_c
    term_h = delta_hue / scale_h
    return np.stack([term_l, term_c + rotation * term_h / 2.0,
                     np.sqrt(1.0 - rotation ** 2 / 4.0) * term_h], axis=1)


# ----------------------------------------------------------------------------- input checks

# A reference colour of at most this chroma is a neutral patch (the chart's greys lie within 2).
NEUTRAL_CHROMA = 5.0
# Neutral patches whose lightness differs by less are not ordered against each other.
NEUTRAL_STEP = 5.0
# A lighter neutral may measure this share below a darker one (noise of a patch mean).
NEUTRAL_TOLERANCE = 0.1


def _neutral_order_fault(patches, lab_ref, weights):
    """Why the weighted neutral patches cannot be a chart of their references, or None.

    A neutral patch reflects every wavelength alike, so each sensor channel measures it in
    proportion to its reflectance, whatever the light's colour and the exposure: the lighter of
    two neutral references measures at least as much in every channel (within the noise), and the
    lightest more than the darkest. Random patches, or a chart that is no colour checker of these
    references, break that order."""
    chroma = np.hypot(lab_ref[:, 1], lab_ref[:, 2])
    neutral = [int(p) for p in np.flatnonzero((chroma <= NEUTRAL_CHROMA) & (weights > 0.0))]
    neutral.sort(key=lambda p: -lab_ref[p, 0])
    if len(neutral) < 2 or lab_ref[neutral[0], 0] - lab_ref[neutral[-1], 0] < NEUTRAL_STEP:
        return None
    for lighter, darker in zip(neutral, neutral[1:]):
        if lab_ref[lighter, 0] - lab_ref[darker, 0] < NEUTRAL_STEP:
            continue
        if np.any(patches[lighter] < (1.0 - NEUTRAL_TOLERANCE) * patches[darker]):
            return ("patches: the neutral patch %d (L* %g) measures %s, less than the darker neutral patch %d (L* %g), "
                    "%s: a sensor measures a lighter grey brighter in every channel, so the patches are no chart of "
                    "lab_ref" % (lighter + 1, lab_ref[lighter, 0], _rgb_text(patches[lighter]), darker + 1,
                                 lab_ref[darker, 0], _rgb_text(patches[darker])))
    lightest, darkest = neutral[0], neutral[-1]
    if not np.all(patches[lightest] > patches[darkest]):
        return ("patches: the lightest neutral patch %d (L* %g) measures %s, not brighter in every channel than the "
                "darkest neutral patch %d (L* %g), %s: the patches are no chart of lab_ref"
                % (lightest + 1, lab_ref[lightest, 0], _rgb_text(patches[lightest]), darkest + 1,
                   lab_ref[darkest, 0], _rgb_text(patches[darkest])))
    return None


def _rgb_text(rgb):
    return "(%.4g, %.4g, %.4g)" % tuple(rgb)


def _number_array(value, shape, name):
    try:
        array = domains.real_array(value, "calc_ccm", name, sequences=True)
    except ValueError as error:
        raise CcmInputError("%s must hold numbers only (%s)" % (name, error)) from None
    if array.shape != shape:
        raise CcmInputError("%s must have the shape %s, not %s" % (name, shape, array.shape))
    if not np.all(np.isfinite(array)):
        raise CcmInputError("%s holds a value that is not finite" % name)
    return array


def _unscaled_array(value, shape, name):
    """An array of a quantity without a scale of its own (levels, weights, gains): 0 or more."""
    array = _number_array(value, shape, name)
    if np.any(array < 0.0):
        raise CcmInputError("%s must not be negative" % name)
    if np.any(array > domains.LARGEST_MAGNITUDE):
        raise CcmInputError("%s holds a value beyond %g" % (name, domains.LARGEST_MAGNITUDE))
    return array


def _choice(options, key, allowed, allow_none=False):
    value = options[key]
    if value is None and allow_none:
        return None
    if value not in allowed:
        raise CcmInputError("%s must be one of %s, not %r" % (key, ", ".join(allowed), value))
    return value


def _flag(options, key):
    value = options[key]
    if isinstance(value, bool) or not isinstance(value, numbers.Integral) or value not in (0, 1):
        raise CcmInputError("%s must be 1 (on) or 0 (off), not %r" % (key, value))
    return value == 1


def _gamma_table(options, key):
    table = _number_array(options[key], (GAMMA_LENGTH,), key)
    if np.any(table < 0.0) or np.any(table > 1.0):
        raise CcmInputError("%s must hold values from 0 to 1" % key)
    if np.any(np.diff(table) < 0.0):
        raise CcmInputError("%s must not decrease" % key)
    if table[-1] <= table[0]:
        raise CcmInputError("%s must rise from its first to its last value" % key)
    return table


def _options(options):
    if not isinstance(options, dict):
        raise CcmInputError("the options must be a dictionary, not %s" % type(options).__name__)
    missing = [key for key in OPTION_KEYS if key not in options]
    if missing:
        raise CcmInputError("the options lack the keys %s" % ", ".join(missing))
    return options


# ----------------------------------------------------------------------------- the unknowns

class Solution:
    """One set of values of the unknowns: the CCM, the exposure and the gains."""

    def __init__(self, ccm, exposure, gains):
        self.ccm = np.asarray(ccm, dtype=np.float64)
        self.exposure = float(exposure)
        self.gains = np.asarray(gains, dtype=np.float64)


class Unknowns:
    """Packs a Solution into the vector of free values and back."""

    def __init__(self, auto_gain, auto_wb, user_gains):
        self.auto_gain = auto_gain
        self.auto_wb = auto_wb
        self.user_gains = user_gains

    def pack(self, solution):
        values = [solution.ccm[row, column] for row, column in _OFF_DIAGONAL]
        if self.auto_gain:
            values.append(solution.exposure)
        if self.auto_wb:
            values.extend(solution.gains)
        return np.array(values)

    def unpack(self, values):
        ccm = np.zeros((3, 3))
        for value, (row, column) in zip(values[:6], _OFF_DIAGONAL):
            ccm[row, column] = value
        ccm[np.diag_indices(3)] = 1.0 - ccm.sum(axis=1)
        rest = list(values[6:])
        exposure = rest.pop(0) if self.auto_gain else 1.0
        gains = np.array(rest[:2]) if self.auto_wb else self.user_gains
        return Solution(ccm, exposure, gains)

    def bounds(self):
        low = [-OFF_DIAGONAL_LIMIT] * 6
        high = [OFF_DIAGONAL_LIMIT] * 6
        if self.auto_gain:
            low.append(EXPOSURE_RANGE[0])
            high.append(EXPOSURE_RANGE[1])
        if self.auto_wb:
            low.extend([GAIN_RANGE[0]] * 2)
            high.extend([GAIN_RANGE[1]] * 2)
        return np.array(low), np.array(high)


# ----------------------------------------------------------------------------- the problem

class CcmProblem:
    """The checked inputs of one fit, the patch model and the fitting steps."""

    def __init__(self, patches, options):
        options = _options(options)
        self.patches = _unscaled_array(patches, (PATCH_COUNT, 3), "patches")
        self.lab_ref = _number_array(options["lab_ref"], (PATCH_COUNT, 3), "lab_ref")
        lightness, chroma_axis = domains.LIGHTNESS, domains.CHROMA_AXIS
        if np.any(self.lab_ref[:, 0] < lightness[0]) or np.any(self.lab_ref[:, 0] > lightness[1]) \
                or np.any(self.lab_ref[:, 1:] < chroma_axis[0]) or np.any(self.lab_ref[:, 1:] > chroma_axis[1]):
            raise CcmInputError("lab_ref must hold L* from %g to %g and a*, b* from %g to %g"
                                % (*lightness, *chroma_axis))
        weights = _unscaled_array(options["color_patch_weights"], (PATCH_COUNT,), "color_patch_weights")
        self.active = np.flatnonzero(weights > 0.0)
        if self.active.size < 3:
            raise CcmInputError("color_patch_weights: at least 3 patches need a weight above 0, %d have one"
                                % self.active.size)
        self.weights = weights[self.active]
        if not np.any(self.patches[self.active] > 0.0):
            raise CcmInputError("the weighted patches are all black")
        self.color_space = _choice(options, "color_space", tuple(RGB_TO_XYZ))
        self.metric = _choice(options, "color_error_metric", METRICS, allow_none=True)
        self.criterion = _choice(options, "color_error_criterion", CRITERIA, allow_none=self.metric is None)
        self.isp_gamma = _gamma_table(options, "isp_gamma_file") if _flag(options, "user_gamma") else None
        self.display_gamma = _gamma_table(options, "display_gamma_file")
        auto_wb = _flag(options, "auto_wb_gain")
        user_gains = _unscaled_array(options["user_wb"], (2,), "user_wb") / 256.0
        if not auto_wb and np.any(user_gains <= 0.0):
            raise CcmInputError("user_wb must hold two gains above 0")
        self.unknowns = Unknowns(_flag(options, "auto_gain"), auto_wb, user_gains)
        self.rgb_to_xyz = RGB_TO_XYZ[self.color_space]
        self.sensor = self.patches[self.active] / 255.0
        self.reference = self.lab_ref[self.active]
        fault = _neutral_order_fault(self.patches, self.lab_ref, weights)
        if fault is not None:
            raise CcmInputError(fault)

    # The patch model ------------------------------------------------------------------------

    def lab(self, solution):
        """Lab of the active patches on the display."""
        gains = np.array([solution.gains[0], 1.0, solution.gains[1]])
        out = np.clip((solution.exposure * self.sensor * gains) @ solution.ccm.T, 0.0, 1.0)
        coded = out if self.isp_gamma is None else np.interp(out, _GRID, self.isp_gamma)
        light = np.interp(coded, self.display_gamma, _GRID)
        # The display light lies within 0 to 1, so its XYZ lies within black and the white: the
        # inputs were checked once, in __init__, and the fit's evaluations convert unchecked.
        return colour_space._xyz_to_lab(light @ self.rgb_to_xyz.T)

    def target_out(self):
        """The CCM output (before the ISP gamma) that shows each reference colour exactly, and
        whether the display can show it at all."""
        light = colour_space.lab_to_xyz(self.reference) @ np.linalg.inv(self.rgb_to_xyz).T
        shown = np.all((light >= 0.0) & (light <= 1.0), axis=1)
        coded = np.interp(np.clip(light, 0.0, 1.0), _GRID, self.display_gamma)
        out = coded if self.isp_gamma is None else np.interp(coded, self.isp_gamma, _GRID)
        return out, shown

    # The fitting steps ----------------------------------------------------------------------

    def start_gains(self):
        if not self.unknowns.auto_wb:
            return self.unknowns.user_gains
        usable = all(index in self.active for index in WEIGHED_GREY_PATCHES) \
            and np.all(self.patches[WEIGHED_GREY_PATCHES] > 0.0)
        if not usable:
            return np.ones(2)
        try:
            gains = calc_static_wb(self.patches.tolist())
        except ValueError:  # grey patches so dark that their quotients leave the float range
            return np.ones(2)
        return np.array([gains[0], gains[3]], dtype=np.float64)

    def start(self):
        """Grey-patch gains and the weighted least-squares CCM in linear light (rows summing
        to 1, times the exposure when that is free)."""
        gains = self.start_gains()
        linear = self.sensor * np.array([gains[0], 1.0, gains[1]])
        target, shown = self.target_out()
        use = shown if np.count_nonzero(shown) >= 3 else np.ones_like(shown)
        linear, target, scale = linear[use], target[use], np.sqrt(self.weights[use])
        count = linear.shape[0]
        free = 7 if self.unknowns.auto_gain else 6
        design = np.zeros((3 * count, free))
        values = np.zeros(3 * count)
        for position, (row, column) in enumerate(_OFF_DIAGONAL):
            design[row * count:(row + 1) * count, position] = linear[:, column] - linear[:, row]
        for row in range(3):
            rows = slice(row * count, (row + 1) * count)
            if self.unknowns.auto_gain:
                design[rows, 6] = linear[:, row]
                values[rows] = target[:, row]
            else:
                values[rows] = target[:, row] - linear[:, row]
        weight = np.tile(scale, 3)
        fitted = np.linalg.lstsq(design * weight[:, None], values * weight, rcond=None)[0]
        exposure = fitted[6] if self.unknowns.auto_gain else 1.0
        if not (np.isfinite(exposure) and exposure > 0.0):
            exposure = 1.0
        offsets = np.zeros((3, 3))
        for value, (row, column) in zip(fitted[:6], _OFF_DIAGONAL):
            offsets[row, column] = value / exposure
        offsets[np.diag_indices(3)] = 1.0 - offsets.sum(axis=1)
        return Solution(offsets, exposure, gains)

    def _inside(self, values):
        low, high = self.unknowns.bounds()
        margin = 1e-9 * (high - low)
        return np.clip(values, low + margin, high - margin)

    def differences(self, values):
        """Colour-difference components of the active patches (rows) for the unknowns."""
        lab = self.lab(self.unknowns.unpack(values))
        if self.criterion == "CIE76":
            parts = lab - self.reference
        else:
            parts = _cie2000_components(lab, self.reference)
        return parts[:, 1:] if self.metric == "dCab" else parts

    def mean_difference(self, values):
        """Per-patch differences and their weighted mean, for the unknowns."""
        errors = np.linalg.norm(self.differences(values), axis=1)
        return errors, float(np.dot(errors, self.weights) / self.weights.sum())

    def refine(self, solution):
        """Iteratively reweighted least squares of the difference components: each round weighs
        a patch by its weight over its last difference, so that the rounds approach the
        smallest weighted mean difference. Returns the best round."""
        values = self._inside(self.unknowns.pack(solution))
        if not np.all(np.isfinite(values)):
            return solution  # fault() names it; the fit's evaluations take finite unknowns only
        bounds = self.unknowns.bounds()
        errors, best_error = self.mean_difference(values)
        best = values
        patch_weights = self.weights
        for _ in range(REFINE_ROUNDS):
            scale = np.sqrt(patch_weights / patch_weights.sum())[:, None]
            values = optimize.least_squares(lambda v: (self.differences(v) * scale).ravel(), values,
                                            bounds=bounds, method="trf", x_scale="jac",
                                            max_nfev=REFINE_ITERATIONS).x
            errors, error = self.mean_difference(values)
            gain = best_error - error
            if error < best_error:
                best, best_error = values, error
            if gain <= REFINE_TOLERANCE * best_error:
                break
            patch_weights = self.weights / np.maximum(errors, ERROR_FLOOR)
        return self.unknowns.unpack(best)

    def final_error(self, solution):
        """The weighted mean of the active patches' differences as pycolordiff measures them."""
        lab = self.lab(solution)
        part = 0 if self.metric == "dEab" else 1
        errors = [color_diff(lab[i], self.reference[i], self.criterion)[part] for i in range(lab.shape[0])]
        error = float(np.dot(errors, self.weights) / self.weights.sum())
        return error if math.isfinite(error) else math.inf

    def fault(self, solution):
        """Why the solution cannot be the result, or None: a value that is not finite, an exposure
        or fitted gains outside the range the refinement searches, or a CCM that loses the colours."""
        if not (np.all(np.isfinite(solution.ccm)) and math.isfinite(solution.exposure)
                and np.all(np.isfinite(solution.gains))):
            return "the patches give no finite CCM"
        if self.unknowns.auto_gain and not EXPOSURE_RANGE[0] <= solution.exposure <= EXPOSURE_RANGE[1]:
            return "patches: the chart needs the exposure %g, outside %g to %g" % (solution.exposure, *EXPOSURE_RANGE)
        if self.unknowns.auto_wb and not np.all((solution.gains >= GAIN_RANGE[0]) & (solution.gains <= GAIN_RANGE[1])):
            return "patches: the chart's grey patches need the gains %g and %g, outside %g to %g" \
                % (solution.gains[0], solution.gains[1], *GAIN_RANGE)
        determinant = float(np.linalg.det(solution.ccm))
        if not abs(determinant) >= SMALLEST_DETERMINANT:
            inputs = "patches, lab_ref, isp_gamma_file" + ("" if self.unknowns.auto_wb else ", user_wb")
            return ("%s and display_gamma_file give a CCM that sends the colours to one colour or to black "
                    "(determinant %g)" % (inputs, determinant))
        return None

    def result(self, solution):
        rows = [[float(value) for value in row] for row in solution.ccm]
        return rows, float(solution.exposure), 1.0, 1.0, [float(gain) for gain in solution.gains]
