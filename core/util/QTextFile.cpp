#include "util/QTextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const int kReadLineAttempts = 5;

QTextStream *newStream(QFile *file)
{
    auto *stream = new QTextStream(file);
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
    Close();
    m_file = new QFile(path);
    if (!m_file->open(QIODevice::OpenMode(static_cast<int>(mode))))
        return false;
    const QFileInfo info(path);
    m_folder = info.path();
    m_fileName = info.fileName();
    m_size = m_file->size();
    return true;
}

qint64 QTextFile::Seek(qint64 offset, quint32 origin)
{
    if (m_file == nullptr)
        return -1;
    if (origin > 2)
        return m_file->pos();
    const qint64 base = origin == 0 ? 0 : (origin == 1 ? m_file->pos() : m_size);
    qint64 target = 0;
    if (!__builtin_add_overflow(base, offset, &target) && target >= 0)
        m_file->seek(target);
    return m_file->pos();
}

bool QTextFile::SeekToBegin()
{
    return m_file != nullptr && m_file->seek(0);
}

bool QTextFile::SeekToEnd()
{
    return m_file != nullptr && m_file->seek(m_file->size());
}

qint64 QTextFile::Read(void *buffer, quint32 count)
{
    if (m_file == nullptr || buffer == nullptr)
        return -1;
    return m_file->read(static_cast<char *>(buffer), count);
}

qint64 QTextFile::Write(const void *data, quint32 count)
{
    if (m_file == nullptr || data == nullptr)
        return -1;
    return m_file->write(static_cast<const char *>(data), count);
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

void QTextFile::Close()
{
    delete m_writeStream;
    m_writeStream = nullptr;
    delete m_readStream;
    m_readStream = nullptr;
    if (m_file == nullptr)
        return;
    m_file->close();
    delete m_file;
    m_file = nullptr;
}

QTextStream *QTextFile::readStream()
{
    if (m_file == nullptr)
        return nullptr;
    if (m_readStream == nullptr)
        m_readStream = newStream(m_file);
    return m_readStream;
}

QTextStream *QTextFile::writeStream()
{
    if (m_file == nullptr)
        return nullptr;
    if (m_writeStream == nullptr)
        m_writeStream = newStream(m_file);
    return m_writeStream;
}
