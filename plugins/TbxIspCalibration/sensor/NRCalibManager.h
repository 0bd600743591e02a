#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "sensor/NRCalibCurve.h"
#include "sensor/NRCalibPair.h"
#include "sensor/NRCalibUnit.h"
#include "storage/CTextDataStorage.h"

#include "nr_calib.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TbxCalibRaw;

// The noise calibration manager, one per plug-in (NRCalibManager::GetInstance), with its
// element "NR" in the project. It holds the bright, dark and black RAWs, pairs bright and dark
// RAWs of one ISO into rows, runs the noise calibration on the pool into the K curve and the
// 16 coefficients, writes and reads the header texts, reads the board's maximum analogue gain
// and scores the noise profile. The bin index is the position chosen in the result check
// dialog's "Bin Name:" list (sensor/NrUnitData.h gives the lists and the model numbers).
class NRCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<NRCalibManager>
{
    Q_OBJECT

public:
    static constexpr qint32 DefaultIsoMin = 6400;
    static constexpr qint32 DefaultIsoMax = 200000;

    NRCalibManager();
    ~NRCalibManager() override;

    // Units and rows.
    NRCalibUnit *AddRaw(TbxCalibRaw *raw, qint32 kind);
    void RemoveUnit(int row, qint32 kind);
    void RemoveRaw(TbxCalibRaw *raw);
    NRCalibUnit *GetUnit(int row, qint32 kind) const;
    const QList<NRCalibUnit *> &GetFlatUnits() const { return m_flatUnits; }
    const QList<NRCalibUnit *> &GetBlackUnits() const { return m_blackUnits; }
    const QList<NRCalibPair> &GetPairs() const { return m_pairs; }
    void BuildPairs();
    void ClearAll();

    // The run.
    bool StartCalibrate();
    void CalibrateTask();
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }
    const NRCalibCurve &GetCurve() const { return *m_curve; }
    void SortCurve() { m_curve->Sort(); }
    const nr_calibration &GetConfig() const { return *m_cfg; }
    const nr_calibration_res &GetResult() const { return *m_result; }
    const nr_calibration_convin &GetConvertInput() const { return *m_convIn; }
    const nr_calibration_convout &GetConvertOutput() const { return *m_convOut; }
    QString GetLastError() const { return m_lastError; }
    qint32 GetIsoSetCount() const { return m_cfg->iso_num; }
    bool IsCalibrated() const { return m_calibrated; }

    // The board's maximum analogue gain (1024 = 1x): read from the board with read, else the
    // value the register model holds. False with the error.
    bool QueryAgainMax(bool read, quint32 &value);
    // Longest wait for the board's answer, ms; 0 for the request's own limit.
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    void SetAgainMax(qint32 value) { m_againMax = value; }
    qint32 GetAgainMax() const { return m_againMax; }
    void SetDcgLevel(qint32 value) { m_dcgLevel = value; }
    qint32 GetDcgLevel() const { return m_dcgLevel; }
    void SetPatchSizeX(qint32 value) { m_patchSizeX = value; }
    qint32 GetPatchSizeX() const { return m_patchSizeX; }
    void SetPatchSizeY(qint32 value) { m_patchSizeY = value; }
    qint32 GetPatchSizeY() const { return m_patchSizeY; }
    void SetSelected(bool selected) { m_selected = selected ? 1 : 0; }
    bool IsSelected() const { return m_selected != 0; }
    bool HasResult() const { return m_hasResult; }
    void SetHasResult(bool has) { m_hasResult = has; }
    bool IsNrDataLoaded() const { return m_nrDataLoaded; }
    void SetNrDataLoaded(bool loaded) { m_nrDataLoaded = loaded; }

    // The ISO range to judge and the suggested one, the bin and the scores.
    void SetIsoMin(qint32 value) { m_isoMin = value; }
    qint32 GetIsoMin() const { return m_isoMin; }
    void SetIsoMax(qint32 value) { m_isoMax = value; }
    qint32 GetIsoMax() const { return m_isoMax; }
    void SetSuggestIsoMin(qint32 value) { m_suggestedIsoMin = value; }
    qint32 GetSuggestIsoMin() const { return m_suggestedIsoMin; }
    qint32 GetSuggestedIsoMin() const { return m_suggestedIsoMin; }
    void SetSuggestIsoMax(qint32 value) { m_suggestedIsoMax = value; }
    qint32 GetSuggestIsoMax() const { return m_suggestedIsoMax; }
    qint32 GetSuggestedIsoMax() const { return m_suggestedIsoMax; }
    void SetBinIndex(qint32 index) { m_binIndex = index; }
    qint32 GetBinIndex() const { return m_binIndex; }
    const noise_profile &GetNoiseProfile() const { return m_profile; }
    void UpdateScore();
    float GetScore() const { return m_score; }
    float CalcScore() const;
    float CalcSuggestScore() const;
    qint32 GetMaxRangeIso() const;

    // Header texts.
    static QByteArray KCurveHeaderText(const NRCalibCurve &curve);
    static QByteArray CalibHeaderText(const double (&coef)[NR_COEF_NUM]);
    bool WriteKCurveHeader(const QString &path);
    bool ReadKCurveHeader(const QString &path);
    bool WriteCalibHeader(const QString &path);
    bool WriteCalibHeaderFromCurve(const QString &path);
    bool ReadNrDataFile(const QString &path);

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

signals:
    void CalibFinished(int state);
    void RemoveUnitSignal(int index);
    void LoadXmlConfigFinish();
    // The run's number of ISO sets goes with the call: the page reads nothing of the
    // configuration the running task holds.
    void BeginProgressDialog(int sets);
    void ChangeCurves();

private:
    NRCalibUnit *FirstUnpaired() const;
    NRCalibUnit *FindPartner(const NRCalibUnit *unit) const;
    // The unit among candidates nearest to iso (equal at once, else in the same 50 bucket,
    // less than 50 apart), null without one.
    static NRCalibUnit *Nearest(const QList<NRCalibUnit *> &candidates, qint32 iso,
                                const std::function<bool(const NRCalibUnit *)> &usable);
    // The ISO records of the rows with a bright RAW; their number, or -1 with the error.
    int PrepareConfig(QString &error);
    void FillCommonConfig(const NRCalibUnit &bright);
    bool FillIsoRecord(const NRCalibPair &pair, int index, QString &error);
    void FillBlackRecord(const NRCalibPair &pair, int index);
    void UpdateNoiseProfile(const double (&coef)[NR_COEF_NUM]);
    void ClearUnits();
    int SensorType() const;
    bool WriteText(const QString &path, const QByteArray &text);

    std::unique_ptr<NRCalibCurve> m_curve;
    QList<NRCalibUnit *> m_flatUnits;
    QList<NRCalibUnit *> m_blackUnits;
    QList<NRCalibPair> m_pairs;
    std::unique_ptr<nr_calibration> m_cfg;
    std::unique_ptr<nr_calibration_res> m_result;
    std::unique_ptr<nr_calibration_convin> m_convIn;
    std::unique_ptr<nr_calibration_convout> m_convOut;
    QString m_lastError;
    qint32 m_patchSizeX = 0;
    qint32 m_patchSizeY = 0;
    qint32 m_againMax = 0;
    qint32 m_dcgLevel = 0;
    qint32 m_selected = 1; // the coarse-adjust flag, stored as 0 or 1
    qint32 m_isoMin = DefaultIsoMin;
    qint32 m_isoMax = DefaultIsoMax;
    qint32 m_suggestedIsoMin = DefaultIsoMin;
    qint32 m_suggestedIsoMax = DefaultIsoMax;
    qint32 m_binIndex = 0;
    bool m_calibrated = false;
    float m_score = 0.0f;
    noise_profile m_profile{};
    bool m_hasResult = false;
    bool m_nrDataLoaded = false;
    int m_boardWaitMs = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("NRCalibManager")};
};
