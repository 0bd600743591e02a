#include "TbxAFFilterCurve.h"

namespace af_filter_curve {

void SetCurrentLook(TbxChartCurve &curve)
{
    curve.width = 1;
    curve.color = QColor(192, 0, 0);
}

void SetSnapshotLook(TbxChartCurve &curve)
{
    curve.width = 1;
    curve.color = QColor(224, 224, 224);
}

void CopyPoints(const TbxChartCurve &source, TbxChartCurve &target)
{
    // The cursor is the source's own; a copy walks a copy.
    TbxChartCurve walker = source;
    walker.ResetPointer();
    while (const TbxChartCurve::KeyPoint *point = walker.GetCurPoint())
        target.AddKeyPoint(point->x, point->y);
}

void Rebuild(TbxChartCurve &curve, const std::array<float, 4096> &response, float scale, float floorDb)
{
    curve.ClearKeyPoint();
    for (size_t i = 0; i < response.size(); ++i) {
        // A value that is not a number is not below the floor.
        if (response[i] < floorDb)
            continue;
        const float x = float(i) * FREQUENCY_STEP;
        curve.AddKeyPoint(x * scale, response[i]);
    }
}

} // namespace af_filter_curve
