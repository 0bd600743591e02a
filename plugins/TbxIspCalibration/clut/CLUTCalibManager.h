#pragma once

#include "clut/CLUTRgbItem.h"
#include "clut/CLUTSrcRawInfo.h"
#include "clut/ClutGammaTable.h"
#include "clut/ClutImageUnit.h"
#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "storage/CTextDataStorage.h"

#include "clut_lut_print.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CommRequest;
class QTextStream;
class TbxCalibRaw;
class TbxRegGroup;

// The colour LUT calibration manager, one per plug-in (CLUTCalibManager::GetInstance): the
// source and target images, the regions and the RGB table, the HSL change, the colour
// correction and colour space matrices, the gamma choices and tables, the LUT settings, the
// two LUT records, the project settings (element "CLUT"), the four calculations on the pool,
// the cube conversion, the LUT texts and the write into the board's CLUT registers.
// GUI thread, but for the calculation tasks, which the page keeps alone with the state
// until ClutCalibFinished.
class CLUTCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<CLUTCalibManager>
{
    Q_OBJECT

public:
    static constexpr int MaxRgbRows = 1000;
    static constexpr double DefaultSmoothness = 30.0;
    static constexpr int CcmOne = 256;
    static constexpr int CcmMax = 65535;

    CLUTCalibManager();
    ~CLUTCalibManager() override;

    // Images; false with the reason in the last error (a path without "/" keeps the image).
    bool LoadSourceImage(const QString &path);
    bool LoadTargetImage(const QString &path);
    QImage &GetSourceImage() { return m_sourceImage; }
    QImage &GetTargetImage() { return m_targetImage; }
    QImage &GetPreviewImage() { return m_previewImage; }
    QString GetSourceSuffix() const { return m_sourceSuffix; }
    QString GetTargetSuffix() const { return m_targetSuffix; }
    QString GetSourceFileName() const { return m_sourceFileName; }
    QString GetTargetFileName() const { return m_targetFileName; }
    QString GetSrcImagePath() const { return m_sourcePath; }
    QString GetTarImagePath() const { return m_targetPath; }

    // The target image's chart regions: 24 patches when chart24, else 140.
    CALIB_ROI_S &GetRoi(bool chart24) { return chart24 ? m_roi24 : m_roi140; }
    std::vector<QRect> &GetSourceRegions() { return m_sourceRegions; }
    std::vector<QRect> &GetTargetRegions() { return m_targetRegions; }
    CLUTSrcRawInfo &GetCalibData() { return m_calibData; }

    // The RGB table, owned by the manager.
    const std::vector<std::unique_ptr<CLUTRgbItem>> &GetColorPairs() const { return m_colorPairs; }
    int ColorPairCount() const { return int(m_colorPairs.size()); }
    CLUTRgbItem *GetColorPair(int index) const;
    void AppendColorPair(std::unique_ptr<CLUTRgbItem> row);
    // Deletes the row at index (nothing outside the table).
    void RemoveColorPair(int index);
    void ClearColorPairs();

    void SetHue(int hue) { m_hue = hue; }
    int GetHue() const { return m_hue; }
    void SetSaturation(double value) { m_saturation = value; }
    double GetSaturation() const { return m_saturation; }
    void SetLightness(double value) { m_lightness = value; }
    double GetLightness() const { return m_lightness; }
    void SetSmoothness(int value) { m_smoothness = value; }
    double GetSmoothness() const { return m_smoothness; }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void SetColorSpace(int index) { m_colorSpace = index; }
    int GetColorSpace() const { return m_colorSpace; }
    void SetIspGamma(int choice) { m_ispGamma = choice; }
    int GetIspGamma() const { return m_ispGamma; }
    void SetTargetGamma(int choice) { m_targetGamma = choice; }
    int GetTargetGamma() const { return m_targetGamma; }
    void SetIspGammaCustomPath(const QString &path) { m_ispGammaPath = path; }
    QString GetIspGammaCustomPath() const { return m_ispGammaPath; }
    void SetTargetGammaCustomPath(const QString &path) { m_targetGammaPath = path; }
    QString GetTargetGammaCustomPath() const { return m_targetGammaPath; }
    void SetColorMapFilePath(const QString &path) { m_colorMapPath = path; }
    QString GetColorMapFilePath() const { return m_colorMapPath; }

    // One element of the colour correction matrix (256 is 1.0; row and column 0..2) and of
    // the colour space matrix (row 0..2, column 0..4). No range check of the values.
    int GetCcm(int row, int column) const { return m_ccm[row][column]; }
    void SetCcm(int row, int column, int value) { m_ccm[row][column] = value; }
    double GetCsc(int row, int column) const { return m_csc[row][column]; }
    void SetCsc(int row, int column, double value) { m_csc[row][column] = value; }

    ClutGammaTable &GetIspGammaTable() { return m_ispGammaTable; }
    ClutGammaTable &GetTargetGammaTable() { return m_targetGammaTable; }
    // Copies count values (at most 1025) to the table's start and sets the count.
    void SetIspGammaTable(const double *values, int count);
    void SetTargetGammaTable(const double *values, int count);
    bool CopyIspGammaToTarget();
    // Choice 0 the sRGB curve, 1 the BT.2020 curve; any other leaves the table.
    void LoadIspGammaPreset();
    void LoadTargetGammaPreset();
    bool LoadGammaPresets();

    // Colour space 0..1, gamma choices 0..2, mode by chip, smoothness 1..100.
    void ClampSettings();

    clut_calibrate_27v1 &GetLut27() { return *m_lut27; }
    clut_calibrate_17v1 &GetLut17() { return *m_lut17; }

    QString GetLastError() const { return m_lastError; }
    // The driver's failure text of a task, or a task's own.
    void SetLastError(const QString &text) { m_lastError = text; }
    void Reset();

    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    qint32 GetDevicePlatform() const { return m_devicePlatform; }

    // The RAW list drops raw: SignalClutRemoveUnit.
    void RemoveRaw(TbxCalibRaw *raw);

    ClutImageUnit *ImportUnit(const QString &path);
    void RemoveUnit(int index);
    ClutImageUnit *GetUnit(int index) const;
    ClutImageUnit *GetCurrentUnit() const { return m_currentUnit; }

    // Each starts one task on the pool and returns at once; ClutCalibFinished ends it.
    void StartLutCalibration();
    void StartHslCalibration();
    void StartPairCalibration();
    void StartCheckerCalibration(bool chart24);
    // True once no task runs any more; false when ms pass first.
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

    // The ISP gamma curve (board or built-in) and its inverse, 1026 doubles each; false with
    // the reason in the last error.
    bool ReadIspGamma(double *curve, double *inverse);
    // The cube (ClutCubeConverter::CubeValues values) into the 17-node record; count is
    // checked against the cube's size (false below it).
    bool ConvertCubeToClut(const qint16 *cube, int count, const double *gamma, const double *inverse);
    // record's red, blue and green tables from a, c and b; std::out_of_range when a table
    // is smaller than the record in any dimension.
    using LutTable = std::vector<std::vector<std::vector<int>>>;
    static void CopyLutTables27(clut_calibrate_27v1 &record, const LutTable &a, const LutTable &b, const LutTable &c);
    static void CopyLutTables17(clut_calibrate_17v1 &record, const LutTable &a, const LutTable &b, const LutTable &c);

    // The chip's LUT as packed table text or sensor-configuration text.
    bool ExportClutText(const QString &path);
    bool ExportClutSensorText(const QString &path);
    // Lines up to the first empty one, without CR, LF, tabs and blanks, appended to text.
    static void ReadCompactText(QTextStream &stream, QString &text);
    // The first count words of the compact LUT text read back from path; false with the last
    // error naming the file and the word that is no 32-bit word (words unchanged).
    bool ReadLutWords(const QString &text, const QString &path, quint32 count, std::vector<quint32> &words);
    // Checks the CLUT groups, their items and the LUT text, then queues the attribute write
    // and the LUT write (with request); false with the reason in the last error, and then
    // nothing is queued.
    bool ApplyToBoard(CommRequest *request);
    // Longest wait for the board's gamma read (0: the read's own longest).
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

signals:
    void LoadXmlConfigFinish();
    void SignalClutRemoveUnit(TbxCalibRaw &pRaw);
    void ClutCalibFinished(bool state);

private:
    void RegisterSettings();
    void ResetCalibration();
    void ClampLoadedSettings(const tinyxml2::XMLElement *element);
    void ReadRois(const tinyxml2::XMLElement *element);
    bool LoadImage(const QString &path, QImage &image, QString &suffix, QString &fileName, QString &pathSetting,
                   const QString &failure);
    bool ExportWith(const QString &path, bool sensorText);
    bool WriteClutAttr(TbxRegGroup &group, const std::vector<class TbxRegItem *> &items);

    // Runs body on the pool: its false result or exception ends the task with the last
    // error; ClutCalibFinished follows in every case.
    void StartTask(std::function<bool()> body);
    bool RunLutCalibration();
    bool RunHslCalibration();
    bool RunPairCalibration();
    bool RunCheckerCalibration(bool chart24);
    bool SaveImage(const QImage &image, const QString &baseName, const QString &suffix, const QString &failure,
                   QString &path);
    bool WriteTempRaw(QString &path);
    // After a driver run: its failure text into the last error.
    bool TakeDriverResult();

    std::vector<std::unique_ptr<ClutImageUnit>> m_units;
    ClutImageUnit *m_currentUnit = nullptr;
    QString m_sourceSuffix = QStringLiteral("jpg");
    QString m_targetSuffix = QStringLiteral("jpg");
    QImage m_sourceImage;
    QImage m_targetImage;
    CALIB_ROI_S m_roi24;
    CALIB_ROI_S m_roi140;
    std::vector<QRect> m_sourceRegions;
    std::vector<QRect> m_targetRegions;
    std::vector<std::unique_ptr<CLUTRgbItem>> m_colorPairs;
    CLUTSrcRawInfo m_calibData;
    ClutGammaTable m_ispGammaTable;
    ClutGammaTable m_targetGammaTable;
    QImage m_previewImage;
    QString m_sourceFileName;
    QString m_targetFileName;
    QString m_sourcePath;
    QString m_targetPath;
    std::unique_ptr<clut_calibrate_27v1> m_lut27;
    std::unique_ptr<clut_calibrate_17v1> m_lut17;
    qint32 m_hue = 0;
    qint32 m_devicePlatform = 0;
    double m_saturation = 1.0;
    double m_lightness = 1.0;
    double m_smoothness = DefaultSmoothness;
    qint32 m_mode = 1;
    qint32 m_colorSpace = 0;
    qint32 m_ispGamma = 0;
    qint32 m_targetGamma = 0;
    qint32 m_ccm[3][3] = {};
    double m_csc[3][5] = {};
    QString m_lastError;
    QString m_ispGammaPath;
    QString m_targetGammaPath;
    QString m_colorMapPath;
    int m_boardWaitMs = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("CLUTCalibManager")};
};
