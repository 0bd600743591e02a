/*
 * Copies a file path into a fixed character field, whole or not at all.
 */
#include "common/DisImagePath.h"

#include <QFile>

#include <cstring>

namespace DisImagePath {

QString TooLongText()
{
    return QStringLiteral("The path is too long (at most 259 bytes).");
}

bool Store(const QString &path, char *field, size_t fieldSize, QString *message)
{
    const QByteArray local = QFile::encodeName(path);
    // Equality is refused too, keeping a byte for the NUL: 260 bytes hold 259.
    if (size_t(local.size()) >= fieldSize) {
        if (message)
            *message = TooLongText();
        return false;
    }
    std::memset(field, 0, fieldSize);
    std::memcpy(field, local.constData(), size_t(local.size()));
    return true;
}

} // namespace DisImagePath
