#pragma once

// Page parameters that describe a chart's axes (coordinate model), per chart number.

#include <QString>

// %1: the chart number in decimal, from 0.
static const QString TBX_COORDINATE_MODEL_KEY = QStringLiteral("coordinate_model%1");
static const QString TBX_COORDINATE_MODEL0 = QStringLiteral("coordinate_model0");
static const QString TBX_COORDINATE_MODEL1 = QStringLiteral("coordinate_model1");
static const QString TBX_COORDINATE_MODEL2 = QStringLiteral("coordinate_model2");
static const QString TBX_COORDINATE_MODEL3 = QStringLiteral("coordinate_model3");
static const QString TBX_COORDINATE_MODEL4 = QStringLiteral("coordinate_model4");
