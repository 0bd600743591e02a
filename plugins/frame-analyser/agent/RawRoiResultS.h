#pragma once

namespace TbxFrame {

// One noise-statistics region of the debug frames and its results per 2x2 phase (phase 0 at the
// region's own top-left corner).
struct RawRoiResultS {
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0; // exclusive
    double mean[4] = {0, 0, 0, 0};
    double variance[4] = {0, 0, 0, 0};
    double deviation[4] = {0, 0, 0, 0};
};

} // namespace TbxFrame
