#!/usr/bin/env python3
"""Writes the sampled transfer curves: the Python sources of the gamma table
modules and the C++ header with the built-in curves of the calibration pages.

A table holds 1025 values; position k is the curve's value at the linear input
k/1024. Every value is computed in decimal arithmetic at 60 digits and rounded
half up to the table's number of decimals, so that exact ties (such as
0.017578125 at eight places) round up and no value close to a tie is decided
by binary rounding. The decimal text is then written as it is; the compiler of
either language turns it into the nearest double.

    make_gamma_tables.py module <module name> <output .py>
    make_gamma_tables.py header <output .h>
"""

import sys
from decimal import ROUND_HALF_UP, Decimal, localcontext

TABLE_SIZE = 1025
PRECISION = 60

BT2020_ALPHA = Decimal("1.09929682680944")
BT2020_BETA = Decimal("0.018053968510807")
REC709_ALPHA = Decimal("1.099")
REC709_BETA = Decimal("0.018")


def srgb(x):
    """IEC 61966-2-1 encoding."""
    if x <= Decimal("0.0031308"):
        return Decimal("12.92") * x
    return Decimal("1.055") * x ** (Decimal(5) / Decimal(12)) - Decimal("0.055")


def _power_law(x, alpha, beta):
    """4.5 x below beta, alpha x^0.45 - (alpha - 1) from beta on."""
    if x < beta:
        return Decimal("4.5") * x
    return alpha * x ** Decimal("0.45") - (alpha - 1)


def bt2020(x):
    """ITU-R BT.2020 encoding with the constants of the 12-bit system."""
    return _power_law(x, BT2020_ALPHA, BT2020_BETA)


def rec709(x):
    """ITU-R BT.709 encoding with the rounded constants 1.099 and 0.018."""
    return _power_law(x, REC709_ALPHA, REC709_BETA)


def identity(x):
    return x


def sample(curve, places):
    """The 1025 rounded values of the curve, as decimal texts."""
    quantum = Decimal(1).scaleb(-places)
    texts = []
    with localcontext() as context:
        context.prec = PRECISION
        for k in range(TABLE_SIZE):
            value = curve(Decimal(k) / Decimal(TABLE_SIZE - 1))
            texts.append(_text(value.quantize(quantum, rounding=ROUND_HALF_UP)))
    return texts


def _text(value):
    text = format(value.normalize(), "f")
    return text if "." in text else text + ".0"


# Python modules: module name -> (list name, curve, decimal places).
MODULES = {
    "pydegamma2020": ("degamma_bt2020n_list", bt2020, 8),
    "pytargetrgb": ("target_rgb_list", identity, 9),
    "pydegammasrgb": ("degamma_srgbn_list", srgb, 5),
}

# C++ header: array name -> (curve, decimal places, description).
HEADER_TABLES = {
    "kSrgb": (srgb, 5, "sRGB (IEC 61966-2-1), 5 decimals"),
    "kRec709": (rec709, 5, "Rec709 with 1.099 and 0.018, 5 decimals"),
    "kBt2020": (bt2020, 8, "BT.2020 with the 12-bit constants, 8 decimals"),
}


def module_source(module):
    list_name, curve, places = MODULES[module]
    lines = ["# Written by make_gamma_tables.py; do not edit.", "%s = [" % list_name]
    lines += ["    %s," % text for text in sample(curve, places)]
    lines.append("]")
    return "\n".join(lines) + "\n"


def header_source():
    lines = [
        "#pragma once",
        "",
        "// Written by python/gammatables/make_gamma_tables.py; do not edit.",
        "// Built-in transfer curves sampled at 1025 inputs: entry i is the encoded",
        "// value of the linear input i/1024.",
        "namespace TbGammaTables {",
        "",
        "inline constexpr int kSize = %d;" % TABLE_SIZE,
    ]
    for name, (curve, places, description) in HEADER_TABLES.items():
        lines += ["", "// %s." % description, "inline constexpr double %s[kSize] = {" % name]
        lines += ["    %s," % text for text in sample(curve, places)]
        lines.append("};")
    lines += ["", "} // namespace TbGammaTables"]
    return "\n".join(lines) + "\n"


def _write(path, text):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def main(argv):
    if len(argv) == 4 and argv[1] == "module" and argv[2] in MODULES:
        _write(argv[3], module_source(argv[2]))
        return 0
    if len(argv) == 3 and argv[1] == "header":
        _write(argv[2], header_source())
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
