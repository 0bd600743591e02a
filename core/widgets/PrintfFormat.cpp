/*
 * Formats one double with a printf format that comes from the caller. IsDoubleFormat walks the
 * Latin-1 bytes of the format and accepts them only if snprintf would read exactly one floating
 * argument. FormatDouble runs that check before any call to snprintf.
 */
#include "PrintfFormat.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int kMaxNumberDigits = 3;

// Skips up to kMaxNumberDigits digits; false when there are more.
bool skipNumber(const char *&p)
{
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > kMaxNumberDigits)
            return false;
        ++p;
    }
    return true;
}

} // namespace

bool PrintfFormat::IsDoubleFormat(const QByteArray &format)
{
    int conversions = 0;
    const char *p = format.constData();
    const char *end = p + format.size();
    // A null byte inside the array would end the C string before end, so such a format is refused.
    if (std::strlen(p) != static_cast<size_t>(format.size()))
        return false;
    while (p < end) {
        if (*p != '%') {
            ++p;
            continue;
        }
        ++p;
        // "%%" prints a percent sign and reads no argument, so it is not counted: "%.1f%%" has one
        // conversion.
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        if (!skipNumber(p))
            return false;
        if (*p == '.') {
            ++p;
            if (!skipNumber(p))
                return false;
        }
        if (*p == 'l')
            ++p;
        // strchr also finds the terminating null, so the end of the text is tested first.
        if (!*p || !std::strchr("eEfFgGaA", *p))
            return false;
        ++p;
        ++conversions;
    }
    return conversions == 1;
}

QString PrintfFormat::FormatDouble(const QString &format, double value)
{
    const QByteArray bytes = format.toLatin1();
    if (!IsDoubleFormat(bytes))
        return QString();
    // The first call only measures: "%.2f" with 3.14159 gives 4, and the buffer gets 5 bytes for
    // the terminator.
    const int length = std::snprintf(nullptr, 0, bytes.constData(), value);
    if (length <= 0)
        return QString();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), bytes.constData(), value);
    return QString::fromLatin1(buffer.data(), length);
}
