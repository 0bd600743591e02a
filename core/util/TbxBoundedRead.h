#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <limits>

class QFile;
class QImage;

// The Qt face of the one bounded read of a user's file: a regular file of at most a given
// size is read whole. A named pipe, a device, a socket or a folder is refused at once, without
// waiting for a writer, and so is a larger file; the reason names the file.
class TBXCORE_EXPORT TbxBoundedRead
{
public:
    enum Status { READ, OPEN_FAILED, TOO_LARGE };

    // Bounds of the common kinds: a text a user imports, an image file, and a frame or data
    // file its reader reads piece by piece.
    static constexpr qint64 TEXT_FILE_BYTES = 64 * 1024 * 1024;
    static constexpr qint64 IMAGE_FILE_BYTES = 1024 * 1024 * 1024;
    static constexpr qint64 ANY_SIZE = std::numeric_limits<qint64>::max();

    // The whole file into bytes; on failure bytes is left as it was.
    static Status Read(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *reason = nullptr);
    // Read of a text file: a file holding a zero byte is refused as one that cannot be opened as
    // text (OPEN_FAILED), the reason naming the file and the byte's offset, since a zero byte
    // ends a text where a reader of C strings stops while the rest would still be read.
    static Status ReadText(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *reason = nullptr);
    // Whether path names a regular file of at most maxBytes, for readers that open the file by
    // its name themselves (QSettings, image readers).
    static Status Check(const QString &path, qint64 maxBytes, QString *reason = nullptr);
    // Opens file (its file name) for reading in mode when it names a regular file of at most
    // maxBytes.
    static Status Open(QFile &file, qint64 maxBytes, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                       QString *reason = nullptr);
    // The image file at path into image, when it is a regular file of at most IMAGE_FILE_BYTES
    // that decodes; otherwise false with image left as it was.
    static bool LoadImage(const QString &path, QImage &image, QString *reason = nullptr);
    // A reader's refusal text for path: message, followed by the reason when the file exists
    // but was refused (no regular file, beyond the bound); a missing file needs none.
    static QString Explain(const QString &message, const QString &path, const QString &reason);
    // A message about the file at path that names it once: message, then on a line of its own
    // the reason when the file exists but was refused (the reason names the file), otherwise
    // "File: " and the path. An empty path: the message alone.
    static QString NamingFile(const QString &message, const QString &path, const QString &reason = QString());
};
