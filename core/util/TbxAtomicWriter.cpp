#include "util/TbxAtomicWriter.h"

#include <QSaveFile>

namespace {

TbxAtomicWriter::Status Fail(QSaveFile &file, QString *error, TbxAtomicWriter::Status status)
{
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return status;
}

} // namespace

bool TbxAtomicWriter::Write(const QString &path, const QByteArray &bytes, QString *error)
{
    return Save(path, bytes, error) == WRITTEN;
}

TbxAtomicWriter::Status TbxAtomicWriter::Save(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(file, error, OPEN_FAILED);
    // commit() alone can report success when its last flush fails (a full disk): the
    // write, the flush and the device's error are checked before it.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return Fail(file, error, WRITE_FAILED);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return WRITE_FAILED;
    }
    return WRITTEN;
}
