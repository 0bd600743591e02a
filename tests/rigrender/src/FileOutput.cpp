/*
 * Creates folders, joins paths and writes whole files, reporting a failure as a Status whose
 * message names the path.
 */
#include "rigrender/FileOutput.h"

#include <QDir>
#include <QSaveFile>

namespace rigrender {

Status writeFileBytes(const std::string &path, const std::string &bytes)
{
    // QSaveFile collects the data in a temporary file and replaces the target at commit, so a
    // failed write leaves an existing file as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure("cannot create " + path + ": " + file.errorString().toStdString());
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush() || file.error() != QFileDevice::NoError) {
        // Read the reason first: cancelWriting sets an error of its own.
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        return Status::failure("cannot write " + path + ": " + why);
    }
    if (!file.commit())
        return Status::failure("cannot save " + path + ": " + file.errorString().toStdString());
    return Status::success();
}

Status makeFolder(const std::string &path)
{
    if (!QDir().mkpath(QString::fromStdString(path)))
        return Status::failure("cannot create the folder " + path);
    return Status::success();
}

// An empty folder gives the bare name; "out" and "out/" both give "out/name".
std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace rigrender
