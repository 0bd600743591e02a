#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>

// The colour LUT calibration manager, one per plug-in (CLUTCalibManager::GetInstance),
// with its settings in the project element "CLUT". The colour LUT page stores the device
// platform of the table loaded when it is built; the register name map
// (clut/ClutRegisterNames.h) is read in that column.
class CLUTCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<CLUTCalibManager>
{
    Q_OBJECT

public:
    CLUTCalibManager();
    ~CLUTCalibManager() override;

    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    qint32 GetDevicePlatform() const { return m_devicePlatform; }

private:
    qint32 m_devicePlatform = 0;
};
