#pragma once

#include <QObject>

// The busy counter of the whole stitching tool: every page raises it when it starts a long
// operation and lowers it when the operation's end arrives. One object per plug-in library; it
// outlives the tool's windows. Used from the GUI thread only.
class TbxStitchToolsManager : public QObject
{
    Q_OBJECT

public:
    static TbxStitchToolsManager *GetInstance();

    void IncreaseBusy();
    void DecreaseBusy();
    // True while the counter is above 0 (an extra decrease makes it negative: not busy).
    bool IsBusy() const;
    int BusyCount() const { return m_busyCount; }
    // Back to the state of a new plug-in: not busy.
    void Reset() { m_busyCount = 0; }

signals:
    void MSG_NOTIFY_AVSP_BUSY();

private:
    TbxStitchToolsManager() = default;

    int m_busyCount = 0;
};
