#include "rawlist/TbxCalibRawImporter.h"

#include "rawlist/TbxCalibRaw.h"

#include <QFileInfo>
#include <QThread>

#include <new>

namespace {

const char kImportFailed[] = "Failed to import Raw file '%1':\r\n";

} // namespace

TbxCalibImportResult TbxCalibRawImporter::Run(const TbxCalibImportJob &job, const std::atomic<bool> &cancel,
                                              QThread *owner)
{
    TbxCalibImportResult result;
    for (int k = 0; k < job.paths.size() && !cancel.load(); ++k) {
        const QString &path = job.paths.at(k);
        if (k >= job.scenes.size() || k >= job.rawIds.size()) {
            result.errors << MissingSettingsMessage(path);
            continue;
        }
        std::unique_ptr<TbxCalibRaw> raw(new (std::nothrow) TbxCalibRaw());
        if (!raw) {
            // No memory for another RAW: the files not reached fail alike.
            for (int rest = k; rest < job.paths.size(); ++rest)
                result.errors << LoadErrorMessage(TbxCalibRaw::LOAD_NO_MEMORY, job.paths.at(rest), job.options);
            break;
        }
        raw->SetScene(job.scenes.at(k));
        raw->SetRawPath(path);
        raw->SetRawID(job.rawIds.at(k));
        const int loaded = raw->LoadFromFile(path, job.options);
        if (loaded != TbxCalibRaw::LOAD_OK) {
            result.errors << LoadErrorMessage(loaded, path, job.options);
            continue;
        }
        if (owner)
            raw->moveToThread(owner);
        result.raws.push_back(std::move(raw));
        result.indexes << k;
    }
    return result;
}

QString TbxCalibRawImporter::LoadErrorMessage(int result, const QString &path, const RAW_OPTIONS_S &options)
{
    QString reason;
    switch (result) {
    case TbxCalibRaw::LOAD_UNREADABLE:
        reason = QStringLiteral("Cannot read data from the input file. Maybe the file is invalid or being used.");
        break;
    case TbxCalibRaw::LOAD_TOO_SMALL:
        reason = QStringLiteral("The size of the input file is too small for even a single frame.");
        break;
    case TbxCalibRaw::LOAD_NO_MEMORY:
        reason = QStringLiteral("Memory allocation failed.");
        break;
    case TbxCalibRaw::LOAD_BAD_OPTIONS:
        reason = TbxCalibRawFormat::OptionsError(options);
        break;
    case TbxCalibRaw::LOAD_PARTIAL_FRAME:
        reason = QStringLiteral("The size of the input file is no whole number of frames of the RAW options: it holds "
                                "%1 bytes, a frame takes %2 bytes.")
                     .arg(QFileInfo(path).size())
                     .arg(TbxCalibRawFormat::FrameBytes(options));
        break;
    default:
        reason = QStringLiteral("Unknown error.");
        break;
    }
    return QString::fromLatin1(kImportFailed).arg(path) + reason;
}

QString TbxCalibRawImporter::MissingSettingsMessage(const QString &path)
{
    return QString::fromLatin1(kImportFailed).arg(path) + QStringLiteral("The import has no scene or RawID for it.");
}
