#pragma once

#include <QColor>
#include <QString>

// The look and point count of one curve, read from a "curve_model<n>" page parameter.
// A plain value type owned by the view; curves refer to it without owning it.
class TbxCurveModel
{
public:
    // Fields 0 to 10 of the model text, comma-separated. False when fewer than 8 fields are
    // given, the point count is below 2, value 3 or the marker size below 1.
    bool FromString(const QString &text);

    // The named colour (names compared ignoring case); black for any other name.
    static QColor ColorFromName(const QString &name);
    // Code 0..9 of a marker shape name (ignoring case); 0 for any other name.
    static int ShapeFromName(const QString &name);

    int pointCount = 0;
    // Range of halving levels of the standard key points.
    int minLevel = 0;
    int maxLevel = 0;
    int value3 = 0;
    QColor lineColor;
    // Half size of the key-point markers in pixels.
    int markerSize = 0;
    int markerShape = 0;
    QColor markerColor;
    int auxLinesShown = 0;
    QColor auxColor;
    // Each point drawn as a small marker; consecutive points not joined.
    bool pointsOnly = false;

    static constexpr int REQUIRED_FIELDS = 8;
};
