#include "util/TbxBoundedRead.h"

#include <QFile>

#include <algorithm>
#include <new>

namespace {

constexpr qint64 kChunk = 1 << 20;

} // namespace

TbxBoundedRead::Status TbxBoundedRead::Read(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return OPEN_FAILED;
    if (file.size() > maxBytes)
        return TOO_LARGE;
    // One byte beyond the limit tells a file of exactly maxBytes from a longer one.
    for (;;) {
        const qint64 room = maxBytes + 1 - bytes.size();
        if (room <= 0) {
            bytes.clear();
            return TOO_LARGE;
        }
        const QByteArray chunk = file.read(std::min(room, kChunk));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return OPEN_FAILED;
    }
    return READ;
}
