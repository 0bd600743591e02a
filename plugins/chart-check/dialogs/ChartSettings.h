#pragma once

#include "util/TbxFiniteNumber.h"

#include <QString>

// The colour checker's settings: texts in group "Color Checker" of the default settings file.
namespace ChartSettings {

const QString &Group();
// The stored text, or def when it is missing or empty.
QString Read(const QString &key, const QString &def = QString());
bool Write(const QString &key, const QString &value);
// Item (from 1) of the stored list of key, for the message of a refused number; 0 names the key alone.
TbxFiniteNumber::Field NumberField(const QString &key, int item = 0);
// The number of a stored text; false with error when it is none or outside min..max.
bool ReadFloat(const QString &key, int item, const QString &text, float min, float max, float &value, QString &error);

} // namespace ChartSettings
