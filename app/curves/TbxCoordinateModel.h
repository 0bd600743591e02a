#pragma once

#include <QString>

#include <vector>

// The axes of one curve chart, read from a "coordinate_model<n>" page parameter: shown and
// home ranges, grid divisions, axis titles, tick label formats, the keyboard step and the
// logarithm bases. A plain value type owned by the view that shows the chart.
class TbxCoordinateModel
{
public:
    // Fields 0 to 15 of the model text, comma-separated. False when fewer than 11 fields are
    // given, a range is empty or a grid count is below 1; fields read before the failing
    // check keep their new values.
    bool FromString(const QString &text);

    // Shown ranges; the chart moves them only when the user pans in data space.
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    // The ranges as read; the y maximum is also the limit that gain changes never pass.
    double homeXMin = 0;
    double homeXMax = 0;
    double homeYMin = 0;
    double homeYMax = 0;
    int xGrid = 1;
    int yGrid = 1;
    QString xName;
    QString yName;
    // printf formats of the tick labels ("%.<n>f").
    QString xFormat;
    QString yFormat;
    // Step of one arrow-key move and of the panel's Y box; never 0.
    double unit = 1.0;
    bool zoomBox = false;
    int field12 = 0;
    // 1: linear axis; any other value is the base of a logarithmic axis.
    double xLogBase = 1.0;
    double yLogBase = 1.0;
    int field15 = 0;
    // Grid and label values of logarithmic axes.
    std::vector<double> xGridValues;
    std::vector<double> yGridValues;

    bool IsXLog() const { return xLogBase != 1.0; }
    bool IsYLog() const { return yLogBase != 1.0; }

    static constexpr int REQUIRED_FIELDS = 11;
    static constexpr int MAX_LABEL_DECIMALS = 6;
    // "%.<n>f" with n clamped to 0..6.
    static QString LabelFormat(int decimals);
};
