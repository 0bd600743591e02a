#pragma once

// One camera's line of image data, as calibration files and job configurations give it.

#include <cstdint>

namespace panocalib {

struct CameraInfo {
    std::int32_t width = 0;  // pixels
    std::int32_t height = 0; // pixels
    float hfov = 0.0f;       // horizontal field of view, degrees
    std::int32_t lens = 0;   // 0 a non-fisheye lens, 1 a full-field fisheye, 2 a circular fisheye
};
static_assert(sizeof(CameraInfo) == 16, "CameraInfo is a 16-byte record");

} // namespace panocalib
