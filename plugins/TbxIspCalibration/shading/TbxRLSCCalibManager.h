#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>
#include <QString>

// The radial shading calibration manager, one per plug-in (TbxRLSCCalibManager::GetInstance),
// with its element "RLSC" in the project and eight integer settings. It is built after the
// RAW manager: the centre ("BeginX", "BeginY") starts at half the RAW options' size.
class TbxRLSCCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxRLSCCalibManager>
{
    Q_OBJECT

public:
    TbxRLSCCalibManager();
    ~TbxRLSCCalibManager() override;

    QString GetLastError() const { return m_lastError; }

    // Settings, registered in this order.
    qint32 m_manualEnable = 1;
    qint32 m_beginX = 0;
    qint32 m_beginY = 0;
    qint32 m_endX = 0;
    qint32 m_endY = 0;
    qint32 m_gainScale = 3;
    qint32 m_gainB = 0;
    qint32 m_gainR = 0;

private:
    QString m_lastError;
};
