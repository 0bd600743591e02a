"""Applies a sampled gamma curve to a two-dimensional array of values in [0, 1].

Entry p of the curve is its value at the input p/(len - 1); between entries the
curve is linear. Inputs of 1 and above give 1, inputs below 0 the first entry.
"""
import numpy as np
import math


def apply_gamma(_x=None, gamma=None):
    _m, _n = _x.shape
    gamma_len = len(gamma)
    _y = np.zeros((_m, _n))

    # Float arrays with a float curve are mapped in one pass; the arithmetic is
    # the same as the element loop below, so the results are identical.
    if (type(_x) is np.ndarray and _x.dtype == np.float64 and gamma_len >= 2
            and ((type(gamma) is np.ndarray and gamma.ndim == 1 and gamma.dtype == np.float64)
                 or (type(gamma) is list and all(type(g) is float for g in gamma)))):
        scaled = _x * (gamma_len - 1)
        finite = np.isfinite(scaled)
        if not finite.all():
            first = scaled.flat[np.argmin(finite)]
            math.floor(first)
        index = np.floor(scaled)
        top = index >= gamma_len - 1
        below = index < 0
        inner = ~(top | below)
        table = np.asarray(gamma, dtype=np.float64)
        low = index[inner].astype(np.intp)
        g0 = table[low]
        g1 = table[low + 1]
        _y[inner] = g0 + (g1 - g0) * ((gamma_len - 1) * _x[inner] - index[inner])
        _y[top] = 1
        _y[below] = table[0]
        return _y

    for i in range(_m):
        for j in range(_n):
            index = math.floor(_x[i][j] * (gamma_len - 1))
            if index >= gamma_len - 1:
                _y[i][j] = 1
            elif index < 0:
                _y[i][j] = gamma[0]
            else:
                _y[i][j] = gamma[index] + (gamma[index + 1] - gamma[index]) * ((gamma_len - 1) * _x[i][j] - index)
    return _y
