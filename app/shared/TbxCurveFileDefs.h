#pragma once

// File dialog texts and value patterns of the curve text import and export.

#include "TbxCoordinateKeys.h"
#include "TbxCurveKeys.h"

#include <QString>

static const QString TBX_CURVE_TEXT_FILTER = QStringLiteral("Text File (*.txt)");
static const QString TBX_CURVE_HEADER_FILTER = QStringLiteral("Head File (*.h)");
static const QString TBX_CURVE_TEXT_SUFFIX = QStringLiteral(".txt");

// Value patterns (ECMAScript grammar), matched against whole values.
// A number with a fraction point.
static const QString TBX_CURVE_DECIMAL_PATTERN =
    QStringLiteral(R"(^[1-9]\d*\.\d*|0\.\d*[1-9]\d*|0?\.0+|0$)");
// Decimal digits only.
static const QString TBX_CURVE_INTEGER_PATTERN = QStringLiteral(R"(^\d+$)");
// "0x" or "0X" followed by hexadecimal digits.
static const QString TBX_CURVE_HEX_PATTERN = QStringLiteral(R"(\b0[xX][0-9a-fA-F]+\b)");
