#pragma once

// Settings names of the user's colour-checker reference values: one value per
// patch in the default settings file, "L,a,b" with six decimals each.

#include <QString>

static const QString TBX_STD_LAB_GROUP = QStringLiteral("Color Checker");
// %1: patch number in decimal, 1 to 24.
static const QString TBX_STD_LAB_KEY = QStringLiteral("StdLAB_%1");
static const QString TBX_STD_LAB_SEPARATOR = QStringLiteral(",");
