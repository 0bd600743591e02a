/*
 * Wraps the toolkit's file object so that a write counts as done only once it has been flushed
 * without an error. Open must succeed before Write or Flush can; m_open gates both, and Close
 * clears it, so one object can serve several files in turn. The free functions at the end only
 * compute paths and touch no open file.
 */
#include "common/CaptureFile.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace TbxGrab {

namespace {

constexpr int MAX_VARIANTS = 100000;

} // namespace

bool CaptureFile::Open(const QString &path)
{
    Close();
    m_path = path;
    m_open = m_file.Open(path, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_open)
        m_file.Close();
    return m_open;
}

bool CaptureFile::IsOpen() const { return m_open; }

QString CaptureFile::Path() const { return m_path; }

bool CaptureFile::Write(const void *data, quint64 size)
{
    if (!m_open)
        return false;
    // Goes out in pieces of at most 2147483647 bytes: 5000000000 bytes take two full pieces and
    // one of 705032706. A short write of any piece fails the call.
    const auto *bytes = static_cast<const char *>(data);
    const quint64 step = std::numeric_limits<qint32>::max();
    for (quint64 done = 0; done < size;) {
        const quint32 n = quint32(qMin(step, size - done));
        if (m_file.Write(bytes + done, n) != qint64(n))
            return false;
        done += n;
    }
    return Flush();
}

bool CaptureFile::Write(const QByteArray &bytes) { return Write(bytes.constData(), quint64(bytes.size())); }

bool CaptureFile::Flush()
{
    QFile *file = m_file.GetFile();
    return m_open && file != nullptr && file->flush() && file->error() == QFileDevice::NoError;
}

bool CaptureFile::Close()
{
    if (!m_open)
        return true;
    // Has to come before m_open is cleared, because Flush reports false on a closed file.
    const bool flushed = Flush();
    m_file.Close();
    m_open = false;
    return flushed;
}

QFileEx &CaptureFile::Wrapper() { return m_file; }

QString FreeFileName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // "a/shot.raw" splits into "a/shot" and ".raw", so the first candidate is "a/shot_1.raw";
    // without a suffix the number ends the name.
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    const QString dot = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    for (int n = 1; n <= MAX_VARIANTS; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(dot);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace TbxGrab
