import colorsys
import math

import numpy as np
import pytest
from concurrent_calls import differing_calls

import pycolorerror
from clut_color_space_conversion import rgb2lab_srgb
from pycolorerror import ColorError, calc_color_error
from pycolordiff import color_diff
from float_results import alike
from pychrp import chrp

RECORDS = ("DCab", "DEab", "DHue", "Chrp", "DCabCorr")


def chart(count, seed):
    """Measured and reference Lab columns of count saturated patches."""
    rng = np.random.default_rng(seed)
    reference = np.vstack([rng.uniform(30, 80, count), rng.uniform(-50, 50, count), rng.uniform(-50, 50, count)])
    measured = reference + rng.normal(0, 3, (3, count))
    return measured, reference


def lab_of_hue(hue, saturation=0.6, value=0.8):
    """Lab of the sRGB colour with the given HSV hue."""
    return rgb2lab_srgb(colorsys.hsv_to_rgb(hue / 360.0, saturation, value))


def statistics(values):
    values = np.asarray(values, dtype=float)
    return {"mean": values.mean(), "rms": math.sqrt((values ** 2).mean()), "min": values.min(),
            "max": values.max(), "std": math.sqrt(((values - values.mean()) ** 2).mean())}


def test_the_result_records():
    assert ColorError.__module__ == "pycolorerror" and type(ColorError) is type and ColorError.__bases__ == (object,)
    for name in RECORDS:
        record = getattr(ColorError, name)
        assert type(record) is type
        assert record.__qualname__ == "ColorError." + name
        assert record.__module__ == "pycolorerror"


@pytest.mark.parametrize("criterion", ["CIE76", "CIE2000"])
def test_differences_and_statistics_of_a_24_patch_chart(criterion):
    measured, reference = chart(24, 1)
    result = calc_color_error(measured, reference, criterion, [1.0] * 24, "dEab", 24)
    assert type(result) is ColorError
    for name in RECORDS:
        assert type(getattr(result, name)) is getattr(ColorError, name)
    pairs = [color_diff(measured[:, i], reference[:, i], criterion) for i in range(24)]
    assert result.DEab.patches == [pair[0] for pair in pairs]
    assert result.DCab.patches == [pair[1] for pair in pairs]
    assert type(result.DEab.patches) is list and len(result.DHue.patches) == 24
    ratios = chrp(measured, reference, 24)
    assert len(result.Chrp.patches) == 18 and alike(result.Chrp.patches, ratios)
    for name, values in (("DEab", result.DEab.patches), ("DCab", result.DCab.patches),
                         ("Chrp", ratios)):
        record = getattr(result, name)
        for key, expected in statistics(values).items():
            assert getattr(record, key) == pytest.approx(expected, rel=1e-12), (name, key)
    assert result.user == pytest.approx(np.mean(result.DEab.patches), rel=1e-12)


def test_chroma_normalisation():
    # Every measured patch has 125 % of its reference chroma; normalised, the
    # chroma differences vanish whatever the lightness.
    _, reference = chart(24, 2)
    measured = reference.copy()
    measured[1:, :] *= 1.25
    measured[0, :] += 7
    result = calc_color_error(measured, reference, "CIE76", None, "dEab", 24)
    assert result.Chrp.mean == pytest.approx(125.0, rel=1e-12)
    assert len(result.DCabCorr.patches) == 24
    assert result.DCabCorr.max == pytest.approx(0.0, abs=1e-9)
    assert min(result.DCab.patches) > 0


@pytest.mark.parametrize("measured_hue,reference_hue", [(350, 10), (10, 350), (100, 120), (0, 180)])
def test_hue_difference_is_the_smaller_angle(measured_hue, reference_hue):
    measured = np.array([lab_of_hue(measured_hue), lab_of_hue(200)]).T
    reference = np.array([lab_of_hue(reference_hue), lab_of_hue(200)]).T
    result = calc_color_error(measured, reference, "CIE2000", None, "dHue", 2)
    expected = min(abs(measured_hue - reference_hue), 360 - abs(measured_hue - reference_hue))
    assert result.DHue.patches[0] == pytest.approx(expected, abs=1e-6)
    assert result.DHue.patches[1] == pytest.approx(0.0, abs=1e-6)


@pytest.mark.parametrize("metric,record", [("dEab", "DEab"), ("dCab", "DCab"), ("dHue", "DHue")])
def test_weighted_error_of_the_named_metric(metric, record):
    measured, reference = chart(24, 3)
    weights = np.linspace(0.5, 2.0, 30)  # more weights than patches: the first 24 count
    result = calc_color_error(measured, reference, "CIE2000", weights, metric, 24)
    errors = np.array(getattr(result, record).patches)
    assert result.user == pytest.approx(np.sum(errors * weights[:24]) / np.sum(weights[:24]), rel=1e-12)


def test_weights_none_give_no_user_error_and_leave_the_earlier_one():
    measured, reference = chart(24, 5)
    first = calc_color_error(measured, reference, "CIE76", [1] * 24, "dEab", 24)
    previous = first.user
    other_measured, _ = chart(24, 6)
    second = calc_color_error(other_measured, reference, "CIE76", None, "dEab", 24)
    assert not hasattr(second, "user")
    assert first.user == previous
    assert second.DEab.patches == [color_diff(other_measured[:, i], reference[:, i], "CIE76")[0] for i in range(24)]


def neutral(lab, chroma):
    copy = lab.copy()
    copy[1:, :] = chroma
    return copy


@pytest.mark.parametrize("arguments,message", [
    (lambda m, r: (neutral(m, 0.0), r, "CIE76", [1] * 24, "dEab", 24), "lab_img has no chroma"),
    (lambda m, r: (neutral(m, 0.0), neutral(r, 0.0), "CIE76", [1] * 24, "dEab", 24), "of lab_ref has no chroma"),
    (lambda m, r: (np.where(m == m[1, 3], math.nan, m), r, "CIE76", None, "dEab", 24), "lab_img holds a value"),
    (lambda m, r: (m, np.where(r == r[0, 0], math.inf, r), "CIE76", None, "dEab", 24), "lab_ref holds a value"),
    (lambda m, r: (m, r, "CIE76", None, "dEab", 0), "color_cnt must be a whole number above 0"),
    (lambda m, r: (m, r, "CIE76", None, "dEab", 25), "lab_img must hold 3 rows of at least color_cnt = 25 patches"),
    (lambda m, r: (m[:, :0], r[:, :0], "CIE76", None, "dEab", 1), "lab_img must hold 3 rows"),
    (lambda m, r: (m, r, "CIE76", [0] * 24, "dEab", 24), "color_patch_weights must hold 24 finite weights"),
    (lambda m, r: (m, r, "CIE76", [1] * 23 + [math.nan], "dEab", 24), "color_patch_weights"),
    (lambda m, r: (m, r, "CIE76", [1] * 10, "dEab", 24), "color_patch_weights"),
    (lambda m, r: (m, r, "CIE76", [1] * 24, "DEab", 24), "color_error_metric must be dEab, dCab or dHue"),
])
def test_patches_that_cannot_be_rated_are_refused_and_keep_the_last_results(arguments, message):
    measured, reference = chart(24, 7)
    result = calc_color_error(measured, reference, "CIE76", [1] * 24, "dEab", 24)
    kept = kept_values(result)
    with pytest.raises(ValueError, match=message):
        calc_color_error(*arguments(measured, reference))
    assert kept_values(result) == kept
    assert_no_results_in_the_classes()


@pytest.mark.parametrize("count", [5, 140])
def test_corrected_differences_cover_color_cnt_patches(count):
    measured, reference = chart(count, count)
    result = calc_color_error(measured, reference, "CIE2000", [1] * count, "dCab", count)
    assert len(result.DCabCorr.patches) == count
    assert result.DCabCorr.mean == pytest.approx(np.mean(result.DCabCorr.patches), rel=1e-12)
    assert result.DCabCorr.max == max(result.DCabCorr.patches)
    assert all(value > 0 for value in result.DCabCorr.patches)
    assert len(result.Chrp.patches) == count


def kept_values(result):
    return (list(result.DEab.patches), result.DCab.mean, list(result.Chrp.patches), list(result.DCabCorr.patches),
            result.user)


def assert_no_results_in_the_classes():
    """The classes stay as defined: every result lives in the object of its call."""
    for holder in (ColorError,) + tuple(getattr(ColorError, name) for name in RECORDS):
        kept = [name for name, value in vars(holder).items() if not name.startswith("__") and not isinstance(value, type)]
        assert kept == [], holder


def test_a_later_call_leaves_the_result_an_earlier_caller_holds():
    measured, reference = chart(24, 8)
    first = calc_color_error(measured, reference, "CIE2000", [1] * 24, "dEab", 24)
    kept = kept_values(first)
    second = calc_color_error(chart(24, 9)[0], reference, "CIE76", [2] * 24, "dCab", 24)
    assert second is not first and second.DEab is not first.DEab
    assert kept_values(first) == kept
    assert kept_values(second) != kept
    assert_no_results_in_the_classes()


def test_calls_from_eight_threads_give_the_one_thread_results():
    charts = [chart(24, 30 + k) for k in range(8)]
    alone = [kept_values(calc_color_error(m, r, "CIE2000", [1] * 24, "dEab", 24)) for m, r in charts]
    compute = lambda k: kept_values(calc_color_error(*charts[k], "CIE2000", [1] * 24, "dEab", 24))
    assert differing_calls(compute, alone, rounds=10) == []


def test_the_traceback_names_the_module_function():
    with pytest.raises(ValueError) as error:
        calc_color_error(None, None, "CIE76", None, "dEab", 3)
    names = []
    tb = error.tb
    while tb is not None:
        names.append((tb.tb_frame.f_code.co_filename, tb.tb_frame.f_code.co_name))
        tb = tb.tb_next
    assert ("pycolorerror.py", "pycolorerror.calc_color_error") in names
    assert pycolorerror.np is np
