#pragma once

// The number patterns of the tool's input checks (QRegularExpression syntax, default
// options; each is anchored at both ends, so it tests the whole text) and the ideograph
// test of export paths. One definition each, in TbxCalibPatterns.cpp.

#include <QRegularExpression>
#include <QString>

namespace TbxCalibPatterns {

// Decimal integer with an optional minus.
extern const QString IntegerPattern;
// Hexadecimal integer with "0x" or "0X".
extern const QString HexPattern;
// Decimal number with optional sign, fraction and exponent.
extern const QString FloatPattern;
// Unsigned decimal integer.
extern const QString UnsignedPattern;
// Decimal number with an optional minus and fraction, no exponent.
extern const QString DecimalPattern;
// Non-negative decimal number.
extern const QString UnsignedDecimalPattern;
// Decimal integer with an optional "-" or "+".
extern const QString SignedIntegerPattern;
// A number in exponent form ("1.5e3", "-2E-1") beside DecimalPattern in Lab text files.
extern const QString LabExponentPattern;

// One or more unified ideographs U+4E00 .. U+9FA5; a path holding one is refused by
// the exports that cannot take such paths.
extern const QRegularExpression ChineseCharRegExp;

// True when text matches pattern (one of the anchored patterns above).
bool Matches(const QString &pattern, const QString &text);
// True when text holds a character of ChineseCharRegExp.
bool HoldsChineseChars(const QString &text);

} // namespace TbxCalibPatterns
