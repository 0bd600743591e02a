#pragma once

#include "util/QFileEx.h"

#include <QByteArray>
#include <QString>

namespace TbxGrab {

// One file a capture writes: it starts empty, and every write is checked down to the system
// (flushed), so that a full disk shows at the frame that did not fit.
class CaptureFile
{
public:
    CaptureFile() = default;
    CaptureFile(const CaptureFile &) = delete;
    CaptureFile &operator=(const CaptureFile &) = delete;

    // Creates or empties the file; false when it cannot be opened.
    bool Open(const QString &path);
    bool IsOpen() const;
    QString Path() const;

    bool Write(const void *data, quint64 size);
    bool Write(const QByteArray &bytes);
    // After a writer that writes through the wrapper itself: true when all of it reached the system.
    bool Flush();
    // False when something written did not reach the disk.
    bool Close();

    // The wrapper that the frame writers of the toolkit take.
    QFileEx &Wrapper();

private:
    QFileEx m_file;
    QString m_path;
    bool m_open = false;
};

// path, or when a file of that name exists, the name with "_1", "_2", ... before its extension;
// empty when every variant is taken.
QString FreeFileName(const QString &path);
// folder and name joined with one "/".
QString JoinPath(const QString &folder, const QString &name);

} // namespace TbxGrab
