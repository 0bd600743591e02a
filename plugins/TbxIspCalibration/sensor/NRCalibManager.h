#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>

// The noise calibration manager, one per plug-in (NRCalibManager::GetInstance), with its
// element "NR" in the project. The bin index is the position chosen in the result check
// dialog's "Bin Name:" list (sensor/NrUnitData.h gives the lists and the model numbers).
class NRCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<NRCalibManager>
{
    Q_OBJECT

public:
    static constexpr qint32 DefaultIsoMin = 6400;
    static constexpr qint32 DefaultIsoMax = 200000;

    NRCalibManager();
    ~NRCalibManager() override;

    void SetBinIndex(qint32 index) { m_binIndex = index; }
    qint32 GetBinIndex() const { return m_binIndex; }

    // The ISO range to judge and the suggested one.
    qint32 GetIsoMin() const { return m_isoMin; }
    qint32 GetIsoMax() const { return m_isoMax; }
    qint32 GetSuggestedIsoMin() const { return m_suggestedIsoMin; }
    qint32 GetSuggestedIsoMax() const { return m_suggestedIsoMax; }

private:
    qint32 m_isoMin = DefaultIsoMin;
    qint32 m_isoMax = DefaultIsoMax;
    qint32 m_suggestedIsoMin = DefaultIsoMin;
    qint32 m_suggestedIsoMax = DefaultIsoMax;
    qint32 m_binIndex = 0;
};
