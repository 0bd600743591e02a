/*
 * Runs one Python function inside the process and turns its outcome into a status code and a
 * filled record. Start moves the shared instance from NotStarted to Running, CalcCcm calls Python
 * only while Running, and Stop moves it to Stopped for good. All three take m_mutex first and the
 * interpreter lock second, so the state, the ownership flag and the cached module change under one
 * mutex. CalcCcm leaves the defaults in the result at whichever step fails.
 */
#include "ccm_interpreter.h"

#include "ccm_chart.h"
#include "ccm_pycall.h"

#include <cstdio>

#ifndef CCM_PYTHON_HOME
#error "CCM_PYTHON_HOME must name the prefix of the Python installation"
#endif

namespace ccmcalib {

namespace {

constexpr const char *kModuleName = "calc_ccm";
constexpr const char *kFunctionName = "calc_ccm";

// Holds the interpreter lock for the lifetime of the object, on any thread.
class InterpreterLock
{
public:
    InterpreterLock() : m_state(PyGILState_Ensure()) {}
    ~InterpreterLock() { PyGILState_Release(m_state); }
    // A copy would release the same lock state twice.
    InterpreterLock(const InterpreterLock &) = delete;
    InterpreterLock &operator=(const InterpreterLock &) = delete;

private:
    PyGILState_STATE m_state;
};

void ErrorLine(const char *line)
{
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

void WriteDefaults(ccm_user_res &result)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            result.ccm[i][j] = i == j ? 1.0 : 0.0;
    }
    result.hue = 1.0;
    result.saturation = 1.0;
    result.aux = 1.0;
    result.wb_gain[0] = 1.0;
    result.wb_gain[1] = 1.0;
}

EmbeddedInterpreter &EmbeddedInterpreter::Instance()
{
    // Created on first use, which C++ makes thread-safe. No destructor calls Stop, so the
    // interpreter ends only through an explicit call.
    static EmbeddedInterpreter instance;
    return instance;
}

bool EmbeddedInterpreter::Launch()
{
    if (Py_IsInitialized()) {
        // The host process runs Python itself: use its interpreter, leave its life to it.
        m_owned = false;
        return true;
    }
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    PyStatus status = PyConfig_SetBytesString(&config, &config.home, CCM_PYTHON_HOME);
    // Initialisation is skipped when the home path was refused, so status keeps the first error
    // for the message below.
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    // Cleared on success and failure alike, because the config owns its strings either way.
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        std::fprintf(stderr, "cannot start the embedded Python from %s: %s\n", CCM_PYTHON_HOME,
                     status.err_msg ? status.err_msg : "unknown error");
        std::fflush(stderr);
        // m_state is still NotStarted here, so a later Start tries again.
        return false;
    }
    m_owned = true;
    // Give the lock up; every later use takes it through InterpreterLock.
    PyEval_SaveThread();
    return true;
}

void EmbeddedInterpreter::RunStatement(const char *statement)
{
    PyObject *main = PyImport_AddModule("__main__"); // borrowed
    if (!main) {
        PrintPythonError();
        return;
    }
    PyObject *globals = PyModule_GetDict(main); // borrowed
    // The same dictionary serves as globals and locals, so names one statement defines are visible
    // to the functions it defines and to later statements.
    PyObjectPtr result(PyRun_String(statement, Py_file_input, globals, globals));
    if (!result)
        PrintPythonError();
}

void EmbeddedInterpreter::Start(const char *statement)
{
    if (!statement)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_state == State::Stopped) {
        ErrorLine("the embedded Python was stopped and cannot start again");
        return;
    }
    if (m_state == State::NotStarted) {
        if (!Launch())
            return;
        m_state = State::Running;
    }
    InterpreterLock lock;
    RunStatement("import sys");
    RunStatement(statement);
}

void EmbeddedInterpreter::Stop()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_state != State::Running)
        return;
    m_state = State::Stopped;
    // A borrowed interpreter keeps running for its host; only the reference held here is dropped.
    if (!m_owned) {
        InterpreterLock lock;
        Py_CLEAR(m_module);
        return;
    }
    // InterpreterLock would not do here: its destructor would run after Py_FinalizeEx had already
    // destroyed the thread state.
    PyGILState_Ensure(); // the thread state ends with the interpreter
    Py_CLEAR(m_module);
    Py_FinalizeEx();
}

PyObject *EmbeddedInterpreter::Module()
{
    // A failed import leaves m_module null, so the next call tries again, for example after a
    // statement has extended sys.path. The caller gets a borrowed pointer and must not release it.
    if (!m_module)
        m_module = PyImport_ImportModule(kModuleName);
    return m_module;
}

int32_t EmbeddedInterpreter::CalcCcm(const double *patches, const ccm_user_data &options, ccm_user_res &result)
{
    WriteDefaults(result);
    // Held through the whole Python call, so Stop waits for a running calculation, and a second
    // one cannot enter even when Python hands over its own lock.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_state != State::Running)
        return CCM_CALC_NO_INTERPRETER;
    const std::string fault = ChartFault(patches, options);
    if (!fault.empty()) {
        ErrorLine(std::string("calc_ccm: ").append(fault).c_str());
        return CCM_CALC_BAD_ARGUMENT;
    }
    // Declared before the PyObjectPtr locals, so that it is destroyed after them and their
    // references are dropped with the lock still held.
    InterpreterLock lock;
    PyObject *module = Module();
    if (!module) {
        PrintPythonError();
        ErrorLine("failed to load \"");
        return CCM_CALC_IMPORT_FAILED;
    }
    PyObjectPtr function(PyObject_GetAttrString(module, kFunctionName));
    // An attribute that exists but is not callable sets no Python error; PrintPythonError then
    // prints nothing.
    if (!function || !PyCallable_Check(function.get())) {
        PrintPythonError();
        ErrorLine("cannot find function \"");
        return CCM_CALC_NO_FUNCTION;
    }
    PyObjectPtr arguments = BuildArguments(patches, options);
    PyObjectPtr value(arguments ? PyObject_CallObject(function.get(), arguments.get()) : nullptr);
    if (!value) {
        PrintPythonError();
        ErrorLine("call failed");
        return CCM_CALC_CALL_FAILED;
    }
    if (!ReadResult(value.get(), result)) {
        PrintPythonError();
        ErrorLine("unexpected result: expected a tuple of a list of 3 lists of 3 numbers, 3 numbers and a "
                  "list of 2 numbers, all finite");
        return CCM_CALC_BAD_RESULT;
    }
    // The record is already filled at this point, so a rejected matrix needs the defaults written
    // again.
    const std::string matrixFault = MatrixFault(result);
    if (!matrixFault.empty()) {
        WriteDefaults(result);
        ErrorLine(std::string("unexpected result: ").append(matrixFault).c_str());
        return CCM_CALC_BAD_RESULT;
    }
    return CCM_CALC_OK;
}

} // namespace ccmcalib
