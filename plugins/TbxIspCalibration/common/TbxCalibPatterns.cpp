#include "common/TbxCalibPatterns.h"

namespace TbxCalibPatterns {

const QString IntegerPattern = QStringLiteral("^-?[0-9]\\d*$");
const QString HexPattern = QStringLiteral("^0[xX][0-9a-fA-F]+$");
const QString FloatPattern = QStringLiteral("^[+-]?([0-9]*\\.?[0-9]+|[0-9]+\\.?[0-9]*)([eE][+-]?[0-9]+)?$");
const QString UnsignedPattern = QStringLiteral("^\\d+$");
const QString DecimalPattern = QStringLiteral("^(-?\\d+)(\\.\\d+)?$");
const QString UnsignedDecimalPattern = QStringLiteral("^\\d+(\\.\\d+)?$");
const QString SignedIntegerPattern = QStringLiteral("^[\\-\\+]?\\d+$");
// The point between the digit groups is a literal point: an unescaped one took any
// character ("1;5e3"), which the reader then could not convert.
const QString LabExponentPattern = QStringLiteral("^((-?\\d+\\.?\\d*)[Ee]{1}(-?\\d+))$");

const QRegularExpression ChineseCharRegExp(QStringLiteral("[\\x{4E00}-\\x{9FA5}]+"));

bool Matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(pattern).match(text).hasMatch();
}

bool HoldsChineseChars(const QString &text)
{
    return ChineseCharRegExp.match(text).hasMatch();
}

} // namespace TbxCalibPatterns
