#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>
#include <QString>

// The dynamic black level calibration manager, one per plug-in
// (TbxDYNABLCalibManager::GetInstance), with its element "DYNABLC" in the project: the
// optical-black window and the sample thresholds are its settings, 0 until the page or a
// project sets them.
class TbxDYNABLCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxDYNABLCalibManager>
{
    Q_OBJECT

public:
    static constexpr int IsoSlotCount = 16;

    TbxDYNABLCalibManager();
    ~TbxDYNABLCalibManager() override;

    QString GetLastError() const { return m_lastError; }
    qint32 GetResultCount() const { return m_resultCount; }
    qint32 GetOffset(int slot) const { return InSlots(slot) ? m_offsets[slot] : 0; }
    qint32 GetObBlc(int slot) const { return InSlots(slot) ? m_obBlcs[slot] : 0; }

    // The optical-black window and the thresholds between which a sample counts.
    qint32 m_obX = 0;
    qint32 m_obY = 0;
    qint32 m_obWidth = 0;
    qint32 m_obHeight = 0;
    qint32 m_thrLow = 0;
    qint32 m_thrHigh = 0;

private:
    static bool InSlots(int slot) { return slot >= 0 && slot < IsoSlotCount; }

    // The last calibration: its number of ISO groups and per ISO slot the offset and the
    // optical-black level.
    qint32 m_resultCount = 0;
    qint32 m_offsets[IsoSlotCount] = {};
    qint32 m_obBlcs[IsoSlotCount] = {};
    QString m_lastError;
};
