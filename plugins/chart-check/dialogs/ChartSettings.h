#pragma once

#include <QString>

// The colour checker's settings: texts in group "Color Checker" of the default settings file.
namespace ChartSettings {

const QString &Group();
// The stored text, or def when it is missing or empty.
QString Read(const QString &key, const QString &def = QString());
bool Write(const QString &key, const QString &value);

} // namespace ChartSettings
