/*
 * Turns the fields of one text into a chart's axes, stopping at the first check that fails, and
 * builds the printf formats for its tick labels.
 */
#include "curves/TbxCoordinateModel.h"

#include "curves/TbxModelText.h"

#include <algorithm>

QString TbxCoordinateModel::LabelFormat(int decimals)
{
    // The doubled percent sign prints as one, so 2 gives "%.2f" and 9 gives "%.6f".
    return QString::asprintf("%%.%df", std::clamp(decimals, 0, MAX_LABEL_DECIMALS));
}

bool TbxCoordinateModel::FromString(const QString &text)
{
    TbxModelText fields(text);
    if (fields.Count() < REQUIRED_FIELDS || !fields.CheckNumbers({0, 1, 2, 3, 10}, {4, 5, 8, 9, 11, 12, 13, 14, 15}))
        return false;

    xMin = homeXMin = fields.Real(0);
    xMax = homeXMax = fields.Real(1);
    yMin = homeYMin = fields.Real(2);
    yMax = homeYMax = fields.Real(3);
    // Negated comparisons make a NaN bound fail as well.
    if (!(xMax > xMin) || !(yMax > yMin))
        return false;

    xGrid = fields.Integer(4);
    yGrid = fields.Integer(5);
    if (xGrid < 1 || yGrid < 1)
        return false;

    xName = fields.Text(6);
    yName = fields.Text(7);
    xFormat = LabelFormat(fields.Integer(8));
    yFormat = LabelFormat(fields.Integer(9));
    unit = fields.Real(10);
    // With a step of 0 an arrow key would move nothing.
    if (unit == 0)
        unit = 1.0;

    zoomBox = fields.Integer(11, 0) != 0;
    field12 = fields.Integer(12, 0);
    xLogBase = fields.Integer(13, 1);
    yLogBase = fields.Integer(14, 1);
    field15 = fields.Integer(15, 0);
    return true;
}
