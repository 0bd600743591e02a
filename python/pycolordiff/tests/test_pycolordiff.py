import math
import os

import numpy as np
import pytest

from pycolordiff import color_diff, get_cie2000

PAIRS_FILE = os.path.join(os.path.dirname(__file__), "ciede2000_pairs.txt")


def _reference_pairs():
    with open(PAIRS_FILE) as table:
        rows = [line.split() for line in table if line.strip() and not line.startswith("#")]
    return [(int(row[0]), tuple(map(float, row[1:4])), tuple(map(float, row[4:7])), float(row[7]))
            for row in rows]


PAIRS = _reference_pairs()


def test_the_reference_table_is_complete():
    assert [pair[0] for pair in PAIRS] == list(range(1, 35))


@pytest.mark.parametrize("number,lab1,lab2,expected", PAIRS)
def test_published_ciede2000_pairs(number, lab1, lab2, expected):
    delta_e_ab, delta_c_ab = get_cie2000(*lab1, *lab2)
    assert delta_e_ab == pytest.approx(expected, abs=0.5e-4)
    assert color_diff(lab1, lab2, "CIE2000") == (delta_e_ab, delta_c_ab)
    if lab1[0] == lab2[0]:
        # Without a lightness difference the two values agree.
        assert delta_c_ab == pytest.approx(delta_e_ab, rel=1e-12)
    else:
        assert delta_c_ab < delta_e_ab


@pytest.mark.parametrize("lab1,lab2,expected", [
    ((50, 2.6772, -79.7751), (50, 0, -82.7485), (2.0425, 2.0425)),
    ((50, 2.5, 0), (73, 25, -18), (27.1492, 18.5599)),
    ((60.2574, -34.0099, 36.2677), (60.4626, -34.1751, 39.4387), (1.2644, 1.2516)),
    ((50, 0, 0), (60, 0, 0), (9.4706, 0.0)),
])
def test_ciede2000_values_to_four_decimals(lab1, lab2, expected):
    result = get_cie2000(*lab1, *lab2)
    assert type(result) is tuple and all(type(value) is float for value in result)
    assert [round(value, 4) for value in result] == list(expected)


@pytest.mark.parametrize("criterion", ["CIE2000", None])
def test_ciede2000_is_chosen_by_name_or_when_no_criterion_is_given(criterion):
    assert color_diff((50, 2.5, 0), (73, 25, -18), criterion) == get_cie2000(50, 2.5, 0, 73, 25, -18)


@pytest.mark.parametrize("criterion", ["cie76", "Cie76", "CIE76 ", "", "bogus", 76])
def test_an_unknown_criterion_is_refused_with_the_choices(criterion):
    with pytest.raises(ValueError, match="color_diff: color_error_criterion must be CIE2000 or CIE76, not "):
        color_diff((50, 2.5, 0), (73, 25, -18), criterion)


def test_cie76_is_the_euclidean_distance():
    delta_e_ab, delta_c_ab = color_diff((50, 2.5, 0), (73, 25, -18), "CIE76")
    assert (round(delta_e_ab, 4), round(delta_c_ab, 4)) == (36.8680, 28.8141)
    assert delta_e_ab == math.sqrt(23 ** 2 + 22.5 ** 2 + 18 ** 2)
    assert delta_c_ab == math.sqrt(22.5 ** 2 + 18 ** 2)
    assert color_diff((50, 0, 0), (60, 0, 0), "CIE76") == (10.0, 0.0)


@pytest.mark.parametrize("criterion", ["CIE76", "CIE2000"])
def test_equal_colours_have_no_difference(criterion):
    assert color_diff((41.2, -12.5, 33.0), (41.2, -12.5, 33.0), criterion) == (0.0, 0.0)


def test_hues_across_zero_degrees():
    # Hues 350 and 10 at equal lightness and chroma: the hue difference spans
    # 20 degrees across 0 and the mean hue is 0 (360), not 180.
    chroma = 30.0
    first = (50, chroma * math.cos(math.radians(350)), chroma * math.sin(math.radians(350)))
    second = (50, chroma * math.cos(math.radians(10)), chroma * math.sin(math.radians(10)))
    g = 0.5 * (1 - math.sqrt(chroma ** 7 / (chroma ** 7 + 25 ** 7)))
    a_corr, b = first[1] * (1 + g), second[2]
    chroma_corr = math.hypot(a_corr, b)
    half_angle = math.atan2(b, a_corr)
    t_at_0 = (1 - 0.17 * math.cos(math.radians(-30)) + 0.24 + 0.32 * math.cos(math.radians(6))
              - 0.2 * math.cos(math.radians(-63)))
    expected = 2 * chroma_corr * math.sin(half_angle) / (1 + 0.015 * chroma_corr * t_at_0)
    assert get_cie2000(*first, *second) == pytest.approx((expected, expected), rel=1e-12)
    assert get_cie2000(*second, *first) == pytest.approx((expected, expected), rel=1e-12)


def test_numpy_colours_are_accepted():
    measured = np.array([[50.0, 60.2574], [2.5, -34.0099], [0.0, 36.2677]])
    reference = np.array([[73.0, 60.4626], [25.0, -34.1751], [-18.0, 39.4387]])
    assert color_diff(measured[:, 0], reference[:, 0]) == pytest.approx((27.1492, 18.5599), abs=1e-4)
    assert color_diff(measured[:, 1], reference[:, 1], "CIE2000") == pytest.approx((1.2644, 1.2516), abs=1e-4)
    # Three rows of several patches unpack into rows, which math.sqrt refuses.
    with pytest.raises(TypeError):
        color_diff(measured, reference)


@pytest.mark.parametrize("criterion", ["CIE76", "CIE2000"])
@pytest.mark.parametrize("lab1,lab2,argument", [
    ((50, float("nan"), 0), (50, 1, 1), "lab1"),
    ((float("nan"), 2.5, 0), (73, 25, -18), "lab1"),
    ((50, 1, 1), (50, 1, float("-inf")), "lab2"),
    ((50, 1e308, 1), (50, 1, 1), "lab1"),  # its square is beyond the float range
    ((), (50, 1, 1), "lab1"),
    ((50, 1, 1), [], "lab2"),
])
def test_colours_that_cannot_be_measured_are_refused_by_name(lab1, lab2, argument, criterion):
    with pytest.raises(ValueError, match="color_diff: %s " % argument):
        color_diff(lab1, lab2, criterion)


def test_get_cie2000_refuses_a_value_that_is_not_finite_by_name():
    with pytest.raises(ValueError, match="get_cie2000: _b2 "):
        get_cie2000(50, 1, 1, 50, 1, float("nan"))


@pytest.mark.parametrize("lab1,lab2,error", [
    (None, (1, 2, 3), TypeError),
    ((1, 2), (1, 2, 3), ValueError),
    ((1, 2, 3, 4), (1, 2, 3), ValueError),
    ((1, 2, 3), 5, TypeError),
    ((1, 2), 5, ValueError),  # lab1 is unpacked first
    ((1, "x", 3), (1, 2, 3), TypeError),
])
def test_bad_colours(lab1, lab2, error):
    with pytest.raises(error):
        color_diff(lab1, lab2, "CIE2000")
