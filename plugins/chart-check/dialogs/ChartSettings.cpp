/*
 * Keeps the checker's settings as texts under one fixed INI group and turns a stored text into a
 * number within given bounds.
 */
#include "dialogs/ChartSettings.h"

#include "util/INIAgent.h"

namespace ChartSettings {

const QString &Group()
{
    static const QString group = QStringLiteral("Color Checker");
    return group;
}

QString Read(const QString &key, const QString &def)
{
    return INIAgent::ReadIni(Group(), key, def, 1, QString());
}

bool Write(const QString &key, const QString &value)
{
    return INIAgent::WriteIni(Group(), key, value, QString());
}

// Gives the name shown when a number is refused: key "Position X" with item 3 becomes "Color
// Checker/Position X, item 3".
TbxFiniteNumber::Field NumberField(const QString &key, int item)
{
    const QString name = Group() + QLatin1Char('/') + key;
    return TbxFiniteNumber::Field(item > 0 ? QStringLiteral("%1, item %2").arg(name).arg(item) : name,
                                  QStringLiteral("./Config.ini"));
}

bool ReadFloat(const QString &key, int item, const QString &text, float min, float max, float &value, QString &error)
{
    return TbxFiniteNumber::ReadFloatIn(text, min, max, NumberField(key, item), value, error);
}

} // namespace ChartSettings
