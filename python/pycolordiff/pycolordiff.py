"""Colour differences of two CIE L*a*b* colours: CIE76 and CIEDE2000.

Each function returns (delta_e_ab, delta_c_ab): the total difference and the
same difference without its lightness term. A colour outside L* 0 to 100 or
a*, b* -500 to 500, and a criterion other than "CIE2000" or "CIE76" (None, not
given, selects CIEDE2000), raise ValueError naming the argument.
"""
import math


def color_diff(lab1=None, lab2=None, color_error_criterion=None):
    from argument_domains import CRITERIA, choice, lab_colour
    # Unpacked from the checked values, so that an iterator is read once.
    _l1, _a1, _b1 = lab_colour(lab1, "color_diff", "lab1")
    _l2, _a2, _b2 = lab_colour(lab2, "color_diff", "lab2")
    # A criterion not given selects CIEDE2000.
    choice(color_error_criterion, "color_diff", "color_error_criterion", CRITERIA, default="CIE2000")
    delta_e_ab = math.sqrt((_l1 - _l2) ** 2 + (_a1 - _a2) ** 2 + (_b1 - _b2) ** 2)
    delta_c_ab = math.sqrt((_a1 - _a2) ** 2 + (_b1 - _b2) ** 2)
    if color_error_criterion == "CIE76":
        return delta_e_ab, delta_c_ab
    return get_cie2000(_l1, _a1, _b1, _l2, _a2, _b2)


def get_cie2000(_l1=None, _a1=None, _b1=None, _l2=None, _a2=None, _b2=None):
    from argument_domains import CHROMA_AXIS, LIGHTNESS, number
    for name, value in (("_l1", _l1), ("_a1", _a1), ("_b1", _b1), ("_l2", _l2), ("_a2", _a2), ("_b2", _b2)):
        number(value, "get_cie2000", name, LIGHTNESS if name.startswith("_l") else CHROMA_AXIS)
    _kl = 1
    _kc = 1
    _kh = 1
    delta_l = _l2 - _l1
    mean_l = (_l1 + _l2) / 2
    _c1 = math.sqrt(_a1 ** 2 + _b1 ** 2)
    _c2 = math.sqrt(_a2 ** 2 + _b2 ** 2)
    mean_c = (_c1 + _c2) / 2
    _g = (1 - math.sqrt(mean_c ** 7 / (mean_c ** 7 + 6103515625))) / 2
    corr_a1 = _a1 * (1 + _g)
    corr_a2 = _a2 * (1 + _g)
    corr_c1 = math.sqrt(corr_a1 ** 2 + _b1 ** 2)
    corr_c2 = math.sqrt(corr_a2 ** 2 + _b2 ** 2)
    delta_c = corr_c2 - corr_c1
    mean_c = (corr_c1 + corr_c2) / 2
    corr_h1 = math.atan2(_b1, corr_a1) * 180 / math.pi
    corr_h1 = corr_h1 % 360
    corr_h2 = math.atan2(_b2, corr_a2) * 180 / math.pi
    corr_h2 = corr_h2 % 360

    # Hue difference and mean hue; across 0 degrees the mean adds 360.
    if abs(corr_h1 - corr_h2) <= 180:
        delta_h = corr_h2 - corr_h1
        mean_h = (corr_h1 + corr_h2) / 2
    if abs(corr_h1 - corr_h2) > 180 and corr_h2 < corr_h1:
        delta_h = corr_h2 - corr_h1 + 360
        mean_h = (corr_h1 + corr_h2 + 360) / 2
    if abs(corr_h1 - corr_h2) > 180 and corr_h2 > corr_h1:
        delta_h = corr_h2 - corr_h1 - 360
        mean_h = (corr_h1 + corr_h2 + 360) / 2
    delta_h = 2 * math.sqrt(corr_c1 * corr_c2) * math.sin(delta_h / 180 * math.pi / 2)

    _t1 = 0.17 * math.cos((mean_h - 30) / 180 * math.pi)
    _t2 = 0.24 * math.cos(2 * mean_h / 180 * math.pi)
    _t3 = 0.32 * math.cos((3 * mean_h + 6) / 180 * math.pi)
    _t4 = 0.2 * math.cos((4 * mean_h - 63) / 180 * math.pi)
    _t = 1 - _t1 + _t2 + _t3 - _t4

    _sl = 1 + 0.015 * (mean_l - 50) ** 2 / math.sqrt(20 + (mean_l - 50) ** 2)
    _sc = 1 + 0.045 * mean_c
    _sh = 1 + 0.015 * mean_c * _t

    rotation_c = math.sqrt(mean_c ** 7 / (mean_c ** 7 + 6103515625))
    rotation_angle = 60 * math.exp(-((mean_h - 275) / 25) ** 2)
    _rt = -2 * rotation_c * math.sin(rotation_angle / 180 * math.pi)

    delta_e_ab = math.sqrt((delta_l / (_kl * _sl)) ** 2 + (delta_c / (_kc * _sc)) ** 2
                           + (delta_h / (_kh * _sh)) ** 2
                           + _rt * delta_c * delta_h / (_kc * _sc * _kh * _sh))
    delta_c_ab = math.sqrt((delta_c / (_kc * _sc)) ** 2 + (delta_h / (_kh * _sh)) ** 2
                           + _rt * delta_c * delta_h / (_kc * _sc * _kh * _sh))
    return delta_e_ab, delta_c_ab
