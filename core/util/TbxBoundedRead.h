#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>
#include <QString>

// The Qt face of the one bounded read of a user's file: a regular file of at most a given
// size is read whole. A named pipe, a device, a socket or a folder is refused at once, without
// waiting for a writer, and so is a larger file; the reason names the file.
class TBXCORE_EXPORT TbxBoundedRead
{
public:
    enum Status { READ, OPEN_FAILED, TOO_LARGE };

    // The whole file into bytes; on failure bytes is left as it was.
    static Status Read(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *reason = nullptr);
    // Whether path names a regular file of at most maxBytes, for readers that open the file by
    // its name themselves (QSettings, image readers).
    static Status Check(const QString &path, qint64 maxBytes, QString *reason = nullptr);
};
