/*
 * Refines a rig's calibration from one fixture image per camera. The run loads the calibration,
 * checks it against the image sets, reads the images, finds which views overlap and hands
 * everything to one of two detectors, which return the refined models. Each step's non-zero result
 * ends the run at once, so the output file is written only after all earlier steps have succeeded.
 */
#include "pipelines/production_calibration.h"

#include "detection/sphere_hull.h"
#include "interface/cal.h"
#include "interface/helix360_cal_file.h"
#include "interface/image_input.h"
#include "model/camera_parameters.h"
#include "pipelines/black_white_quad_detector.h"
#include "pipelines/mixed_quad_detector.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

namespace panocalib {

namespace {

constexpr int kBadArgument = 7;
constexpr int kUnfitting = -1;
constexpr float kConvergenceDistance = 1000.0f;
constexpr float kMaxRigTolerance = 200.0f; // per cent: the radial sigma needs f (2 - f) >= 0
constexpr int kCircularFisheye = 2;

// The one image of a camera's set: its path, format and 1-based camera number; false when the
// set does not hold exactly one frame list with one path naming a camera of the rig.
bool single_image(const CalibrationSetFiles &set, std::size_t camera_count, const CameraFrameList *&frames)
{
    if (set.cameras.size() != 1)
        return false;
    // frames is set before the remaining checks, so it can be non-null on a false return; use it
    // only after true. Testing id >= 1 before the cast keeps a negative number from wrapping to a
    // huge unsigned one.
    frames = &set.cameras[0];
    return frames->files.size() == 1 && frames->id >= 1 && std::size_t(frames->id) <= camera_count;
}

} // namespace

CameraPairs overlapping_camera_pairs(const RigParameters &models, const std::vector<cv::Size> &image_sizes,
                                     const std::vector<bool> &circular)
{
    // The shortest list sets the count, so every index below is valid in all three.
    const std::size_t n = std::min({models.size(), image_sizes.size(), circular.size()});
    std::vector<SphereHull> borders(n), stars(n);
    for (std::size_t k = 0; k < n; ++k) {
        const cv::Size size = image_sizes[k];
        make_sphere_hull_edges(borders[k], models[k], size.width, size.height, circular[k]);
        make_sphere_hull(stars[k], models[k], size.width, size.height, circular[k]);
    }
    CameraPairs pairs;
    // Each pair is tested once and in one direction, a's border against b's star. Three cameras
    // give the candidates 0-1, 0-2 and 1-2, and the pairs found keep that order.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            if (sphere_hulls_cross(borders[a], stars[b]))
                pairs.push_back({a, b});
    return pairs;
}

int production_calibration(const std::string &output_path, const std::string &input_path,
                           const std::vector<CalibrationSetFiles> &image_sets, float fixture_radius,
                           float rig_tolerance, float lens_tolerance, float mount_tolerance, ProdQaMeasures &qa,
                           bool use_mixed_quads, bool verbose)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(rig_tolerance >= 0.0f && rig_tolerance <= kMaxRigTolerance))
        return kBadArgument;
    std::unique_ptr<cal> loaded;
    if (const int result = load_cal_file(loaded, input_path.c_str(), true, kConvergenceDistance))
        return result;
    // input only borrows the object that loaded owns, and infos below refers into it, so loaded
    // has to live until the save. The cast gives null for any other kind of calibration.
    const auto *input = dynamic_cast<const helix360_cal_file *>(loaded.get());
    if (input == nullptr)
        return kUnfitting;
    // A camera value that is not one finite number is no model to refine.
    if (const int result = input->check_loaded_models(input_path))
        return result;
    const std::vector<CameraInfo> &infos = input->cameras();
    const std::size_t n = infos.size();
    // Matching counts here, together with the id check in single_image, keep the infos lookup
    // below in bounds.
    if (image_sets.size() != n || input->camera_models().size() != n) {
        std::cout << "camera_count " << image_sets.size() << " differs from the " << n << " cameras of " << input_path
                  << std::endl;
        return kUnfitting;
    }

    std::vector<cv::Mat> images;
    std::vector<cv::Size> sizes;
    std::vector<bool> circular;
    for (const CalibrationSetFiles &set : image_sets) {
        const CameraFrameList *frames = nullptr;
        if (!single_image(set, n, frames))
            return kUnfitting;
        const CameraInfo &info = infos[std::size_t(frames->id - 1)];
        cv::Mat image;
        if (const int result = read_image_colour(image, frames->files[0], std::uint32_t(frames->file_type),
                                                 info.width, info.height))
            return result;
        // The size has to be taken before the move, which leaves image empty.
        sizes.push_back(image.size());
        images.push_back(std::move(image));
        circular.push_back(info.lens == kCircularFisheye);
    }

    RigParameters cameras = input->camera_models();
    const CameraPairs pairs = overlapping_camera_pairs(cameras, sizes, circular);
    // The radius arrives in metres and the solve works in millimetres: 1.5 becomes 1500.
    const SolveTolerances tolerances{double(fixture_radius) * 1000.0, double(rig_tolerance), double(lens_tolerance),
                                     double(mount_tolerance)};
    RigParameters output_models;
    const int detected =
        use_mixed_quads
            ? fixture_calibration_mixed_quads(qa, output_models, images, cameras, pairs, tolerances, verbose)
            : fixture_calibration_black_white_quads(qa, output_models, images, cameras, pairs, tolerances, verbose);
    if (detected != 0)
        return detected;
    if (verbose)
        for (const CameraParameters &model : output_models)
            print_camera_model(model);
    // The camera descriptions pass from the input to the output unchanged; only the models are
    // new.
    return helix360_cal_file(0.0f, output_models, infos).save(output_path.c_str());
}

} // namespace panocalib
