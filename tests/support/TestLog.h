#pragma once

#include "OrbLogLevel.h"

#include <QList>
#include <QStringList>

// Everything the application log queue held since the last call; the levels too when asked.
QStringList DrainLog(QList<OrbLogLevel> *levels = nullptr);
