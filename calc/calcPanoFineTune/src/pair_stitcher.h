#pragma once

// One camera's still image rendered onto the panorama canvas through its current LUT with the
// warp-only model, as an 8-bit BGR picture with the columns that hold content.

#include "avs_stitch.h"

#include <opencv2/core.hpp>

#include <cstdint>

namespace panofinetune {

struct content_rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct pair_image {
    cv::Mat bgr;          // the model's padded output size
    content_rect rect;
    cv::Mat present;      // 8-bit, one flag per chroma sample: where the camera contributes
};

// Results of stitch_single_camera beside the model's own codes.
enum pair_stitch_result : int {
    kPairOk = 0,
    kPairAllocFailed = 2,   // the camera's frame or mesh
    kPairConfigError = 4,
    kPairContextFailed = 6, // the model configuration
    kPairTooManyTiles = 7,
    kPairInputError = 8
};

// The first range of the configuration that fails, printed; true when none does. image_type
// 1 BMP, 2 JPEG.
bool pair_config_valid(const avs_stitch_config &config, std::uint32_t image_type);

// Renders camera's image "<path>.bmp" (type 1) or "<path>.jpg" (type 2) of stSrcSize through
// the 4 MiB LUT (accuracy 0 high, 1 low) into out; messages name the camera.
int stitch_single_camera(const avs_stitch_config &config, std::uint32_t image_type, std::int32_t accuracy,
                         const char *path, const void *lut, std::uint32_t camera, pair_image *out);

} // namespace panofinetune
