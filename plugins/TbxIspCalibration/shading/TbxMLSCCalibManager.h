#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>
#include <QString>

// The mesh shading calibration manager, one per plug-in (TbxMLSCCalibManager::GetInstance),
// with its element "MLSC" in the project. The mesh shading page stores the device
// platform of the table loaded when it is built; the register name map
// (shading/MlscRegisterNames.h) is read in that column.
class TbxMLSCCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxMLSCCalibManager>
{
    Q_OBJECT

public:
    static constexpr qint32 DefaultGrid = 33;

    TbxMLSCCalibManager();
    ~TbxMLSCCalibManager() override;

    qint32 GetGridX() const { return m_gridX; }
    qint32 GetGridY() const { return m_gridY; }
    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    qint32 GetDevicePlatform() const { return m_devicePlatform; }
    QString GetLastError() const { return m_lastError; }

private:
    qint32 m_gridX = DefaultGrid;
    qint32 m_gridY = DefaultGrid;
    qint32 m_devicePlatform = 0;
    QString m_lastError;
};
