#pragma once
// Shared by the table fuzz targets: the first input byte chooses the kind of file (bit 0) and the
// load flags (bits 1-2); files are written into one temporary folder.
#include "xml/TbxCommTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

inline const QTemporaryDir &FuzzFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

inline TbxComm::XmlTypeE FuzzKind(uint8_t first)
{
    return (first & 1) ? TbxComm::XML_TYPE_REGLIST : TbxComm::XML_TYPE_TBX;
}

inline quint64 FuzzFlags(uint8_t first)
{
    static const quint64 kFlags[] = {5, 1, 4, 0};
    return kFlags[(first >> 1) & 3];
}

inline bool FuzzWriteFile(const QString &path, const char *data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data, qint64(size)) == qint64(size);
}

inline QByteArray FuzzReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
