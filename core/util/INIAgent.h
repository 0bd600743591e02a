#pragma once

#include "TbxCoreExport.h"

#include <QString>

#include <functional>
#include <vector>

class QSettings;

// Single settings in INI files under the key "/<group>/<key>". An empty file
// name means "./Config.ini" in the current folder.
class TBXCORE_EXPORT INIAgent
{
public:
    INIAgent();
    ~INIAgent();

    // default when enable <= 0 (no file is touched), when the value is missing or empty, or when
    // the file is no regular file or beyond 16 MiB (logged).
    static QString ReadIni(QString group, QString key, QString def, int enable, QString file);
    static QString ReadIniFromQSettings(const QString &group, const QString &key, const QString &def,
                                        int enable, const QSettings *settings);
    // The writes replace the file as a whole and return false, leaving it as it was, when
    // it cannot be read or written (a full disk).
    static bool WriteIni(QString group, QString key, QString value, QString file);
    // Writes nothing when keys and values differ in length.
    static bool WriteGroup(QString group, std::vector<QString> keys, std::vector<QString> values,
                           QString file);
    // Any change to the settings of file (a codec set first, then values), made on a copy and
    // written back as a whole: false, with the file as it was, when it cannot be read or written.
    static bool UpdateSettings(const QString &file, const std::function<void(QSettings &)> &change);
};
