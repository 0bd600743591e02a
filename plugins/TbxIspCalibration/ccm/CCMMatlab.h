#pragma once

#include "common/TbxCalibSingleton.h"

#include <QObject>
#include <QString>

// The colour matrix calculation runner, one per plug-in (CCMMatlab::GetInstance): it runs
// the colour matrix library's computations for the colour matrix page and keeps the text
// of the last failure, which the page shows when CalibFinishd(false) arrives. A
// successful run leaves the text as it is.
class CCMMatlab : public QObject, public TbxCalibSingleton<CCMMatlab>
{
    Q_OBJECT

public:
    CCMMatlab();
    ~CCMMatlab() override;

    // A copy of the text of the last failure; empty until the first one.
    QString GetErrorText() const;

signals:
    void CalibFinishd(bool success);

protected:
    QString m_errorText;
};
