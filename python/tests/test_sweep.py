"""Every public function of every module of the program's Python folder, called
with impossible values of each of its parameters.

A call either refuses with ValueError (or TypeError for a value of the wrong
type) whose message names the parameter, or its result passes the check of its
kind: finite numbers only, and for a calibrated matrix one that neither sends
every colour to black nor all colours to one. A refused call changes neither
its arguments nor the result classes of the modules. Every call ends within a
deadline. test_every_public_function_has_a_row fails naming each function of a
module that has no row.
"""
import copy
import importlib
import math
import os
import signal
import sys

import numpy as np
import pytest

DEADLINE_SECONDS = 20

MODULES = ("pycolordiff", "pychrp", "pycolorerror", "pylutstats", "pydegamma2020", "pytargetrgb", "pydegammasrgb",
           "lut_gamma_map", "lut_gamma_fit", "pystaticwb", "pydoubletoint", "pyccmgen", "pylutmanualadjust",
           "clut_color_space_conversion", "calc_ccm")

# Callables of a module that take no data of a user, with the reason.
NO_USER_DATA = {
    ("calc_ccm", "CcmInputError"): "the exception class the module raises",
    ("calc_ccm", "Solution"): "a record of one fit's unknowns, built only by the fit from checked values",
    ("calc_ccm", "Unknowns"): "packs the unknowns of a fit, built only by the fit from checked options",
    ("pycolorerror", "ColorError"): "the result class that calc_color_error fills; never called",
    ("pylutstats", "Stats"): "the result class that get_stats fills; never called",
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


def calibrated_matrix(value):
    """A CCM fit: finite, and a matrix that keeps colours apart."""
    ccm = np.array(value[0])
    return finite(value) and abs(np.linalg.det(ccm)) > 1e-6


# ----------------------------------------------------------------------------- the table

class Row:
    def __init__(self, module, name, parameters, check=finite, call=None):
        self.module = module
        self.name = name
        self.parameters = parameters  # name -> (kind, valid value); "options.key" reaches into a dict
        self.check = check
        self.call = call


MEASURED, REFERENCE = chart_lab()

ROWS = [
    Row("pycolordiff", "color_diff", {"lab1": ("lab colour", (50.0, 2.5, 0.0)), "lab2": ("lab colour", (73.0, 25.0, -18.0)),
                                      "color_error_criterion": ("text", "CIE2000")}),
    Row("pycolordiff", "get_cie2000", {name: ("scalar", value) for name, value in
                                       zip(("_l1", "_a1", "_b1", "_l2", "_a2", "_b2"), (50, 2.5, 0, 73, 25, -18))}),
    Row("pychrp", "chrp", {"lab_img": ("lab columns", MEASURED), "lab_ref": ("lab columns", REFERENCE),
                           "color_cnt": ("count", 24)}),
    Row("pycolorerror", "calc_color_error", {
        "lab_img": ("lab columns", MEASURED), "lab_ref": ("lab columns", REFERENCE),
        "color_error_criterion": ("text", "CIE2000"), "color_patch_weights": ("weights", [1.0] * 24),
        "color_error_metric": ("text", "dEab"), "color_cnt": ("count", 24)}),
    Row("pylutstats", "get_stats", {"lab_img": ("lab columns", MEASURED), "lab_ref": ("lab columns", REFERENCE),
                                    "color_error_criterion": ("text", "CIE2000"), "color_cnt": ("count", 24)}),
    Row("lut_gamma_map", "apply_gamma", {"_x": ("frame", RNG.uniform(0, 1, (4, 5))), "gamma": ("curve", ramp(0.45))}),
    Row("lut_gamma_fit", "cal_gamma", {"source_rgb": ("curve", ramp(0.45))}),
    Row("pystaticwb", "calc_static_wb", {"rgb_triplets": ("rgb chart", chart_rgb())}),
    Row("pydoubletoint", "pydoubletoint", {"double_ccm": ("matrix", np.array([[1.5, -0.3, -0.2], [-0.2, 1.4, -0.2],
                                                                               [0.0, -0.5, 1.5]]))}),
    Row("pyccmgen", "gen_ccm", {"_h": ("scalar", 10.0), "_s": ("scalar", 1.1), "_v": ("scalar", 0.9)}),
    Row("pylutmanualadjust", "manual_adjust_in", {"_cc": ("matrix", np.eye(3) * 1.2 - 0.0666),
                                                  "hue_corr": ("scalar", 0.8), "sat_corr": ("scalar", 1.1)}),
    Row("clut_color_space_conversion", "rgb_to_xyz_matrix", {
        "primaries": ("chromaticities", ((0.64, 0.33), (0.30, 0.60), (0.15, 0.06))),
        "white_xyz": ("lab colour", (0.950456, 1.0, 1.088754))}),
] + [
    Row("clut_color_space_conversion", name, {argument: ("frame", RNG.uniform(0, 1, (4, 3)))})
    for name, argument in (("srgb_encode", "linear"), ("srgb_decode", "encoded"), ("bt2020_encode", "linear"),
                           ("bt2020_decode", "encoded"))
] + [
    Row("clut_color_space_conversion", name, {argument: ("lab colour", value)})
    for name, argument, value in (("xyz_to_lab", "xyz", (0.4, 0.5, 0.3)), ("lab_to_xyz", "lab", (50.0, 10.0, -5.0)),
                                  ("lab2rgb_srgb", "lab", (50.0, 10.0, -5.0)), ("rgb2lab_srgb", "rgb", (0.4, 0.5, 0.3)),
                                  ("lab2rgb_2020", "lab", (50.0, 10.0, -5.0)), ("rgb2lab_2020", "rgb", (0.4, 0.5, 0.3)),
                                  ("calc_hsv", "rgb", (0.4, 0.5, 0.3)))
] + [
    Row("calc_ccm", "cie2000_components", {"lab": ("lab rows", MEASURED.T[:5]),
                                           "reference": ("lab rows", REFERENCE.T[:5])}),
]


def ccm_rows():
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "calc_ccm", "tests"))
    from chart_truth import options, render
    valid = options()
    parameters = {"patches": ("rgb chart", np.array(render("sRGB")))}
    for key, kind in (("lab_ref", "rgb chart"), ("color_patch_weights", "weights"), ("isp_gamma_file", "curve"),
                      ("display_gamma_file", "curve"), ("user_wb", "weights"), ("color_space", "text"),
                      ("color_error_criterion", "text"), ("color_error_metric", "text"), ("auto_gain", "count"),
                      ("user_gamma", "count")):
        parameters["options." + key] = (kind, valid[key])
    return [Row("calc_ccm", "calc_ccm", dict(parameters, options=("options", valid)), check=calibrated_matrix),
            Row("calc_ccm", "CcmProblem", dict(parameters, options=("options", valid)),
                check=lambda problem: finite(problem.start().ccm))]


# ----------------------------------------------------------------------------- the runner

class Deadline(Exception):
    pass


def _expire(signum, frame):
    raise Deadline()


def result_classes():
    """Snapshots of the module result classes a refused call must leave as they were."""
    snapshot = {}
    for module_name, class_name in (("pycolorerror", "ColorError"), ("pylutstats", "Stats")):
        holder = getattr(importlib.import_module(module_name), class_name)
        for record_name, record in vars(holder).items():
            if isinstance(record, type):
                snapshot[(class_name, record_name)] = {key: copy.deepcopy(value) for key, value in vars(record).items()
                                                       if not key.startswith("__")}
    return snapshot


def same(first, second):
    if isinstance(first, dict):
        return first.keys() == second.keys() and all(same(first[key], second[key]) for key in first)
    if isinstance(first, (list, tuple)) and isinstance(second, (list, tuple)):
        return len(first) == len(second) and all(same(a, b) for a, b in zip(first, second))
    try:
        return bool(np.array_equal(np.asarray(first), np.asarray(second), equal_nan=True))
    except TypeError:
        return bool(np.array_equal(np.asarray(first, dtype=object), np.asarray(second, dtype=object)))


def arguments_of(row):
    arguments = {}
    for name, (kind, valid) in row.parameters.items():
        if "." not in name:
            arguments[name] = copy.deepcopy(valid)
    return arguments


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


def cases():
    for row in ROWS + ccm_rows():
        for name, (kind, valid) in row.parameters.items():
            if kind == "options":
                continue
            for index, value in enumerate(KINDS[kind](valid)):
                yield pytest.param(row, name, value, id="%s.%s-%s-%d" % (row.module, row.name, name, index))


@pytest.mark.parametrize("row,parameter,value", list(cases()))
def test_impossible_input_is_refused_by_name_or_gives_a_sound_result(row, parameter, value):
    function = getattr(importlib.import_module(row.module), row.name)
    arguments = replace(arguments_of(row), parameter, value)
    given = copy.deepcopy(arguments)
    before = result_classes()
    try:
        result = run(function, arguments)
    except Deadline:
        pytest.fail("%s.%s did not return within %d s for %s = %r" % (row.module, row.name, DEADLINE_SECONDS,
                                                                       parameter, value))
    except (ValueError, TypeError) as error:
        named = parameter.split(".")[-1]
        assert named in str(error), "%s.%s refused %s = %r without naming it: %s" % (
            row.module, row.name, parameter, value, error)
        assert same(arguments, given), "the refused call changed its arguments"
        assert same(result_classes(), before), "the refused call changed a result class"
        return
    except FloatingPointError as error:
        pytest.fail("%s.%s computed with a value that is not finite for %s = %r: %s" % (
            row.module, row.name, parameter, value, error))
    assert row.check(result), "%s.%s returned %r for %s = %r" % (row.module, row.name, result, parameter, value)


def test_every_public_function_has_a_row():
    rows = {(row.module, row.name) for row in ROWS + ccm_rows()}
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
