#pragma once

// A PTGui project as a rig calibration: one pt_image per image line, in either of the
// project's two forms of image lines ("o" lines of the script form with their "#-imgfile",
// "#-viewpoint" and "#-dummyimage" comments, or "i" lines of the project form).

#include "interface/cal.h"
#include "interface/pt_image.h"

#include <array>
#include <string_view>
#include <vector>

namespace panocalib {

class pt_cal : public cal
{
public:
    pt_cal() = default;

    // Appends the images of the project at path. Result 0; 3 when it cannot be opened
    // ("Couldn't open: "); 7 for a lens projection other than 0, 2 or 3, or an "i" line's
    // reference ("=") before any image; 5 for a crop C without exactly four numbers. Reading
    // stops at the first failing line; the images before it stay.
    int load(const char *path) override;

    std::uint64_t cam_count() const override;
    int cam_width(std::uint64_t camera) const override;
    int cam_height(std::uint64_t camera) const override;
    // Not kept by projects: always -1, with a message.
    int cam_lens(std::uint64_t camera) const override;
    int cam_hfov(std::uint64_t camera) const override;

    // Directions in the rig frame (y up; with zero angles a camera looks along -z) to pixels.
    int world_to_image(const PointBlocks &world, std::uint64_t camera, PointBlocks &image) const override;
    // Pixels to unit directions in the rig frame.
    int image_to_world(Eigen::MatrixXd &world, const Eigen::MatrixXd &image, std::uint64_t camera) const override;

    const std::vector<pt_image> &images() const { return images_; }
    const std::array<double, 2> &panorama_size() const { return panorama_size_; }
    int panorama_projection() const { return panorama_projection_; }
    double panorama_hfov() const { return panorama_hfov_; }

private:
    struct ReadState;
    void read_panorama_line(const std::vector<std::string_view> &tokens);
    int read_image_line(const std::vector<std::string_view> &tokens, bool project_form, ReadState &state);
    // Pixels per radian of the panorama.
    double panorama_scale() const;
    bool has_projection_camera(std::uint64_t camera) const;

    std::array<double, 2> panorama_size_{0.0, 0.0};
    int panorama_projection_ = 0;
    double panorama_hfov_ = 0.0;
    std::vector<pt_image> images_;
};

} // namespace panocalib
