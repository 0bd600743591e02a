#include "paramviews/TbxItemNamePattern.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int MAX_WIDTH_DIGITS = 3;

bool IsFlag(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char(' ') || c == QLatin1Char('#')
           || c == QLatin1Char('0');
}

bool IsIntegerConversion(QChar c)
{
    return c.unicode() < 128 && std::strchr("diuoxX", char(c.unicode())) != nullptr;
}

// The conversion starting at pattern[at] (the '%') formatted with index; end is the index
// after it. False when it is no integer conversion with flags and width only.
bool FormatConversion(const QString &pattern, int at, int index, QString &text, int &end)
{
    QByteArray spec("%");
    int i = at + 1;
    while (i < pattern.size() && IsFlag(pattern[i]))
        spec += char(pattern[i++].unicode());
    int digits = 0;
    while (i < pattern.size() && pattern[i].isDigit() && pattern[i].unicode() < 128) {
        if (++digits > MAX_WIDTH_DIGITS)
            return false;
        spec += char(pattern[i++].unicode());
    }
    if (i >= pattern.size() || !IsIntegerConversion(pattern[i]))
        return false;
    spec += char(pattern[i].unicode());
    end = i + 1;
    char buffer[1024];
    // The conversion is rebuilt from checked characters only: flags, a short width, one integer conversion.
    const int written = std::snprintf(buffer, sizeof buffer, spec.constData(), index);
    if (written < 0 || size_t(written) >= sizeof buffer)
        return false;
    text = QString::fromLatin1(buffer, written);
    return true;
}

} // namespace

bool TbxItemNamePattern::Format(const QString &pattern, int index, QString &name)
{
    QString out;
    bool converted = false;
    for (int i = 0; i < pattern.size();) {
        if (pattern[i] != QLatin1Char('%')) {
            out += pattern[i++];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        QString text;
        int end = 0;
        if (converted || !FormatConversion(pattern, i, index, text, end))
            return false;
        converted = true;
        out += text;
        i = end;
    }
    name = out;
    return true;
}
