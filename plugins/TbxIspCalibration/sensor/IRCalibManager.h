#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>
#include <QString>

// The RGB-IR calibration manager, one per plug-in (IRCalibManager::GetInstance), with
// its element "RGBIR" in the project. It is built after the RAW manager, whose RAW
// options and black levels give its conversion settings. The RGB-IR page stores the
// device platform of the table loaded when it is built; the register name map
// (sensor/RgbIrRegisterNames.h) is read in that column.
class IRCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<IRCalibManager>
{
    Q_OBJECT

public:
    // The RAW geometry the conversion works on.
    struct ConvertSettings
    {
        quint32 width = 0;
        quint32 height = 0;
        qint32 irPattern = -1;  // RGB-IR pattern number 0 .. 7, -1 none
        qint32 bitDepth = 0;    // 10, 12 or 16
        qint32 blackLevels[4] = {0, 0, 0, 0}; // R, Gr, Gb, B
    };

    IRCalibManager();
    ~IRCalibManager() override;

    // The RAW manager's current RAW options and black levels as conversion settings.
    static ConvertSettings CurrentRawSettings();

    const ConvertSettings &GetConvertSettings() const { return m_convert; }
    QString GetLastError() const { return m_lastError; }
    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    qint32 GetDevicePlatform() const { return m_devicePlatform; }

private:
    ConvertSettings m_convert;
    QString m_lastError;
    qint32 m_devicePlatform = 0;
};
