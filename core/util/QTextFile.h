#pragma once

#include "TbxCoreExport.h"
#include "util/QFileEx.h"

#include <QString>
#include <QtGlobal>

class QFile;
class QTextStream;

// Text file wrapper with read and write streams (UTF-8) created on first use.
// Seek, Read and Write act on the file directly, bypassing the streams.
// Seek origins: 0 begin, 1 current, 2 the size recorded at Open; others leave
// the position.
class TBXCORE_EXPORT QTextFile
{
public:
    QTextFile();
    virtual ~QTextFile();

    bool Open(const QString &path, quint32 mode);
    qint64 Seek(qint64 offset, quint32 origin);
    bool SeekToBegin();
    // Moves to the file's present size.
    bool SeekToEnd();
    qint64 Read(void *buffer, quint32 count);
    qint64 Write(const void *data, quint32 count);

    // Everything from the read position to the end; false when that is empty.
    bool ReadString(QString &text);
    // The next non-empty line, skipping up to four empty ones.
    bool ReadLine(QString &text);
    void WriteString(const QString &text);
    // Writes text, "\n", "\r\n", "\n" and flushes.
    void WriteLine(const QString &text);

    // Flushes what was written; false when any write or the flush failed (a full disk).
    bool Close();

private:
    Q_DISABLE_COPY(QTextFile)

    QTextStream *readStream();
    QTextStream *writeStream();

    QFileEx m_binary;
    QTextStream *m_writeStream = nullptr;
    QTextStream *m_readStream = nullptr;
};
