import numpy as np
import pytest

from lut_gamma_fit import cal_gamma
from pydegamma2020 import degamma_bt2020n_list
from pydegammasrgb import degamma_srgbn_list
from pytargetrgb import target_rgb_list


def srgb_decode(v):
    return np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)


def test_the_identity_ramp_gives_the_identity():
    out = cal_gamma(target_rgb_list)
    assert isinstance(out, np.ndarray) and out.shape == (4097,)
    assert out[0] == 0.0 and out[4096] == 1.0
    assert np.max(np.abs(out - np.arange(4097) / 4096)) < 1e-6


def test_a_gamma_table_gives_its_inverse():
    out = cal_gamma(degamma_srgbn_list)
    levels = np.arange(4097) / 4096
    # The table holds 5 decimals; away from the toe the fit follows the
    # inverse closely.
    inner = levels > 0.1
    assert np.max(np.abs(out[inner] - srgb_decode(levels[inner]))) < 2e-4
    assert np.all(np.diff(out) >= 0)


def test_the_interior_is_clamped_and_the_ends_are_fixed():
    out = cal_gamma(degamma_srgbn_list)
    # The inverse of sRGB at 1/4096 is about 1.9e-5, below the clamp.
    assert out[1] == 0.00024
    assert out[0] == 0.0 and out[4096] == 1.0
    assert np.all(out[1:-1] >= 0.00024) and np.all(out[1:-1] <= 1)
    bt2020 = cal_gamma(np.array(degamma_bt2020n_list))
    assert bt2020[0] == 0.0 and bt2020[4096] == 1.0 and np.all(bt2020[1:-1] >= 0.00024)


def test_the_source_list_is_not_changed():
    source = list(degamma_srgbn_list)
    cal_gamma(source)
    assert source == degamma_srgbn_list
    assert len(target_rgb_list) == 1025


@pytest.mark.parametrize("source", [None, degamma_srgbn_list[:1000]])
def test_a_source_the_fit_cannot_take(source):
    with pytest.raises((ValueError, TypeError)):
        cal_gamma(source)
