#pragma once

// The reader of the panorama calibration text of key:value tokens: camera lines ("Width:",
// "Height:", "Lens:", "Hfov:") and camera-model lines (the 18 parameter names), the i-th of
// each describing camera i, and its projection through the lens model.

#include "cal.h"
#include "lens_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stitchcommon {

struct CameraInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    float hfov = 0.0f;
    std::int32_t lens = 0;
};

class helix360_cal_file_for_mesh : public cal
{
public:
    explicit helix360_cal_file_for_mesh(float stitch_distance) : stitch_distance_(stitch_distance) {}

    // 0, or 5 when a camera line gives a Lens outside 0..2 (the rest is still read).
    int parse(const char *data, std::int32_t length) override;
    std::uint64_t camera_count() const override { return models_.size(); }
    std::int32_t cam_width(std::uint64_t id) const override;
    std::int32_t cam_height(std::uint64_t id) const override;
    // The directions, scaled to 1000 x stitch distance, as world points through the camera's
    // model (turned by the adjustment when adjust is set). -1 for an unknown camera or a short
    // adjustment.
    int project_point_blocks(const std::vector<point_block> &blocks, std::uint64_t id, bool adjust,
                             const std::vector<double> &adjustment, std::vector<image_block> &out) const override;
    int project_point_sets(const std::vector<point_set> &sets, std::uint64_t id, bool adjust,
                           const std::vector<double> &adjustment,
                           std::vector<image_point_set> &out) const override;

    // Empty when every value text of the file is a number, the i-th camera line (a line naming
    // Width, Height, Lens or Hfov) gives the size of the i-th model's camera, one for each model,
    // every camera's Hfov lies in [0, 360] and every camera's model holds each parameter that the projection reads (C_0 to L) as a
    // finite number within the bounds of its kind; otherwise a text that names the first line
    // or camera and value that fail.
    std::string projection_parameter_fault() const;

    const std::vector<camera_parameters> &models() const { return models_; }
    const std::vector<CameraInfo> &cameras() const { return cameras_; }

private:
    const CameraInfo *camera_record(std::uint64_t id) const;
    bool projection_pose(std::uint64_t id, bool adjust, const std::vector<double> &adjustment,
                         camera_pose &pose) const;
    image_point_set project_set(const point_set &set, const camera_pose &pose) const;
    // Empty when each model has a camera record of its own, made by a camera line.
    std::string camera_line_fault() const;

    std::vector<camera_parameters> models_;
    // Per model, bit p set for a parameter p whose value text held no number in range.
    std::vector<std::uint32_t> unreadable_;
    // The first value text of the last parse that is not a number, with its line.
    std::string text_fault_;
    std::vector<CameraInfo> cameras_;
    // Per camera record, whether its line named a camera value (a blank line copies a record).
    std::vector<bool> named_cameras_;
    float stitch_distance_;
};

// Writes the model to standard output as a dictionary text "{'C_0': ...}" (LAMBDA left out);
// false, with nothing written, when a printed parameter is missing.
bool print_camera_model(const camera_parameters &model);

} // namespace stitchcommon
