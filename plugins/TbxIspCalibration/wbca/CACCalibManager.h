#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "storage/CTextDataStorage.h"

#include "gcac.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class CommRequest;
class TbxCalibRaw;
class TbxCalibRGBBuffer;

// The global chromatic aberration calibration manager, one per plug-in
// (CACCalibManager::GetInstance), with its element "CAC" in the project. It calibrates the
// chosen RAW with calcChromaAberration on the pool (through "cac_in_tmp.raw" and
// "cac_out_tmp.bmp" in the application's tmp/ folder), keeps the fitted parameters and the
// corrected preview, draws the variance map over a preview and writes the result into the
// board's CAC attributes.
class CACCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<CACCalibManager>
{
    Q_OBJECT

public:
    static constexpr qint32 ParamMin = -256;
    static constexpr qint32 ParamMax = 255;
    static constexpr qint32 OffsetLimit = 100;
    static constexpr qint32 MaxIteTimes = 500;
    static constexpr quint32 MaxVarMapThd = 100000;
    static constexpr quint32 VarianceMark = 255; // pure blue in a 32-bit RGB preview

    CACCalibManager();
    ~CACCalibManager() override;

    // colour 0 red, 1 blue; index 0..2 = A, B, C.
    qint32 GetParam(int colour, int index) const;
    void SetParam(int colour, int index, qint32 value);
    qint32 GetCalibrateMode() const { return m_calibrateMode; }
    void SetCalibrateMode(qint32 mode) { m_calibrateMode = mode; }
    quint32 GetVarMapThd() const { return quint32(m_varMapThd); }
    void SetVarMapThd(quint32 value);
    qint32 GetHOffset() const { return m_hOffset; }
    void SetHOffset(qint32 value);
    qint32 GetVOffset() const { return m_vOffset; }
    void SetVOffset(qint32 value);
    qint32 GetIteTimes() const { return m_iteTimes; }
    void SetIteTimes(qint32 value);

    TbxCalibRaw *GetCurRaw() const { return m_curRaw; }
    bool SetCurRaw(TbxCalibRaw *raw);
    void ClearCurRaw() { m_curRaw = nullptr; }
    // Nothing: the page forgets the chosen RAW.
    void RemoveRaw(TbxCalibRaw *raw);

    const gcac_calib_result &GetResult() const { return m_result; }
    // The corrected preview of the last run; null before one.
    const QImage *GetOutputImage() const { return m_outputImage.get(); }
    QString GetLastError() const { return m_lastError; }
    // The construction values; the last error is kept.
    void Reset();

    // The configuration of the chosen RAW (one must be chosen) into the record.
    void FillConfig();
    const gcac_calib_cfg &GetConfig() const { return m_config; }

    // Marks the pixels of the preview whose local variance of the chosen RAW's interpolated
    // G exceeds VarMapThd as VarianceMark; false with the last error, the preview unchanged.
    bool DrawVarianceMap(TbxCalibRGBBuffer &buffer);
    // The same on the pool with copies of the preview and the RAW's samples; the marked
    // preview arrives with VarianceMapFinished (in the GUI thread). The ticket it answers.
    int StartVarianceMap(const TbxCalibRGBBuffer &buffer);
    // The buffer's bytes into a 32-bit RGB image of the same size; false when they differ.
    static bool CopyToImage(const TbxCalibRGBBuffer &buffer, QImage &image);

    // Runs a calibration of the chosen RAW on the pool; CACCalibFinished ends it.
    void StartCalibration();
    // True once no run or overlay runs any more; false when ms pass first.
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

    // Writes the result into the CAC attribute group with the page's request; false with the
    // last error when nothing was queued.
    bool ApplyToBoard(CommRequest *request);
    // Longest wait for the board's answer to the read, ms; 0 for the request's own limit.
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }
    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }

    // The input and output temporary files of a run.
    static QString InputTempPath();
    static QString OutputTempPath();

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

signals:
    void CACCalibFinished(bool state);
    void LoadXmlConfigFinish();
    void VarianceMapFinished(int ticket, bool ok, const QImage &image);

private:
    struct RunInput;
    struct RunOutput;

    void RegisterSettings();
    // The settings a load has taken limited to their ranges, each changed one logged.
    void LimitLoadedSettings(const tinyxml2::XMLElement *element);
    void SetDefaults();
    // The chosen RAW's samples scaled to 12 bits, and its black levels on the same scale.
    static std::vector<uint16_t> SamplesTo12Bits(const TbxCalibRaw &raw);
    static RunOutput Calibrate(const RunInput &input);
    static bool MarkVariance(const std::vector<uint16_t> &samples, gcac_calib_cfg cfg, quint32 *pixels, int width,
                             int height, QString &error);

    qint32 m_calibrateMode = 0;
    qint32 m_varMapThd = 0; // stored signed, compared unsigned
    qint32 m_hOffset = 0;
    qint32 m_vOffset = 0;
    qint32 m_iteTimes = 100;
    qint32 m_params[2][3] = {{-29, -4, 22}, {7, 20, -26}};
    TbxCalibRaw *m_curRaw = nullptr;
    gcac_calib_cfg m_config{};
    gcac_calib_result m_result{};
    std::unique_ptr<QImage> m_outputImage;
    QString m_lastError;
    qint32 m_devicePlatform = 0;
    int m_boardWaitMs = 0;
    int m_varianceTicket = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("CACCalibManager")};
};
