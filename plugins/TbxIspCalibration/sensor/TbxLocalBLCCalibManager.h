#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "storage/CTextDataStorage.h"

#include "lblc_calib.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TbxCalibRaw;
class TbxLocalBLCPreview;

// The local black level calibration manager, one per plug-in
// (TbxLocalBLCCalibManager::GetInstance). Its project element "LocalBLC" holds no
// settings. It calibrates the bound RAW file on the global thread pool, writes the result
// as the chip SDK's "g_cmos_lblc" header, and corrects the RAW's last frame into a RAW file.
// Its region of interest, in image samples, is off until the page turns it on.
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

    bool Init(QWidget *page);

    const Roi &GetRoi() const { return m_roi; }
    bool GetRoiEnable() const { return m_roi.enabled; }
    void SetRoiEnable(bool enable) { m_roi.enabled = enable; }
    qint32 GetRoiX() const { return m_roi.x; }
    void SetRoiX(qint32 x) { m_roi.x = x; }
    qint32 GetRoiY() const { return m_roi.y; }
    void SetRoiY(qint32 y) { m_roi.y = y; }
    qint32 GetRoiWidth() const { return m_roi.width; }
    void SetRoiWidth(qint32 width) { m_roi.width = width; }
    qint32 GetRoiHeight() const { return m_roi.height; }
    void SetRoiHeight(qint32 height) { m_roi.height = height; }

    // The bound RAW (that of the preview holder), null without one.
    TbxCalibRaw *GetRaw() const;
    QString GetErrorText() const { return m_lastError; }
    // The bound RAW's file, and the files the header export and the corrected RAW go to.
    QString GetRawPath() const { return m_rawPath; }
    void SetRawPath(const QString &path) { m_rawPath = path; }
    QString GetTextExportPath() const { return m_textExportPath; }
    void SetTxtExportPath(const QString &path) { m_textExportPath = path; }
    QString GetRawExportPath() const { return m_rawExportPath; }
    void SetRawExportPath(const QString &path) { m_rawExportPath = path; }

    const isp_lblc_calibration_cfg &GetCalibCfg() const { return m_cfg; }
    const isp_cmos_lblc &GetResult() const { return *m_result; }
    // The holder is the page's; the manager only points at it.
    void SetPreview(TbxLocalBLCPreview *preview) { m_preview = preview; }
    TbxLocalBLCPreview *GetPreview() const { return m_preview; }

    // A RAW leaves the RAW list: MessageLBlcRemoveUnit when it is the bound one.
    void RemoveRaw(TbxCalibRaw *raw);

    // Prepares the configuration and runs the calibration on the pool; returns at once.
    void StartCalibrate();
    // Corrects the bound RAW with the last result and writes the corrected RAW file;
    // MessageLBlcCorrectFinish before it returns.
    void CorrectImpl();

    // The header text of a result ("static const kz_isp_cmos_lblc g_cmos_lblc = {" ...).
    static QByteArray HeaderText(const isp_cmos_lblc &result);
    // Writes the header text to path; false with the error text.
    static bool WriteHeaderText(const isp_cmos_lblc &result, const QString &path, QString &error);

    // True once no calibration runs any more; false when ms pass first.
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

signals:
    void MessageLBlcRemoveUnit();
    void MessageLBlcCalibFinish(bool bSuccess);
    void MessageLBlcCorrectFinish(bool bSuccess);

private:
    void PrepareCfg();
    // The calibration task on a pool thread, on a copy of the configuration.
    void CalibrateImpl(isp_lblc_calibration_cfg cfg, QByteArray rawPath, QString headerPath);
    // The library's last diagnostic.
    static QString LibraryError();

    isp_lblc_calibration_cfg m_cfg{};
    QByteArray m_cfgRawPath; // the text raw_file_path of m_cfg points at
    std::unique_ptr<isp_cmos_lblc> m_result;
    TbxLocalBLCPreview *m_preview = nullptr;
    Roi m_roi;
    QString m_lastError;
    QString m_rawPath;
    QString m_textExportPath;
    QString m_rawExportPath;
    TbxCalibTaskGroup m_tasks{QStringLiteral("TbxLocalBLCCalibManager")};
};
