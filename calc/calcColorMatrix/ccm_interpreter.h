#pragma once

/* The interpreter embedded in the library and the one Python call it makes. */

#include "ccm_calib.h"

#include <Python.h>

#include <mutex>

namespace ccmcalib {

class EmbeddedInterpreter
{
public:
    static EmbeddedInterpreter &Instance();

    /* Starts the interpreter on the first call (from the Python installation the library was
     * built against, ignoring PYTHONHOME, PYTHONPATH and the other PYTHON* variables, with no
     * folder of the caller on the path), then runs "import sys" and the statement in the
     * main module. Errors of the statement are printed and otherwise ignored. The interpreter
     * lock is released in between, so that any thread may call. */
    void Start(const char *statement);
    /* Shuts the interpreter down; it stays stopped for the life of the process. */
    void Stop();
    /* calc_ccm.calc_ccm(patches, options) into result; see ccm_calc_status. */
    int32_t CalcCcm(const double *patches, const ccm_user_data &options, ccm_user_res &result);

private:
    enum class State { NotStarted, Running, Stopped };

    EmbeddedInterpreter() = default;
    bool Launch();
    static void RunStatement(const char *statement);
    PyObject *Module();

    std::mutex m_mutex;
    State m_state = State::NotStarted;
    bool m_owned = false;       // started here, so shut down here
    PyObject *m_module = nullptr; // "calc_ccm", from its first successful import
};

/* The defaults every calc_ccm result starts from: the identity CCM, 1.0 elsewhere. */
void WriteDefaults(ccm_user_res &result);

} // namespace ccmcalib
