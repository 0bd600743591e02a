#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>
#include <QString>

class QImage;

#include <memory>

class QSaveFile;

// Replaces a file as a whole: the bytes go to a temporary file beside it, which is
// written, flushed and checked before it takes the file's place. On any failure the
// temporary file is dropped and the old file keeps its bytes.
class TBXCORE_EXPORT TbxAtomicWriter
{
public:
    enum Status { WRITTEN, OPEN_FAILED, WRITE_FAILED };

    // Tells a file that cannot be created from one that could not be written.
    static Status Save(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // error (optional) receives the device's error text on failure.
    static bool Write(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // The image encoded in memory in format ("PNG", "BMP", "JPG"...; null: the one the file
    // name's suffix names), then written as Write does; false, with the file as it was, when it
    // cannot be encoded or written.
    static bool WriteImage(const QString &path, const QImage &image, const char *format = nullptr,
                           QString *error = nullptr);
    // A copy of the regular file source (up to 1 GiB) replaces target as a whole; false, with
    // target as it was, when source cannot be read or target written.
    static bool CopyFile(const QString &source, const QString &target, QString *error = nullptr);

    // In two steps, for a caller that reports a file it cannot create before it builds the
    // content: Open() creates the temporary file, Commit() writes and replaces the file.
    explicit TbxAtomicWriter(const QString &path);
    ~TbxAtomicWriter();
    TbxAtomicWriter(const TbxAtomicWriter &) = delete;
    TbxAtomicWriter &operator=(const TbxAtomicWriter &) = delete;

    bool Open(QString *error = nullptr);
    // Without a successful Open() nothing is written.
    bool Commit(const QByteArray &bytes, QString *error = nullptr);

private:
    std::unique_ptr<QSaveFile> m_file;
};
