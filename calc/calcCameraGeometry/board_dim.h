// The chessboard sizes the calibration takes: 3 to 1024 inner corners a side.
#pragma once

#include "camera_calib.h"

#include <cstdint>

namespace camgeom {

constexpr uint32_t kMinBoardDim = 3;
constexpr uint32_t kMaxBoardDim = 1024;
// The largest side of a photograph (a JPEG image's 16-bit side).
constexpr int kLargestPhotoSide = 65535;

inline bool BoardDimInRange(const camera_calib_cb_dim &dim)
{
    return dim.u32Width >= kMinBoardDim && dim.u32Width <= kMaxBoardDim && dim.u32Height >= kMinBoardDim &&
           dim.u32Height <= kMaxBoardDim;
}

} // namespace camgeom
