#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "sensor/BlackLevelRegisterNames.h"
#include "storage/CTextDataStorage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <vector>

class CommRequest;
class DYNABLCCalibUnit;
class TbxCalibRaw;

// One ISO group of a calibration run.
struct DYNABLC_ISO_STAT_S
{
    qint32 obMean;     // mean optical-black sample of the group's unit
    qint32 slotObBlc;  // interpolated optical-black level of the slot with the same index
    qint32 activeMean; // mean active-area sample of the group's unit
    qint32 obDiff;     // obMean - activeMean
    qint32 slotOffset; // interpolated offset of the slot with the same index
    qint32 groupIso;   // ISO of the group's unit, 0 for an empty group
    qint32 frameNum;   // frames read for that unit
};

// The dynamic black level calibration manager, one per plug-in
// (TbxDYNABLCalibManager::GetInstance), with its element "DYNABLC" in the project. From
// 'Black' RAWs at a series of ISOs it measures how far the optical-black (OB) rows lie
// from the active area, per ISO slot 100 x 2^s (s = 0 .. 15): the offsets and the OB
// levels, on a 14-bit scale. They are exported as "dyna_blc_offset.txt" and written into
// the board's black level attributes.
class TbxDYNABLCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxDYNABLCalibManager>
{
    Q_OBJECT

public:
    static constexpr int IsoSlotCount = 16;
    using Table = std::array<qint32, IsoSlotCount>;

    // What a run reads: the units' files and numbers, the settings and the tool's bit depth,
    // copied in the GUI thread when the run starts.
    struct RunUnit
    {
        QString path;
        quint32 width = 0;
        quint32 height = 0;
        qint32 iso = 0;
        qint32 frames = 0;
    };
    struct RunInput
    {
        std::vector<RunUnit> units;
        qint32 obX = 0, obY = 0, obWidth = 0, obHeight = 0, thrLow = 0, thrHigh = 0;
        qint32 bitsIndex = -1;
    };
    struct RunResult
    {
        bool ok = false;
        QString error;
        qint32 count = 0;
        Table offsets{};
        Table obBlcs{};
    };

    TbxDYNABLCalibManager();
    ~TbxDYNABLCalibManager() override;

    QString GetLastError() const { return m_lastError; }
    const QList<DYNABLCCalibUnit *> &GetUnits() const { return m_units; }
    DYNABLCCalibUnit *GetUnit(int index) const;
    DYNABLCCalibUnit *AddUnit(TbxCalibRaw *raw);
    void RemoveUnit(DYNABLCCalibUnit *unit);
    // Asks the page to remove the first unit of raw (RemoveUnitSignal).
    void RemoveRaw(TbxCalibRaw *raw);
    // ISOs of 99 or less first (in reverse order), the rest by rising ISO, stable.
    void SortUnits();

    qint32 GetOBX() const { return m_obX; }
    qint32 GetOBY() const { return m_obY; }
    qint32 GetOBWidth() const { return m_obWidth; }
    qint32 GetOBHeight() const { return m_obHeight; }
    qint32 GetThrLow() const { return m_thrLow; }
    qint32 GetThrHigh() const { return m_thrHigh; }
    void SetOBX(qint32 value) { m_obX = value; }
    void SetOBY(qint32 value) { m_obY = value; }
    void SetOBWidth(qint32 value) { m_obWidth = value; }
    void SetOBHeight(qint32 value) { m_obHeight = value; }
    void SetThrLow(qint32 value) { m_thrLow = value; }
    void SetThrHigh(qint32 value) { m_thrHigh = value; }

    qint32 GetResultCount() const { return m_resultCount; }
    qint32 GetOffset(int slot) const { return InSlots(slot) ? m_offsets[size_t(slot)] : 0; }
    qint32 GetObBlc(int slot) const { return InSlots(slot) ? m_obBlcs[size_t(slot)] : 0; }

    // The current units and settings as a run reads them.
    RunInput MakeRunInput() const;
    // The calibration of a run's input; touches no member (any thread).
    static RunResult Run(const RunInput &input);
    // Whether the thresholds lie within the 16-bit samples of the files, the lower below the
    // upper; false with error naming the threshold.
    static bool CheckThresholds(const RunInput &input, QString &error);
    // Statistics of one unit's frames into its group record; false with error.
    static bool StatUnit(const RunInput &input, const RunUnit &unit, DYNABLC_ISO_STAT_S &stat, QString &error);
    // The slots' offsets and levels from the groups' records 0 .. count - 1.
    static void InterpolateSlots(DYNABLC_ISO_STAT_S (&stats)[IsoSlotCount], int count);

    // Runs the calibration on the pool; CalibFinished in the GUI thread. Returns at once.
    void StartCalibrate();
    // The calibration in the calling thread; the results replace the earlier ones on success.
    bool Calibrate();
    // True once no calibration runs any more; false when ms pass first.
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

    // The export text and its file.
    QByteArray ExportText() const;
    bool ExportResult(const QString &path);

    // Writes the offsets or the OB levels into the board's black level group with request;
    // false with the error when nothing was queued.
    bool ApplyOffset(CommRequest *request);
    bool ApplyObBlc(CommRequest *request);
    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    // Longest wait for the board's answer to the read, ms; 0 for the request's own limit.
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

signals:
    void RemoveUnitSignal(int idx);
    void CalibFinished(bool state);
    void LoadXmlConfigFinish();

private:
    static bool InSlots(int slot) { return slot >= 0 && slot < IsoSlotCount; }
    void RegisterSettings();
    void SetIsoFromName(DYNABLCCalibUnit &unit) const;
    void ClearUnits();
    void Store(const RunResult &result);
    bool Apply(BlackLevelRegisterNames::Member member, const Table &values, CommRequest *request);

    QList<DYNABLCCalibUnit *> m_units;
    qint32 m_obX = 0;
    qint32 m_obY = 0;
    qint32 m_obWidth = 0;
    qint32 m_obHeight = 0;
    qint32 m_thrLow = 0;
    qint32 m_thrHigh = 0;
    qint32 m_resultCount = 0;
    Table m_offsets{};
    Table m_obBlcs{};
    QString m_lastError;
    qint32 m_devicePlatform = 0;
    int m_boardWaitMs = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("TbxDYNABLCalibManager")};
};
