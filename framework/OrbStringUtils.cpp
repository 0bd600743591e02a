#include "OrbStringUtils.h"

#include <boundscheck.h>

#include <QFile>

#include <cstdlib>
#include <cstring>

OrbStringUtils::~OrbStringUtils() = default;

bool OrbStringUtils::FromCharArray(const char *text, quint64 length, QString &out)
{
    if (!text || length == 0 || length >= BOUNDS_MAX_SIZE)
        return false;
    if (!std::memchr(text, 0, static_cast<size_t>(length)))
        return false;
    const size_t scratchSize = static_cast<size_t>(length) + 1;
    char *scratch = static_cast<char *>(std::calloc(scratchSize, 1));
    if (!scratch)
        return false;
    const bool copied = strcpy_s(scratch, scratchSize, text) == 0;
    if (copied)
        out = QString::fromUtf8(scratch);
    std::free(scratch);
    return copied;
}

bool OrbStringUtils::ToCharArray(const QString &text, char *buffer, quint64 size)
{
    const QByteArray bytes = QFile::encodeName(text);
    const quint64 count = static_cast<quint64>(bytes.size());
    if (count > size)
        return false;
    if (count == 0)
        return true;
    const size_t destMax = static_cast<size_t>(qMin<quint64>(size, BOUNDS_MAX_SIZE));
    return memcpy_s(buffer, destMax, bytes.constData(), static_cast<size_t>(count)) == 0;
}
