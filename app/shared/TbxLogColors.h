#pragma once

// Colours of the log view's lines, indexed by the entry's log level (OrbLogLevel).

#include <QString>

static constexpr int TBX_LOG_COLOR_COUNT = 4;
static const QString TBX_LOG_COLORS[TBX_LOG_COLOR_COUNT] = {
    QStringLiteral("green"),   // 0
    QStringLiteral("black"),   // 1 information
    QStringLiteral("orange"),  // 2 warning
    QStringLiteral("red"),     // 3 error
};
