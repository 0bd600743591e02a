#pragma once

// The library's own key-value calibration file: per camera a line of image data and a line
// of camera-model parameters.
//
//   Width:800 Height:600 Lens:1 Hfov:190
//   C_0:30 C_1:0 C_2:-1.5 A_th:3.14159265359 ... L:-0.5
//
// Tokens are key:value, separated by whitespace. A line holding a parameter name is a
// parameter line, every other line (an empty one too) a camera line; the n-th line of each
// kind belongs to camera n. Camera lines are read into one working record that is not reset
// between lines, so a camera line that omits a key keeps the previous camera's value.

#include "interface/cal.h"
#include "interface/camera_info.h"
#include "model/camera_parameters.h"

#include <string>
#include <vector>

namespace panocalib {

class helix360_cal_file : public cal
{
public:
    // convergence_distance: the distance of the stitching surface from the rig; world points
    // are multiplied by convergence_distance x 1000 to reach the camera model's millimetres.
    explicit helix360_cal_file(float convergence_distance);
    helix360_cal_file(float convergence_distance, RigParameters camera_models, std::vector<CameraInfo> cameras);

    // Empties both lists and reads path. Result 0; 3 when it cannot be opened ("Couldn't
    // open: "); 5 for an unrecognised key ("parameter not recognised: ", the rest of that line
    // skipped, reading goes on), a lens type outside 0..2 or a Width, Height, Lens or Hfov that
    // is not one number text (reading stops); -1 when the numbers of camera lines and parameter
    // lines differ (printed).
    int load(const char *path) override;
    // Writes the camera lines, then the parameter lines, with CR LF line ends, through a
    // temporary file that replaces path only when complete. Result 0, or 4 ("Couldn't open: ")
    // when the file cannot be written.
    int save(const char *path) const;
    // The file's text as save writes it.
    std::string text() const;

    std::uint64_t cam_count() const override;
    int cam_width(std::uint64_t camera) const override;
    int cam_height(std::uint64_t camera) const override;
    int cam_lens(std::uint64_t camera) const override;
    int cam_hfov(std::uint64_t camera) const override;

    // The world points times convergence_distance x 1000, through the camera's model placed at
    // the rig origin (no pose).
    int world_to_image(const PointBlocks &world, std::uint64_t camera, PointBlocks &image) const override;
    // Each image point's world point at convergence_distance x 1000 along the camera's ray:
    // C + ray x distance. A model that lacks a parameter throws std::out_of_range.
    int image_to_world(Eigen::MatrixXd &world, const Eigen::MatrixXd &image, std::uint64_t camera) const override;

    // 0 when every camera's model holds each parameter that world_to_image reads (C_0 to L) as
    // a finite number read from its value text; otherwise 5, with a line that names the first
    // camera and parameter that fail.
    int check_projection_parameters() const;
    // The same check of a file loaded to be refined, followed by a line naming the file; 0 or 5.
    int check_loaded_models(const std::string &path) const;

    const RigParameters &camera_models() const { return camera_models_; }
    const std::vector<CameraInfo> &cameras() const { return cameras_; }
    float convergence_distance() const { return convergence_distance_; }

private:
    enum class LineResult { Read, UnrecognisedKey, BadLens, BadNumber };
    // Reads line line_number (from 1) into parameters (a parameter line) or the working record.
    // unreadable gets bit p for a parameter p whose value text is not one finite number; a
    // camera value that is not one number ends the line with BadNumber (printed).
    static LineResult read_line(std::string_view line, std::size_t line_number, CameraParameters &parameters,
                                std::uint32_t &unreadable, bool &parameter_line, CameraInfo &working);
    double world_scale() const;

    RigParameters camera_models_;
    // Per parameter line, the bits of the parameters whose value text held no number.
    std::vector<std::uint32_t> unreadable_parameters_;
    std::vector<CameraInfo> cameras_;
    float convergence_distance_ = 0.0f;
};

} // namespace panocalib
