/*
 * Opens frame files through the bounded reader without a size limit and words the refusals for
 * files that do not open and for frame numbers past the end.
 */
#include "agent/FrameFile.h"

#include "util/TbxBoundedRead.h"

#include <QFile>

namespace TbxFrame {

bool OpenFrameFile(QFile &file, QString &error)
{
    QString reason;
    // An empty name skips the reader and is refused with an empty reason.
    if (!file.fileName().isEmpty()
        && TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE, QIODevice::ReadOnly, &reason) == TbxBoundedRead::READ)
        return true;
    error = TbxBoundedRead::Explain(
        QStringLiteral("The file does not exist, or it is opened by another program in a way that writes."),
        file.fileName(), reason);
    return false;
}

QString FrameBeyondText(quint32 frame, const QString &path, quint64 count)
{
    return QStringLiteral("Frame %1 is not in %2, which holds %3 whole frames.").arg(frame).arg(path).arg(count);
}

} // namespace TbxFrame
