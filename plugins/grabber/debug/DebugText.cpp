/*
 * Builds a decoder's text by appending to m_bytes. Numbers are converted from the last digit
 * backwards in a small stack buffer, then go through Pad; labelled lines and headings are put
 * together from these pieces and end in CR LF. The public methods return the object, so that calls
 * can be chained.
 */
#include "debug/DebugText.h"

#include <cstring>

namespace TbxGrab {

namespace {

// The largest quint64 takes 20 decimal digits, and a negative qint64 at most 19 and its sign. Base
// 2 would need 64 and not fit.
constexpr int MAX_DIGITS = 24;

// The digits of value at the end of buffer; returns where they start.
char *Digits(quint64 value, int base, char *end)
{
    static const char kDigits[] = "0123456789abcdef";
    char *p = end;
    // Runs at least once, so 0 gives the digit "0" and not an empty text.
    do {
        *--p = kDigits[value % quint64(base)];
        value /= quint64(base);
    } while (value != 0);
    return p;
}

} // namespace

void DebugText::Pad(const char *digits, int length, int width)
{
    // The width is a minimum; longer numbers are written in full.
    if (width > length)
        m_bytes.append(width - length, ' ');
    m_bytes.append(digits, length);
}

DebugText &DebugText::Unsigned(quint64 value, int width, int base)
{
    char buffer[MAX_DIGITS];
    char *end = buffer + MAX_DIGITS;
    const char *start = Digits(value, base, end);
    Pad(start, int(end - start), width);
    return *this;
}

DebugText &DebugText::Signed(qint64 value, int width)
{
    char buffer[MAX_DIGITS];
    char *end = buffer + MAX_DIGITS;
    // Negated as unsigned, since the lowest qint64 has no positive counterpart: -5 gives 5, and
    // the lowest value gives 9223372036854775808.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    char *start = Digits(magnitude, 10, end);
    if (value < 0)
        *--start = '-';
    Pad(start, int(end - start), width);
    return *this;
}

void DebugText::Label(const char *label, int column)
{
    const int length = int(std::strlen(label));
    m_bytes.append(label, length);
    if (column > length)
        m_bytes.append(column - length, ' ');
}

DebugText &DebugText::Line(const char *label, int column, qint64 value)
{
    Label(label, column);
    Signed(value);
    return Put("\r\n");
}

DebugText &DebugText::HexLine(const char *label, int column, quint64 value)
{
    Label(label, column);
    Put("0x");
    Hex(value);
    return Put("\r\n");
}

DebugText &DebugText::FrameHeading(quint32 first, quint32 last)
{
    Put("\r\n==================== Frame ").Unsigned(first).Put("-").Unsigned(last);
    return Put(" ====================\r\n");
}

} // namespace TbxGrab
