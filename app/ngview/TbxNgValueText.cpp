/*
 * Converts between doubles and their texts, with a separate path for whole numbers.
 */
#include "ngview/TbxNgValueText.h"

#include "util/TbxFiniteNumber.h"

#include <QLocale>

#include <cmath>

namespace {

// Below 2^53 every whole double is an exact integer.
constexpr double kExactLimit = 9007199254740992.0;

} // namespace

QString TbxNgValueText::Format(double value)
{
    // The cast is reached for finite whole values below the limit: 3.0 gives "3", while 0.5 and
    // 2^53 itself take the shortest form.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kExactLimit)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool TbxNgValueText::Read(const QString &text, double &value)
{
    return TbxFiniteNumber::ReadRegisterValue(text, value);
}
