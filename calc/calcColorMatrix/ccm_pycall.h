#pragma once

/* The Python side of calc_ccm: the argument tuple built from the records and the result taken
 * apart. Every function needs the interpreter lock. */

#include "ccm_calib.h"

#include <Python.h>

#include <memory>

namespace ccmcalib {

struct PyObjectRelease {
    void operator()(PyObject *object) const { Py_XDECREF(object); }
};
using PyObjectPtr = std::unique_ptr<PyObject, PyObjectRelease>;

/* (patches, options): 24 lists [R, G, B] of floats, and the options dictionary with its eleven
 * keys in record order. Null, with the Python error set, when an object cannot be made. */
PyObjectPtr BuildArguments(const double *patches, const ccm_user_data &options);

/* Reads a tuple of at least five items: a list of three lists of three numbers, three numbers
 * and a list of two numbers, all finite. Fills out only when everything is there; false (a
 * Python error may be set) otherwise. */
bool ReadResult(PyObject *value, ccm_user_res &out);

/* Prints the pending Python error with its traceback to the interpreter's standard error and
 * clears it. Unlike PyErr_Print, a SystemExit does not end the process. */
void PrintPythonError();

} // namespace ccmcalib
