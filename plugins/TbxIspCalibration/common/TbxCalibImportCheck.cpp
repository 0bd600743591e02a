/*
 * Sorts the values of an imported text file into integers and floats by pattern and accepts the
 * list only if the kinds do not mix.
 */
#include "common/TbxCalibImportCheck.h"

#include "common/TbxCalibPatterns.h"

namespace TbxCalibImportCheck {

const QString MixedKindsText = QStringLiteral("The text file contain both float numbers and integers!");
const QString InvalidValueText = QStringLiteral("The text file contains invalid string!");

ValueKind Classify(const QString &value)
{
    using namespace TbxCalibPatterns;
    // Integers are tested first because FloatPattern matches "12" as well. IntegerPattern takes no
    // plus sign, so "+5" counts as a float.
    if (Matches(IntegerPattern, value) || Matches(HexPattern, value))
        return ValueKind::Integer;
    if (Matches(FloatPattern, value))
        return ValueKind::Float;
    return ValueKind::Invalid;
}

Result CheckValues(const QStringList &values)
{
    bool integers = false;
    bool floats = false;
    Result result;
    for (const QString &value : values) {
        switch (Classify(value)) {
        case ValueKind::Integer:
            integers = true;
            break;
        case ValueKind::Float:
            floats = true;
            break;
        case ValueKind::Invalid:
            result.error = InvalidValueText;
            return result;
        }
    }
    // Reached only when no value was invalid, so an invalid value is reported even if the list is
    // also mixed.
    if (integers && floats) {
        result.error = MixedKindsText;
        return result;
    }
    result.accepted = true;
    result.kind = floats ? ValueKind::Float : ValueKind::Integer;
    return result;
}

} // namespace TbxCalibImportCheck
