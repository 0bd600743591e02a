#include "ngview/TbxNgValueText.h"

#include "util/ConvertUtils.h"
#include "util/TbxFiniteNumber.h"

#include <QLocale>

#include <cmath>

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

double TbxNgValueText::Parse(const QString &text)
{
    const QString piece = text.trimmed();
    if (piece.contains(QLatin1String("0x"), Qt::CaseInsensitive))
        return double(ConvertUtils::StrToInteger(piece, false));
    return TbxFiniteNumber::ToDouble(piece);
}
