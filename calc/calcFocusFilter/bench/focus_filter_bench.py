"""Run by hand: AF_calibration per call against scipy's freqz and sosfreqz on the same filters.

    FOCUS_FILTER_LIBRARY=build/calc/calcFocusFilter/libcalcFocusFilter.so /usr/bin/python3 focus_filter_bench.py
"""

import ctypes
import os
import timeit

import numpy as np
from scipy import signal


class Config(ctypes.Structure):
    _fields_ = [("mode", ctypes.c_int)]


class Params(ctypes.Structure):
    _fields_ = [("param", ctypes.c_int * 14)]


def main():
    lib = ctypes.CDLL(os.environ["FOCUS_FILTER_LIBRARY"])
    response = (ctypes.c_double * 4096)()
    shift = ctypes.c_int()
    iir = [64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 1, 1]
    fir = [11, 23, -23, -23, 11] + [0] * 9
    calls = 50
    for name, mode, values in (("IIR", 0, iir), ("FIR", 1, fir)):
        config, params = Config(mode), Params((ctypes.c_int * 14)(*values))
        seconds = timeit.timeit(lambda: lib.AF_calibration(ctypes.byref(config), ctypes.byref(params), response,
                                                           ctypes.byref(shift)), number=calls) / calls
        print(f"AF_calibration {name}: {seconds * 1e3:.3f} ms")
    sos = np.array([[1, -2, 1, 1, -300 / 256, 200 / 512], [1, 0, -1, 1, -250 / 256, 220 / 512],
                    [1, 2, 1, 1, -200 / 256, 230 / 512]], dtype=float) / [2, 2, 2, 1, 1, 1]
    seconds = timeit.timeit(lambda: signal.sosfreqz(sos, worN=4096), number=calls) / calls
    print(f"scipy sosfreqz: {seconds * 1e3:.3f} ms")
    seconds = timeit.timeit(lambda: signal.freqz(np.array(fir, dtype=float) / 4, [1.0], worN=4096),
                            number=calls) / calls
    print(f"scipy freqz: {seconds * 1e3:.3f} ms")


if __name__ == "__main__":
    main()
