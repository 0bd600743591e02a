"""Designs the IIR coefficient table of the AF filter simulator and writes TbxAFIIRTable.cpp.

Every entry (L, H) of the table, L = 0..99 and H = L+1..100, holds the 14 parameters of the
board's three-stage IIR cascade (stage numerators (1,-2,1), (1,0,-1) and (1,2,1); feedback
coefficients in units of 1/256 and 1/512) whose peak-normalised response has its -3 dB edges at
L/100 and H/100 of half the sampling rate. The poles of each stage are fitted with Nelder-Mead,
rounded, and refined on the integers; gain and shifts are chosen for the fixed-point range. A few
entries are given and kept as they are. Deterministic; run with Debian's python3:

    /usr/bin/python3 design_iir_table.py [output.cpp]
"""

import multiprocessing
import os
import sys

import numpy as np
from scipy import optimize

N = 100
NUMERATORS = (np.array([1.0, -2.0, 1.0]), np.array([1.0, 0.0, -1.0]), np.array([1.0, 2.0, 1.0]))
GIVEN = {
    (0, 4): [115, 482, -467, 502, -495, 479, -451, 7, 1, 4, 2, 1, 1, 1],
    (4, 10): [136, 459, -424, 493, -483, 459, -450, 7, 1, 3, 2, 1, 1, 1],
    (8, 20): [203, 451, -427, 0, 0, 368, -360, 7, 0, 0, 1, 1, 0, 1],
    (10, 50): [173, 215, -81, 432, -401, 18, -232, 4, 1, 0, 1, 1, 1, 1],
    (20, 40): [204, 335, -357, 0, 0, 162, -303, 5, 0, 0, 2, 1, 0, 1],
    (50, 90): [255, -18, -232, -215, -81, -432, -401, 4, 2, 0, 1, 1, 1, 1],
    (88, 92): [115, -482, -486, -461, -476, -459, -451, 7, 3, 4, 0, 1, 1, 1],
}
C_MIN, C_MAX = -504, 502
COARSE = np.arange(512) / 512.0
FINE = np.arange(4096) / 4096.0


def stage_magnitude(numerator, c1, c2, f):
    z1 = np.exp(-1j * np.pi * f)
    b = numerator[0] + numerator[1] * z1 + numerator[2] * z1 * z1
    a = 1.0 - (c1 / 256.0) * z1 - (c2 / 512.0) * z1 * z1
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.abs(b / a)


def magnitude(coefficients, stages, f):
    total = np.ones_like(f)
    for s in stages:
        total = total * stage_magnitude(NUMERATORS[s], coefficients[2 * s], coefficients[2 * s + 1], f)
    return total


def edges(coefficients, stages, f):
    m = magnitude(coefficients, stages, f)
    peak = m.max()
    if not np.isfinite(peak) or peak <= 0:
        return None
    db = 20 * np.log10(np.maximum(m / peak, 1e-300))
    inside = np.where(db >= -3.0)[0]
    return f[inside[0]], f[inside[-1]]


def passes(low, high, found):
    if found is None:
        return False
    lower, upper = found
    lower_ok = lower < 0.06 if low < 0.03 else abs(lower - low) <= 0.015
    return lower_ok and abs(upper - high) <= 0.015


def stable(c1, c2):
    roots = np.roots([1.0, -c1 / 256.0, -c2 / 512.0])
    return np.all(np.abs(roots) < 0.999)


def poles_to_coefficients(poles):
    coefficients = []
    for r, theta in poles:
        coefficients += [512.0 * r * np.cos(np.pi * theta), -512.0 * r * r]
    return coefficients


def cost(coefficients, stages, low, high):
    found = edges(coefficients, stages, COARSE)
    if found is None:
        return 10.0
    lower, upper = found
    target_low = max(low, 0.025)
    return (lower - target_low) ** 2 + (upper - high) ** 2


def fit(low, high, stages, spread=1.2):
    centre = (low + high) / 2
    width = max(high - low, 0.01)
    angles = {0: low, 1: centre, 2: high}
    start = []
    for s in stages:
        r = float(np.clip(1.0 - spread * width, 0.55, 0.985)) if spread > 0 else -spread
        start += [np.arctanh(2 * r - 1), angles[s]]

    def unpack(x):
        poles = [(0.0, 0.0)] * 3
        for i, s in enumerate(stages):
            r = (np.tanh(x[2 * i]) + 1) / 2
            poles[s] = (min(r, 0.99), float(np.clip(x[2 * i + 1], 0.0, 1.0)))
        return poles_to_coefficients(poles)

    def objective(x):
        coefficients = unpack(x)
        if not all(C_MIN <= c <= C_MAX for c in coefficients):
            return 10.0
        return cost(coefficients, stages, low, high)

    result = optimize.minimize(objective, np.array(start), method="Nelder-Mead",
                               options={"xatol": 1e-4, "fatol": 1e-9, "maxiter": 150 * len(start)})
    return unpack(result.x)


def refine(coefficients, stages, low, high):
    current = [int(round(min(max(c, C_MIN), C_MAX))) for c in coefficients]
    for s in range(3):
        if s not in stages:
            current[2 * s] = current[2 * s + 1] = 0

    def score(candidate):
        for s in stages:
            if not stable(candidate[2 * s], candidate[2 * s + 1]):
                return 10.0
        return cost(candidate, stages, low, high)

    best = score(current)
    for _ in range(4):
        improved = False
        for index in [i for s in stages for i in (2 * s, 2 * s + 1)]:
            for step in (-4, -2, -1, 1, 2, 4):
                candidate = list(current)
                candidate[index] = min(max(candidate[index] + step, C_MIN), C_MAX)
                value = score(candidate)
                if value < best:
                    best, current, improved = value, candidate, True
        if not improved:
            break
    return current, best


def fixed_point(coefficients, stages):
    """Gain and shifts: each stage's output shift takes its peak gain, the input gain the rest."""
    limits = ((0, 5), (0, 6), (0, 2))
    shifts = [0, 0, 0]
    total = 1.0
    for s in stages:
        peak = stage_magnitude(NUMERATORS[s], coefficients[2 * s], coefficients[2 * s + 1], FINE).max()
        shifts[s] = int(np.clip(np.floor(np.log2(max(peak, 1.0))), *limits[s]))
        total *= peak / 2.0 ** shifts[s]
    best = None
    for s0 in range(4, 8):
        g0 = int(np.clip(round(2.0 ** s0 * 2.0 / max(total, 1e-9)), 29, 255))
        error = abs(np.log2(g0 / 2.0 ** s0 * total) - 1.0)
        if best is None or error < best[0]:
            best = (error, g0, s0)
    return best[1], best[2], shifts


def design(band):
    L, H = band
    if band in GIVEN:
        return GIVEN[band]
    low, high = L / N, H / N
    candidates = []
    # A spread below 0 starts every pole at that radius.
    for stages, spread in (((0, 2), 1.2), ((0, 1, 2), 1.2), ((0, 2), -0.85), ((0, 1, 2), -0.85),
                           ((0, 1, 2), 0.6), ((0, 2), -0.7), ((0, 1, 2), -0.93)):
        coefficients, score = refine(fit(low, high, stages, spread), stages, low, high)
        ok = passes(low, high, edges(coefficients, stages, FINE))
        candidates.append((not ok, score, len(stages), coefficients, stages))
        if ok:
            break
    candidates.sort(key=lambda c: (c[0], c[1], c[2]))
    _, _, _, coefficients, stages = candidates[0]
    if 1 in stages and coefficients[2] == 0 and coefficients[3] == 0:
        coefficients[2] = 1
    g0, s0, shifts = fixed_point(coefficients, stages)
    return [g0] + coefficients + [s0] + shifts + [1, 1 if 1 in stages else 0, 1]


def bands():
    return [(L, H) for L in range(N) for H in range(L + 1, N + 1)]


def write(path, table):
    lines = [
        "// Generated by design_iir_table.py; do not edit.",
        '#include "TbxAFTables.h"',
        "",
        "const TbxAFIIRTableEntry kAFIIRTable[AF_IIR_TABLE_SIZE] = {",
    ]
    for (L, H), params in zip(bands(), table):
        values = ", ".join(str(int(v)) for v in params)
        lines.append(f"    {{{L / N:.2f}, {H / N:.2f}, {{0, 0}}, {{{values}}}, {{0, 0}}}},")
    lines.append("};")
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "TbxAFIIRTable.cpp")
    workers = int(os.environ.get("DESIGN_WORKERS", "4"))
    with multiprocessing.Pool(workers) as pool:
        table = pool.map(design, bands(), chunksize=16)
    failures = [band for band, params in zip(bands(), table)
                if 0 <= band[0] <= 88 and 4 <= band[1] <= 92 and band not in GIVEN
                and not passes(band[0] / N, band[1] / N,
                               edges(params[1:7], [s for s in range(3) if params[11 + s] == 1], FINE))]
    write(path, table)
    print(f"{len(table)} entries, {len(failures)} reachable bands outside the edge rule: {failures[:20]}")


if __name__ == "__main__":
    main()
