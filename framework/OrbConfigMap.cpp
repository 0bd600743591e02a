#include "OrbConfigMap.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"

#include <QSettings>

namespace {

// QSettings keeps the INI section [General] for keys without a group and writes a
// group named "General" as [%General]; keys of that group go to [General] itself.
const QString kGeneralGroup = QStringLiteral("General");

QString SettingsKey(const QString &group, const QString &key)
{
    return group == kGeneralGroup ? key : OrbConfigMap::GetConfigPath(group, key);
}

} // namespace

OrbConfigMap::OrbConfigMap() = default;

OrbConfigMap::~OrbConfigMap()
{
    delete settings;
}

void OrbConfigMap::Init(const QString &mapName)
{
    name = mapName;
    delete settings;
    const QString file = QStringLiteral("%1%2.ini")
                             .arg(OrbPathManager::getInstance()->getPath(ORB_FOLDER_CONF), mapName);
    settings = new QSettings(file, QSettings::IniFormat);
}

QString OrbConfigMap::GetConfigPath(const QString &group, const QString &key)
{
    return QStringLiteral("%1/%2").arg(group, key);
}

QVariant OrbConfigMap::GetConfig(const QString &group, const QString &key) const
{
    if (!settings)
        return QVariant();
    const QVariant value = settings->value(SettingsKey(group, key));
    if (!value.isValid() && group == kGeneralGroup)
        return settings->value(GetConfigPath(group, key)); // a [%General] section
    return value;
}

void OrbConfigMap::SetConfig(const QString &group, const QString &key, const QVariant value) const
{
    if (!settings)
        return;
    settings->setValue(SettingsKey(group, key), value);
    settings->sync();
}
