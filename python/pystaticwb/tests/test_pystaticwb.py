import math

import numpy as np
import pytest

from float_results import alike
from pystaticwb import calc_static_wb


def chart_with_grey_row(grey_rows, rows=24):
    rgb = np.full((rows, 3), 0.5)
    rgb[18:24] = grey_rows
    return rgb


def test_neutral_patches_give_unit_gains():
    result = calc_static_wb(chart_with_grey_row([[v, v, v] for v in (0.9, 0.6, 0.4, 0.2, 0.1, 0.03)]))
    assert result == [1.0, 1, 1, 1.0]
    assert type(result) is list and type(result[1]) is int and type(result[2]) is int
    assert isinstance(result[0], np.float64) and isinstance(result[3], np.float64)


def test_uniform_ratios():
    assert calc_static_wb(chart_with_grey_row([[0.2, 0.4, 0.8]] * 6)) == [2.0, 1, 1, 0.5]


def test_weighted_mean_of_the_grey_row():
    ratios = (1.2, 1.1, 1.0, 1.0, 0.9, 5.0)
    grey = [[1.0, ratio, 1.0] for ratio in ratios]
    wb_r, _, _, wb_b = calc_static_wb(chart_with_grey_row(grey))
    assert wb_r == pytest.approx((0.6 + 1.1 + 1.0 + 1.0 + 0.45 + 0) / 4, rel=1e-15)
    assert wb_r == pytest.approx(1.0375, rel=1e-15)
    assert alike(wb_b, wb_r)


@pytest.mark.parametrize("black", [[0.0, 0.02, 0.02], [0.02, 0.02, 0.0], [0.0, 0.0, 0.0]])
def test_a_black_patch_of_zero_is_left_out(black):
    grey = [[0.5, 0.5, 0.5]] * 5 + [black]
    assert calc_static_wb(chart_with_grey_row(grey)) == [1.0, 1, 1, 1.0]


def test_other_rows_and_columns_have_no_influence():
    rng = np.random.default_rng(5)
    grey = rng.uniform(0.1, 0.9, (6, 3))
    base = calc_static_wb(chart_with_grey_row(grey))
    other = chart_with_grey_row(grey, rows=30)
    other[:18] = rng.uniform(0, 1, (18, 3))
    other[24:] = rng.uniform(0, 1, (6, 3))
    # Sums of separate calls: equal within the arithmetic's tolerance.
    assert alike(calc_static_wb(other), base)
    four_columns = np.hstack([chart_with_grey_row(grey), np.zeros((24, 1))])
    assert alike(calc_static_wb(four_columns), base)
    assert alike(calc_static_wb(chart_with_grey_row(grey).tolist()), base)


def test_integers_give_float_gains():
    rgb = np.full((24, 3), 100, dtype=np.int64)
    rgb[18:24, 1] = 200
    assert calc_static_wb(rgb) == [2.0, 1, 1, 2.0]


def grey_row_with(row, column, value, red=100.0):
    rgb = np.full((24, 3), 100.0)
    rgb[18 + row, 0] = red
    rgb[18 + row, column] = value
    return rgb


@pytest.mark.parametrize("argument,message", [
    (None, "rgb_triplets must hold 24 patches"),
    (np.ones((20, 3)), "rgb_triplets must hold 24 patches"),
    (np.ones((24, 2)), "rgb_triplets must hold 24 patches"),
    (grey_row_with(0, 0, 0.0), "grey patches 18 to 22 of rgb_triplets"),  # a red of 0 divides by 0
    (grey_row_with(4, 2, -3.0), "grey patches 18 to 22 of rgb_triplets"),
    (grey_row_with(2, 1, math.nan), "grey patches 18 to 22 of rgb_triplets"),
    (grey_row_with(1, 2, math.inf), "grey patches 18 to 22 of rgb_triplets"),
    (grey_row_with(3, 1, 1e308, red=1e-5), "gains beyond the float range"),
])
def test_charts_that_give_no_gains_are_refused_by_name(argument, message):
    with pytest.raises(ValueError, match=message):
        calc_static_wb(argument)
