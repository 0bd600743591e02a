#include "util/INIAgent.h"

#include <QSettings>

namespace {

const QString kDefaultIniFile = QStringLiteral("./Config.ini");
const QString kKeyPattern = QStringLiteral("/%1/%2");

QString settingsFile(const QString &file)
{
    return file.isEmpty() ? kDefaultIniFile : file;
}

} // namespace

INIAgent::INIAgent() = default;

INIAgent::~INIAgent() = default;

QString INIAgent::ReadIni(QString group, QString key, QString def, int enable, QString file)
{
    if (enable <= 0)
        return def;
    const QSettings settings(settingsFile(file), QSettings::IniFormat);
    return ReadIniFromQSettings(group, key, def, enable, &settings);
}

QString INIAgent::ReadIniFromQSettings(const QString &group, const QString &key, const QString &def,
                                       int enable, const QSettings *settings)
{
    if (enable <= 0 || settings == nullptr)
        return def;
    const QString text = settings->value(kKeyPattern.arg(group, key)).toString();
    return text.isEmpty() ? def : text;
}

void INIAgent::WriteIni(QString group, QString key, QString value, QString file)
{
    QSettings settings(settingsFile(file), QSettings::IniFormat);
    settings.setValue(kKeyPattern.arg(group, key), value);
}

void INIAgent::WriteGroup(QString group, std::vector<QString> keys, std::vector<QString> values,
                          QString file)
{
    if (keys.size() != values.size())
        return;
    QSettings settings(settingsFile(file), QSettings::IniFormat);
    settings.beginGroup(group);
    for (size_t i = 0; i < keys.size(); ++i)
        settings.setValue(keys[i], values[i]);
    settings.endGroup();
}
