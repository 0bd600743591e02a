"""Every public function of every module of the program's Python folder, called
with impossible values of each of its parameters.

Each parameter of each row declares its domain once: a Range of numbers (its
elements' ranges for an array), the Choices of a text, a Flag (0 or 1), the
Count of the patches of another parameter, or Any with the reason. A Range
bounded by a C type's range (a 32-bit whole's or a float's) needs the reason
why every value means something. From the domain the
sweep derives the bounds and the values just outside them, an unknown choice,
counts that disagree with the data, wrong dtypes (complex, object, truth
values) and shapes (0-d, an extra column), a list where an array is taken,
NaN and infinity inside arrays; a row's Agree groups derive arrays of
different lengths that must match. Beside these the kind of each parameter
gives generic impossible values.

A value outside the domain must be refused with a ValueError whose message
names the parameter, or, for a Range the function limits, give the result at
the bound (within float_results' tolerance: numpy's reductions and BLAS may sum
in another order from call to call); the values just inside it (its bounds, each choice, a count of 1
and of the patches) must be taken. A refused call changes neither its arguments nor the result classes
of the modules. Other values are refused by name (ValueError or TypeError) or
give a result that passes the row's check: finite numbers only, and for a
calibrated matrix one that neither sends every colour to black nor all colours
to one. Every call ends within a deadline. Siblings, rows that read the same
input, refuse the same derived values; a sibling may be the C form of the
computation, called through ctypes. A function without a row, a parameter
without a domain and Any without a reason fail the sweep.
"""
import copy
import ctypes
import functools
import importlib
import inspect
import itertools
import math
import os
import signal
import sys

import numpy as np
import pytest
from float_results import alike
from argument_domains import ArgumentKindError

DEADLINE_SECONDS = 20

MODULES = ("pycolordiff", "pychrp", "pycolorerror", "pylutstats", "pydegamma2020", "pytargetrgb", "pydegammasrgb",
           "lut_gamma_map", "lut_gamma_fit", "pystaticwb", "pydoubletoint", "pyccmgen", "pylutmanualadjust",
           "clut_color_space_conversion", "calc_ccm")

# Callables of a module that take no data of a user, with the reason.
NO_USER_DATA = {
    ("calc_ccm", "CcmInputError"): "the exception class the module raises",
    ("calc_ccm", "Solution"): "a record of one fit's unknowns, built only by the fit from checked values",
    ("calc_ccm", "Unknowns"): "packs the unknowns of a fit, built only by the fit from checked options",
    ("pycolorerror", "ColorError"): "the type of the result that calc_color_error makes; never called",
    ("pylutstats", "Stats"): "the type of the result that get_stats makes; never called",
}

RNG = np.random.default_rng(2026)


# ----------------------------------------------------------------------------- valid inputs

def chart_lab(count=24, seed=1):
    rng = np.random.default_rng(seed)
    reference = np.vstack([rng.uniform(30, 80, count), rng.uniform(-50, 50, count), rng.uniform(-50, 50, count)])
    return reference + rng.normal(0, 3, (3, count)), reference


def ramp(power):
    return [float((k / 1024.0) ** power) for k in range(1025)]


def chart_rgb():
    """24 patches on the 8-bit scale with a grey row that darkens from white to black."""
    rgb = RNG.uniform(20, 230, (24, 3))
    for index, level in enumerate((243, 200, 160, 122, 85, 52)):
        rgb[18 + index] = (level * 0.8, level, level * 0.7)
    return rgb


# ----------------------------------------------------------------------------- impossible values

def with_value(array, index, value):
    copy_ = np.array(array, dtype=np.float64)
    if isinstance(index, int):
        index = min(index, copy_.size - 1)
    copy_[index] = value
    return copy_


# Not finite, at the ends of the range, and below the smallest normal double (a divisor whose
# reciprocal overflows whatever it meets next).
EXTREMES = (math.nan, math.inf, -math.inf, 1e308, -1e308, 1e-308)


def scalar_values(valid):
    return list(EXTREMES) + [0, 1, -1, 2 ** 31 - 1, 2 ** 32 - 1, -(2 ** 31)]


def lab_colour_values(valid):
    return [(), (50.0, 1.0)] + [with_value(valid, 1, bad) for bad in EXTREMES] + [(0.0, 0.0, 0.0)]


def lab_columns_values(valid):
    shape = np.shape(valid)
    return ([np.zeros((3, 0)), np.zeros(shape), np.full(shape, 50.0), RNG.uniform(-1e3, 1e3, shape),
             np.array(valid)[:, :1]]
            + [with_value(valid, (1, 0), bad) for bad in EXTREMES] + [with_value(valid, (0, 2), math.nan)])


def lab_rows_values(valid):
    return [np.asarray(columns).T for columns in lab_columns_values(np.asarray(valid).T)]


def count_values(valid):
    return [0, -1, 1.5, math.nan, 2 ** 31 - 1, 10 ** 20, True]


def matrix_values(valid):
    return ([np.zeros((3, 3)), np.zeros((0, 0)), np.ones((3, 2)), np.full((3, 3), 1e308)]
            + [with_value(valid, (1, 2), bad) for bad in EXTREMES])


def curve_values(valid):
    size = len(valid)
    return ([[], [0.5], np.full(size, 0.5), np.linspace(1, 0, size), RNG.uniform(0, 1, size)]
            + [with_value(valid, size // 2, bad) for bad in EXTREMES])


def frame_values(valid):
    shape = np.shape(valid)
    return ([np.zeros((0, 0)), np.zeros((1, 1)), np.zeros(shape), np.ones(shape), RNG.uniform(-5, 5, shape)]
            + [with_value(valid, (0, 1), bad) for bad in EXTREMES])


def rgb_chart_values(valid):
    shape = np.shape(valid)
    return ([np.zeros((0, 3)), np.zeros(shape), np.full(shape, 255.0), np.full(shape, 128.0),
             RNG.uniform(0, 255, shape), np.full(shape, 1e300), np.array(valid)[:20]]
            + [with_value(valid, (19, 0), bad) for bad in EXTREMES] + [with_value(valid, (20, 2), 0.0)])


def weights_values(valid):
    size = len(valid)
    return [[], np.zeros(size), -np.ones(size), with_value(valid, 3, math.nan), with_value(valid, 3, math.inf),
            np.ones(3)]


def text_values(valid):
    return ["", "dEAB", "CIE2001", "sRGB ", "\ufeffCIE76"]


def chromaticity_values(valid):
    return [(), ((0.64, 0.0), (0.3, 0.6), (0.15, 0.06)), ((0.3, 0.3), (0.3, 0.3), (0.3, 0.3)),
            ((0.64, 0.33), (0.3, math.nan), (0.15, 0.06)), ((0.9, 0.9), (0.3, 0.6), (0.15, 0.06))]


KINDS = {
    "scalar": scalar_values, "lab colour": lab_colour_values, "lab columns": lab_columns_values,
    "lab rows": lab_rows_values,
    "count": count_values, "matrix": matrix_values, "curve": curve_values, "frame": frame_values,
    "rgb chart": rgb_chart_values, "weights": weights_values, "text": text_values,
    "chromaticities": chromaticity_values,
}


# ----------------------------------------------------------------------------- output checks

def finite(value):
    if isinstance(value, (bool, str)) or value is None:
        return True
    if isinstance(value, type):
        return all(finite(item) for name, item in vars(value).items() if not name.startswith("__"))
    if isinstance(value, (list, tuple)):
        return all(finite(item) for item in value)
    array = np.asarray(value)
    if array.dtype == object:
        return all(finite(item) for item in array.ravel())
    return bool(np.all(np.isfinite(array)))


def records(result):
    """A result of calc_color_error or get_stats as its (record, attribute, value) rows."""
    rows = []
    for name, value in sorted(vars(result).items()):
        if type(value).__qualname__ == "%s.%s" % (type(result).__qualname__, name):
            rows += [(name, key, item) for key, item in sorted(vars(value).items())]
        else:
            rows.append((name, "", value))
    return tuple(rows)


def calibrated_matrix(value):
    """A CCM fit: finite, and a matrix that keeps colours apart."""
    ccm = np.array(value[0])
    return finite(value) and abs(np.linalg.det(ccm)) > 1e-6


# ----------------------------------------------------------------------------- domains

class Range:
    """Numbers from low to high (above low, with above). limited: the function takes a value outside at
    its bound, as its documentation prescribes (a clip to the gamut). reason: why every value means
    something, for a range bounded by a C type's range. inside: why a bound may be refused for a figure of
    the other data (otherwise each bound must be taken)."""

    def __init__(self, low, high, above=False, limited=False, reason=None, inside=None):
        self.low, self.high, self.above, self.limited, self.reason = low, high, above, limited, reason
        self.inside = inside

    def derived(self):
        """(label, value, outcome, the value at the bound) for each bound and the value just outside it."""
        values = []
        for position, bound in enumerate((self.low, self.high)):
            step = (1 if position else -1) * max(abs(bound) * 1e-6, 1e-6)
            outside = bound + step
            if self.above and position == 0:
                values.append(("bound %g" % bound, bound, REFUSE, None))
                continue
            values.append(("bound %g" % bound, bound, SOUND if self.inside else TAKEN, None))
            values.append(("just outside %g" % bound, outside, LIMIT if self.limited else REFUSE, bound))
        return values

    def type_range(self):
        """The C type at one of whose ends the range stops, or None."""
        if self.low <= -FLOAT_MAX or self.high >= FLOAT_MAX:
            return "float"
        if self.low in (-2 ** 31, -2 ** 63) or self.high in (2 ** 31 - 1, 2 ** 32 - 1, 2 ** 63 - 1, 2 ** 64 - 1):
            return "a 32- or 64-bit whole"
        return None


FLOAT_MAX = 3.4028234663852886e38
REFUSE, LIMIT, SAME, SOUND, TAKEN = "refused", "limited", "taken as the array", "refused by name or sound", "taken"


class Flag:
    """A flag: the whole numbers 0 (off) and 1 (on)."""


class Choices:
    """One of the texts choices; none tells what None, an argument not given, stands for, if anything."""

    def __init__(self, choices, none=None):
        self.choices, self.none = tuple(choices), none


class Count:
    """A number of patches, a whole number from 1 to the patches (columns) of the array parameter of (a bound
    from another parameter: 1 and the patches are taken, one more is refused); none: what None stands for,
    if it is taken."""

    def __init__(self, of, none=None):
        self.of, self.none = of, none


class Any:
    """Every value of the kind is taken, for the reason given."""

    def __init__(self, reason):
        self.reason = reason


class Array:
    """An array whose elements lie in element (a Range for all, or a dict from the index along axis to a
    Range or Any). lists: a list is taken as the array; extra: further columns are taken; scalar: a 0-d
    array is taken (an element-wise function); none: what None stands for, if it is taken."""

    def __init__(self, element, axis=0, lists=False, extra=False, scalar=False, none=None):
        self.element, self.axis, self.lists, self.extra, self.none = element, axis, lists, extra, none
        self.scalar = scalar

    def ranges(self):
        """(index along the axis or None for all, Range) of every element domain that is a Range."""
        if isinstance(self.element, Range):
            return [(None, self.element)]
        return [(index, domain) for index, domain in self.element.items() if isinstance(domain, Range)]


class Agree:
    """Array parameters whose lengths (columns) must agree: each shortened alone by one column is refused."""

    def __init__(self, *names):
        self.names = names


LIGHTNESS = Range(0.0, 100.0)
CHROMA_AXIS = Range(-500.0, 500.0)
LAB_COLUMNS = Array({0: LIGHTNESS, 1: CHROMA_AXIS, 2: CHROMA_AXIS})
LAB_LAST_AXIS = Array({0: LIGHTNESS, 1: CHROMA_AXIS, 2: CHROMA_AXIS}, axis=-1, lists=True)
LEVELS = Array(Range(0.0, 1.0), lists=True)
CURVE = Array(Range(0.0, 1.0), lists=True, extra=True)
ELEMENT_WISE_LEVELS = Array(Range(0.0, 1.0), lists=True, extra=True, scalar=True)
CRITERIA = Choices(("CIE2000", "CIE76"), none="CIEDE2000")
SATURATION_GAIN = Range(0.0, 4.0)
CCM = Array(Range(-32767 / 256, 32767 / 256))
# The measured chroma, which the colour error rates normalised to the reference's.
NORMALISED_CHROMA = Range(-500.0, 500.0, inside="an a* or b* at the edge is refused once normalised to the reference "
                                               "chroma beyond it")
# Quantities without a scale of their own: bounded where their squares and sums would leave the float range.
UNSCALED = Range(0.0, 1e30)


# ----------------------------------------------------------------------------- the table

class Row:
    def __init__(self, module, name, parameters, check=finite, agree=(), siblings=None, figure=lambda result: result,
                 implementation=None):
        self.module = module
        self.name = name
        # name -> (kind, valid value, domain); "options.key" reaches into a dict
        self.parameters = parameters
        self.check = check
        # What of a result is checked and compared with another call's.
        self.figure = figure
        # The function itself, for the sweep's own tests; otherwise looked up by name.
        self.implementation = implementation
        self.agree = agree
        self.siblings = siblings

    def function(self):
        return self.implementation or getattr(importlib.import_module(self.module), self.name)


MEASURED, REFERENCE = chart_lab()
WEIGHTS = [1.0] * 24
WHITE = (0.950456, 1.0, 1.088754)

ROWS = [
    Row("pycolordiff", "color_diff", {
        "lab1": ("lab colour", (50.0, 2.5, 0.0), LAB_LAST_AXIS), "lab2": ("lab colour", (73.0, 25.0, -18.0), LAB_LAST_AXIS),
        "color_error_criterion": ("text", "CIE2000", CRITERIA)}),
    Row("pycolordiff", "get_cie2000", {name: ("scalar", value, LIGHTNESS if name.startswith("_l") else CHROMA_AXIS)
                                       for name, value in zip(("_l1", "_a1", "_b1", "_l2", "_a2", "_b2"),
                                                              (50, 2.5, 0, 73, 25, -18))}, siblings="CIEDE2000"),
    Row("pychrp", "chrp", {
        "lab_img": ("lab columns", MEASURED, LAB_COLUMNS), "lab_ref": ("lab columns", REFERENCE, LAB_COLUMNS),
        "color_cnt": ("count", 24, Count("lab_img", none="every patch"))},
        agree=[Agree("lab_img", "lab_ref")], siblings="colour error"),
    Row("pycolorerror", "calc_color_error", {
        "lab_img": ("lab columns", MEASURED, Array({0: LIGHTNESS, 1: NORMALISED_CHROMA, 2: NORMALISED_CHROMA})),
        "lab_ref": ("lab columns", REFERENCE, LAB_COLUMNS),
        "color_error_criterion": ("text", "CIE2000", CRITERIA),
        "color_patch_weights": ("weights", WEIGHTS, Array(UNSCALED, lists=True, extra=True, none="no user error")),
        "color_error_metric": ("text", "dEab", Choices(("dEab", "dCab", "dHue"))),
        "color_cnt": ("count", 24, Count("lab_img"))},
        agree=[Agree("lab_img", "lab_ref"), Agree("color_patch_weights", "lab_img")], siblings="colour error",
        figure=records),
    Row("pylutstats", "get_stats", {
        "lab_img": ("lab columns", MEASURED, LAB_COLUMNS), "lab_ref": ("lab columns", REFERENCE, LAB_COLUMNS),
        "color_error_criterion": ("text", "CIE2000", CRITERIA), "color_cnt": ("count", 24, Count("lab_img"))},
        agree=[Agree("lab_img", "lab_ref")], siblings="colour error", figure=records),
    Row("lut_gamma_map", "apply_gamma", {
        "_x": ("frame", RNG.uniform(0, 1, (4, 5)), Array(Range(0.0, 1.0, limited=True), extra=True)),
        "gamma": ("curve", ramp(0.45), CURVE)}),
    Row("lut_gamma_fit", "cal_gamma", {"source_rgb": ("curve", ramp(0.45), LEVELS)}),
    Row("pystaticwb", "calc_static_wb", {"rgb_triplets": ("rgb chart", chart_rgb(), Array(UNSCALED, lists=True,
                                                                                          extra=True))}),
    Row("pydoubletoint", "pydoubletoint", {"double_ccm": ("matrix", np.array([[1.5, -0.3, -0.2], [-0.2, 1.4, -0.2],
                                                                               [0.0, -0.5, 1.5]]), CCM)}),
    Row("pyccmgen", "gen_ccm", {"_h": ("scalar", 10.0, Range(-720.0, 720.0)), "_s": ("scalar", 1.1, SATURATION_GAIN),
                                "_v": ("scalar", 0.9, SATURATION_GAIN)}),
    Row("pylutmanualadjust", "manual_adjust_in", {"_cc": ("matrix", np.eye(3) * 1.2 - 0.0666, CCM),
                                                  "hue_corr": ("scalar", 0.8, Range(0.0, 1.0)),
                                                  "sat_corr": ("scalar", 1.1, SATURATION_GAIN)}),
    Row("clut_color_space_conversion", "rgb_to_xyz_matrix", {
        "primaries": ("chromaticities", ((0.64, 0.33), (0.30, 0.60), (0.15, 0.06)),
                      Array(Range(0.0, 1.0, inside="a chromaticity's x + y is at most 1: x or y at 1 leaves no room for "
                                                   "the other"), lists=True)),
        "white_xyz": ("lab colour", WHITE, Array(Range(0.0, 1e30, above=True), lists=True))}),
] + [
    Row("clut_color_space_conversion", name, {argument: ("frame", RNG.uniform(0, 1, (4, 3)), ELEMENT_WISE_LEVELS)},
        siblings=argument)
    for name, argument in (("srgb_encode", "linear"), ("srgb_decode", "encoded"), ("bt2020_encode", "linear"),
                           ("bt2020_decode", "encoded"))
] + [
    Row("clut_color_space_conversion", name, {argument: ("lab colour", value, domain)}, siblings=siblings)
    for name, argument, value, domain, siblings in (
        ("xyz_to_lab", "xyz", (0.4, 0.5, 0.3), Array({index: Range(0.0, white) for index, white in enumerate(WHITE)},
                                                     axis=-1, lists=True), None),
        ("lab_to_xyz", "lab", (50.0, 10.0, -5.0), LAB_LAST_AXIS, None),
        ("lab2rgb_srgb", "lab", (50.0, 10.0, -5.0), LAB_LAST_AXIS, "to RGB"),
        ("lab2rgb_2020", "lab", (50.0, 10.0, -5.0), LAB_LAST_AXIS, "to RGB"),
        ("rgb2lab_srgb", "rgb", (0.4, 0.5, 0.3), Array(Range(0.0, 1.0, limited=True), lists=True), "from RGB"),
        ("rgb2lab_2020", "rgb", (0.4, 0.5, 0.3), Array(Range(0.0, 1.0, limited=True), lists=True), "from RGB"),
        ("calc_hsv", "rgb", (0.4, 0.5, 0.3), LEVELS, None))
] + [
    Row("calc_ccm", "cie2000_components", {"lab": ("lab rows", MEASURED.T[:5], Array(LAB_COLUMNS.element, axis=1)),
                                           "reference": ("lab rows", REFERENCE.T[:5],
                                                         Array(LAB_COLUMNS.element, axis=1))},
        agree=[Agree("lab", "reference")]),
]

FLAG = Flag()


# ----------------------------------------------------------------------------- the C forms

@functools.lru_cache(maxsize=None)
def _colorimetry():
    """calcColorimetry, the C library of the sRGB and Lab conversions and of CIEDE2000."""
    library = ctypes.CDLL(os.environ["TUNEBENCH_COLORIMETRY_LIBRARY"])
    for name, inputs, outputs in (("lab2rgb", 3, 3), ("cie2000_uncorr", 6, 2)):
        getattr(library, name).argtypes = [ctypes.c_double] * inputs + [ctypes.POINTER(ctypes.c_double)] * outputs
        getattr(library, name).restype = None
    return library


def _c_real(value, function, name):
    """One real number for a C call (the marshalling's own refusal: the domain is the C function's)."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise ArgumentKindError("%s: %s must be a real number, not %r" % (function, name, value))
    return float(value)


def c_lab2rgb(lab=None):
    """calcColorimetry's lab2rgb: the sRGB colour of one Lab colour, or a ValueError naming lab when the
    library leaves its outputs unwritten."""
    array = None if lab is None else np.asarray(lab)
    if array is None or array.dtype.kind not in "iuf" or array.shape != (3,):
        raise ArgumentKindError("lab2rgb: lab must be 3 real numbers, not %s" % shown(lab))
    rgb = [ctypes.c_double(-7.5) for _ in range(3)]
    _colorimetry().lab2rgb(*[float(component) for component in array], *[ctypes.byref(c) for c in rgb])
    if all(c.value == -7.5 for c in rgb):
        raise ValueError("lab2rgb: lab %s gives no colour: the outputs are unwritten" % shown(lab))
    return np.array([c.value for c in rgb])


def c_cie2000(_l1=None, _a1=None, _b1=None, _l2=None, _a2=None, _b2=None):
    """calcColorimetry's cie2000_uncorr: the CIEDE2000 difference, or a ValueError naming the inputs when the
    library leaves its outputs unwritten."""
    names = ("_l1", "_a1", "_b1", "_l2", "_a2", "_b2")
    values = [_c_real(value, "cie2000_uncorr", name) for name, value in zip(names, (_l1, _a1, _b1, _l2, _a2, _b2))]
    differences = [ctypes.c_double(-7.5) for _ in range(2)]
    _colorimetry().cie2000_uncorr(*values, *[ctypes.byref(c) for c in differences])
    if all(c.value == -7.5 for c in differences):
        raise ValueError("cie2000_uncorr: %s give no difference: the outputs are unwritten" % ", ".join(
            "%s = %r" % item for item in zip(names, values)))
    return differences[1].value


C_ROWS = [
    Row("calcColorimetry", "lab2rgb", {"lab": ("lab colour", (50.0, 10.0, -5.0), LAB_LAST_AXIS)}, siblings="to RGB",
        implementation=c_lab2rgb),
    Row("calcColorimetry", "cie2000_uncorr",
        {name: ("scalar", value, LIGHTNESS if name.startswith("_l") else CHROMA_AXIS)
         for name, value in zip(("_l1", "_a1", "_b1", "_l2", "_a2", "_b2"), (50, 2.5, 0, 73, 25, -18))},
        siblings="CIEDE2000", implementation=c_cie2000),
]


def ccm_rows():
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "calc_ccm", "tests"))
    from chart_truth import options, render
    valid = options()
    grey_order = ("a grey patch at the bound breaks the order of the chart's greys, which brighten with L* "
                  "in every channel: the fit refuses such a chart")
    parameters = {"patches": ("rgb chart", np.array(render("sRGB")),
                              Array(Range(0.0, 1e30, inside=grey_order), lists=True))}
    lab_ref = Array({0: Range(LIGHTNESS.low, LIGHTNESS.high, inside=grey_order), 1: CHROMA_AXIS, 2: CHROMA_AXIS},
                    axis=1, lists=True)
    for key, kind, domain in (
            ("lab_ref", "rgb chart", lab_ref),
            ("color_patch_weights", "weights", Array(UNSCALED, lists=True)),
            ("isp_gamma_file", "curve", LEVELS), ("display_gamma_file", "curve", LEVELS),
            ("user_wb", "weights", Array(UNSCALED, lists=True)),
            ("color_space", "text", Choices(("sRGB", "BT2020"))),
            ("color_error_criterion", "text", Choices(("CIE2000", "CIE76"))),
            ("color_error_metric", "text", Choices(("dEab", "dCab"), none="the least-squares start")),
            ("auto_gain", "count", FLAG), ("auto_wb_gain", "count", FLAG), ("user_gamma", "count", FLAG)):
        parameters["options." + key] = (kind, valid[key], domain)
    options_domain = Any("a dictionary of the keys below, each swept with its own domain")
    return [Row("calc_ccm", "calc_ccm", dict(parameters, options=("options", valid, options_domain)),
                check=calibrated_matrix),
            Row("calc_ccm", "CcmProblem", dict(parameters, options=("options", valid, options_domain)),
                figure=lambda problem: problem.start().ccm)]


def all_rows():
    return ROWS + ccm_rows() + C_ROWS


# ----------------------------------------------------------------------------- derived values

class Case:
    """A derived value of one parameter and what must come of it. For LIMIT, at is the value at the
    bound whose result it must give; for SAME, the array whose result a list must give."""

    def __init__(self, label, value, outcome, at=None):
        self.label, self.value, self.outcome, self.at = label, value, outcome, at


def _set_element(valid, axis, index, position, value):
    array = np.array(valid, dtype=np.float64)
    if array.ndim == 0:
        return np.array(value)
    moved = np.moveaxis(array, axis, 0) if index is not None else array.reshape(1, -1)
    line = moved[index if index is not None else 0].reshape(-1)
    line[0 if position == 0 else -1] = value
    if index is not None:
        moved[index] = line.reshape(moved[index].shape)
        return np.moveaxis(moved, 0, axis)
    return line.reshape(array.shape)


def _array_cases(domain, valid):
    array = np.array(valid, dtype=np.float64)
    cases = []
    for index, element in domain.ranges():
        for label, value, outcome, bound in element.derived():
            position = 0 if value <= element.low else 1
            at = None if bound is None else _set_element(array, domain.axis, index, position, bound)
            cases.append(Case(label, _set_element(array, domain.axis, index, position, value), outcome, at))
    inner = (0,) * array.ndim
    for label, value in (("nan inside", math.nan), ("inf inside", math.inf)):
        bad = array.copy()
        if bad.ndim:
            bad[inner] = value
        cases.append(Case(label, bad if bad.ndim else np.array(value), REFUSE))
    cases += [Case("complex dtype", array.astype(np.complex128), REFUSE),
              Case("object dtype", array.astype(object), REFUSE),
              Case("bool dtype", array.astype(bool), REFUSE),
              Case("0-d", np.array(0.5), SOUND if domain.scalar or not array.ndim else REFUSE),
              Case("None", None, SOUND if domain.none else REFUSE)]
    if array.ndim >= 1:
        extra = np.concatenate([array, array[..., -1:]], axis=-1)
        cases.append(Case("extra column", extra, SOUND if domain.extra else REFUSE))
    cases.append(Case("as a list", array.tolist(), SAME if domain.lists else REFUSE, array))
    return cases


def _count_cases(domain, row):
    patches = np.shape(row.parameters[domain.of][1])[-1]
    cases = [Case("1", 1, TAKEN), Case("the patches", patches, TAKEN), Case("one more than the patches", patches + 1,
                                                                           REFUSE),
             Case("0", 0, REFUSE), Case("-1", -1, REFUSE), Case("1.5", 1.5, REFUSE), Case("True", True, REFUSE),
             Case("nan", math.nan, REFUSE), Case("a text", str(patches), REFUSE),
             Case("whole float", float(patches), REFUSE),
             Case("None", None, SOUND if domain.none else REFUSE)]
    return cases


def _choice_cases(domain):
    cases = [Case(choice, choice, TAKEN) for choice in domain.choices]
    first = domain.choices[0]
    for label, value in (("unknown", "bogus"), ("empty", ""), ("other case", first.swapcase()),
                         ("trailing blank", first + " "), ("a number", 1)):
        cases.append(Case(label, value, REFUSE))
    cases.append(Case("None", None, SOUND if domain.none else REFUSE))
    return cases


def _range_cases(domain):
    cases = [Case(label, value, outcome, bound) for label, value, outcome, bound in domain.derived()]
    cases += [Case(label, value, REFUSE) for label, value in (
        ("nan", math.nan), ("inf", math.inf), ("True", True), ("a text", "1"), ("complex", 1j),
        ("None", None), ("an array of two", np.array([0.5, 0.5])))]
    return cases


def _flag_cases():
    return [Case("off", 0, TAKEN), Case("on", 1, TAKEN)] + [
        Case(label, value, REFUSE) for label, value in (("2", 2), ("-1", -1), ("INT32_MAX", 2 ** 31 - 1), ("True", True),
                                                        ("1.0", 1.0), ("nan", math.nan), ("None", None), ("a text", "1"))]


def derived_cases(row, name):
    kind, valid, domain = row.parameters[name]
    if isinstance(domain, Flag):
        return _flag_cases()
    if isinstance(domain, Array):
        return _array_cases(domain, valid)
    if isinstance(domain, Count):
        return _count_cases(domain, row)
    if isinstance(domain, Choices):
        return _choice_cases(domain)
    if isinstance(domain, Range):
        return _range_cases(domain)
    return []


def agree_cases(row):
    """(parameter, case) for each member of each group shortened alone by one column."""
    for group in row.agree:
        for name in group.names:
            valid = np.asarray(row.parameters[name][1])
            yield name, Case("one column fewer than " + " and ".join(n for n in group.names if n != name),
                             valid[..., :-1], REFUSE)


def generic_cases(row, name):
    kind, valid, domain = row.parameters[name]
    if kind == "options":
        return []
    return [Case("%s %d" % (kind, index), value, SOUND) for index, value in enumerate(KINDS[kind](valid))]


def domain_fault(row, name):
    """Why the parameter's domain does not serve the sweep, or None."""
    entry = row.parameters.get(name)
    if entry is None or len(entry) != 3 or not isinstance(entry[2], (Range, Choices, Count, Any, Array, Flag)):
        return "%s.%s: the parameter %s declares no domain" % (row.module, row.name, name)
    domain = entry[2]
    elements = domain.element.values() if isinstance(domain, Array) and isinstance(domain.element, dict) else []
    if isinstance(domain, Array) and isinstance(domain.element, Range):
        elements = [domain.element]
    for item in [domain, *elements]:
        if isinstance(item, Any) and not (isinstance(item.reason, str) and item.reason.strip()):
            return "%s.%s: the parameter %s takes any value without a reason" % (row.module, row.name, name)
        if isinstance(item, Range) and item.type_range() and not (item.reason and item.reason.strip()):
            return ("%s.%s: the parameter %s declares a range bounded by the range of %s without the reason why every "
                    "value means something" % (row.module, row.name, name, item.type_range()))
    return None


# ----------------------------------------------------------------------------- the runner

class Deadline(Exception):
    pass


def _expire(signum, frame):
    raise Deadline()


def result_classes():
    """Snapshots of the classes of the module results, which no call may change: each call's results live in
    an object of its own."""
    snapshot = {}
    for module_name, class_name in (("pycolorerror", "ColorError"), ("pylutstats", "Stats")):
        holder = getattr(importlib.import_module(module_name), class_name)
        records = [("", holder)] + [(name, record) for name, record in vars(holder).items() if isinstance(record, type)]
        for record_name, record in records:
            snapshot[(class_name, record_name)] = {key: copy.deepcopy(value) for key, value in vars(record).items()
                                                   if not key.startswith("__") and not isinstance(value, type)}
    return snapshot


def same(first, second):
    """Equal bit for bit: for what a refused call must leave as it was."""
    if isinstance(first, dict):
        return first.keys() == second.keys() and all(same(first[key], second[key]) for key in first)
    if isinstance(first, (list, tuple)) and isinstance(second, (list, tuple)):
        return len(first) == len(second) and all(same(a, b) for a, b in zip(first, second))
    try:
        return bool(np.array_equal(np.asarray(first), np.asarray(second), equal_nan=True))
    except TypeError:
        return bool(np.array_equal(np.asarray(first, dtype=object), np.asarray(second, dtype=object)))


def arguments_of(row):
    return {name: copy.deepcopy(entry[1]) for name, entry in row.parameters.items() if "." not in name}


def replace(arguments, name, value):
    if "." in name:
        outer, key = name.split(".", 1)
        arguments[outer] = dict(arguments[outer], **{key: value})
    else:
        arguments[name] = value
    return arguments


def run(function, arguments):
    signal.signal(signal.SIGALRM, _expire)
    signal.alarm(DEADLINE_SECONDS)
    try:
        with np.errstate(over="raise", divide="raise", invalid="raise", under="ignore"):
            return function(**arguments)
    finally:
        signal.alarm(0)


def shown(value):
    """A short text of a value for the messages: large arrays by their shape and type."""
    if isinstance(value, (np.ndarray, list)) and np.size(value) > 6:
        return "<%s of shape %s>" % (type(value).__name__, np.shape(value))
    return repr(value)


class Outcome:
    """What one call did: its result, or the refusal, or the failure of the sweep's rules."""

    def __init__(self, result=None, refusal=None, fault=None):
        self.result, self.refusal, self.fault = result, refusal, fault


def call(row, parameter, value):
    function = row.function()
    arguments = replace(arguments_of(row), parameter, value)
    given = copy.deepcopy(arguments)
    before = result_classes()
    described = "%s.%s with %s = %s" % (row.module, row.name, parameter, shown(value))
    try:
        result = row.figure(run(function, arguments))
        if not same(result_classes(), before):
            return Outcome(fault="%s: the call changed a result class" % described)
        return Outcome(result=result)
    except Deadline:
        return Outcome(fault="%s did not return within %d s" % (described, DEADLINE_SECONDS))
    except FloatingPointError as error:
        return Outcome(fault="%s computed with a value that is not finite: %s" % (described, error))
    except (ValueError, TypeError) as error:
        if parameter.split(".")[-1] not in str(error):
            return Outcome(fault="%s was refused without naming %s: %s" % (described, parameter, error))
        if not same(arguments, given):
            return Outcome(fault="%s: the refused call changed its arguments" % described)
        if not same(result_classes(), before):
            return Outcome(fault="%s: the refused call changed a result class" % described)
        return Outcome(refusal=error)


def verdict(row, parameter, case):
    """Why the call of the case breaks the sweep's rules, or None."""
    outcome = call(row, parameter, case.value)
    described = "%s.%s with %s = %s (%s)" % (row.module, row.name, parameter, shown(case.value), case.label)
    if outcome.fault:
        return outcome.fault
    if outcome.refusal is not None:
        if case.outcome in (LIMIT, SAME, TAKEN):
            return "%s was refused, but it is %s: %s" % (described, case.outcome, outcome.refusal)
        if case.outcome == REFUSE and not isinstance(outcome.refusal, ValueError):
            return "%s was refused with %s, not a ValueError" % (described, type(outcome.refusal).__name__)
        return None
    if case.outcome == REFUSE:
        return "%s lies outside the domain and was taken: %s" % (described, shown(outcome.result))
    if case.outcome in (LIMIT, SAME):
        at = call(row, parameter, case.at)
        if at.refusal is not None or at.fault or not alike(outcome.result, at.result):
            return "%s gave %s, not the result %s of %s" % (described, shown(outcome.result), shown(at.result),
                                                            shown(case.at))
    if not row.check(outcome.result):
        return "%s returned %s" % (described, shown(outcome.result))
    return None


def cases():
    for row in all_rows():
        for name in row.parameters:
            if domain_fault(row, name):
                continue
            for case in derived_cases(row, name) + generic_cases(row, name):
                yield pytest.param(row, name, case, id="%s.%s-%s-%s" % (row.module, row.name, name, case.label))
        for name, case in agree_cases(row):
            yield pytest.param(row, name, case, id="%s.%s-%s-%s" % (row.module, row.name, name, case.label))


@pytest.mark.parametrize("row,parameter,case", list(cases()))
def test_impossible_input_is_refused_by_name_or_gives_a_sound_result(row, parameter, case):
    problem = verdict(row, parameter, case)
    assert problem is None, problem


def sibling_faults(first, second):
    """The values outside the first row's domains of the parameters two sibling rows share that one refuses
    and the other takes. (A value inside may still be refused by one of them for a figure of its own, such as
    the colour error's chroma normalised to the reference.)"""
    faults = []
    for name in first.parameters:
        if name not in second.parameters or domain_fault(first, name):
            continue
        for case in (case for case in derived_cases(first, name) if case.outcome == REFUSE):
            refused = [call(row, name, case.value).refusal is not None for row in (first, second)]
            if refused[0] != refused[1]:
                taker, refuser = (first, second) if refused[1] else (second, first)
                faults.append("%s.%s takes %s = %s (%s), which its sibling %s.%s refuses" % (
                    taker.module, taker.name, name, shown(case.value), case.label, refuser.module, refuser.name))
    return faults


def sibling_pairs():
    rows = [row for row in all_rows() if row.siblings]
    return [pytest.param(a, b, id="%s-%s" % (a.name, b.name)) for i, a in enumerate(rows) for b in rows[i + 1:]
            if a.siblings == b.siblings]


@pytest.mark.parametrize("first,second", sibling_pairs())
def test_siblings_refuse_alike(first, second):
    faults = sibling_faults(first, second)
    assert not faults, "\n".join(faults)


def test_every_parameter_of_every_row_has_its_domain():
    faults = []
    for row in all_rows():
        declared = [name for name in row.parameters if "." not in name]
        signature = list(inspect.signature(row.function()).parameters)
        if declared != signature:
            faults.append("%s.%s: the row declares %s, the function takes %s" % (row.module, row.name, declared,
                                                                                 signature))
        faults += [fault for fault in (domain_fault(row, name) for name in row.parameters) if fault]
    assert not faults, "\n".join(faults)


def test_every_public_function_has_a_row():
    rows = {(row.module, row.name) for row in all_rows()}
    missing = []
    for module_name in MODULES:
        module = importlib.import_module(module_name)
        for name in dir(module):
            item = getattr(module, name)
            if name.startswith("_") or not callable(item) or getattr(item, "__module__", None) != module_name:
                continue
            if (module_name, name) not in rows and (module_name, name) not in NO_USER_DATA:
                missing.append("%s.%s" % (module_name, name))
    assert not missing, "functions without a row in the sweep: " + ", ".join(missing)


def test_the_table_modules_hold_finite_curves():
    for module_name, name in (("pydegamma2020", "degamma_bt2020n_list"), ("pytargetrgb", "target_rgb_list"),
                              ("pydegammasrgb", "degamma_srgbn_list")):
        table = getattr(importlib.import_module(module_name), name)
        assert len(table) == 1025 and finite(table) and all(0 <= value <= 1 for value in table)
        assert all(later >= earlier for earlier, later in zip(table, table[1:]))


# ----------------------------------------------------------------------------- the sweep's own tests

def _takes_anything(**arguments):
    return 1.0


def _identity(x=None):
    return np.array(x, dtype=np.float64)


def _writes_before_it_checks(x=None):
    x[0] = 0.0
    raise ValueError("_writes_before_it_checks: x is refused")


_CALLS = itertools.count()


def _limits_to_one_in_another_order_each_call(x=None):
    """Every other call rounds its result up by two units of the last place, as a vector reduction may."""
    return min(max(x, 0.0), 1.0) * (1.0 + (next(_CALLS) % 2) * 4e-16)


def _refuses_outside_one(x=None):
    if not 0.0 <= x <= 1.0:
        raise ValueError("_refuses_outside_one: x must lie from 0 to 1")
    return x


def _refuses_its_bound(x=None):
    if not 0.0 <= x < 1.0:
        raise ValueError("_refuses_its_bound: x must lie from 0 to below 1")
    return x


def _takes_any_lab(lab=None):
    return np.zeros(3)


def planted(function, parameters, **options):
    return Row("planted", function.__name__, parameters, implementation=function, **options)


@pytest.mark.parametrize("row,parameter,label", [
    (planted(_takes_anything, {"x": ("scalar", 0.5, Range(0.0, 1.0))}), "x", "just outside 1"),
    (planted(_takes_anything, {"x": ("text", "a", Choices(("a", "b")))}), "x", "unknown"),
    (planted(_takes_anything, {"x": ("text", "a", Choices(("a", "b")))}), "x", "None"),
    (planted(_takes_anything, {"data": ("lab columns", MEASURED, LAB_COLUMNS), "count": ("count", 24, Count("data"))}),
     "count", "one more than the patches"),
    (planted(_takes_anything, {"x": ("frame", np.full((2, 3), 0.5), Array(Range(0.0, 1.0)))}), "x", "as a list"),
    (planted(_takes_anything, {"x": ("frame", np.full((2, 3), 0.5), Array(Range(0.0, 1.0)))}), "x", "complex dtype"),
    (planted(_takes_anything, {"x": ("frame", np.full((2, 3), 0.5), Array(Range(0.0, 1.0)))}), "x", "extra column"),
    (planted(_identity, {"x": ("frame", np.full((2, 3), 0.5), Array(Range(0.0, 1.0, limited=True)))}), "x",
     "just outside 1"),
    (planted(_writes_before_it_checks, {"x": ("frame", np.full((2, 3), 0.5), Array(Range(0.0, 1.0)))}), "x",
     "nan inside"),
    (planted(_takes_anything, {"x": ("count", 1, Flag())}), "x", "2"),
    (planted(_takes_anything, {"x": ("count", 1, Flag())}), "x", "INT32_MAX"),
    (planted(_refuses_its_bound, {"x": ("scalar", 0.5, Range(0.0, 1.0))}), "x", "bound 1"),
])
def test_each_derivation_fails_a_function_that_takes_its_value(row, parameter, label):
    matching = [case for case in derived_cases(row, parameter) if case.label == label]
    assert matching and all(verdict(row, parameter, case) for case in matching)


def test_a_limited_result_that_differs_from_the_bound_in_its_last_bits_passes():
    row = planted(_limits_to_one_in_another_order_each_call, {"x": ("scalar", 0.5, Range(0.0, 1.0, limited=True))})
    matching = [case for case in derived_cases(row, "x") if case.outcome == LIMIT]
    assert len(matching) == 2 and not any(verdict(row, "x", case) for case in matching)


def test_a_group_that_takes_disagreeing_lengths_fails():
    row = planted(_takes_anything, {"a": ("lab columns", MEASURED, LAB_COLUMNS),
                                    "b": ("lab columns", REFERENCE, LAB_COLUMNS)}, agree=[Agree("a", "b")])
    assert all(verdict(row, name, case) for name, case in agree_cases(row))


def test_a_parameter_without_a_domain_or_a_reason_fails():
    row = planted(_takes_anything, {"x": ("scalar", 0.5), "y": ("scalar", 0.5, Any(" ")),
                                    "z": ("lab columns", MEASURED, Array({0: Any(""), 1: CHROMA_AXIS}))})
    assert all(domain_fault(row, name) for name in ("x", "y", "z"))


def test_a_range_of_the_c_type_fails_without_its_reason():
    row = planted(_takes_anything, {"w": ("scalar", 0.5, Range(-2 ** 31, 2 ** 31 - 1)),
                                    "v": ("scalar", 0.5, Range(0.0, 1.7976931348623157e308)),
                                    "u": ("frame", np.full((2, 3), 0.5), Array(Range(0.0, 2 ** 32 - 1))),
                                    "t": ("scalar", 0.5, Range(0.0, 2 ** 32 - 1, reason="any length of a buffer")),
                                    "s": ("scalar", 0.5, Range(0.0, 1e30))})
    assert all(domain_fault(row, name) for name in ("w", "v", "u"))
    assert not any(domain_fault(row, name) for name in ("t", "s"))


def test_siblings_that_refuse_differently_fail():
    rows = [planted(function, {"x": ("scalar", 0.5, Range(0.0, 1.0))}, siblings="x")
            for function in (_refuses_outside_one, _takes_anything)]
    assert sibling_faults(*rows) and sibling_faults(*reversed(rows))


def test_a_c_sibling_that_refuses_what_python_takes_fails():
    c_form = next(row for row in C_ROWS if row.name == "lab2rgb")
    python_form = planted(_takes_any_lab, {"lab": c_form.parameters["lab"]}, siblings=c_form.siblings)
    faults = sibling_faults(c_form, python_form)
    assert any("lab2rgb_" not in fault and "_takes_any_lab takes lab" in fault for fault in faults), faults
