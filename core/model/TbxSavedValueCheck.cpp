#include "model/TbxSavedValueCheck.h"

#include "model/TbxRegItem.h"

namespace {

QString Number(double value)
{
    return QString::number(value, 'g', 12);
}

// The enumeration's item values, "0, 1, 7".
QString EnumValues(const TbxRegItem &item)
{
    QStringList values;
    for (quint32 k = 0; k < item.GetEnumCount(); ++k)
        values << QStringLiteral("%1 (%2)").arg(Number(item.GetEnumValue(k)), item.GetEnumString(k));
    return values.join(QStringLiteral(", "));
}

bool IsEnumValue(const TbxRegItem &item, double value)
{
    for (quint32 k = 0; k < item.GetEnumCount(); ++k) {
        if (item.GetEnumValue(k) == value)
            return true;
    }
    return false;
}

} // namespace

bool TbxSavedValueCheck::Check(const TbxRegItem &item, const QString &text, std::vector<double> &values,
                               QString &fault)
{
    std::vector<double> parsed;
    if (!item.ParseValueString(text, parsed)) {
        fault = QStringLiteral("the VALUE \"%1\" is not %2 finite number(s).").arg(text).arg(item.GetValueNum());
        return false;
    }
    if (!CheckEnumValues(item, parsed, QStringLiteral("the VALUE \"%1\"").arg(text), fault))
        return false;
    values = std::move(parsed);
    return true;
}

bool TbxSavedValueCheck::CheckEnumValues(const TbxRegItem &item, const std::vector<double> &values, const QString &what,
                                         QString &fault)
{
    if (item.GetEnumCount() == 0)
        return true;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!IsEnumValue(item, values[i])) {
            fault = QStringLiteral("%1 holds %2 (element %3), which is none of the values %4.")
                        .arg(what, Number(values[i]))
                        .arg(i)
                        .arg(EnumValues(item));
            return false;
        }
    }
    return true;
}

QString TbxSavedValueCheck::LimitNote(const TbxRegItem &item, const std::vector<double> &given, const Place &place)
{
    if (item.GetDataType() == TbxComm::TBX_TYPE_STRING)
        return QString(); // taken as it is
    int limited = 0;
    QString first;
    for (size_t i = 0; i < given.size(); ++i) {
        double used = given[i];
        item.CheckValue(used, quint32(i));
        if (used == given[i])
            continue;
        if (limited++ == 0)
            first = QStringLiteral("element %1: %2 given, %3 used").arg(i).arg(Number(given[i]), Number(used));
    }
    if (limited == 0)
        return QString();
    return Where(place, QStringLiteral("%1 value(s) limited into the item's range, the first %2.").arg(limited).arg(first));
}

QString TbxSavedValueCheck::Where(const Place &place, const QString &text)
{
    QStringList parts;
    if (!place.file.isEmpty())
        parts << place.file;
    if (place.line > 0)
        parts << QStringLiteral("line %1").arg(place.line);
    if (!place.path.isEmpty())
        parts << place.path;
    return parts.isEmpty() ? text : parts.join(QStringLiteral(", ")) + QStringLiteral(": ") + text;
}
