#pragma once

// A smooth colour texture for the environment sphere of the rendered rigs, and the comparison
// of an equirectangular panorama with it at the closed-form directions of its pixels.

#include "model_config.h"

#include <opencv2/core.hpp>

namespace stitchtest {

// 8-bit BGR, width x width / 2, in the renderer's layout (column = longitude -pi .. pi, row =
// latitude pi/2 .. -pi/2); detail scales every frequency.
cv::Mat sphere_texture(int width, int detail);

// The texture at a direction, bilinear as the renderer samples it.
cv::Vec3d texture_at(const cv::Mat &texture, double lon, double lat);

struct TextureQuality {
    double psnr_bgr = 0;
    double psnr_luma = 0;
    double covered_share = 0; // of the panorama's pixels compared
};

// The panorama (8-bit BGR, of the parameters' output projection, equirectangular) against the
// texture where covered is non-zero, border pixels of the image left out.
TextureQuality compare_with_texture(const cv::Mat &panorama, const cv::Mat &covered, const cv::Mat &texture,
                                    const stitchmodel::stitch_model_params &params, int border);

} // namespace stitchtest
