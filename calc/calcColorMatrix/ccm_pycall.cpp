/*
 * Translates between the C records and Python objects. BuildArguments turns the patches and
 * options into nested lists and a dictionary packed in a tuple; ReadResult checks and unpacks what
 * the function returned. PyObjectPtr owns each new reference, so an early return frees whatever
 * was built so far. A failed build leaves its Python error pending for PrintPythonError, while a
 * result of the wrong shape may fail without one.
 */
#include "ccm_pycall.h"

#include <cmath>
#include <cstddef>

namespace ccmcalib {

namespace {

// A minimum: further items in the tuple are ignored.
constexpr Py_ssize_t kResultItems = 5;

PyObjectPtr FloatList(const double *values, Py_ssize_t count)
{
    // The slots start out null, and Python can free a list that is only partly filled, so
    // returning halfway is allowed.
    PyObjectPtr list(PyList_New(count));
    if (!list)
        return nullptr;
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject *item = PyFloat_FromDouble(values[i]);
        if (!item)
            return nullptr;
        PyList_SET_ITEM(list.get(), i, item); // steals the reference
    }
    return list;
}

PyObjectPtr RowList(const double *values, Py_ssize_t rows)
{
    PyObjectPtr list(PyList_New(rows));
    if (!list)
        return nullptr;
    for (Py_ssize_t i = 0; i < rows; ++i) {
        // Row i starts at value 3 * i, so the rows must lie one after another in memory, as in a
        // double[n][3] array.
        PyObjectPtr row = FloatList(values + 3 * i, 3);
        if (!row)
            return nullptr;
        // The list takes over the reference, so the pointer has to give it up with release or the
        // row would be freed twice.
        PyList_SET_ITEM(list.get(), i, row.release());
    }
    return list;
}

// The text of an option as Python text, None for null; a text that is not UTF-8 sets an error
// naming the option.
PyObjectPtr TextOrNone(const char *key, const char *text)
{
    // None gets a reference of its own because PyObjectPtr will drop one later.
    if (!text)
        return PyObjectPtr(Py_NewRef(Py_None));
    PyObjectPtr value(PyUnicode_FromString(text));
    if (!value) {
        PyErr_Clear();
        PyErr_Format(PyExc_ValueError, "%s is not UTF-8 text", key);
    }
    return value;
}

bool SetItem(PyObject *dict, const char *key, PyObjectPtr value)
{
    // PyDict_SetItemString adds its own reference and value drops the original on return. A null
    // value counts as failure, with the error from its maker still set.
    return value && PyDict_SetItemString(dict, key, value.get()) == 0;
}

PyObjectPtr BuildOptions(const ccm_user_data &options)
{
    PyObjectPtr dict(PyDict_New());
    if (!dict)
        return nullptr;
    PyObject *d = dict.get();
    // The chain stops at the first failure, so no further Python objects are made while an error
    // is pending.
    const bool built = SetItem(d, "color_space", TextOrNone("color_space", options.color_space))
        && SetItem(d, "auto_gain", PyObjectPtr(PyLong_FromLong(options.auto_gain)))
        && SetItem(d, "isp_gamma_file", FloatList(options.isp_gamma_file, CCM_GAMMA_LEN))
        && SetItem(d, "display_gamma_file", FloatList(options.display_gamma_file, CCM_GAMMA_LEN))
        && SetItem(d, "lab_ref", RowList(&options.lab_ref[0][0], CCM_PATCH_NUM))
        && SetItem(d, "color_error_criterion", TextOrNone("color_error_criterion", options.color_error_criterion))
        && SetItem(d, "color_error_metric", TextOrNone("color_error_metric", options.color_error_metric))
        && SetItem(d, "color_patch_weights", FloatList(options.color_patch_weights, CCM_PATCH_NUM))
        && SetItem(d, "auto_wb_gain", PyObjectPtr(PyLong_FromLong(options.auto_wb_gain)))
        && SetItem(d, "user_wb", FloatList(options.user_wb, 2))
        && SetItem(d, "user_gamma", PyObjectPtr(PyLong_FromLong(options.user_gamma)));
    if (!built)
        return nullptr;
    return dict;
}

// A finite number through Python's float conversion (floats, integers, numpy scalars).
bool ReadNumber(PyObject *item, double &out)
{
    const double value = PyFloat_AsDouble(item);
    // -1.0 is both a valid number and the error marker; only a pending error tells them apart.
    if (value == -1.0 && PyErr_Occurred())
        return false;
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

// A list of exactly count numbers.
bool ReadNumbers(PyObject *list, double *out, Py_ssize_t count)
{
    // Only real lists pass: a numpy array is refused here even with the right length, so the
    // Python side has to convert it with tolist().
    if (!PyList_Check(list) || PyList_GET_SIZE(list) != count)
        return false;
    for (Py_ssize_t i = 0; i < count; ++i) {
        if (!ReadNumber(PyList_GET_ITEM(list, i), out[i]))
            return false;
    }
    return true;
}

bool ReadMatrix(PyObject *rows, double (&ccm)[3][3])
{
    if (!PyList_Check(rows) || PyList_GET_SIZE(rows) != 3)
        return false;
    for (Py_ssize_t i = 0; i < 3; ++i) {
        if (!ReadNumbers(PyList_GET_ITEM(rows, i), ccm[i], 3))
            return false;
    }
    return true;
}

} // namespace

PyObjectPtr BuildArguments(const double *patches, const ccm_user_data &options)
{
    PyObjectPtr patchList = RowList(patches, CCM_PATCH_NUM);
    if (!patchList)
        return nullptr;
    PyObjectPtr dict = BuildOptions(options);
    if (!dict)
        return nullptr;
    return PyObjectPtr(PyTuple_Pack(2, patchList.get(), dict.get()));
}

bool ReadResult(PyObject *value, ccm_user_res &out)
{
    if (!PyTuple_Check(value) || PyTuple_GET_SIZE(value) < kResultItems)
        return false;
    // Read into a local record first, so a failure at a late item leaves out untouched.
    ccm_user_res read;
    // The tuple order differs from the record order: aux is item 1, before hue and saturation.
    const bool complete = ReadMatrix(PyTuple_GET_ITEM(value, 0), read.ccm)
        && ReadNumber(PyTuple_GET_ITEM(value, 1), read.aux)
        && ReadNumber(PyTuple_GET_ITEM(value, 2), read.hue)
        && ReadNumber(PyTuple_GET_ITEM(value, 3), read.saturation)
        && ReadNumbers(PyTuple_GET_ITEM(value, 4), read.wb_gain, 2);
    if (complete)
        out = read;
    return complete;
}

void PrintPythonError()
{
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    // Fetching clears the error and hands over up to three references, which are dropped at the
    // end; value and traceback may be null.
    PyErr_Fetch(&type, &value, &traceback);
    if (!type)
        return;
    // A fetched value may not be an exception object yet, and the traceback can only be attached
    // to one.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback && value)
        PyException_SetTraceback(value, traceback);
    PyErr_Display(type, value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

} // namespace ccmcalib
