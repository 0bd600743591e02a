#include "ngview/TbxNgValueText.h"

#include "util/TbxFiniteNumber.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Below 2^53 every whole double is an exact integer.
constexpr double kExactLimit = 9007199254740992.0;

} // namespace

QString TbxNgValueText::Format(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kExactLimit)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool TbxNgValueText::Read(const QString &text, double &value)
{
    const QString piece = text.trimmed();
    if (piece.contains(QLatin1String("0x"), Qt::CaseInsensitive)) {
        quint32 word = 0;
        if (!TbxFiniteNumber::ReadUInt(piece, 0, std::numeric_limits<quint32>::max(), word, TbxFiniteNumber::HEXADECIMAL))
            return false;
        value = double(word);
        return true;
    }
    return TbxFiniteNumber::ReadDouble(piece, value) == TbxFiniteNumber::NUMBER;
}
