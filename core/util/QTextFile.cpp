/*
 * Lays two text streams over the one QFile held by m_binary. The streams and the direct calls
 * share the file's position, but each stream has its own buffer, so streamed text may reach the
 * file only at a flush or at Close. The streams point to the file and must be deleted before it.
 */
#include "util/QTextFile.h"

#include <QFile>
#include <QTextStream>

namespace {

// ReadLine returns false after this many empty lines, so false does not prove the end of the file.
const int kReadLineAttempts = 5;

QTextStream *newStream(QFile *file)
{
    auto *stream = new QTextStream(file);
    // Without this the stream would use the locale's codec.
    stream->setCodec("UTF-8");
    return stream;
}

} // namespace

QTextFile::QTextFile() = default;

QTextFile::~QTextFile()
{
    Close();
}

bool QTextFile::Open(const QString &path, quint32 mode)
{
    // m_binary.Open would close the earlier file too, but would leave the streams pointing at the
    // deleted object.
    Close();
    return m_binary.Open(path, mode);
}

qint64 QTextFile::Seek(qint64 offset, quint32 origin)
{
    QFile *file = m_binary.GetFile();
    if (file == nullptr)
        return -1;
    // QFileEx::Seek would take such an origin as the current position and move by offset.
    if (origin > 2)
        return file->pos();
    return m_binary.Seek(offset, origin);
}

bool QTextFile::SeekToBegin()
{
    return m_binary.SeekToBegin();
}

bool QTextFile::SeekToEnd()
{
    QFile *file = m_binary.GetFile();
    return file != nullptr && file->seek(file->size());
}

qint64 QTextFile::Read(void *buffer, quint32 count)
{
    return m_binary.Read(buffer, count);
}

qint64 QTextFile::Write(const void *data, quint32 count)
{
    return m_binary.Write(data, count);
}

bool QTextFile::ReadString(QString &text)
{
    QTextStream *stream = readStream();
    text = stream != nullptr ? stream->readAll() : QString();
    return !text.isEmpty();
}

bool QTextFile::ReadLine(QString &text)
{
    text.clear();
    QTextStream *stream = readStream();
    if (stream == nullptr)
        return false;
    for (int i = 0; i < kReadLineAttempts; ++i) {
        // The end of the file also gives an empty text, so the remaining tries run out there.
        text = stream->readLine();
        if (!text.isEmpty())
            return true;
    }
    text.clear();
    return false;
}

void QTextFile::WriteString(const QString &text)
{
    if (QTextStream *stream = writeStream())
        *stream << text;
}

void QTextFile::WriteLine(const QString &text)
{
    if (QTextStream *stream = writeStream())
        *stream << text << Qt::endl << QStringLiteral("\r\n") << Qt::endl;
}

bool QTextFile::Close()
{
    bool written = true;
    if (m_writeStream != nullptr) {
        // The flush comes before the status check, because a failed write of buffered text shows
        // only then.
        m_writeStream->flush();
        written = m_writeStream->status() == QTextStream::Ok;
    }
    QFile *file = m_binary.GetFile();
    // Also covers bytes from Write, which bypass the stream. written stands last so that the flush
    // runs even after a stream error.
    if (file != nullptr && file->isWritable())
        written = file->flush() && file->error() == QFileDevice::NoError && written;
    delete m_writeStream;
    m_writeStream = nullptr;
    delete m_readStream;
    m_readStream = nullptr;
    m_binary.Close();
    return written;
}

QTextStream *QTextFile::readStream()
{
    if (m_binary.GetFile() == nullptr)
        return nullptr;
    if (m_readStream == nullptr)
        m_readStream = newStream(m_binary.GetFile());
    return m_readStream;
}

QTextStream *QTextFile::writeStream()
{
    if (m_binary.GetFile() == nullptr)
        return nullptr;
    if (m_writeStream == nullptr)
        m_writeStream = newStream(m_binary.GetFile());
    return m_writeStream;
}
