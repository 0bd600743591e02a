#pragma once

#include "common/TbxCalibSingleton.h"

#include <QString>

// The runner of the colour LUT library's calibrations for the colour LUT manager, one per
// plug-in (CLUTCalibAlgorithm::GetInstance). A run reports only through the failure flag
// and the error text, which the manager's job reads when the run returns; one run at a
// time in the whole tool.
class CLUTCalibAlgorithm : public TbxCalibSingleton<CLUTCalibAlgorithm>
{
public:
    CLUTCalibAlgorithm();
    ~CLUTCalibAlgorithm();
    CLUTCalibAlgorithm(const CLUTCalibAlgorithm &) = delete;
    CLUTCalibAlgorithm &operator=(const CLUTCalibAlgorithm &) = delete;

    // True when the last run failed.
    bool HasError() const { return m_failed; }
    // A copy of the text of the last failure; empty until the first one.
    QString GetErrorText() const { return m_errorText; }

protected:
    bool m_failed = false;
    QString m_errorText;
};
