#pragma once

#include "TbxCoreExport.h"

#include <QString>
#include <QtGlobal>

class QFile;

// Binary file wrapper holding one file at a time. Seek origins: 0 begin,
// 2 the size recorded at Open, anything else the current position.
class TBXCORE_EXPORT QFileEx
{
public:
    QFileEx();
    virtual ~QFileEx();

    // A file opened for reading must be a regular file (no pipe, device, socket or folder).
    bool Open(const QString &path, quint32 mode);
    // Returns the position after the move; a target before the start is refused.
    qint64 Seek(qint64 offset, quint32 origin);
    bool SeekToBegin();
    qint64 Read(void *buffer, quint32 count);
    qint64 Write(const void *data, quint32 count);
    bool Resize(qint64 size);
    void Close();

    // The open file, or null; QTextFile attaches its streams to it.
    QFile *GetFile() const { return m_file; }

private:
    Q_DISABLE_COPY(QFileEx)

    QString m_folder;
    QString m_fileName;
    qint64 m_size = 0;
    QFile *m_file = nullptr;
};
