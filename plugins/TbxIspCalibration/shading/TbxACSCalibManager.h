#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "shading/ACSCalibUnit.h"
#include "storage/CTextDataStorage.h"

#include "acs_calibration.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class TbxCalibRaw;

// The auto colour shading calibration manager, one per plug-in
// (TbxACSCalibManager::GetInstance), with its element "ACS" in the project. Each
// flat-field RAW that becomes one of its units gets the light index of its display name
// (ShadingUnitData::AcsLightIndex). It fills the colour shading library's configuration,
// runs the colour and the luminance calibration on the global thread pool (each on a copy
// of the configuration) and writes the result as a C header text.
class TbxACSCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxACSCalibManager>
{
    Q_OBJECT

public:
    TbxACSCalibManager();
    // Waits (bounded) for a running task; destroys the units.
    ~TbxACSCalibManager() override;

    const QList<ACSCalibUnit *> &GetUnits() const { return m_units; }
    ACSCalibUnit *GetUnit(int index) const { return index >= 0 && index < m_units.size() ? m_units.at(index) : nullptr; }
    // FillCommonConfig, then a new unit with the light type of the RAW's name; null with
    // "'%1' is already imported." when the RAW has one.
    ACSCalibUnit *AddUnit(TbxCalibRaw *raw);
    int RemoveUnit(ACSCalibUnit *unit);
    // Stable, by light type.
    void SortUnits();
    void RemoveRaw(TbxCalibRaw *raw);

    // The RAW options, black levels and temporary folder; false with the last error when the
    // folder's path does not fit its field.
    bool FillCommonConfig();
    // The RAW paths and light flags of the colour-marked units; false with the last error
    // when a path does not fit its field.
    bool FillColorShadingConfig();
    // The two luminance slots and their paths from the Y-marked units; false as above.
    bool FillYShadingConfig();
    void StartColorShadingCalib();
    void StartYShadingCalib();

    float GetModelArMin() const { return float(m_cfg->model_ar_min); }
    float GetModelArStep() const { return float(m_cfg->model_ar_step); }
    float GetModelAbMin() const { return float(m_cfg->model_ab_min); }
    float GetModelAbStep() const { return float(m_cfg->model_ab_step); }
    // Clamped to -1 .. 1 (minimums) and 0 .. 1 (steps).
    void SetModelArMin(float value);
    void SetModelArStep(float value);
    void SetModelAbMin(float value);
    void SetModelAbStep(float value);

    const isp_acs_calibration_cfg &GetConfig() const { return *m_cfg; }
    const isp_cmos_acs &GetResult() const { return *m_result; }
    isp_cmos_acs &GetResult() { return *m_result; }
    const isp_acs_light_coordinate &GetLightCoordinate() const { return m_coordinate; }

    QString HeadFileText() const;
    bool ExportHeadFile(const QString &path);

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

    QString GetLastError() const { return m_lastError; }

signals:
    void RemoveUnitSignal(int idx);
    void SigAcsCalibFinished(bool result);
    void SigAcsYCalibFinished(bool result);
    void LoadXmlConfigFinish();

private:
    void RunColorShadingCalib(std::shared_ptr<isp_acs_calibration_cfg> cfg);
    void RunYShadingCalib(std::shared_ptr<isp_acs_calibration_cfg> cfg);
    bool CopyPath(char *field, const QString &path);
    void ClearUnits();

    QList<ACSCalibUnit *> m_units;
    QString m_lastError;
    // The configuration (large: ten paths) and the result live on the heap.
    std::unique_ptr<isp_acs_calibration_cfg> m_cfg;
    std::unique_ptr<isp_cmos_acs> m_result;
    isp_acs_light_coordinate m_coordinate{};
    TbxCalibTaskGroup m_tasks{QStringLiteral("TbxACSCalibManager")};
};
