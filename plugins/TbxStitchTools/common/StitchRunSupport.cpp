/*
 * Prepares paths for the calculation libraries, words the input errors of a run and gives access
 * to the tuning library's lock and error text.
 */
#include "common/StitchRunSupport.h"

#include "shell/TbxStitchConstants.h"

#include "stitch_tune.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace TbxStitchRun {

bool PathBuffer::Fill(const QString &path)
{
    // Clearing first removes the tail of a longer earlier path and leaves the buffer empty on
    // failure.
    m_bytes.fill(0);
    const QByteArray local = QFile::encodeName(path);
    // One byte is kept for the terminator: 511 encoded bytes fit, 512 are refused.
    if (size_t(local.size()) >= m_bytes.size())
        return false;
    std::memcpy(m_bytes.data(), local.constData(), size_t(local.size()));
    return true;
}

QString InputFileError(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("File(%1) is not a valid file!").arg(path);
    if (info.size() == 0)
        return QStringLiteral("File(%1) is empty!").arg(path);
    return QString();
}

QString LoadError(const QString &path, const QString &reason)
{
    return TbxBoundedRead::Explain(QStringLiteral("Load(%1) Failed!").arg(path), path, reason);
}

QString SourceSizeError(int width, int height, const QString &prefix)
{
    constexpr int kMin = 256, kMax = TbxStitch::kMostCameraSide;
    if (width < kMin || width > kMax)
        return prefix + QStringLiteral("SrcWidth %1 out of range[%2~%3]").arg(width).arg(kMin).arg(kMax);
    if (height < kMin || height > kMax)
        return prefix + QStringLiteral("SrcHeight %1 out of range[%2~%3]").arg(height).arg(kMin).arg(kMax);
    return QString();
}

QMutex &StitchTuneLock()
{
    // One mutex for all callers, created on first use. It is not recursive, so a thread that holds
    // it must not lock it again.
    static QMutex lock;
    return lock;
}

QString StitchTuneLastError()
{
    std::array<char, 256> text{};
    if (mpi_stitch_get_debug_info(text.data()) != 0)
        return QString();
    // Ends the text inside the buffer even if all 256 bytes were filled.
    text.back() = 0;
    return QString::fromLocal8Bit(text.data());
}

} // namespace TbxStitchRun
