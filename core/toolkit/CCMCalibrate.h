#pragma once

#include "TbxCoreExport.h"

#include "ccm_calib.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

// Process-wide run-time bridge to the colour-matrix library calcColorMatrix. The one instance
// loads the library from the application folder on first use, resolves its six entry points
// and starts its embedded interpreter with the program's Python folder "python39" on the
// module path; at process exit it stops the interpreter. Callers check CheckCCMFunc before
// every use and call the entry points directly.
class TBXCORE_EXPORT CCMCalibrate
{
public:
    // The instance, created on the first call (concurrent first calls create it once).
    static CCMCalibrate *GetInstance();
    ~CCMCalibrate();

    // True when all six entry points are resolved; otherwise sets the error text.
    bool CheckCCMFunc();
    const QString &GetErrorInfo() const;
    // Loads the library (once), resolves the entry points and starts the interpreter.
    void ResolveCCMFunc();

    // The start-up statement that appends <appFolder>python39 to the interpreter's module
    // path: the folder with forward slashes, written as an escaped Python string literal.
    static QByteArray StartupStatement(const QString &appFolder);

    calc_ccm_fn calc_ccm = nullptr;
    ccm_initialize_fn ccm_initialize = nullptr;
    ccm_finalize_fn ccm_finalize = nullptr;
    manual_adjust_in_fn manual_adjust_in = nullptr;
    ccm_point2lab_fn ccm_point2lab = nullptr;
    ccm_lab2img_fn ccm_lab2img = nullptr;

private:
    CCMCalibrate();
    Q_DISABLE_COPY(CCMCalibrate)

    // The folder of the executable, ending with "/".
    static QString ApplicationFolder();

    QLibrary m_library;
    bool m_initialised = false;
    QString m_errorInfo;
};
