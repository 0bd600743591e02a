import math

import numpy as np
import pytest

from lut_gamma_map import apply_gamma
from pydegamma2020 import degamma_bt2020n_list
from pydegammasrgb import degamma_srgbn_list


class PlainArray(np.ndarray):
    """An array subclass: apply_gamma maps it element by element."""


def element_by_element(x, gamma):
    return apply_gamma(np.asarray(x).view(PlainArray), gamma)


def reference(x, gamma):
    """Linear interpolation between the enclosing entries; 1 from the last position on."""
    last = len(gamma) - 1
    out = np.empty(np.shape(x))
    for (i, j), value in np.ndenumerate(np.asarray(x)):
        position = math.floor(value * last)
        if position >= last:
            out[i, j] = 1
        elif position < 0:
            out[i, j] = gamma[0]
        else:
            out[i, j] = gamma[position] + (gamma[position + 1] - gamma[position]) * (last * value - position)
    return out


@pytest.mark.parametrize("apply", [apply_gamma, element_by_element])
def test_table_positions_and_the_ends(apply):
    table = degamma_bt2020n_list
    x = np.array([[0.0, 0.5, 0.75], [1.0, 1.5, 4 / 1024]])
    y = apply(x, table)
    assert type(y) is np.ndarray and y.dtype == np.float64 and y.shape == (2, 3)
    assert y.tolist() == [[table[0], table[512], table[768]], [1.0, 1.0, table[4]]]
    # Between two entries the curve is the straight line through them.
    middle = apply(np.array([[2.5 / 1024]]), table)[0, 0]
    assert middle == pytest.approx((table[2] + table[3]) / 2, rel=1e-12)


@pytest.mark.parametrize("apply", [apply_gamma, element_by_element])
def test_a_table_that_ends_below_one(apply):
    table = [0.0, 0.25, 0.5]
    y = apply(np.array([[0.999999, 1.0, -0.25, -7.0]]), table)
    assert y[0, 0] == pytest.approx(0.5, abs=1e-6) and y[0, 0] < 0.5
    # 1 itself maps to 1; inputs below 0 map to the first entry.
    assert y[0, 1:].tolist() == [1.0, 0.0, 0.0]


def test_the_one_pass_mapping_equals_the_element_loop():
    rng = np.random.default_rng(21)
    x = rng.uniform(-0.1, 1.1, (64, 48))
    x[0, :8] = [0.0, 1.0, -0.0, 1 - 1e-17, 1e-300, -1e-300, 1e300, -1e300]
    for table in (degamma_srgbn_list, np.array(degamma_bt2020n_list), [0.0, 0.3, 1.0]):
        fast = apply_gamma(x, table)
        assert np.array_equal(fast, element_by_element(x, table))
        assert np.array_equal(fast, reference(x, table))
    # A transposed (column-major) input maps the same way.
    assert np.array_equal(apply_gamma(x.T, degamma_srgbn_list), apply_gamma(np.ascontiguousarray(x.T),
                                                                             degamma_srgbn_list))


@pytest.mark.parametrize("apply", [apply_gamma, element_by_element])
@pytest.mark.parametrize("x,gamma,argument", [
    (np.array([[0.5, math.nan]]), degamma_srgbn_list, "_x"),
    (np.array([[0.5], [math.inf]]), degamma_srgbn_list, "_x"),
    (np.array([[-math.inf, 0.5]]), degamma_srgbn_list, "_x"),
    (np.array([[1e308, 0.5]]), degamma_srgbn_list, "_x"),  # beyond the float range on the curve's scale
    (np.zeros((0, 3)), degamma_srgbn_list, "_x"),
    (np.full((2, 2), 0.5), [], "gamma"),
    (np.full((2, 2), 0.5), [0.25], "gamma"),
    (np.full((2, 2), 0.5), [0.0, math.nan, 1.0], "gamma"),
])
def test_values_that_cannot_be_mapped_are_refused_by_name(apply, x, gamma, argument):
    with pytest.raises(ValueError, match="apply_gamma: %s " % argument):
        apply(x, gamma)


def test_other_inputs():
    assert apply_gamma(np.array([[0.5]]), degamma_srgbn_list).shape == (1, 1)
    # Integer arrays and nested lists of a shape are mapped element by element.
    assert apply_gamma(np.array([[0, 1]]), degamma_srgbn_list).tolist() == [[0.0, 1.0]]
    x = np.array([[0.2, 0.7]])
    assert np.array_equal(apply_gamma(x.astype(np.float32), degamma_srgbn_list),
                          reference(x.astype(np.float32), degamma_srgbn_list))
    # The arguments are not changed.
    table = list(degamma_srgbn_list)
    apply_gamma(x, table)
    assert table == degamma_srgbn_list and x.tolist() == [[0.2, 0.7]]


@pytest.mark.parametrize("x,gamma,error", [
    (np.zeros((2, 2, 2)), degamma_srgbn_list, ValueError),
    (np.zeros(4), degamma_srgbn_list, ValueError),
    (None, degamma_srgbn_list, AttributeError),
    (np.zeros((2, 2)), None, TypeError),
])
def test_bad_arguments(x, gamma, error):
    with pytest.raises(error):
        apply_gamma(x, gamma)
