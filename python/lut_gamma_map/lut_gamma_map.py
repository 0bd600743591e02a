"""Applies a sampled gamma curve to a two-dimensional array of values in [0, 1].

Entry p of the curve is its value at the input p/(len - 1); between entries the
curve is linear. Inputs of 1 and above give 1, inputs below 0 the first entry.
_x is a numpy array of real numbers, gamma a sequence of numbers from 0 to 1.
An empty array, a curve of fewer than 2 entries and values that are not finite
raise ValueError naming the argument.
"""
import numpy as np
import math


def apply_gamma(_x=None, gamma=None):
    from argument_domains import real_array, within
    values = real_array(_x, "apply_gamma", "_x", ndim=2)
    _m, _n = _x.shape
    curve = real_array(gamma, "apply_gamma", "gamma", ndim=1, sequences=True)
    gamma_len = len(gamma)
    if gamma_len < 2 or not np.all(np.isfinite(curve)):
        raise ValueError("apply_gamma: gamma must hold at least 2 finite entries")
    within(curve, "apply_gamma", "gamma", (0.0, 1.0), "an entry")
    if _m * _n == 0:
        raise ValueError("apply_gamma: _x holds no value (its shape is %d x %d)" % (_m, _n))
    if not np.all(np.abs(values) <= np.finfo(np.float64).max / (gamma_len - 1)):
        raise ValueError("apply_gamma: _x holds a value that is not finite on the curve's scale")
    _y = np.zeros((_m, _n))

    # Float arrays with a float curve are mapped in one pass; the arithmetic is
    # the same as the element loop below, so the results are identical.
    if (type(_x) is np.ndarray and _x.dtype == np.float64 and gamma_len >= 2
            and ((type(gamma) is np.ndarray and gamma.ndim == 1 and gamma.dtype == np.float64)
                 or (type(gamma) is list and all(type(g) is float for g in gamma)))):
        index = np.floor(_x * (gamma_len - 1))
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
