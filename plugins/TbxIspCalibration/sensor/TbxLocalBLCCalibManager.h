#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>
#include <QString>

class TbxCalibRaw;

// The local black level calibration manager, one per plug-in
// (TbxLocalBLCCalibManager::GetInstance). Its project element "LocalBLC" holds no
// settings. Its region of interest, in image samples, is off until the page turns it on.
class TbxLocalBLCCalibManager : public QObject,
                                public CTextDataStorage,
                                public TbxCalibSingleton<TbxLocalBLCCalibManager>
{
    Q_OBJECT

public:
    struct Roi
    {
        bool enabled = false;
        qint32 x = 120;
        qint32 y = 88;
        qint32 width = 120;
        qint32 height = 88;
    };

    TbxLocalBLCCalibManager();
    ~TbxLocalBLCCalibManager() override;

    const Roi &GetRoi() const { return m_roi; }
    TbxCalibRaw *GetRaw() const { return m_raw; }
    QString GetLastError() const { return m_lastError; }
    // The bound RAW's file, and the files the header export and the corrected RAW go to.
    QString GetRawPath() const { return m_rawPath; }
    QString GetTextExportPath() const { return m_textExportPath; }
    QString GetRawExportPath() const { return m_rawExportPath; }

private:
    TbxCalibRaw *m_raw = nullptr;
    Roi m_roi;
    QString m_lastError;
    QString m_rawPath;
    QString m_textExportPath;
    QString m_rawExportPath;
};
