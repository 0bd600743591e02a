/*
 * Turns text into numbers and separated text into vectors, in two manners. The lenient conversions
 * start from zero, ignore whether the TbxFiniteNumber reader succeeded and return what they hold,
 * so a caller cannot tell a bad text from a real zero. ReadInteger and ReadIntVector report
 * failure instead, and StrToInteger is the lenient wrapper over the former. The lenient vector
 * forms share one splitting loop and differ only in the function applied to each piece.
 */
#include "util/ConvertUtils.h"

#include "util/TbxFiniteNumber.h"

#include <QStringList>

#include <limits>

namespace {

// Skipped empty pieces shift later ones: "1,,3" gives two elements, so an index is not a field
// position. text must not be an element of out, which is cleared before text is read.
template <typename T, typename Convert>
void splitInto(std::vector<T> &out, const QString &text, const QString &separator, Convert convert)
{
    out.clear();
    const QStringList pieces = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            out.push_back(convert(piece));
    }
}

} // namespace

quint32 ConvertUtils::StrToInteger(const QString &text, bool decimal)
{
    // The decimal flag chose between two 32-bit conversions; unsigned long is
    // 64 bits here, so both keep the 32-bit range.
    Q_UNUSED(decimal);
    quint32 value = 0;
    ReadInteger(text, value);
    return value;
}

bool ConvertUtils::ReadInteger(const QString &text, quint32 &value)
{
    // The marker counts anywhere in the text, so "10x2" also selects base 16.
    const bool hexadecimal = text.contains(QLatin1String("0x")) || text.contains(QLatin1String("0X"));
    return TbxFiniteNumber::ReadUInt(text, 0, std::numeric_limits<quint32>::max(), value,
                                     hexadecimal ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL);
}

bool ConvertUtils::ReadIntVector(std::vector<int> &out, const QString &text, const QString &separator,
                                 QString *refused)
{
    // Collected apart so that a bad piece leaves out untouched: "1,x,3" stops at "x" even though 1
    // was already read.
    std::vector<int> values;
    const QStringList pieces = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        int value = 0;
        if (!TbxFiniteNumber::ReadInt(piece, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value)) {
            if (refused)
                *refused = piece;
            return false;
        }
        values.push_back(value);
    }
    out = std::move(values);
    return true;
}

namespace {

// A bad piece keeps its place as 0, so "1,x,3" becomes 1, 0, 3.
int DecimalOrZero(const QString &piece)
{
    int value = 0;
    TbxFiniteNumber::ReadInt(piece, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    return value;
}

} // namespace

double ConvertUtils::StringToFloat(const QString &text)
{
    double value = 0.0;
    TbxFiniteNumber::ReadDouble(text, value);
    return value;
}

void ConvertUtils::StringToVector(std::vector<QString> &out, const QString &text, const QString &separator)
{
    splitInto(out, text, separator, [](const QString &piece) { return piece; });
}

void ConvertUtils::StringToFloatVector(std::vector<float> &out, const QString &text, const QString &separator)
{
    splitInto(out, text, separator, [](const QString &piece) {
        float value = 0.0f;
        TbxFiniteNumber::ReadFloat(piece, value);
        return value;
    });
}

void ConvertUtils::StringToIntVector(std::vector<int> &out, const QString &text, const QString &separator)
{
    splitInto(out, text, separator, DecimalOrZero);
}

void ConvertUtils::StringToBoolVector(std::vector<bool> &out, const QString &text, const QString &separator)
{
    // Only nonzero numbers are true: "2,0,yes" gives true, false, false.
    splitInto(out, text, separator, [](const QString &piece) { return DecimalOrZero(piece) != 0; });
}
