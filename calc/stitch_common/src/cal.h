#pragma once

// The calibration interface of the stitching libraries: a parsed calibration that knows its
// cameras' sizes and projects viewing directions into each camera's image.

#include <Eigen/Core>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stitchcommon {

// N directions (x, y, z), one per row; N image positions (x = column, y = row), one per row.
using point_set = Eigen::Matrix<double, Eigen::Dynamic, 3>;
using image_point_set = Eigen::Matrix<double, Eigen::Dynamic, 2>;
constexpr std::size_t kBlockSets = 256;
using point_block = std::array<point_set, kBlockSets>;
using image_block = std::array<image_point_set, kBlockSets>;

// Adjustment of one camera: [0] pitch, [1] yaw, [2] roll (degrees), [3] x and [4] y offset
// (pixels); read only when the adjust flag is set.
constexpr std::size_t kAdjustmentValues = 5;

class cal
{
public:
    virtual ~cal() = default;
    // Replaces or extends the content with what the first length bytes of data hold; 0 on success.
    virtual int parse(const char *data, std::int32_t length) = 0;
    virtual std::uint64_t camera_count() const = 0;
    // Image size of a camera, -1 (with a console line) for an unknown id.
    virtual std::int32_t cam_width(std::uint64_t id) const = 0;
    virtual std::int32_t cam_height(std::uint64_t id) const = 0;
    // Appends one image block (set) per input block (set), row for row; 0 on success.
    virtual int project_point_blocks(const std::vector<point_block> &blocks, std::uint64_t id, bool adjust,
                                     const std::vector<double> &adjustment,
                                     std::vector<image_block> &out) const = 0;
    virtual int project_point_sets(const std::vector<point_set> &sets, std::uint64_t id, bool adjust,
                                   const std::vector<double> &adjustment,
                                   std::vector<image_point_set> &out) const = 0;
};

} // namespace stitchcommon
