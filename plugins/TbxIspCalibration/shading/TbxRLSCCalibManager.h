#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "shading/RLSCCalibUnit.h"
#include "shading/ShadingUnitList.h"
#include "storage/CTextDataStorage.h"

#include "rlsc_calib.h"

#include <QObject>
#include <QString>

#include <vector>

class CommRequest;
class QWidget;

// The radial shading calibration manager, one per plug-in (TbxRLSCCalibManager::GetInstance),
// with its element "RLSC" in the project and eight integer settings. It keeps one unit per
// flat-field RAW, calibrates and corrects every unit on the global thread pool, exports
// the results and writes one unit's table into the board's radial shading group. It is
// built after the RAW manager: the centre ("BeginX", "BeginY") starts at half the RAW
// options' size.
class TbxRLSCCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxRLSCCalibManager>
{
    Q_OBJECT

public:
    // Squared distance from the begin to the end point below which a manual run is refused.
    static constexpr qint64 MinSquaredDistance = 140000;

    TbxRLSCCalibManager();
    // Waits (bounded) for a running task; destroys the units.
    ~TbxRLSCCalibManager() override;

    bool SetPage(QWidget *page);

    quint32 GetManualEnable() const { return quint32(m_manualEnable); }
    quint32 GetBeginX() const { return quint32(m_beginX); }
    quint32 GetBeginY() const { return quint32(m_beginY); }
    quint32 GetEndX() const { return quint32(m_endX); }
    quint32 GetEndY() const { return quint32(m_endY); }
    quint32 GetGainScale() const { return quint32(m_gainScale); }
    quint32 GetGainR() const { return quint32(m_gainR); }
    quint32 GetGainB() const { return quint32(m_gainB); }
    void SetManualEnable(quint32 value) { m_manualEnable = qint32(value); }
    // Lowered to floor(5W / 8), then raised to floor(3W / 8) (H for BeginY).
    void SetBeginX(quint32 value);
    void SetBeginY(quint32 value);
    // At most W (H).
    void SetEndX(quint32 value);
    void SetEndY(quint32 value);
    // At most 13, 4095, 4095.
    void SetGainScale(quint32 value);
    void SetGainR(quint32 value);
    void SetGainB(quint32 value);
    // EndX, EndY, gains 0, GainScale 3, the centre at half the RAW options' size.
    void ResetParams();
    // Longest wait for the board's answer to a read, in ms; 0 waits as long as the read may take.
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    void FillConfig();
    const rlsc_calib_cfg &GetConfig() const { return m_cfg; }

    // FillConfig, then a new current unit for the RAW; null with "'%1' is already imported."
    RLSCCalibUnit *AddUnit(TbxCalibRaw *raw);
    void RemoveUnit(int index);
    void RemoveRaw(TbxCalibRaw *raw);
    const std::vector<RLSCCalibUnit *> &GetUnits() const { return m_units.Units(); }
    RLSCCalibUnit *GetUnit(int index) const { return m_units.At(index); }
    RLSCCalibUnit *GetCurrentUnit() const { return m_units.Current(); }
    void SetCurrentUnit(RLSCCalibUnit *unit) { m_units.SetCurrent(unit); }
    void ClearCurrentUnit() { m_units.SetCurrent(nullptr); }

    // Checks the manual points and the RAWs' size, fills the configuration and starts the
    // calculation of every unit; false with the last error when nothing was started.
    // MessageRlscCalibFinish ends a started run.
    bool StartCalibration();

    QString HeadFileText() const;
    bool ExportHeadFile(const QString &path);
    bool ExportDataFiles(const QString &folder);
    // Reads the group, sets the unit's result and queues the write with request; false with
    // the last error when nothing was queued.
    bool ApplyToBoard(int unitIndex, CommRequest *request);

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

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

signals:
    void MessageRlscCalibFinish(bool result);
    void MessageRlscRemoveUnit(int index);
    void LoadXmlConfigFinish();

private:
    void RunCalibration(rlsc_calib_cfg cfg, std::vector<RLSCCalibUnit *> units);
    // False with the load error naming the attribute when a setting a project gives is negative.
    bool CheckLoadedSettings(const tinyxml2::XMLElement *element);
    // The settings a project gave, limited as the setters limit them, each changed one logged.
    void LimitLoadedSettings(const tinyxml2::XMLElement *element);

    ShadingUnitList<RLSCCalibUnit> m_units;
    rlsc_calib_cfg m_cfg{};
    QWidget *m_page = nullptr;
    int m_boardWaitMs = 0;
    QString m_lastError;
    TbxCalibTaskGroup m_tasks{QStringLiteral("TbxRLSCCalibManager")};
};
