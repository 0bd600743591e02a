#pragma once

#include "rawlist/TbxCalibRawOptions.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class QThread;
class TbxCalibRaw;

// What one import reads, fixed when it starts: the files with the scene and RawID of each.
struct TbxCalibImportJob
{
    RAW_OPTIONS_S options;
    QStringList paths;
    QVector<int> scenes;
    QVector<int> rawIds;
};

// The RAWs an import read, in path order, and one message per file that failed.
struct TbxCalibImportResult
{
    std::vector<std::unique_ptr<TbxCalibRaw>> raws;
    // The job's path index of each RAW.
    QVector<int> indexes;
    QStringList errors;
};

// Reads the files of an import into new RAWs (on a pool thread): RAWs that no other
// thread sees until the result is handed to their owner's thread.
class TbxCalibRawImporter
{
public:
    // Reads every file of the job into a RAW with the job's scene and RawID; a file that
    // fails gives its message instead. The RAWs belong to the owner thread afterwards.
    // Stops before the next file once cancel is set.
    static TbxCalibImportResult Run(const TbxCalibImportJob &job, const std::atomic<bool> &cancel, QThread *owner);

    // The import message of a LoadFromFile result for a path read with options.
    static QString LoadErrorMessage(int result, const QString &path, const RAW_OPTIONS_S &options);
    // The import message of a file that has no scene or RawID in its request.
    static QString MissingSettingsMessage(const QString &path);
};
