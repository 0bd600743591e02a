import colorsys
import math

import numpy as np
import pytest

import clut_color_space_conversion as ccs
from pydegamma2020 import degamma_bt2020n_list
from pydegammasrgb import degamma_srgbn_list

WHITE = (0.950456, 1.0, 1.088754)


def cie_lab(xyz):
    """CIE 1976 L*a*b* of an XYZ colour against the white, from the CIE definition."""
    def f(t):
        return t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29
    fx, fy, fz = (f(c / w) for c, w in zip(xyz, WHITE))
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def primary_xyz(primaries, index):
    """XYZ of one primary at full drive: the white split into the primaries' chromaticities."""
    columns = [[x / y, 1, (1 - x - y) / y] for x, y in primaries]
    matrix = np.array(columns).T
    drive = np.linalg.solve(matrix, WHITE)
    return matrix[:, index] * drive[index]


SPACES = {
    "srgb": (ccs.rgb2lab_srgb, ccs.lab2rgb_srgb, ((0.64, 0.33), (0.30, 0.60), (0.15, 0.06)),
             (0.2126, 0.7152, 0.0722)),
    "bt2020": (ccs.rgb2lab_2020, ccs.lab2rgb_2020, ((0.708, 0.292), (0.170, 0.797), (0.131, 0.046)),
               (0.2627, 0.6780, 0.0593)),
}


@pytest.mark.parametrize("space", sorted(SPACES))
def test_primaries_white_and_black(space):
    to_lab, to_rgb, primaries, luma = SPACES[space]
    for index in range(3):
        rgb = [0.0, 0.0, 0.0]
        rgb[index] = 1.0
        lab = to_lab(rgb)
        assert lab == pytest.approx(cie_lab(primary_xyz(primaries, index)), abs=1e-9)
        # The lightness of a primary follows the standard's luma weight (4 decimals).
        assert lab[0] == pytest.approx(116 * luma[index] ** (1 / 3) - 16, abs=0.01)
        assert to_rgb(lab) == pytest.approx(rgb, abs=1e-9)
    assert to_lab([1, 1, 1]) == pytest.approx([100, 0, 0], abs=1e-9)
    assert to_lab([0, 0, 0]).tolist() == [0, 0, 0]
    assert to_rgb([100, 0, 0]) == pytest.approx([1, 1, 1], abs=1e-12)
    assert to_rgb([0, 0, 0]).tolist() == [0, 0, 0]


def test_published_srgb_values():
    # Lab of the sRGB primaries and of mid grey with D65 (CIE 15); the toolkit's
    # white differs from the CIE 15 white in the fifth digit.
    published = {(1, 0, 0): (53.24, 80.09, 67.20), (0, 1, 0): (87.73, -86.18, 83.18),
                 (0, 0, 1): (32.30, 79.19, -107.86), (0.5, 0.5, 0.5): (53.39, 0, 0)}
    for rgb, lab in published.items():
        assert ccs.rgb2lab_srgb(rgb) == pytest.approx(lab, abs=0.01)


@pytest.mark.parametrize("space", sorted(SPACES))
def test_random_round_trips(space):
    to_lab, to_rgb, _, _ = SPACES[space]
    rng = np.random.default_rng(3)
    rgb = rng.uniform(0, 1, (500, 3))
    lab = to_lab(rgb)
    assert lab.shape == (500, 3)
    back = to_rgb(lab)
    assert np.max(np.abs(back - rgb)) < 1e-9
    assert np.max(np.abs(to_lab(back) - lab)) < 1e-9
    # Leading axes are kept.
    assert to_lab(rgb.reshape(5, 100, 3)).shape == (5, 100, 3)
    assert to_rgb(lab[:1]).shape == (1, 3)


@pytest.mark.parametrize("space", sorted(SPACES))
def test_results_are_clipped_to_the_gamut(space):
    to_lab, to_rgb, _, _ = SPACES[space]
    rgb = to_rgb(np.array([[50, 120, 0], [50, -120, -120], [100, 0, 0], [0, 500, -500]]))
    assert np.all((rgb >= 0) & (rgb <= 1))
    # No colour has a lightness outside 0 to 100 or an a* or b* beyond 500, as calcColorimetry's lab2rgb refuses.
    for lab in ([150, 0, 0], [-10, 0, 0], [50, 501, 0], [50, 0, -1e100]):
        with pytest.raises(ValueError, match="lab holds"):
            to_rgb(np.array([lab]))
    assert to_lab([1.5, -0.5, 0.5]) == pytest.approx(to_lab([1.0, 0.0, 0.5]), abs=1e-12)


def test_transfer_curves_match_the_gamma_tables():
    levels = np.arange(1025) / 1024
    assert np.max(np.abs(ccs.srgb_encode(levels) - degamma_srgbn_list)) <= 0.5e-5 + 1e-12
    assert np.max(np.abs(ccs.bt2020_encode(levels) - degamma_bt2020n_list)) <= 0.5e-8 + 1e-12
    assert np.max(np.abs(ccs.srgb_decode(ccs.srgb_encode(levels)) - levels)) < 1e-14
    assert np.max(np.abs(ccs.bt2020_decode(ccs.bt2020_encode(levels)) - levels)) < 1e-14


def test_hsv_hues():
    hue, saturation, value = ccs.calc_hsv(np.array([[1, 0, 0], [0, 1, 0], [0, 0, 1], [0.4, 0.4, 0.4],
                                                    [0, 0, 0]]))
    assert hue.tolist() == [0, 120, 240, 0, 0]
    assert saturation.tolist() == [1, 1, 1, 0, 0]
    assert value.tolist() == [1, 1, 1, 0.4, 0]


def test_hsv_of_one_row_is_a_one_element_hue():
    hsv = ccs.calc_hsv(ccs.lab2rgb_srgb(np.expand_dims(np.array([50.0, 20.0, -30.0]), axis=0)))
    assert hsv[0].shape == (1,)
    assert 0 <= hsv[0][0] < 360


def test_hsv_against_colorsys():
    rng = np.random.default_rng(9)
    rgb = rng.uniform(0, 1, (300, 3))
    hue, saturation, value = ccs.calc_hsv(rgb)
    for i, (r, g, b) in enumerate(rgb):
        h, s, v = colorsys.rgb_to_hsv(r, g, b)
        assert math.isclose(hue[i], 360 * h, abs_tol=1e-9) and math.isclose(saturation[i], s, abs_tol=1e-12)
        assert value[i] == v
    assert np.all((hue >= 0) & (hue < 360))


@pytest.mark.parametrize("function", [ccs.lab2rgb_srgb, ccs.rgb2lab_srgb, ccs.lab2rgb_2020, ccs.rgb2lab_2020,
                                      ccs.calc_hsv])
@pytest.mark.parametrize("argument", [np.zeros((3, 4)), 5.0, np.zeros(2)])
def test_arrays_without_three_components_are_refused(function, argument):
    with pytest.raises(ValueError):
        function(argument)
