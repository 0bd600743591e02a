#pragma once

// Page parameters that describe how a chart's curve is drawn (curve model), per chart number.

#include <QString>

// %1: the chart number in decimal, from 0.
static const QString TBX_CURVE_MODEL_KEY = QStringLiteral("curve_model%1");
static const QString TBX_CURVE_MODEL0 = QStringLiteral("curve_model0");
static const QString TBX_CURVE_MODEL1 = QStringLiteral("curve_model1");
static const QString TBX_CURVE_MODEL2 = QStringLiteral("curve_model2");
static const QString TBX_CURVE_MODEL3 = QStringLiteral("curve_model3");
static const QString TBX_CURVE_MODEL4 = QStringLiteral("curve_model4");
