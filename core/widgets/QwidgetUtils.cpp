/*
 * Writes numbers into a widget's window title and reads them back. The float and double setters
 * format through PrintfFormat, and their getters share readDouble, which tests the pattern before
 * it converts.
 */
#include "widgets/QwidgetUtils.h"

#include "util/QRegexEx.h"
#include "util/TbxFiniteNumber.h"
#include "PrintfFormat.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace {

const QString kIntegerPattern = QStringLiteral("^-?[0-9]\\d*$");
// Digits are required on both sides of the point and an exponent is not taken: "-2.50" matches,
// ".5", "5." and "1e3" do not. A title written with "%e" can therefore not be read back.
const QString kRealPattern = QStringLiteral("^(-?\\d+)(\\.\\d+)?$");

bool readDouble(const QString &title, double &value)
{
    if (!QRegexEx::QuickMatch(kRealPattern, title))
        return false;
    double read = 0.0;
    if (TbxFiniteNumber::ReadDouble(title, read) != TbxFiniteNumber::NUMBER)
        return false;
    value = read;
    return true;
}

} // namespace

QwidgetUtils::QwidgetUtils() = default;

QwidgetUtils::~QwidgetUtils() = default;

void QwidgetUtils::SetWndValueInt(QWidget &widget, int value)
{
    widget.setWindowTitle(QStringLiteral("%1").arg(value));
}

bool QwidgetUtils::GetWndValueInt(QWidget &widget, int &value)
{
    const QString title = widget.windowTitle();
    if (!QRegexEx::QuickMatch(kIntegerPattern, title))
        return false;
    int read = 0;
    if (!TbxFiniteNumber::ReadInt(title, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), read))
        return false;
    value = read;
    return true;
}

void QwidgetUtils::SetWndValueFloat(QWidget &widget, float value, QString format)
{
    // A format that PrintfFormat refuses gives an empty title, which GetWndValueFloat then reports
    // as false.
    widget.setWindowTitle(PrintfFormat::FormatDouble(format, static_cast<double>(value)));
}

bool QwidgetUtils::GetWndValueFloat(QWidget &widget, float &value)
{
    double read = 0.0;
    // The range is tested on the double, because converting a value too large for a float is
    // undefined.
    if (!readDouble(widget.windowTitle(), read) || std::fabs(read) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(read);
    return true;
}

void QwidgetUtils::SetWndValueDouble(QWidget &widget, double value, QString format)
{
    widget.setWindowTitle(PrintfFormat::FormatDouble(format, value));
}

bool QwidgetUtils::GetWndValueDouble(QWidget &widget, double &value)
{
    return readDouble(widget.windowTitle(), value);
}
