#pragma once

// Rendered rigs for the stitching tests: cameras that see a smooth texture on a sphere of the
// stitching distance (no parallax), their calibration text, frames on disk, the output
// projection's closed-form directions and the stitch LUT files read back.

#include "stitch_tune.h"

#include <rigrender/RigRender.h>

#include <opencv2/core.hpp>

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace stitchtest {

constexpr float kStitchDistance = 10.0f; // metres

// Two full-frame fisheyes of 960 x 720, back to back at yaw -90 and +90 degrees.
rigrender::Rig back_to_back_rig();
// Four fisheyes of 800 x 600 at yaw -135, -45, 45 and 135 degrees.
rigrender::Rig ring4_rig();

// A rig on disk: "rig.cal" and the frames "cam<k>.png" and "cam<k>.yuv" (planar 4:2:0).
struct RenderedRig {
    QTemporaryDir dir;
    rigrender::Rig rig;
    cv::Mat texture;
    std::vector<cv::Mat> images;

    explicit RenderedRig(rigrender::Rig r);
    std::string file(const std::string &name) const;
    std::string calibration() const { return file("rig.cal"); }
    std::string prefix() const { return file("cam"); }
    int cameras() const { return rig.size(); }
};

// A calibration text of the rig written into folder/name; the path.
std::string write_calibration(const rigrender::Rig &rig, const std::string &folder, const std::string &name);

// The configuration of an equirectangular 360 x 180 degree output of the rig's calibration.
stitch_lut_cfg panorama_cfg(const rigrender::Rig &rig, const std::string &calibration, int width, int height);

// The direction of output pixel (x, y) of an equirectangular 360 x 180 output, from its scales.
rigrender::Vec3 output_direction(const stitch_projection_cfg &cfg, int x, int y);

// A stitch LUT file read back as the stitching tool reads it (rows at the stride); the info
// points into data.
struct LutFile {
    std::vector<std::uint32_t> header;
    std::vector<std::int32_t> data;
    stitch_lut_info info{};
    std::uint32_t stride = 0;
    std::uintmax_t bytes = 0;
    bool read(const std::string &path);
    // Point j of row i in 1/16 pixel.
    std::int32_t x(std::uint32_t i, std::uint32_t j) const { return data[(i * stride / 4) + 2 * j]; }
    std::int32_t y(std::uint32_t i, std::uint32_t j) const { return data[(i * stride / 4) + 2 * j + 1]; }
};

// Region columns of a camera given by its left and right points, generated with the rig.
struct Regions {
    std::vector<int> left;
    std::vector<int> right;
    stitch_lut_points points() const;
};
// Equal shares of the output width with overlap columns on each side of every inner border.
Regions equal_regions(int cameras, int width, int overlap);

// 255 where the camera that supplies an output column (by the regions' borders in the middle
// of each overlap) sees the pixel's direction at least margin pixels inside its image.
cv::Mat coverage(const rigrender::Rig &rig, const stitch_projection_cfg &cfg, const Regions &regions, int margin);

// PSNR (BGR) of a panorama against the texture at its pixels' directions where covered,
// border pixels left out.
double panorama_psnr(const cv::Mat &panorama, const cv::Mat &covered, const cv::Mat &texture,
                     const stitch_projection_cfg &cfg, int border);

} // namespace stitchtest
