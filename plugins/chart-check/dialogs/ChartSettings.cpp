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

} // namespace ChartSettings
