#pragma once

#include "common/TbxCalibSingleton.h"
#include "boardmap/RegisterNameMap.h"
#include "common/TbxCalibTaskGroup.h"
#include "shading/MLSCCalibUnit.h"
#include "shading/ShadingUnitList.h"
#include "storage/CTextDataStorage.h"

#include "mlsc_calib.h"

#include <QObject>
#include <QString>

#include <vector>

class CommRequest;
class QWidget;
class TbxCalibRaw;

// The mesh shading calibration manager, one per plug-in (TbxMLSCCalibManager::GetInstance),
// with its element "MLSC" in the project. It keeps one unit per flat-field RAW, fills the
// mesh shading library's configuration, calibrates every unit and corrects RAW copies on
// the global thread pool, reads and writes the board's mesh shading table and exports the
// results. The mesh shading page stores the device platform of the table loaded when it
// is built; the register name map (shading/MlscRegisterNames.h) is read in that column.
class TbxMLSCCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxMLSCCalibManager>
{
    Q_OBJECT

public:
    static constexpr qint32 DefaultGrid = 33;

    // A pending correction: source RAW, the new RAW, the calibrated unit, the save path.
    struct CorrectionRequest
    {
        TbxCalibRaw *source = nullptr;
        TbxCalibRaw *destination = nullptr;
        MLSCCalibUnit *unit = nullptr;
        QString savePath;
    };

    TbxMLSCCalibManager();
    // Waits (bounded) for a running task; destroys the units.
    ~TbxMLSCCalibManager() override;

    // Takes the grid from the table macros "ISP_LSC_GRID_COL" and "ISP_LSC_GRID_ROW" (33
    // without them) and registers the six project settings once; false for a null page.
    bool Init(QWidget *page);

    const std::vector<MLSCCalibUnit *> &GetUnits() const { return m_units.Units(); }
    MLSCCalibUnit *GetUnit(int index) const { return m_units.At(index); }
    // FillConfig, then a new unit for the RAW; null with "'%1' is already imported." when
    // the RAW has one.
    MLSCCalibUnit *AddUnit(TbxCalibRaw *raw);
    void RemoveUnit(int index);
    // Emits MessageMlscRemoveUnit with the index of the RAW's first unit.
    void RemoveRaw(TbxCalibRaw *raw);
    // Whether a calibrated unit holds the RAW.
    bool HasCalibratedUnit(const TbxCalibRaw *raw) const;
    MLSCCalibUnit *GetUnitOf(const TbxCalibRaw *raw) const;
    MLSCCalibUnit *GetCurrentUnit() const { return m_units.Current(); }
    void SetCurrentUnit(MLSCCalibUnit *unit) { m_units.SetCurrent(unit); }
    void ClearCurrentUnit() { m_units.SetCurrent(nullptr); }

    qint32 GetGridSizeX() const { return m_gridX; }
    qint32 GetGridSizeY() const { return m_gridY; }
    qint32 GetGridX() const { return m_gridX; }
    qint32 GetGridY() const { return m_gridY; }
    void SetGridSizeX(qint32 value) { m_gridX = value; }
    void SetGridSizeY(qint32 value) { m_gridY = value; }
    qint32 GetMeshScale() const { return m_meshScale; }
    // Clamped to 0 .. 8.
    void SetMeshScale(qint32 value);
    bool GetFishEyeEn() const { return m_fishEyeEn; }
    void SetFishEyeEn(bool on) { m_fishEyeEn = on; }
    quint32 GetCenterX() const { return quint32(m_centerX); }
    quint32 GetCenterY() const { return quint32(m_centerY); }
    quint32 GetRadius() const { return quint32(m_radius); }
    // Lowered to 2W/3 (2H/3), then raised to 480 (240); W, H of the RAW options.
    void SetCenterX(quint32 value);
    void SetCenterY(quint32 value);
    // 480 .. 4608.
    void SetRadius(quint32 value);
    bool GetShowGrid() const { return m_showGrid; }
    void SetShowGrid(bool on) { m_showGrid = on; }
    bool GetUseBoardLut() const { return m_useBoardLut; }
    void SetUseBoardLut(bool on) { m_useBoardLut = on; }
    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    qint32 GetDevicePlatform() const { return m_devicePlatform; }
    // Longest wait for the board's answer to a read, in ms; 0 waits as long as the read may take.
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    // The library configuration from the RAW options, the black levels, the chip kind and
    // the settings; unchanged when the RAW options' Bayer index is not 0 .. 3.
    void FillConfig();
    const mlsc_calib_cfg &GetConfig() const { return m_cfg; }
    const mlsc_calib_table &GetBoardTable() const { return m_boardTable; }
    // The chip kind of a device code name: 2 for CHIP3, CHIP4, CHIP5, KV530 and CHIP14, 3
    // for CHIP7, else 0; and the mesh node count of each chip kind (17 for 3, else 33).
    static quint32 ChipType(const QString &codeName);
    static qint32 ChipGrid(quint32 chipType);
    // Empty when the grid is the chip kind's mesh; else the message that stops calibration,
    // apply and export.
    QString GridError() const;

    // FillConfig, then the calibration of every unit on the global pool; false (with the
    // last error, nothing started) when the grid does not fit. MessageMlscCalibFinish ends it.
    bool StartCalibration();
    // Stores the request and corrects the source into the destination on the global pool;
    // MessageMlscCorrectFinish ends it.
    void StartCorrection(TbxCalibRaw *source, TbxCalibRaw *destination, MLSCCalibUnit *unit, const QString &savePath);
    const CorrectionRequest &GetCorrectionRequest() const { return m_correction; }
    void ClearCorrectionSavePath() { m_correction.savePath.clear(); }

    // Reads the board's mesh shading table into the board table; false with the last error
    // when the link is down, the group is missing, the grid does not fit or the read fails.
    bool ReadBoardLut();
    // Reads the group, sets the unit's table and queues the write with request; false with
    // the last error when nothing was queued.
    bool ApplyToBoard(int unitIndex, CommRequest *request);

    // The header text and the LUT texts of every unit.
    QString HeadFileText() const;
    bool ExportHeadFile(const QString &path);
    bool ExportDataFiles(const QString &folder);

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

    QString GetLastError() const { return m_lastError; }
    // The code name of the loaded table has the Bayer noise reduction gains.
    static bool HasBnrTable();

signals:
    void MessageMlscRemoveUnit(int unitIndex);
    void MessageMlscCalibFinish(bool bSuccess);
    void MessageMlscCorrectFinish(bool bSuccess);
    void LoadXmlConfigFinish();

private:
    void RunCalibration(mlsc_calib_cfg cfg, std::vector<MLSCCalibUnit *> units);
    bool CalibrateUnit(MLSCCalibUnit &unit, const mlsc_calib_cfg &cfg, std::vector<quint16> &input,
                       std::vector<quint16> &output);
    void RunCorrection(CorrectionRequest request, mlsc_calib_table table);
    bool Correct(const CorrectionRequest &request, const mlsc_calib_table &table);
    // The settings a project gave, limited as the setters limit them, each changed one logged.
    void LimitLoadedSettings(const tinyxml2::XMLElement *element);
    // The mesh shading group and items on the page's platform; false with the last error
    // when the group is missing or the grid does not fit.
    bool FindBoardTable(bool withBnr, RegisterResolution &resolution);
    int HalfWidthsX() const { return (m_gridX - 1) / 2; }
    int HalfWidthsY() const { return (m_gridY - 1) / 2; }
    int Nodes() const { return m_gridX * m_gridY; }

    ShadingUnitList<MLSCCalibUnit> m_units;
    mlsc_calib_cfg m_cfg{};
    mlsc_calib_table m_boardTable{};
    CorrectionRequest m_correction;
    QWidget *m_page = nullptr;
    bool m_registered = false;
    qint32 m_devicePlatform = 0;
    bool m_useBoardLut = false;
    bool m_showGrid = false;
    qint32 m_gridX = DefaultGrid;
    qint32 m_gridY = DefaultGrid;
    qint32 m_meshScale = 4;
    bool m_fishEyeEn = false;
    qint32 m_centerX = 480;
    qint32 m_centerY = 480;
    qint32 m_radius = 480;
    int m_boardWaitMs = 0;
    QString m_lastError;
    TbxCalibTaskGroup m_tasks{QStringLiteral("TbxMLSCCalibManager")};
};
