#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"

#include <QObject>
#include <QString>

// The start-up worker of the main window, one per plug-in: it runs once per window on
// the global thread pool and announces its begin and end, between which the window
// shows "Initializing...".
class TbxCalibMatlabCaller : public QObject, public TbxCalibSingleton<TbxCalibMatlabCaller>
{
    Q_OBJECT

public:
    TbxCalibMatlabCaller();
    ~TbxCalibMatlabCaller() override;

    // Runs InitMatlab on the global thread pool and returns at once.
    void Start();
    // Emits InitMatlabBegin, then InitMatlabEnd; 0.
    int InitMatlab();

signals:
    void InitMatlabBegin();
    void InitMatlabEnd();

private:
    QString m_text;
    TbxCalibTaskGroup m_tasks;
};
