"""calcFocusFilter's responses against scipy's freqz and sosfreqz, through ctypes."""

import ctypes
import os

import numpy as np
import pytest
from scipy import signal

POINTS = 4096


class Config(ctypes.Structure):
    _fields_ = [("mode", ctypes.c_int)]


class Params(ctypes.Structure):
    _fields_ = [("param", ctypes.c_int * 14)]


@pytest.fixture(scope="module")
def library():
    lib = ctypes.CDLL(os.environ["FOCUS_FILTER_LIBRARY"])
    lib.AF_calibration.argtypes = [ctypes.POINTER(Config), ctypes.POINTER(Params),
                                   ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_int)]
    lib.AF_calibration.restype = ctypes.c_int
    return lib


def calibrate(library, mode, values):
    config = Config(mode)
    params = Params((ctypes.c_int * 14)(*values))
    response = (ctypes.c_double * POINTS)()
    shift = ctypes.c_int(-1)
    status = library.AF_calibration(ctypes.byref(config), ctypes.byref(params), response, ctypes.byref(shift))
    return status, np.array(response[:]), shift.value


def normalised_db(h):
    magnitude = np.abs(h)
    with np.errstate(divide="ignore"):
        return 20 * np.log10(magnitude / magnitude.max())


def assert_close_where_finite(ours, theirs):
    finite = np.isfinite(theirs)
    assert np.array_equal(finite, np.isfinite(ours))
    assert np.max(np.abs(ours[finite] - theirs[finite])) < 1e-6


@pytest.mark.parametrize("taps", [
    [1, 2, 3, 2, 1] + [0] * 9,
    [11, 23, -23, -23, 11] + [0] * 9,
    [16, 0, -31, 0, 16] + [0] * 9,
    [3, -7, 12, 5, -9, 4, 1, 0, 2, -3, 6, 8, -1, 2],
])
def test_fir_matches_freqz(library, taps):
    status, response, shift = calibrate(library, 1, taps)
    assert status == 0 and shift == 2
    _, h = signal.freqz(np.array(taps, dtype=float) / 4, [1.0], worN=POINTS)
    assert_close_where_finite(response, normalised_db(h))


@pytest.mark.parametrize("values", [
    [64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 1, 1],
    [100, 400, -300, 100, -150, -200, -100, 7, 2, 3, 1, 1, 1, 1],
    [64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 0, 1],
    [64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 0, 0, 1],
])
def test_iir_matches_sosfreqz(library, values):
    status, response, shift = calibrate(library, 0, values)
    assert status == 0 and 1 <= shift <= 63
    g0, coefficients, s0, shifts, enables = values[0], values[1:7], values[7], values[8:11], values[11:14]
    numerators = ([1, -2, 1], [1, 0, -1], [1, 2, 1])
    sections = []
    for stage in range(3):
        if enables[stage] != 1:
            continue
        c1, c2 = coefficients[2 * stage], coefficients[2 * stage + 1]
        b = np.array(numerators[stage], dtype=float) / 2.0 ** shifts[stage]
        sections.append(np.concatenate([b, [1.0, -c1 / 256.0, -c2 / 512.0]]))
    _, h = signal.sosfreqz(np.array(sections), worN=POINTS)
    assert_close_where_finite(response, normalised_db(h * g0 / 2.0 ** s0))


@pytest.mark.parametrize("mode,entry,value", [
    (0, 12, 2), (0, 11, -1), (0, 13, 1000),  # an enable is 0 or 1
    (0, 0, 100000), (0, 0, -32769),  # a gain is a signed 16-bit register
    (1, 0, 2 ** 31 - 1), (1, 13, 32768),  # so is a tap
])
def test_values_outside_their_registers_are_refused(library, mode, entry, value):
    values = [64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 1, 1] if mode == 0 else [1, 2, 3, 2, 1] + [0] * 9
    values[entry] = value
    status, response, shift = calibrate(library, mode, values)
    assert status == 1
    values[entry] = {2: 1, -1: 0, 1000: 1, 100000: 32767, -32769: -32768, 2 ** 31 - 1: 32767, 32768: 32767}[value]
    assert calibrate(library, mode, values)[0] == 0


def test_other_modes_leave_the_buffers(library):
    config = Config(3)
    params = Params((ctypes.c_int * 14)(*([1] * 14)))
    response = (ctypes.c_double * POINTS)(*([7.0] * POINTS))
    shift = ctypes.c_int(-1)
    assert library.AF_calibration(ctypes.byref(config), ctypes.byref(params), response, ctypes.byref(shift)) == 1
    assert shift.value == -1 and response[0] == 7.0 and response[POINTS - 1] == 7.0
