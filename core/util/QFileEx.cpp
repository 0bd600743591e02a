/*
 * Wraps a heap-allocated QFile, replaced by each Open and deleted by Close. Open checks the path,
 * opens it and records the size, which Seek later uses as its end origin without asking the file
 * again. The calls that use the file test the pointer first, so without a file they fail or do
 * nothing.
 */
#include "util/QFileEx.h"

#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

QFileEx::QFileEx() = default;

QFileEx::~QFileEx()
{
    Close();
}

bool QFileEx::Open(const QString &path, quint32 mode)
{
    Close();
    // A file read from must be a regular file: a pipe would block the open or the reads, a
    // device has no end. The file's own size bounds what its readers take.
    const QIODevice::OpenMode openMode(static_cast<int>(mode));
    // Read-only access is always checked; read-write skips the check for a path that does not
    // exist, since opening may create the file.
    if ((openMode & QIODevice::ReadOnly) && (!(openMode & QIODevice::WriteOnly) || QFileInfo::exists(path)) &&
        TbxBoundedRead::Check(path, std::numeric_limits<qint64>::max()) != TbxBoundedRead::READ)
        return false;
    m_file = new QFile(path);
    if (!m_file->open(openMode))
        return false;
    const QFileInfo info(path);
    m_folder = info.path();
    m_fileName = info.fileName();
    m_size = m_file->size();
    return true;
}

qint64 QFileEx::Seek(qint64 offset, quint32 origin)
{
    if (m_file == nullptr)
        return -1;
    qint64 base = 0;
    if (origin == 0)
        base = 0;
    else if (origin == 2)
        base = m_size;
    else
        base = m_file->pos();
    qint64 target = 0;
    // An overflowing or negative target moves nothing and the old position is returned. With a
    // recorded size of 100, offset -10 from origin 2 gives 90, while -200 is refused.
    if (!__builtin_add_overflow(base, offset, &target) && target >= 0)
        m_file->seek(target);
    return m_file->pos();
}

bool QFileEx::SeekToBegin()
{
    return m_file != nullptr && m_file->seek(0);
}

qint64 QFileEx::Read(void *buffer, quint32 count)
{
    if (m_file == nullptr || buffer == nullptr)
        return -1;
    return m_file->read(static_cast<char *>(buffer), count);
}

qint64 QFileEx::Write(const void *data, quint32 count)
{
    if (m_file == nullptr || data == nullptr)
        return -1;
    return m_file->write(static_cast<const char *>(data), count);
}

bool QFileEx::Resize(qint64 size)
{
    return m_file != nullptr && m_file->resize(size);
}

void QFileEx::Close()
{
    if (m_file == nullptr)
        return;
    m_file->close();
    delete m_file;
    // Lets Close run again, as the destructor does after an explicit Close.
    m_file = nullptr;
}
