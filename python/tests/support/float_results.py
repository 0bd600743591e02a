"""Comparison of results that separate calls compute in floating point.

numpy's reductions and the BLAS and LAPACK routines under its linear algebra sum in an order
that follows the processor's vector width and the memory alignment of their intermediate
arrays: with AVX-512 two equal calls of a least-squares fit may differ in their last bits
(some 1e-12 of the value). alike() therefore takes two finite numbers as equal within RELATIVE
of the larger magnitude, plus ABSOLUTE for values near 0; NaN equals NaN and an infinity only
itself. Whole numbers, truth values, texts and other objects are compared exactly, and so are
shapes, lengths and the keys of dictionaries.
"""
import numpy as np

RELATIVE = 1e-9
ABSOLUTE = 1e-12

_NUMBERS = "biufc"


def _close(first, second):
    """Real arrays of one shape."""
    with np.errstate(invalid="ignore", over="ignore"):
        finite = np.isfinite(first) & np.isfinite(second)
        near = finite & (np.abs(first - second) <= ABSOLUTE + RELATIVE * np.maximum(np.abs(first), np.abs(second)))
        return bool(np.all(near | (first == second) | (np.isnan(first) & np.isnan(second))))


def alike(first, second):
    if isinstance(first, dict) and isinstance(second, dict):
        return first.keys() == second.keys() and all(alike(first[key], second[key]) for key in first)
    if isinstance(first, (list, tuple)) and isinstance(second, (list, tuple)):
        return len(first) == len(second) and all(alike(a, b) for a, b in zip(first, second))
    try:
        a, b = np.asarray(first), np.asarray(second)
    except (TypeError, ValueError):
        a, b = np.asarray(first, dtype=object), np.asarray(second, dtype=object)
    kinds = a.dtype.kind + b.dtype.kind
    if all(kind in _NUMBERS for kind in kinds) and ("f" in kinds or "c" in kinds):
        if a.shape != b.shape:
            return False
        if "c" in kinds:
            return _close(a.real, b.real) and _close(np.imag(a), np.imag(b))
        return _close(a.astype(np.float64), b.astype(np.float64))
    try:
        return bool(np.array_equal(a, b, equal_nan=True))
    except TypeError:
        return bool(np.array_equal(a.astype(object), b.astype(object)))
