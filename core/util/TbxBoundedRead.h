#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>
#include <QString>

// Reads a whole file of at most a given size, whatever size the file reports (a pipe or a
// device reports none): reading stops as soon as the file holds more.
class TBXCORE_EXPORT TbxBoundedRead
{
public:
    enum Status { READ, OPEN_FAILED, TOO_LARGE };

    static Status Read(const QString &path, qint64 maxBytes, QByteArray &bytes);
};
