#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "storage/CTextDataStorage.h"

#include "awb_calib.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class AWBCalibUnit;
class CommRequest;
class TbxCalibRaw;
class TbxRegGroup;
struct RegisterResolution;

// The white balance calibration manager, one per plug-in (AWBCalibManager::GetInstance),
// with its element "AWB" in the project. From its units (colour-checker RAWs with white
// zones, or records of a data file) it fits the white point curve and the gains with the
// grey-world library, places every unit on the curve, computes the CbCr tracking limits
// and writes either result into the board's AWB attributes.
//
// The calculations run on the pool and read the units and inputs without a lock: the page
// keeps them unchanged (and the busy counter raised) until the finishing signal arrives.
class AWBCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<AWBCalibManager>
{
    Q_OBJECT

public:
    static constexpr int CurveTableSize = 768;
    static constexpr int CbCrEntries = 16;
    enum CbCrLimit { CrMax, CrMin, CbMax, CbMin, CbCrLimitCount };
    using CbCrTable = std::array<std::array<quint16, CbCrEntries>, CbCrLimitCount>;

    AWBCalibManager();
    ~AWBCalibManager() override;

    // Fields the page reads and writes directly.
    QList<AWBCalibUnit *> m_units;
    bool m_userGain = false;
    quint16 m_rGain = 0;
    quint16 m_bGain = 0;
    qint32 m_curvePara[6] = {0, 0, 0, 0, 0, 0};
    qint16 m_curveR[CurveTableSize] = {};
    qint16 m_curveB[CurveTableSize] = {};
    qint32 m_curveLength = 0;
    CbCrTable m_cbcr{};
    qint32 m_mode = 0;
    qint32 m_showDecimal = 1;
    qint32 m_devicePlatform = 0;
    double m_coolRg = 0.0;
    double m_coolBg = 0.0;
    double m_warmRg = 0.0;
    double m_warmBg = 0.0;
    double m_iso100Gain = 1.5;
    double m_slope = 6.0;
    QString m_lastError;

    AWBCalibUnit *GetUnit(int index) const;
    // A new unit of a colour-checker RAW (with the four grey patches of a 24-patch chart
    // whose region is set as zones); null with the last error when it is a unit already.
    AWBCalibUnit *AddRaw(TbxCalibRaw *raw);
    // Asks the page (RemoveUnit) to delete the first unit of raw.
    void RemoveRaw(TbxCalibRaw *raw);
    // Deletes the unit at index; false outside the list.
    bool DeleteUnit(int index);
    void ClearUnits();

    // The calculations on the pool; each ends with its signal (emitted in the worker).
    void StartCurveCalibration();
    void StartCrCbCalibration();
    void StartWhiteZoneRefresh();
    // True once no calculation runs any more; false when ms pass first.
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

    // The curve fit of the units; false with the last error.
    bool CalibrateCurve();
    // Samples the curve and places every unit on it.
    void EstimateUnitTemperatures();
    void BuildPlanckianTable();
    // The curve's intersection with the ray B = k R / 256 into (X, Y); false when its
    // discriminant is negative.
    bool IntersectCurve(qint16 k);
    // The foot point (Xp, Yp) of the balanced point (Rv, Bv) with the intersection (X, Y);
    // false when its discriminant is negative.
    bool CurveFootPoint();
    // The CbCr limits from the cool and warm ratios, ISO100 gain and slope.
    void CalibrateCrCb();

    // Writes the gains and curve, or the CbCr limits, into the AWB attribute group with the
    // page's request. False with the last error when nothing was queued (a missing item
    // writes nothing).
    bool ApplyCurveToBoard(CommRequest *request);
    bool ApplyCrCbToBoard(CommRequest *request);
    // Longest wait for the board's answer to the read, ms; 0 for the request's own limit.
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    // The data file: one record per unit, written with CR LF; false with the last error naming
    // the file and line. An import that fails adds no unit.
    bool ExportDataFile(const QString &path);
    bool ImportDataFile(const QString &path);
    // The record map of one line into a new unit appended to units; false with the last error.
    bool ParseDataRecord(std::vector<std::unique_ptr<AWBCalibUnit>> &units);
    // One cleaned data-file line into the record map; false (too many parts) with the error.
    bool SplitDataRecord(const QString &line);

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

    // Geometry work values of the unit in hand.
    qint32 m_x = 0;
    qint32 m_y = 0;
    qint32 m_xp = 0;
    qint32 m_yp = 0;
    quint16 m_rv = 0;
    quint16 m_bv = 0;

signals:
    void AWBCalibFinished(bool state);
    void AWBCalibCrCbFinished(bool state);
    void RefreshWhiteZoneFinished();
    void RefreshAllParams();
    void RemoveUnit(int idx);

private:
    void FindKeyIlluminants();
    void PlaceUnit(AWBCalibUnit &unit);
    bool Apply(const RegisterResolution &resolution,
               const std::function<void(const RegisterResolution &resolution)> &fill, CommRequest *request);

    // text with the data file and line of the record map, when one is being read.
    QString RecordError(const QString &text) const;

    QMap<QString, QString> m_record;
    // The data file and line of the record map, for the messages of its numbers.
    QString m_recordFile;
    int m_recordLine = 0;
    QStringList m_recordNotes; // values limited in the file being read, logged once it is taken
    awb_calib_sou m_source{};
    awb_calib_res m_result{};
    int m_boardWaitMs = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("AWBCalibManager")};
};
