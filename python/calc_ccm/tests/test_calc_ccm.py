import math

import numpy as np
import pytest

import calc_ccm
from calc_ccm import CcmInputError, CcmProblem, Solution, cie2000_components
from chart_truth import (CHART_LAB, TRUE_CCM, TRUE_EXPOSURE, TRUE_GAINS, corrected_lab, mean_cie2000, options,
                         render)
from float_results import alike
from pycolordiff import color_diff, get_cie2000

# (space, criterion, metric, gamma tables, user_gamma, weighted patches, auto_gain, auto_wb_gain)
TRUTH_CASES = [
    ("sRGB", "CIE2000", "dEab", "sRGB", 1, 24, 1, 1),
    ("sRGB", "CIE2000", "dEab", "sRGB", 1, 24, 0, 0),
    ("BT2020", "CIE76", "dCab", "identity", 0, 8, 1, 1),
    ("BT2020", "CIE2000", "dCab", "BT2020", 1, 24, 1, 0),
    ("sRGB", "CIE76", "dEab", "sRGB", 1, 24, 0, 1),
]


@pytest.mark.parametrize("space, criterion, metric, gamma, user_gamma, weighted, auto_gain, auto_wb", TRUTH_CASES)
def test_a_known_matrix_comes_back(space, criterion, metric, gamma, user_gamma, weighted, auto_gain, auto_wb):
    exposure = TRUE_EXPOSURE if auto_gain else 1.0
    chart = render(space, exposure=exposure)
    patches = chart.copy()
    patches[weighted:] = 0.0  # as the CCM view leaves the patches it does not measure
    result = calc_ccm.calc_ccm(patches.tolist(), options(space, criterion, metric, gamma, user_gamma, weighted,
                                                         auto_gain, auto_wb))
    ccm, found_exposure, hue, saturation, gains = result
    assert np.abs(np.array(ccm) - TRUE_CCM).max() < 0.01
    assert found_exposure == pytest.approx(exposure, rel=0.005)
    if auto_wb:
        assert gains == pytest.approx(list(TRUE_GAINS), rel=0.005)
    else:
        assert gains == [float(256.0 * TRUE_GAINS[0]) / 256.0, float(256.0 * TRUE_GAINS[1]) / 256.0]
    assert (hue, saturation) == (1.0, 1.0)
    assert mean_cie2000(corrected_lab(chart, result, space), CHART_LAB) < 1.0


def test_the_result_is_a_tuple_of_python_lists_and_floats():
    result = calc_ccm.calc_ccm(render("sRGB").tolist(), options())
    assert type(result) is tuple and len(result) == 5
    assert type(result[0]) is list and len(result[0]) == 3
    assert all(type(row) is list and len(row) == 3 and all(type(v) is float for v in row) for row in result[0])
    assert all(type(item) is float for item in result[1:4])
    assert type(result[4]) is list and len(result[4]) == 2 and all(type(v) is float for v in result[4])
    assert all(sum(row) == pytest.approx(1.0, abs=1e-12) for row in result[0])


def test_patches_of_weight_zero_do_not_count():
    patches = render("BT2020")
    chosen = options("BT2020", "CIE76", "dCab", "identity", 0, weighted=8)
    first = calc_ccm.calc_ccm(patches.tolist(), chosen)
    patches[8:] = np.random.default_rng(5).uniform(0.001, 255.0, (16, 3))
    # Another call of the fit: equal within the arithmetic's tolerance.
    assert alike(calc_ccm.calc_ccm(patches.tolist(), chosen), first)


def test_without_a_metric_the_least_squares_start_is_the_result():
    chosen = options("BT2020", None, None, "BT2020", auto_wb_gain=0)
    ccm, exposure, _, _, gains = calc_ccm.calc_ccm(render("BT2020").tolist(), chosen)
    assert np.abs(np.array(ccm) - TRUE_CCM).max() < 1e-9
    assert exposure == pytest.approx(TRUE_EXPOSURE, rel=1e-9)


@pytest.mark.parametrize("criterion", ["CIE2000", "CIE76"])
@pytest.mark.parametrize("metric", ["dEab", "dCab"])
def test_on_a_noisy_chart_the_fit_beats_the_truth_and_the_start(criterion, metric):
    patches = render("sRGB") * np.random.default_rng(11).uniform(0.95, 1.05, (24, 3))
    problem = CcmProblem(patches.tolist(), options(criterion=criterion, metric=metric))
    ccm, exposure, _, _, gains = calc_ccm.calc_ccm(patches.tolist(), options(criterion=criterion, metric=metric))
    fitted = problem.final_error(Solution(ccm, exposure, gains))
    assert fitted <= problem.final_error(problem.start())
    assert fitted <= problem.final_error(Solution(TRUE_CCM, TRUE_EXPOSURE, TRUE_GAINS)) + 1e-3
    # The fit's own measure is the weighted mean of pycolordiff's difference.
    lab = problem.lab(Solution(ccm, exposure, gains))
    item = 0 if metric == "dEab" else 1
    assert fitted == pytest.approx(np.mean([color_diff(lab[i], CHART_LAB[i], criterion)[item] for i in range(24)]),
                                   rel=1e-12)


def test_the_difference_components_give_the_cie2000_difference():
    rng = np.random.default_rng(7)
    lab = np.column_stack([rng.uniform(0, 100, 400), rng.uniform(-90, 90, 400), rng.uniform(-90, 90, 400)])
    reference = lab + rng.normal(0, 8, (400, 3))
    reference[:, 0] = np.clip(reference[:, 0], 0, 100)
    # Nearly opposite hues, either side of 180 degrees apart: the hue step wraps.
    turn = np.radians(rng.uniform(150.0, 210.0, 50))
    reference[:50, 1] = np.cos(turn) * lab[:50, 1] - np.sin(turn) * lab[:50, 2]
    reference[:50, 2] = np.sin(turn) * lab[:50, 1] + np.cos(turn) * lab[:50, 2]
    reference[50:60, 1:] = 0.0  # neutral references
    parts = cie2000_components(lab, reference)
    expected = np.array([get_cie2000(*lab[i], *reference[i]) for i in range(400)])
    assert np.linalg.norm(parts, axis=1) == pytest.approx(expected[:, 0], rel=1e-9, abs=1e-12)
    assert np.linalg.norm(parts[:, 1:], axis=1) == pytest.approx(expected[:, 1], rel=1e-9, abs=1e-12)
    assert np.all(np.linalg.norm(cie2000_components(lab, lab), axis=1) < 1e-9)


def _set(key, value):
    def change(patches, chosen):
        chosen[key] = value
    return change


def _drop(key):
    def change(patches, chosen):
        del chosen[key]
    return change


def _patch(row, value):
    def change(patches, chosen):
        patches[row] = value
    return change


def _descending_display_gamma(patches, chosen):
    chosen["display_gamma_file"] = list(reversed(chosen["display_gamma_file"]))


@pytest.mark.parametrize("change, message", [
    (_drop("lab_ref"), "lack the keys lab_ref"),
    (_set("color_space", "2020"), "color_space must be one of sRGB, BT2020"),
    (_set("color_error_criterion", "CIE94"), "color_error_criterion must be one of"),
    (_set("color_error_criterion", None), "color_error_criterion must be one of"),
    (_set("color_error_metric", "dHue"), "color_error_metric must be one of dEab, dCab"),
    (_set("lab_ref", [[50.0, 0.0, 0.0]] * 23), "lab_ref must have the shape (24, 3)"),
    (_set("color_patch_weights", [1.0] * 23 + [-1.0]), "color_patch_weights must not be negative"),
    (_set("color_patch_weights", [1.0, 1.0] + [0.0] * 22), "at least 3 patches"),
    (_set("isp_gamma_file", [0.5] * 1025), "isp_gamma_file must rise"),
    (_set("isp_gamma_file", [2.0] * 1025), "isp_gamma_file must hold values from 0 to 1"),
    (_descending_display_gamma, "display_gamma_file must not decrease"),
    (_set("display_gamma_file", [0.0] * 1024), "display_gamma_file must have the shape (1025,)"),
    (_set("user_gamma", "1"), "user_gamma must be 1 (on) or 0 (off)"),
    (_set("auto_gain", 1.0), "auto_gain must be 1 (on) or 0 (off)"),
    (_set("auto_gain", 2), "auto_gain must be 1 (on) or 0 (off), not 2"),
    (_set("user_gamma", -1), "user_gamma must be 1 (on) or 0 (off), not -1"),
    (_set("auto_wb_gain", 2 ** 31 - 1), "auto_wb_gain must be 1 (on) or 0 (off)"),
    (_patch(3, [1.0, math.nan, 1.0]), "patches holds a value that is not finite"),
    (_patch(3, [1.0, -1.0, 1.0]), "patches must not be negative"),
    (_patch(3, [1.0, "red", 1.0]), "patches must hold numbers only"),
])
def test_unusable_input_raises_a_clear_error(change, message):
    patches = render("sRGB").tolist()
    chosen = options()
    change(patches, chosen)
    with pytest.raises(CcmInputError, match=message.replace("(", r"\(").replace(")", r"\)")):
        calc_ccm.calc_ccm(patches, chosen)


def test_a_start_outside_the_refinement_range_is_not_taken():
    dark = (render("sRGB") * 1e-6).tolist()
    with pytest.raises(CcmInputError, match="patches: the chart needs the exposure"):
        calc_ccm.calc_ccm(dark, options(criterion=None, metric=None, auto_wb_gain=0))
    _, exposure, _, _, gains = calc_ccm.calc_ccm(dark, options())
    assert calc_ccm.EXPOSURE_RANGE[0] <= exposure <= calc_ccm.EXPOSURE_RANGE[1]
    assert all(calc_ccm.GAIN_RANGE[0] <= gain <= calc_ccm.GAIN_RANGE[1] for gain in gains)


def test_a_gamma_table_that_loses_the_colours_is_named():
    chosen = options()
    chosen["isp_gamma_file"] = [value * 1e-300 for value in chosen["isp_gamma_file"]]
    with pytest.raises(CcmInputError, match="isp_gamma_file and display_gamma_file give a CCM that sends the colours"):
        calc_ccm.calc_ccm(render("sRGB").tolist(), chosen)


@pytest.mark.parametrize("patches, chosen, message", [
    ([[0.0] * 3] * 24, options(), "the weighted patches are all black"),
    ([[1.0] * 3] * 24, options(auto_wb_gain=0, user_wb=[256.0, 0.0]), "user_wb must hold two gains above 0"),
    ([[1.0] * 3] * 24, [], "the options must be a dictionary"),
    ([[1.0] * 4] * 24, options(), "patches must have the shape"),
])
def test_unusable_records_raise_a_clear_error(patches, chosen, message):
    with pytest.raises(CcmInputError, match=message):
        calc_ccm.calc_ccm(patches, chosen)


@pytest.mark.parametrize("seed", [1, 2, 3, 4])
def test_a_chart_of_random_patches_is_no_chart_of_the_references(seed):
    random = np.random.default_rng(seed).uniform(0.0, 255.0, (24, 3))
    with pytest.raises(CcmInputError, match=r"patches: the (lightest )?neutral patch \d+ \(L\* [\d.]+\) measures"):
        calc_ccm.calc_ccm(random.tolist(), options())
    uniform = np.full((24, 3), 120.0)
    with pytest.raises(CcmInputError, match="not brighter in every channel than the darkest neutral patch 24"):
        calc_ccm.calc_ccm(uniform.tolist(), options())


@pytest.mark.parametrize("change", ["noise", "dim", "warm light", "clipped white"])
def test_a_real_chart_still_calibrates(change):
    gains = TRUE_GAINS
    if change == "warm light":
        gains = np.array([1.2, 2.6])
    chart = render("sRGB", gains=gains)
    if change == "noise":
        chart = chart * np.random.default_rng(11).uniform(0.95, 1.05, (24, 3))
    elif change == "dim":
        chart = chart * 0.05
    elif change == "clipped white":
        chart = np.minimum(chart * 1.3, 255.0)
    ccm, exposure, _, _, found = calc_ccm.calc_ccm(chart.tolist(), options())
    assert np.all(np.isfinite(ccm))
    if change in ("dim", "warm light"):
        assert np.abs(np.array(ccm) - TRUE_CCM).max() < 0.01
        assert found == pytest.approx(list(gains), rel=0.005)
