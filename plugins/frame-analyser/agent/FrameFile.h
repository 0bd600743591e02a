#pragma once

#include <QString>

class QFile;

namespace TbxFrame {

// Opens a frame file (its file name) for reading, a regular file of any length; false with the
// reader's refusal text, which names a file that is no regular file, when it cannot.
bool OpenFrameFile(QFile &file, QString &error);

// The refusal of a frame number the file's whole frames do not reach (frames count from 1).
QString FrameBeyondText(quint32 frame, const QString &path, quint64 count);

} // namespace TbxFrame
