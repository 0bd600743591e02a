import math

import numpy as np
import pytest

from float_results import alike
from pyccmgen import gen_ccm

LUMA = (0.213, 0.715, 0.072)


def test_no_turn_and_unit_factors_give_the_identity():
    matrix = gen_ccm(0, 1, 1)
    assert isinstance(matrix, np.ndarray) and matrix.shape == (3, 3) and matrix.dtype == np.float64
    assert np.allclose(matrix, np.eye(3), atol=1e-12)


def test_half_a_turn():
    # Turning the chroma plane by 180 degrees reflects about the luma: 2 L - I.
    assert np.allclose(gen_ccm(180, 1, 1)[0], [-0.574, 1.43, 0.144], atol=1e-9)
    assert np.allclose(gen_ccm(180, 1, 1), 2 * np.outer(np.ones(3), LUMA) - np.eye(3), atol=1e-9)


def test_no_saturation_gives_the_luma_in_every_row():
    assert np.allclose(gen_ccm(30, 0, 1), [LUMA] * 3, atol=1e-12)


@pytest.mark.parametrize("h,s,v", [(0, 1, 1), (37.5, 0.8, 1.2), (-120, 1.3, 0.9), (400, 0.5, 2)])
def test_rows_sum_to_the_luma_factor_and_grey_stays_grey(h, s, v):
    matrix = gen_ccm(h, s, v)
    assert np.allclose(matrix.sum(axis=1), v, atol=1e-12)
    assert np.allclose(np.dot(LUMA, matrix), [v * w for w in LUMA], atol=1e-12)


def test_turns_compose():
    assert np.allclose(gen_ccm(25, 1, 1) @ gen_ccm(50, 1, 1), gen_ccm(75, 1, 1), atol=1e-12)
    assert np.allclose(gen_ccm(25, 1, 1) @ gen_ccm(-25, 1, 1), np.eye(3), atol=1e-12)
    assert np.allclose(gen_ccm(10, 0.5, 1) @ gen_ccm(0, 2, 1), gen_ccm(10, 1, 1), atol=1e-12)


def test_keywords_in_any_order():
    # Separate calls of the matrix products: equal within the arithmetic's tolerance.
    assert alike(gen_ccm(_v=1, _s=1, _h=0), gen_ccm(0, 1, 1))
    assert alike(gen_ccm(np.float64(12.0), _v=1.1, _s=0.9), gen_ccm(12.0, 0.9, 1.1))
    assert not alike(gen_ccm(12.0, 1.1, 0.9), gen_ccm(12.0, 0.9, 1.1))


@pytest.mark.parametrize("args", [(), (0, 1), (np.array([0.0, 1.0]), 1, 1)])
def test_bad_arguments(args):
    with pytest.raises(TypeError):
        gen_ccm(*args)


def test_the_angle_is_in_degrees():
    quarter = gen_ccm(90, 1, 1)
    assert not np.allclose(quarter, gen_ccm(math.pi / 2, 1, 1))
    assert np.allclose(quarter @ quarter, gen_ccm(180, 1, 1), atol=1e-12)
