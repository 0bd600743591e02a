"""Domains of the arguments of the Python colour computations: one check per
kind of input, shared by the modules of the program's Python folder.

A check raises a ValueError that names the function and the argument before
the caller computes or writes anything. It changes and converts nothing: the
caller computes with the value as it was given.

A value of no kind the argument takes (None, a text, a list where an array is
taken, an array of complex numbers or objects) raises ArgumentKindError, which
is also the TypeError or AttributeError that the caller's first operation on
it would raise; an array with too few rows raises ArgumentShapeError, which is
also the IndexError of indexing it.
"""
import numbers

import numpy as np

# CIE L*: black to the white.
LIGHTNESS = (0.0, 100.0)
# No surface colour lies farther from grey than this in a* or b*.
CHROMA_AXIS = (-500.0, 500.0)
# Beyond this size a value leaves the float range in the squares and products of the computations;
# it bounds the quantities that have no scale of their own (weights, mean levels).
LARGEST_MAGNITUDE = 1e30
CRITERIA = ("CIE2000", "CIE76")
# A saturation or luma gain: the program's saturation slider reaches 4.
SATURATION_GAIN = (0.0, 4.0)
# A hue turn in degrees: two full turns either way; beyond, only the remainder would count.
HUE_TURN = (-720.0, 720.0)
# A coefficient of a colour correction matrix: the board keeps 15 bits of magnitude in 1/256.
CCM_COEFFICIENT = (-32767 / 256, 32767 / 256)
# A bound is met within this share of itself, so that a value computed at the bound (the L* of
# the white, 100.00000000000001) is taken.
ROUNDING = 1e-9


class ArgumentKindError(ValueError, TypeError, AttributeError):
    """An argument that is no value of the kind it takes."""


class ArgumentShapeError(ValueError, IndexError):
    """An array argument with fewer rows than the computation indexes."""


def _listed(choices):
    return ", ".join(choices[:-1]) + " or " + choices[-1] if len(choices) > 1 else choices[0]


def _is_real_number(value):
    return isinstance(value, numbers.Real) and not isinstance(value, (bool, np.bool_))


def real_array(value, function, name, ndim=None, sequences=False):
    """value as an array of doubles for the domain checks: a numpy array of real numbers (with
    sequences, also a list or tuple numpy makes one of, or one number) with ndim axes when ndim
    is given."""
    if not (isinstance(value, np.ndarray)
            or (sequences and (isinstance(value, (list, tuple)) or _is_real_number(value)))):
        raise ArgumentKindError("%s: %s must be %s, not %s" % (
            function, name, "an array or a sequence of numbers" if sequences else "a numpy array",
            "None" if value is None else type(value).__name__))
    try:
        array = np.asarray(value)
    except ValueError:
        raise ArgumentKindError("%s: %s holds rows of different lengths" % (function, name)) from None
    if array.dtype.kind not in "iuf":
        raise ArgumentKindError("%s: %s must hold real numbers, not %s" % (function, name, array.dtype))
    if ndim is not None and array.ndim != ndim:
        raise ValueError("%s: %s must have %d axes, not the shape %s" % (function, name, ndim, array.shape))
    return array.astype(np.float64)


def within(values, function, name, bounds, what="a value"):
    """Every value finite and within bounds (low, high)."""
    low, high = bounds
    array = np.asarray(values, dtype=np.float64)
    inside = (array >= low - ROUNDING * abs(low)) & (array <= high + ROUNDING * abs(high))
    if not np.all(inside):
        raise ValueError("%s: %s holds %s of %r, not a finite value from %g to %g"
                         % (function, name, what, float(array[~inside].flat[0]), low, high))


def number(value, function, name, bounds, what="a value"):
    """One real number (a Python number or a numpy scalar, not a truth value) within bounds."""
    if not _is_real_number(value):
        raise ArgumentKindError("%s: %s must be a number, not %r" % (function, name, value))
    within(value, function, name, bounds, what)


def lab(lightness, a, b, function, name):
    """The components of Lab colours within their domains."""
    within(lightness, function, name, LIGHTNESS, "an L*")
    within(a, function, name, CHROMA_AXIS, "an a* or b*")
    within(b, function, name, CHROMA_AXIS, "an a* or b*")


def lab_colour(value, function, name):
    """One Lab colour: an iterable of exactly three numbers L*, a*, b*; returns them as a list."""
    if isinstance(value, np.ndarray):
        real_array(value, function, name)
    try:
        components = list(value)
    except TypeError:
        raise ArgumentKindError("%s: %s must be a colour of 3 values (L*, a*, b*), not %r"
                                % (function, name, value)) from None
    if len(components) != 3:
        raise ValueError("%s: %s must hold 3 values (L*, a*, b*), not %d" % (function, name, len(components)))
    for component in components:
        if not _is_real_number(component):
            raise ArgumentKindError("%s: %s holds %r, not a number" % (function, name, component))
    lab(*components, function, name)
    return components


def lab_columns(value, function, name):
    """A numpy array of Lab colours, one per column in the rows L*, a*, b*; returns it as doubles."""
    array = real_array(value, function, name, ndim=2)
    if array.shape[0] != 3:
        raise ArgumentShapeError("%s: %s must hold the 3 rows L*, a*, b*, not %d" % (function, name, array.shape[0]))
    return array


def colour_matrix(value, function, name):
    """A 3 x 3 numpy array of colour-matrix coefficients."""
    array = real_array(value, function, name)
    if array.shape != (3, 3):
        raise ValueError("%s: %s must be a 3 x 3 matrix, not one of shape %s" % (function, name, array.shape))
    within(array, function, name, CCM_COEFFICIENT, "a coefficient")


def count(value, function, name, most=None):
    """A number of patches: a whole number from 1 to most, the patches the data hold."""
    whole = isinstance(value, numbers.Integral) and not isinstance(value, (bool, np.bool_))
    if not whole or value < 1:
        raise ValueError("%s: %s must be a whole number above 0, not %r" % (function, name, value))
    if most is not None and value > most:
        raise ValueError("%s: %s is %d, but the colours hold %d patches" % (function, name, value, most))


def choice(value, function, name, choices, default=None):
    """One of the texts choices. None, the value of an argument not given, stands for default where the
    argument has one; the choice is returned."""
    if value is None and default is not None:
        return default
    if not isinstance(value, str) or value not in choices:
        raise ValueError("%s: %s must be %s, not %r" % (function, name, _listed(choices), value))
    return value
