#pragma once

#include "widgets/TbxChartCurve.h"

#include <array>

namespace af_filter_curve {

constexpr float FREQUENCY_STEP = 0.000244140625f; // 1 / 4096

// A current filter's look, and a snapshot's.
void SetCurrentLook(TbxChartCurve &curve);
void SetSnapshotLook(TbxChartCurve &curve);
// Copies the key points of source into the empty curve target.
void CopyPoints(const TbxChartCurve &source, TbxChartCurve &target);
// Rebuilds the curve: (i / 4096 x scale, response[i]) for every point not below the floor.
void Rebuild(TbxChartCurve &curve, const std::array<float, 4096> &response, float scale, float floorDb);

} // namespace af_filter_curve
