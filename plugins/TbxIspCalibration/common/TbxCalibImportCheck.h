#pragma once

#include <QString>
#include <QStringList>

// The check of the numbers of an imported text file (colour matrix and colour LUT
// pages): each value is an integer (decimal or "0x" hexadecimal) or a float, and all
// values of one file are of one kind.
namespace TbxCalibImportCheck {

enum class ValueKind {
    Integer, // IntegerPattern or HexPattern
    Float,   // FloatPattern only
    Invalid, // none of the three
};

// The kind of one value, tested in the order IntegerPattern, HexPattern, FloatPattern.
ValueKind Classify(const QString &value);

struct Result
{
    bool accepted = false;
    // The kind of every value when accepted (Integer for no values).
    ValueKind kind = ValueKind::Integer;
    // Why the file was refused: InvalidValueText or MixedKindsText.
    QString error;
};

extern const QString MixedKindsText;
extern const QString InvalidValueText;

// The values of one file: refused at the first value of no kind, and when integers and
// floats are mixed.
Result CheckValues(const QStringList &values);

} // namespace TbxCalibImportCheck
