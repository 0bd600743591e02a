#pragma once

#include <QObject>

// Counts the calculations the pages have started and not yet finished. One object for as
// long as the plug-in is loaded; used from the GUI thread only.
class TbxStabilizerCalibrationManager : public QObject
{
    Q_OBJECT

public:
    static TbxStabilizerCalibrationManager *GetInstance();

    void IncreaseBusy();
    // Never below 0; the signal goes out in either case.
    void DecreaseBusy();
    bool IsBusy() const;
    // Back to the state of a new plug-in: not busy.
    void Reset() { m_busyCount = 0; }

signals:
    void NotifyDisBusy();

private:
    TbxStabilizerCalibrationManager() = default;

    int m_busyCount = 0;
};
