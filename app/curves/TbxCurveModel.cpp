/*
 * Parses the comma-separated text of a curve model into its fields and turns colour and shape
 * names into values through two fixed tables. Names that are not found fall back to a default
 * instead of making the text invalid; counts and sizes below their minimum make FromString fail.
 */
#include "curves/TbxCurveModel.h"

#include "curves/TbxModelText.h"

namespace {

struct NamedColor
{
    const char *name;
    int r, g, b;
};

// Searched from the top, ignoring case.
constexpr NamedColor COLORS[] = {
    {"RED", 255, 0, 0},       {"GREEN", 0, 255, 0},       {"DARKRED", 128, 0, 0},
    {"DARKBLUE", 0, 0, 128},  {"YELLOW", 255, 255, 0},    {"MAGENTA", 255, 0, 255},
    {"DARKMAGENTA", 128, 0, 128}, {"BLUE", 0, 0, 255},    {"WHITE", 255, 255, 255},
    {"USE1", 139, 200, 255},
};

// The position in this list is the shape code that ShapeFromName returns, so reordering changes
// the meaning of stored codes.
constexpr const char *SHAPES[] = {
    "CIRCLE_SOLID",   "CIRCLE_HOLLOW",   "DIAMOND_SOLID",  "DIAMOND_HOLLOW",
    "SQUARE_SOLID",   "SQUARE_HOLLOW",   "TRIANGLE_SOLID", "TRIANGLE_HOLLOW",
    "TRIANGLE_UPSIDE_DOWN_SOLID", "TRIANGLE_UPSIDE_DOWN_HOLLOW",
};

} // namespace

QColor TbxCurveModel::ColorFromName(const QString &name)
{
    for (const NamedColor &color : COLORS) {
        if (name.compare(QLatin1String(color.name), Qt::CaseInsensitive) == 0)
            return QColor(color.r, color.g, color.b);
    }
    return QColor(0, 0, 0);
}

int TbxCurveModel::ShapeFromName(const QString &name)
{
    for (int code = 0; code < int(sizeof(SHAPES) / sizeof(SHAPES[0])); ++code) {
        if (name.compare(QLatin1String(SHAPES[code]), Qt::CaseInsensitive) == 0)
            return code;
    }
    return 0;
}

bool TbxCurveModel::FromString(const QString &text)
{
    TbxModelText fields(text);
    // Number syntax is checked before a member is written. The range checks further down come
    // after their assignment: a point count of 1 returns false with pointCount already 1.
    if (fields.Count() < REQUIRED_FIELDS || !fields.CheckNumbers({}, {0, 1, 2, 3, 5, 8, 10}))
        return false;

    pointCount = fields.Integer(0);
    if (pointCount < 2)
        return false;
    minLevel = fields.Integer(1);
    maxLevel = fields.Integer(2);
    value3 = fields.Integer(3);
    if (value3 < 1)
        return false;

    lineColor = ColorFromName(fields.Text(4));
    markerSize = fields.Integer(5);
    if (markerSize < 1)
        return false;
    markerShape = ShapeFromName(fields.Text(6));
    markerColor = ColorFromName(fields.Text(7));

    // Fields 8 to 10 may be absent, as REQUIRED_FIELDS covers 0 to 7, hence the explicit 0.
    auxLinesShown = fields.Integer(8, 0);
    auxColor = ColorFromName(fields.Text(9));
    pointsOnly = fields.Integer(10, 0) != 0;
    return true;
}
