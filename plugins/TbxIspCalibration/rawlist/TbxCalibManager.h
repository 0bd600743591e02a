#pragma once

#include "buffers/TbxCalibRGBBuffer.h"
#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "rawlist/TbxCalibRawOptions.h"
#include "storage/CTextDataStorage.h"
#include "storage/CalibRoi.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <tinyxml2.h>

#include <atomic>
#include <memory>

class TbxCalibRaw;
struct TbxCalibImportJob;
struct TbxCalibImportResult;

// The RAW manager of the calibration tool, one per plug-in (TbxCalibManager::GetInstance):
// the RAW options, the four black levels, the list of RAWs (which it owns), the shared
// preview image, the busy counter that lets one calculation run at a time, and the RAW
// import from files and from a calibration project. Its settings store writes and reads
// the project's CommonConfig element.
//
// The RAW list changes only in the GUI thread: imports read their files on the global
// thread pool and hand the new RAWs back to this object's thread.
class TbxCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxCalibManager>
{
    Q_OBJECT

public:
    // What the running or last import does per path. Entry k of each vector belongs to
    // path k of the import as it was requested.
    struct ImportRequest
    {
        QVector<int> scenes;
        QVector<int> rawIds;
        QVector<int> selections;   // project imports only
        QVector<int> temperatures; // project imports only
        bool fileImport = false;   // RAW files chosen by the user, not a project
        const tinyxml2::XMLDocument *document = nullptr;
        // Project imports: the CalibRaw element of each path, and the messages of the
        // CalibRaw elements that were refused before the import.
        QVector<const tinyxml2::XMLElement *> elements;
        QStringList refused;
    };

    TbxCalibManager();
    // Waits (bounded) for its running tasks; deletes the RAWs still listed.
    ~TbxCalibManager() override;

    // RAW options back to set = false, 1920 x 1080, 12 bits, Bayer index 1, no IR pattern;
    // black levels 0; every RAW dropped by every calibration manager and deleted; the RAW
    // counter and the busy counter 0. A running import is abandoned. The ROI flags, the
    // unified ROI and the import state stay.
    void Reset();

    // Channels 0 R, 1 Gr, 2 Gb, 3 B; an index below 0 counts as 0, above 3 as 3.
    qint32 GetBlackLevel(int channel) const;
    void SetBlackLevel(int channel, qint32 value);
    // (R + Gr + Gb + B) / 4, truncated toward zero.
    qint32 GetAverageBlackLevel() const;

    // Busy counter plus or minus 1 (no lower bound), then NotifyBusy.
    void IncreaseBusy();
    void DecreaseBusy();
    qint32 GetBusyCount() const { return m_busy.load(); }

    // The first RAW of the list with that RawID; null when none.
    TbxCalibRaw *GetRawByID(qint32 rawId) const;
    // Sizes the preview buffer to the RAW (32 bits a pixel) and appends the RAW unless it
    // is listed already. The RAW counter stays past every listed RawID.
    void AddRaw(TbxCalibRaw *raw);
    // Deletes a listed RAW and removes its entry; nothing for a RAW not listed.
    void RemoveRaw(TbxCalibRaw *raw);
    // Every calibration manager drops the RAW, then it is deleted; the list is not touched.
    static void DeleteRawEverywhere(TbxCalibRaw *raw);

    void ClearImportLists();
    // Imports m_importPaths by the import request on the global thread pool and returns
    // at once; the end is LoadRawFinished (file import) or LoadXmlConfigFinish (project).
    void StartImport();
    // Runs CalcBlackLevel for the RAW on the global thread pool and returns at once.
    void StartBlackCalib(TbxCalibRaw *raw);
    // The mean of each Bayer channel of the RAW's first frame (as its buffer returns the
    // samples), capped at 4095, becomes that channel's black level; BlackCalibFinish
    // follows, also when a pixel without channel ends the scan and the levels stay. 0.
    int CalcBlackLevel(TbxCalibRaw *raw);

    // CommonConfig: RawOptions, BlackLevels and one CalibRaw per RAW of the list.
    void SaveToXml(tinyxml2::XMLElement *element) override;
    // Given the project's root: reads CommonConfig and starts the project import of its
    // CalibRaws. False with m_errorText when CommonConfig does not fit; values read
    // before the failure stay applied.
    bool LoadFromXml(const tinyxml2::XMLElement *root) override;

    // Read and written by the tool's windows, dialogs and calibration managers.
    qint32 m_rawCounter = 0;
    qint32 m_rawCountBeforeLoad = 0;
    std::atomic<qint32> m_busy{0};
    bool m_sameRoi = false;
    bool m_unifiedRoiSet = false;
    CALIB_ROI_S m_unifiedRoi;
    RAW_OPTIONS_S m_rawOptions;
    ImportRequest m_importRequest;
    TbxCalibRGBBuffer m_preview;
    QList<TbxCalibRaw *> m_raws;
    QStringList m_importPaths;
    QString m_errorText;
    QStringList m_importErrors;

signals:
    void NotifyBusy();
    void LoadRawFinished();
    void BlackCalibFinish();
    void LoadXmlConfigFinish(const tinyxml2::XMLDocument *xmlDoc);

private:
    // Everything a running import needs, taken when it starts.
    struct RunningImport;

    // The project's values into options and levels (-1: not given), each limited one noted.
    bool ReadRawOptions(const tinyxml2::XMLElement *element, RAW_OPTIONS_S &options, QStringList &notes);
    bool ReadBlackLevels(const tinyxml2::XMLElement *element, qint64 (&levels)[4], QStringList &notes);
    bool CheckCalibRaws(const tinyxml2::XMLElement *element);
    void ParseProjectRaws(const tinyxml2::XMLElement *first);
    void StartProjectImport(const tinyxml2::XMLDocument *document);
    // In the GUI thread: appends the RAWs an import read and ends the import.
    void FinishImport(const std::shared_ptr<RunningImport> &import, TbxCalibImportResult &result);
    void ApplyProjectValues(TbxCalibRaw *raw, const ImportRequest &request, int index);
    // Removes the RAWs listed before the project load, through every calibration manager.
    void FinishProjectLoad(const tinyxml2::XMLDocument *document);
    static void TellManagersRawRemoved(TbxCalibRaw *raw);

    std::atomic<qint32> m_blackLevels[4];
    // Raised by Reset: an import started before it is abandoned.
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_cancelImport;
    TbxCalibTaskGroup m_tasks;
};

// Known to Qt's meta types for queued connections and signal spies; nothing registers it
// at load, so that no type registration outlives an unloaded plug-in.
Q_DECLARE_METATYPE(const tinyxml2::XMLDocument *)
