#pragma once

#include "OrbExport.h"

#include <QString>
#include <QVariant>

class QSettings;

// One named INI settings file in the conf folder ("<name>.ini").
class ORB_FRAMEWORK_EXPORT OrbConfigMap
{
public:
    OrbConfigMap();
    virtual ~OrbConfigMap();

    OrbConfigMap(const OrbConfigMap &) = delete;
    OrbConfigMap &operator=(const OrbConfigMap &) = delete;

    // Stores the name and opens "<conf folder>/<name>.ini".
    void Init(const QString &name);

    static QString GetConfigPath(const QString &group, const QString &key);
    // The stored value, or an invalid QVariant when there is none.
    QVariant GetConfig(const QString &group, const QString &key) const;
    // Stores the value and writes the file at once.
    void SetConfig(const QString &group, const QString &key, const QVariant value) const;

    QString name;
    QSettings *settings = nullptr;
};
