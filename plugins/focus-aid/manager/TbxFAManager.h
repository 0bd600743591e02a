#pragma once

#include "manager/TbxFAStatistics.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CommRequest;

// The focus assistant's link to the board's AF block: the statistics read with their focus
// values and recent averages, and the write of the AF configuration record. One instance,
// built with the library.
class TbxFAManager : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned ADDRESS = 0xff01f900u;
    static constexpr int RECENT = 30;

    static TbxFAManager *GetInstance();

    TbxFAManager();
    ~TbxFAManager() override;

    // Resets interval, statistics and zones and prepares both requests; false without the
    // configuration's send buffer.
    bool Init();
    unsigned GetInterval() const { return m_interval; }
    // Limited to 50 .. 1000 ms.
    void SetInterval(unsigned ms);
    void SetFvSet(int set);
    TbxFAZoneBlock *GetZoneBlock() { return &m_zones; }
    const TbxFAStatistics &GetStatistics() const { return m_statistics; }
    void SelectAllZones();
    void ClearZoneSelection();
    void ResetFv();
    int GetRecentCount(int set) const;
    // Oldest first; 0 outside the list.
    unsigned GetRecentValue(int set, unsigned index) const;
    // Queue the statistics read or the configuration write; false while the link is down.
    bool GrabAfStatistics();
    bool ApplyAfConfig();
    QString GetLastError() const { return m_lastError; }
    // Ends the requests still queued or running, before the library goes.
    void Release();

signals:
    void FocusDataFinish(bool ok);
    void FocusAfCfgFinish(bool ok);

public slots:
    void OnAfCommunicationEnd();
    void OnCfgCommunicationEnd();

private:
    Q_DISABLE_COPY(TbxFAManager)

    bool Decode();
    bool ComputeZoneFv(unsigned row, unsigned column);
    void UpdateAverages();
    bool Queue(CommRequest &request);

    TbxFAStatistics m_statistics{};
    TbxFAZoneBlock m_zones{};
    unsigned m_interval = 0;
    QList<quint32> m_recent[2];
    std::unique_ptr<CommRequest> m_statisticsRequest;
    std::unique_ptr<CommRequest> m_configRequest;
    QString m_lastError;
};
