"""The tables of the gamma table modules and the generated C++ header."""
import importlib
import math
import os
import re

import pytest

import pydegamma2020
import pydegammasrgb
import pytargetrgb

TABLES = {
    "bt2020": pydegamma2020.degamma_bt2020n_list,
    "target": pytargetrgb.target_rgb_list,
    "srgb": pydegammasrgb.degamma_srgbn_list,
}

# k: (BT.2020, identity, sRGB)
CHECK_ROWS = {
    0: (0.0, 0.0, 0.0),
    1: (0.00439453, 0.000976563, 0.01262),
    2: (0.00878906, 0.001953125, 0.02523),
    3: (0.01318359, 0.002929688, 0.03785),
    4: (0.01757813, 0.00390625, 0.04967),
    5: (0.02197266, 0.004882813, 0.05987),
    18: (0.07910156, 0.017578125, 0.14088),
    19: (0.08347915, 0.018554688, 0.14534),
    64: (0.21639329, 0.0625, 0.2773),
    256: (0.48980176, 0.25, 0.5371),
    512: (0.70543555, 0.5, 0.73536),
    768: (0.86651505, 0.75, 0.88083),
    1000: (0.98833021, 0.9765625, 0.98963),
    1023: (0.99951678, 0.999023438, 0.99957),
    1024: (1.0, 1.0, 1.0),
}


def bt2020(x):
    alpha = 1.09929682680944
    return 4.5 * x if x < 0.018053968510807 else alpha * x ** 0.45 - (alpha - 1)


def srgb(x):
    return 12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055


def rec709(x):
    return 4.5 * x if x < 0.018 else 1.099 * x ** 0.45 - 0.099


CURVES = {"bt2020": (bt2020, 8), "target": (lambda x: x, 9), "srgb": (srgb, 5)}


@pytest.mark.parametrize("k", sorted(CHECK_ROWS))
def test_check_rows(k):
    assert (TABLES["bt2020"][k], TABLES["target"][k], TABLES["srgb"][k]) == CHECK_ROWS[k]


@pytest.mark.parametrize("name", sorted(TABLES))
def test_tables_rise_from_zero_to_one_and_follow_their_curve(name):
    table = TABLES[name]
    curve, places = CURVES[name]
    assert type(table) is list and len(table) == 1025
    assert all(type(value) is float for value in table)
    assert table[0] == 0.0 and table[1024] == 1.0
    assert all(later > earlier for earlier, later in zip(table, table[1:]))
    for k, value in enumerate(table):
        assert abs(value - curve(k / 1024)) <= 0.5 * 10 ** -places + 1e-12, k
        # The value is a decimal of the table's places.
        assert round(value, places) == value, k


def test_ties_round_up():
    assert TABLES["bt2020"][4] == 0.01757813  # exactly 0.017578125
    assert TABLES["target"][1] == 0.000976563  # exactly 0.0009765625
    assert all(TABLES["target"][k] == k / 1024 for k in range(0, 1025, 2))


def test_segments_change_where_the_curves_do():
    assert TABLES["srgb"][3] == round(12.92 * 3 / 1024, 5)
    assert TABLES["srgb"][4] == round(srgb(4 / 1024), 5) != round(12.92 * 4 / 1024, 5)
    assert TABLES["bt2020"][18] == 0.07910156 and TABLES["bt2020"][19] == 0.08347915


def test_a_second_import_gives_the_same_list():
    from pytargetrgb import target_rgb_list
    assert target_rgb_list is pytargetrgb.target_rgb_list
    assert importlib.import_module("pydegammasrgb").degamma_srgbn_list is TABLES["srgb"]


def _header_tables():
    with open(os.environ["TB_GAMMA_HEADER"]) as header:
        text = header.read()
    tables = {}
    for name, body in re.findall(r"double (k\w+)\[kSize\] = \{([^}]*)\};", text):
        tables[name] = [float(value) for value in body.replace(",", " ").split()]
    return tables


def test_the_header_holds_the_same_tables():
    header = _header_tables()
    assert sorted(header) == ["kBt2020", "kRec709", "kSrgb"]
    assert header["kSrgb"] == TABLES["srgb"]
    assert header["kBt2020"] == TABLES["bt2020"]
    rec709_table = header["kRec709"]
    assert len(rec709_table) == 1025 and rec709_table[0] == 0.0 and rec709_table[1024] == 1.0
    for k, value in enumerate(rec709_table):
        assert abs(value - rec709(k / 1024)) <= 0.5e-5 + 1e-12, k
    assert rec709_table[18] == 0.0791 and rec709_table[19] == 0.08373
    assert all(later > earlier for earlier, later in zip(rec709_table, rec709_table[1:]))
    assert not math.isclose(rec709_table[512], TABLES["bt2020"][512], abs_tol=1e-6)
