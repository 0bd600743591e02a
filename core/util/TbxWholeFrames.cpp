/*
 * Builds a remark for the user when a byte count leaves part of a frame over.
 */
#include "util/TbxWholeFrames.h"

#include <QDir>

QString TbxWholeFrames::Remark(const QString &path, quint64 bytes, quint64 frameBytes, const QString &format)
{
    if (frameBytes == 0 || bytes % frameBytes == 0)
        return QString();
    // For 2500 bytes in frames of 1000, whole is 2 and the last 500 bytes are reported.
    const quint64 whole = bytes / frameBytes;
    const QString read = whole == 1 ? QStringLiteral("1 whole frame is read") : QStringLiteral("%1 whole frames are read").arg(whole);
    return QStringLiteral("%1 holds %2 bytes, which is not a whole number of frames of %3 (%4 bytes each): %5 and the "
                          "last %6 bytes are left out.")
        .arg(QDir::toNativeSeparators(path))
        .arg(bytes)
        .arg(format)
        .arg(frameBytes)
        .arg(read)
        .arg(bytes % frameBytes);
}
