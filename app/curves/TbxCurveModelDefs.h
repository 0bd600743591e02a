#pragma once

// Keys of the coordinate and curve models of a curve page, the curve text file dialog texts
// and the number patterns of curve text imports. The texts themselves live in the shared
// headers; these are the names the curve modules and special views use.

#include "shared/TbxCoordinateKeys.h"
#include "shared/TbxCurveFileDefs.h"
#include "shared/TbxCurveKeys.h"

#include <QString>

static constexpr int MODEL_KEY_COUNT = 5;

// Key of coordinate model n: "%1" takes n in decimal (QString::arg).
static const QString COORDINATE_MODEL_KEY_FORMAT = TBX_COORDINATE_MODEL_KEY;
// Keys of coordinate models 0 to 4.
static const QString COORDINATE_MODEL_KEYS[MODEL_KEY_COUNT] = {
    TBX_COORDINATE_MODEL0, TBX_COORDINATE_MODEL1, TBX_COORDINATE_MODEL2, TBX_COORDINATE_MODEL3,
    TBX_COORDINATE_MODEL4,
};

// Key of curve model n, formed like the coordinate-model key.
static const QString CURVE_MODEL_KEY_FORMAT = TBX_CURVE_MODEL_KEY;
// Keys of curve models 0 to 4.
static const QString CURVE_MODEL_KEYS[MODEL_KEY_COUNT] = {
    TBX_CURVE_MODEL0, TBX_CURVE_MODEL1, TBX_CURVE_MODEL2, TBX_CURVE_MODEL3, TBX_CURVE_MODEL4,
};

// Name filters and default suffix of the curve text and C header file dialogs.
static const QString TEXT_FILE_FILTER = TBX_CURVE_TEXT_FILTER;
static const QString TEXT_FILE_SUFFIX = TBX_CURVE_TEXT_SUFFIX;
static const QString HEADER_FILE_FILTER = TBX_CURVE_HEADER_FILTER;

// Number patterns (ECMAScript), always matched against a whole value text.
static const QString INTEGER_NUMBER_PATTERN = TBX_CURVE_INTEGER_PATTERN;
static const QString HEX_NUMBER_PATTERN = TBX_CURVE_HEX_PATTERN;
static const QString DECIMAL_NUMBER_PATTERN = TBX_CURVE_DECIMAL_PATTERN;
