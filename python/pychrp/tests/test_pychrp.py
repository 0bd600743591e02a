import math

import numpy as np
import pytest

from pychrp import chrp


def lab_columns(*patches):
    """Rows L*, a*, b*, one column per (L, a, b) patch."""
    return np.array(patches, dtype=float).T


def test_ratio_of_the_chromas_in_percent():
    measured = lab_columns((50, 3, 4), (70, -6, 8), (10, 1, 1))
    reference = lab_columns((20, 6, 8), (90, -6, 8), (10, 2, 2))
    ratios = chrp(measured, reference, None)
    assert isinstance(ratios, np.ndarray)
    assert ratios.tolist() == [50.0, 100.0, 50.0]
    # L* has no influence.
    measured[0, :] = 99
    assert chrp(measured, reference, None).tolist() == [50.0, 100.0, 50.0]


@pytest.mark.parametrize("columns,color_cnt,expected_count", [
    (24, 24, 18),
    (24, np.int64(24), 18),
    (24, 18, 24),
    (24, None, 24),
    (140, 140, 140),
])
def test_a_24_patch_chart_is_rated_on_its_first_18_patches(columns, color_cnt, expected_count):
    rng = np.random.default_rng(columns)
    measured = rng.uniform(-60, 60, (3, columns))
    reference = rng.uniform(-60, 60, (3, columns))
    measured[0], reference[0] = rng.uniform(0, 100, columns), rng.uniform(0, 100, columns)
    ratios = chrp(measured, reference, color_cnt)
    assert len(ratios) == expected_count
    expected = [100 * math.hypot(measured[1, i], measured[2, i]) / math.hypot(reference[1, i], reference[2, i])
                for i in range(expected_count)]
    assert ratios == pytest.approx(expected, rel=1e-12)


def test_the_arguments_are_not_changed():
    measured = lab_columns(*[(50, 3, 4)] * 24)
    reference = lab_columns(*[(50, 6, 8)] * 24)
    before = (measured.copy(), reference.copy())
    chrp(measured, reference, 24)
    assert np.array_equal(measured, before[0]) and np.array_equal(reference, before[1])


@pytest.mark.parametrize("measured,reference,message", [
    (lab_columns((50, 3, 4), (50, 3, 4)), lab_columns((50, 6, 8), (50, 0, 0)), "patch 1 of lab_ref has no chroma"),
    (lab_columns((50, math.nan, 4)), lab_columns((50, 6, 8)), "lab_img holds an a\\* or b\\*"),
    (lab_columns((50, 3, 4)), lab_columns((50, math.inf, 8)), "lab_ref holds an a\\* or b\\*"),
    (lab_columns((50, 3, 1e308)), lab_columns((50, 6, 8)), "lab_img holds an a\\* or b\\*"),
    (lab_columns((150, 3, 4)), lab_columns((50, 6, 8)), "lab_img holds an L\\*"),
    (lab_columns((50, 3, 4)), lab_columns((1e29, 6, 8)), "lab_ref holds an L\\*"),
    (np.zeros((3, 0)), np.zeros((3, 0)), "lab_img holds no patch"),
    (np.ones((3, 3)), np.ones((3, 2)), "lab_img holds 3 patches, lab_ref 2"),
])
def test_patches_that_give_no_ratio_are_refused_by_name(measured, reference, message):
    with pytest.raises(ValueError, match=message):
        chrp(measured, reference, None)


@pytest.mark.parametrize("measured,reference,error", [
    (None, np.zeros((3, 2)), TypeError),
    ([[1, 2], [3, 4], [5, 6]], np.zeros((3, 2)), TypeError),
    (np.zeros((2, 2)), np.zeros((3, 2)), IndexError),
])
def test_bad_arrays(measured, reference, error):
    with pytest.raises(error):
        chrp(measured, reference, None)


@pytest.mark.parametrize("columns,color_cnt", [(24, 25), (12, 24), (24, 0), (24, -1), (24, 1.5), (24, True),
                                               (24, "24"), (24, 24.0)])
def test_a_count_that_is_no_count_of_the_patches_is_refused(columns, color_cnt):
    patches = np.ones((3, columns))
    with pytest.raises(ValueError, match="chrp: color_cnt "):
        chrp(patches, patches, color_cnt)
