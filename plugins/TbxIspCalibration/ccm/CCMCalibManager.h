#pragma once

#include "ccm/CCMCalibData.h"
#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "storage/CTextDataStorage.h"

#include "ColorSampleUnit.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CCMCalibUnit;
class CommRequest;
class QIODevice;
class QTextStream;
class TbxCalibRaw;

// The colour matrix calibration manager, one per plug-in (CCMCalibManager::GetInstance):
// the calibration data, the recorded result sets, the page's choices and gains, the
// project settings (element "CCM"), the corrected-image and colour-sampling pool tasks, the
// CCM exports and the write of the selected result sets into the board's colour matrix
// group. GUI thread, but for the two pool tasks.
class CCMCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<CCMCalibManager>
{
    Q_OBJECT

public:
    static constexpr int MaxBoardSets = 7;

    CCMCalibManager();
    ~CCMCalibManager() override;

    CCMCalibData &GetCalibData() { return m_calibData; }
    QString GetLastError() const { return m_lastError; }

    void SetLabReference(int choice) { m_labReference = choice; }
    int GetLabReference() const { return m_labReference; }
    void SetISPGamma(int choice) { m_ispGamma = choice; }
    int GetISPGamma() const { return m_ispGamma; }
    void SetTargetGamma(int choice) { m_targetGamma = choice; }
    int GetTargetGamma() const { return m_targetGamma; }
    QString &GetCustomLabReferencePath() { return m_customLabReferencePath; }
    QString &GetCustomISPGammaPath() { return m_customISPGammaPath; }
    QString &GetCustomTargetGammaPath() { return m_customTargetGammaPath; }
    void SetDevicePlatform(int platform) { m_platformIndex = platform; }
    int GetDevicePlatform() const { return m_platformIndex; }

    // Kept in 128..4095 (a negative value, read as unsigned, becomes 4095).
    void SetRGain(int gain);
    void SetBGain(int gain);
    int GetRGain() const { return m_rGain; }
    int GetBGain() const { return m_bGain; }
    // Kept in 64..8192.
    void SetDGain(int gain);
    int GetDGain() const { return m_dGain; }

    int UnitCount() const { return int(m_units.size()); }
    CCMCalibUnit *GetUnit(int index) const;
    void AddUnit(CCMCalibUnit *unit);
    bool SetUnitSelected(int index, bool selected);
    void RemoveUnit(int index);
    void ClearUnits();
    void ResetAll();
    void LoadUnitData(const CCMCalibUnit *unit);

    // Loads the Lab neighbourhood image; null, with the path as the last error, on failure.
    QImage *LoadImage(const QString &path);

    // A RAW leaves the RAW list: the page drops it when it is current, and every result set
    // of it is removed (the page is asked first through SignalCcmRemoveUnit).
    void RemoveRaw(TbxCalibRaw *raw);

    void StartCorrectImage();
    // Samples the record's frame on the pool; ColorSampleFinished(record) at its end. The
    // record is the caller's and must stay alive until then.
    void StartColorSample(COLOR_SAMPLE_UNIT_S *record);
    static void RunColorSample(COLOR_SAMPLE_UNIT_S *record);

    // The CCM text of the current calibration and its manual sections.
    void WriteCCMText(QIODevice *device);
    void WriteManualCCMText(QTextStream &stream);
    QString CCMText() const;
    QString AllUnitsText() const;
    bool ExportCurrent(const QString &folder);
    bool ExportAll(const QString &folder);
    bool ExportAllText(const QString &folder, const QString &stamp);

    // Writes the selected result sets (1..7, distinct groups, falling colour temperatures)
    // into the board's colour matrix group with request; false with the reason in the last
    // error. The read before the write waits at most the board wait.
    bool ApplyToBoard(int tableCount, CommRequest *request);
    bool CheckUnits(const std::vector<CCMCalibUnit *> &sorted);
    void SetBoardWaitMs(int ms) { m_boardWaitMs = ms; }

    void SaveToXml(tinyxml2::XMLElement *element) override;
    // False with the load error naming the attribute when a number is none; nothing is then taken.
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

    // True once no pool task runs any more; false when ms pass first.
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

    // The file names of one export below a folder.
    static QString SourceImagePath(const QString &folder, const QString &stamp);
    static QString CorrectedImagePath(const QString &folder, const QString &stamp);
    static QString CorrectedTextPath(const QString &folder, const QString &stamp);

signals:
    void SignalCcmDropRaw();
    void SignalCcmRemoveUnit(int index);
    void CorrImageFinished(bool state);
    void ColorSampleFinished(COLOR_SAMPLE_UNIT_S &colorSampleUnit);
    void LoadXmlConfigFinish();

private:
    // The "PatchWeight" list (at most one weight a patch, each held within 0..16, a changed one
    // noted in notes); false with the load error naming the entry that is no number. Empty
    // without the attribute.
    bool ReadPatchWeights(const tinyxml2::XMLElement *element, std::vector<double> &weights, QStringList &notes);
    // True when the hue and saturation corrections the element holds lie within the page's
    // ranges (-1..1 and 0..4); false with the load error naming the attribute otherwise.
    bool CheckCorrections(const tinyxml2::XMLElement *element);
    void RegisterSettings();
    bool SaveBitmaps(const QString &folder, const QString &stamp, bool checked);
    bool WriteText(const QString &path, const QString &text, const QString &failure);
    void WriteUnitsToGroup(const std::vector<CCMCalibUnit *> &sorted, int tableCount,
                           const std::vector<class TbxRegItem *> &items);

    qint32 m_rGain = 128;
    qint32 m_bGain = 128;
    CCMCalibData m_calibData;
    std::vector<std::unique_ptr<CCMCalibUnit>> m_units;
    QString m_customLabReferencePath;
    QString m_customISPGammaPath;
    QString m_customTargetGammaPath;
    QImage m_labImage;
    QString m_lastError;
    qint32 m_labReference = 0;
    qint32 m_platformIndex = 0;
    qint32 m_ispGamma = 0;
    qint32 m_targetGamma = 0;
    qint32 m_dGain = 1024;
    // The "RGain" and "BGain" settings: written as 0, never read back into the gains.
    qint32 m_savedRGain = 0;
    qint32 m_savedBGain = 0;
    int m_boardWaitMs = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("CCMCalibManager")};
};
