#pragma once

// A rig calibration behind one interface, whatever file it came from: the key-value
// calibration file (helix360_cal_file) or a PTGui project (pt_cal).

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace panocalib {

// A block of point matrices, one point per row: world points N x 3 or image points N x 2
// (x along the width, y along the height, in pixels). N may differ between the matrices.
constexpr std::size_t point_block_size = 256;
using PointBlock = std::array<Eigen::MatrixXd, point_block_size>;
using PointBlocks = std::vector<PointBlock>;

// Camera indices count from 0 in file order. Every operation prints its diagnostics on
// standard output.
class cal
{
public:
    virtual ~cal() = default;

    // Reads the file at path. Result 0 on success, 3 when it cannot be opened, 5 for malformed
    // content, 7 for an unsupported value, -1 when its parts do not agree.
    virtual int load(const char *path) = 0;
    virtual std::uint64_t cam_count() const = 0;
    // Image width and height in pixels, lens type (0, 1 or 2) and the horizontal field of
    // view in whole degrees; -1 for an index that is not below cam_count() (with the class's
    // "invalid camera id" message) or a value the class does not provide.
    virtual int cam_width(std::uint64_t camera) const = 0;
    virtual int cam_height(std::uint64_t camera) const = 0;
    virtual int cam_lens(std::uint64_t camera) const = 0;
    virtual int cam_hfov(std::uint64_t camera) const = 0;
    // Projects every matrix of every block into the camera and appends, per input block, one
    // block of N x 2 image points (row k for input row k). What image already holds stays.
    // Result 0, or 7 for an index that is not below cam_count() (nothing appended).
    virtual int world_to_image(const PointBlocks &world, std::uint64_t camera, PointBlocks &image) const = 0;
    // The N image points (N x 2) of the camera back to N world points (N x 3). Result 0, or 7
    // for an index that is not below cam_count() (world untouched).
    virtual int image_to_world(Eigen::MatrixXd &world, const Eigen::MatrixXd &image, std::uint64_t camera) const = 0;

protected:
    // True for an index below cam_count(); otherwise prints invalid_message, the index and a
    // line end.
    bool has_camera(std::uint64_t camera, const char *invalid_message) const;

    cal() = default;
    cal(const cal &) = default;
    cal &operator=(const cal &) = default;
};

// Creates a helix360_cal_file (key_value_format true, with the convergence distance) or a
// pt_cal in out and loads path into it. A failed load prints "Loading Calibration data
// failed: " and the path, and returns the load's result with the object left in out. A camera
// count outside 1..8 prints "Number of cameras must be in range 1..8, got: ", the count and the
// path, empties out and returns 7. Otherwise 0.
int load_cal_file(std::unique_ptr<cal> &out, const char *path, bool key_value_format, float convergence_distance);

} // namespace panocalib
