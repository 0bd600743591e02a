"""Colour-space conversions of the Python colour computations.

CIE L*a*b* with the toolkit's D65 white, to and from gamma-encoded RGB in
0..1 with the sRGB (IEC 61966-2-1) or the BT.2020 primaries and transfer
curves, and RGB to hue, saturation and value. Every function takes an array
whose last axis holds the three components (one colour of shape (3,), a
1 x 3 row, N x 3 rows, ...) and keeps the leading axes. Empty arrays, values
that are no real numbers and values outside their domain (L* 0 to 100 and
a*, b* -500 to 500, XYZ from 0 to the white, levels of linear or encoded RGB 0
to 1) raise ValueError naming the argument; the conversions to RGB clip
their results, and the lightness, to the gamut, and those from RGB clip RGB.
"""
import numpy as np

import argument_domains as domains

# The toolkit's D65 white (X, Y, Z with Y = 1).
WHITE_XYZ = np.array([0.950456, 1.0, 1.088754])

# CIE 1976 L*a*b*: f(t) = t^(1/3) above (6/29)^3, linear below.
_DELTA = 6.0 / 29.0

SRGB_PRIMARIES = ((0.64, 0.33), (0.30, 0.60), (0.15, 0.06))
BT2020_PRIMARIES = ((0.708, 0.292), (0.170, 0.797), (0.131, 0.046))

# sRGB transfer curve: 12.92 L up to 0.0031308, else 1.055 L^(1/2.4) - 0.055.
_SRGB_BREAK = 0.0031308
# BT.2020 transfer curve (12-bit constants): 4.5 L below beta, else alpha L^0.45 - (alpha - 1).
_BT2020_ALPHA = 1.09929682680944
_BT2020_BETA = 0.018053968510807

# The function named in refusals of the shared argument checks.
_MODULE = "clut_color_space_conversion"


def _finite(values, name):
    array = domains.real_array(values, _MODULE, name, sequences=True)
    if array.size == 0:
        raise ValueError("%s holds no value" % name)
    domains.within(array, _MODULE, name, (-domains.LARGEST_MAGNITUDE, domains.LARGEST_MAGNITUDE))
    return array


def _components(values, name):
    array = _finite(values, name)
    if array.ndim == 0 or array.shape[-1] != 3:
        raise ValueError("%s: expected an array whose last axis holds 3 components, got shape %s"
                         % (name, array.shape))
    return array


def _levels(values, name):
    """Levels of linear or gamma-encoded RGB, 0 to 1."""
    array = _finite(values, name)
    domains.within(array, _MODULE, name, (0.0, 1.0), "a level")
    return array


def rgb_to_xyz_matrix(primaries, white_xyz=WHITE_XYZ):
    """The matrix from linear RGB to XYZ whose RGB (1, 1, 1) is the white."""
    chromaticities = _finite(primaries, "primaries")
    if chromaticities.shape != (3, 2) or np.any(chromaticities[:, 1] <= 0) or np.any(chromaticities < 0) \
            or np.any(chromaticities.sum(axis=1) > 1):
        raise ValueError("primaries must be three chromaticities (x, y) with y above 0 and x + y at most 1")
    white = _components(white_xyz, "white_xyz")
    if white.shape != (3,) or np.any(white <= 0):
        raise ValueError("white_xyz must be one colour X, Y, Z above 0")
    columns = np.array([[x / y, 1.0, (1.0 - x - y) / y] for x, y in chromaticities]).T
    if abs(np.linalg.det(columns)) < 1e-12:
        raise ValueError("primaries lie on one line: they span no colour space")
    scale = np.linalg.solve(columns, white)
    return columns * scale


_SRGB_TO_XYZ = rgb_to_xyz_matrix(SRGB_PRIMARIES)
_XYZ_TO_SRGB = np.linalg.inv(_SRGB_TO_XYZ)
_BT2020_TO_XYZ = rgb_to_xyz_matrix(BT2020_PRIMARIES)
_XYZ_TO_BT2020 = np.linalg.inv(_BT2020_TO_XYZ)


def srgb_encode(linear):
    linear = _levels(linear, "linear")
    return np.where(linear <= _SRGB_BREAK, 12.92 * linear,
                    1.055 * np.power(np.maximum(linear, _SRGB_BREAK), 1.0 / 2.4) - 0.055)


def srgb_decode(encoded):
    encoded = _levels(encoded, "encoded")
    return np.where(encoded <= 12.92 * _SRGB_BREAK, encoded / 12.92,
                    np.power((np.maximum(encoded, 12.92 * _SRGB_BREAK) + 0.055) / 1.055, 2.4))


def bt2020_encode(linear):
    linear = _levels(linear, "linear")
    return np.where(linear < _BT2020_BETA, 4.5 * linear,
                    _BT2020_ALPHA * np.power(np.maximum(linear, _BT2020_BETA), 0.45) - (_BT2020_ALPHA - 1.0))


def bt2020_decode(encoded):
    encoded = _levels(encoded, "encoded")
    knee = 4.5 * _BT2020_BETA
    return np.where(encoded < knee, encoded / 4.5,
                    np.power((np.maximum(encoded, knee) + _BT2020_ALPHA - 1.0) / _BT2020_ALPHA, 1.0 / 0.45))


def xyz_to_lab(xyz):
    xyz = _components(xyz, "xyz")
    for component, white in enumerate(WHITE_XYZ):
        # No surface reflects more than the white.
        domains.within(xyz[..., component], _MODULE, "xyz", (0.0, white), "a component")
    return _xyz_to_lab(xyz)


def _xyz_to_lab(xyz):
    """xyz_to_lab of colours already known to lie between black and the white: for a fit that
    checks its inputs once and then converts colours it keeps within that range."""
    t = xyz / WHITE_XYZ
    f = np.where(t > _DELTA ** 3, np.cbrt(t), t / (3.0 * _DELTA ** 2) + 4.0 / 29.0)
    lab = np.empty_like(f)
    lab[..., 0] = 116.0 * f[..., 1] - 16.0
    lab[..., 1] = 500.0 * (f[..., 0] - f[..., 1])
    lab[..., 2] = 200.0 * (f[..., 1] - f[..., 2])
    return lab


def lab_to_xyz(lab):
    lab = _components(lab, "lab")
    domains.lab(lab[..., 0], lab[..., 1], lab[..., 2], _MODULE, "lab")
    fy = (lab[..., 0] + 16.0) / 116.0
    f = np.stack([fy + lab[..., 1] / 500.0, fy, fy - lab[..., 2] / 200.0], axis=-1)
    t = np.where(f > _DELTA, f ** 3, 3.0 * _DELTA ** 2 * (f - 4.0 / 29.0))
    return t * WHITE_XYZ


def _lab_to_rgb(lab, xyz_to_rgb, encode):
    # No colour has a lightness outside 0 to 100 or an a* or b* beyond 500: lab_to_xyz refuses them.
    linear = lab_to_xyz(lab) @ xyz_to_rgb.T
    return encode(np.clip(linear, 0.0, 1.0))


def _rgb_to_lab(rgb, decode, rgb_to_xyz):
    linear = decode(np.clip(_components(rgb, "rgb"), 0.0, 1.0))
    return xyz_to_lab(linear @ rgb_to_xyz.T)


def lab2rgb_srgb(lab):
    """L*a*b* (L* from 0 to 100, a* and b* from -500 to 500) to sRGB in 0..1, clipped to the gamut."""
    return _lab_to_rgb(lab, _XYZ_TO_SRGB, srgb_encode)


def rgb2lab_srgb(rgb):
    """sRGB in 0..1 (clipped) to L*a*b*."""
    return _rgb_to_lab(rgb, srgb_decode, _SRGB_TO_XYZ)


def lab2rgb_2020(lab):
    """L*a*b* (L* from 0 to 100, a* and b* from -500 to 500) to BT.2020 RGB in 0..1, clipped to the gamut."""
    return _lab_to_rgb(lab, _XYZ_TO_BT2020, bt2020_encode)


def rgb2lab_2020(rgb):
    """BT.2020 RGB in 0..1 (clipped) to L*a*b*."""
    return _rgb_to_lab(rgb, bt2020_decode, _BT2020_TO_XYZ)


def calc_hsv(rgb):
    """(hue in degrees in [0, 360), saturation, value) of RGB colours.

    Each element has the shape of the leading axes: a one-element array for a
    1 x 3 row. A grey has hue 0 and saturation 0.
    """
    rgb = _components(rgb, "rgb")
    domains.within(rgb, _MODULE, "rgb", (0.0, 1.0), "a level")
    red, green, blue = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    value = np.max(rgb, axis=-1)
    chroma = value - np.min(rgb, axis=-1)
    grey = chroma == 0
    safe_chroma = np.where(grey, 1.0, chroma)
    hue = np.where(value == red, ((green - blue) / safe_chroma) % 6.0,
                   np.where(value == green, (blue - red) / safe_chroma + 2.0,
                            (red - green) / safe_chroma + 4.0))
    hue = np.where(grey, 0.0, 60.0 * hue)
    hue = np.where(hue >= 360.0, hue - 360.0, hue)
    saturation = np.where(value > 0, chroma / np.where(value > 0, value, 1.0), 0.0)
    return hue, saturation, value
