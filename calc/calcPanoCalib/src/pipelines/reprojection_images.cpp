/*
 * Draws the distance between detected and projected board corners onto camera images and writes
 * these as JPEG files. Both public writers share one walk and differ in the function that gives
 * the image path of a camera. The walk gives each configuration its run of consecutive optimised
 * sets, loads the images of that configuration, lets the sets of the run paint on them and then
 * saves them. Configurations, group counts and sets must therefore come in the same order.
 */
#include "pipelines/reprojection_images.h"

#include "model/projection.h"

#include "atomic_image.h"
#include "file_paths.h"
#include "interface/image_input.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <functional>
#include <iostream>

namespace panocalib {

namespace {

// Pixels on each side of the centre one, so a full marker is 2 * 5 + 1 = 11 pixels wide.
constexpr int kHalfMarker = 5;

using ImagePath = std::function<std::string(const CameraFrameList &, std::uint64_t camera_index)>;

// The image of every camera of the configuration, in list order; empty where it cannot be read.
std::vector<cv::Mat> camera_images(const CalibrationSetConfig &config, const ImagePath &path_of)
{
    std::vector<cv::Mat> images;
    for (std::size_t k = 0; k < config.frame_lists.size() && k < config.camera_indices.size(); ++k) {
        const std::string path = path_of(config.frame_lists[k], config.camera_indices[k]);
        cv::Mat image;
        if (!path.empty())
            image = read_colour_file(path);
        // An unreadable image is pushed as well, so that position k in the result stays position k
        // in the configuration's lists.
        images.push_back(image);
    }
    return images;
}

// The position of camera in the configuration's list (the last one), or -1.
int image_position(const CalibrationSetConfig &config, std::uint64_t camera)
{
    int position = -1;
    for (std::size_t k = 0; k < config.camera_indices.size(); ++k)
        if (config.camera_indices[k] == camera)
            position = int(k);
    return position;
}

// Projects the board with the optimised pose of each view and marks the detected corners. The
// colour comes from the projection error, the place from the detection.
void draw_set(const CalibrationSet &set, RigParameters &models, const CalibrationSetConfig &config,
              std::vector<cv::Mat> &images)
{
    for (std::size_t f = 0; f < set.poses.size() && f < set.image_points.size(); ++f) {
        const std::vector<Eigen::MatrixXd> &detected = set.image_points[f];
        for (std::size_t q = 0; q < set.camera_indices.size() && q < detected.size(); ++q) {
            const std::uint64_t camera = set.camera_indices[q];
            // Ends this view only; the outer loop goes on with the next one.
            if (camera >= models.size())
                break;
            Eigen::VectorXd X, Y;
            DerivativeColumns dX, dY;
            project_points(X, Y, dX, dY, set.board_points, models[camera], set.poses[f].rod, set.poses[f].trans,
                           false, {});
            const int position = image_position(config, camera);
            if (position < 0 || std::size_t(position) >= images.size())
                break;
            // A reference, so the markers of successive views and sets pile up on the same image.
            cv::Mat &image = images[std::size_t(position)];
            const Eigen::MatrixXd &corners = detected[q];
            for (Eigen::Index i = 0; i < corners.rows() && i < X.size() && corners.cols() >= 2; ++i) {
                const double x = corners(i, 0), y = corners(i, 1);
                // A corner detected at (100, 50) and projected to (101.5, 52) has e = sqrt(2.25 +
                // 4) = 2.5 and gets an orange marker at (100, 50).
                const double e = std::sqrt((x - X(i)) * (x - X(i)) + (y - Y(i)) * (y - Y(i)));
                cv::Vec3b colour;
                if (reprojection_marker_colour(e, colour))
                    draw_corner_marker(image, x, y, colour);
            }
        }
    }
}

// The two parameter selections serve just the size check at the top; the drawing itself depends on
// the models, sets and counts.
void write_images(const RigParameters &seed_parameters, const std::vector<CalibrationSet> &sets,
                  const std::vector<CalibrationSetConfig> &configs,
                  const std::vector<std::vector<parameter_name>> &camera_to_opt,
                  const std::vector<pose_param_name> &pose_to_opt, const std::string &folder,
                  const std::vector<int> &group_counts, const ImagePath &path_of)
{
    if (seed_parameters.size() != camera_to_opt.size() || pose_to_opt.size() > 6) {
        std::cout << "ERROR: seed_parameters.size() != camera_to_opt.size() || pose_to_opt.size() > 6 " << std::endl;
        return;
    }
    RigParameters models = with_lambda_from_linearity(seed_parameters);

    // Carried over from one configuration to the next: counts {2, 1} give sets 0 and 1 to the
    // first configuration and set 2 to the second.
    std::size_t next_set = 0;
    for (std::size_t c = 0; c < configs.size() && c < group_counts.size() && group_counts[c] != 0; ++c) {
        const CalibrationSetConfig &config = configs[c];
        // Loaded anew for each configuration, so markers of one do not show up in the images of
        // another that uses the same camera.
        std::vector<cv::Mat> images = camera_images(config, path_of);
        for (int g = 0; g < group_counts[c] && next_set < sets.size(); ++g, ++next_set)
            draw_set(sets[next_set], models, config, images);
        // camera_images stops at the shorter of the two lists, so k is also a valid index into
        // camera_indices.
        for (std::size_t k = 0; k < images.size(); ++k) {
            const std::uint64_t camera = config.camera_indices[k];
            const std::string path = folder + "ReprojErrImage_" + config.name + "_vid_" + std::to_string(camera) + ".jpg";
            if (images[k].empty()) {
                std::cout << "No reprojection image for camera " << camera << " of set " << config.name
                          << ": its image could not be read." << std::endl;
                continue;
            }
            // A failed write is reported and the loop continues with the remaining cameras.
            if (!calcfiles::write_image_atomically(path, images[k]))
                std::cout << "Couldn't write: " << path << std::endl;
        }
    }
}

} // namespace

bool reprojection_marker_colour(double e, cv::Vec3b &colour)
{
    // An exact comparison: the smallest nonzero error still gets a blue marker.
    if (e == 0.0)
        return false;
    // Each range includes its lower bound, so 0.5 is green and 1.0 yellow. Comparisons with a
    // value that is not a number are false, which takes it through to the final red.
    if (e > 0.0 && e < 0.5)
        colour = cv::Vec3b(255, 0, 0);
    else if (e >= 0.5 && e < 1.0)
        colour = cv::Vec3b(0, 255, 0);
    else if (e >= 1.0 && e < 2.0)
        colour = cv::Vec3b(0, 255, 255);
    else if (e >= 2.0 && e < 4.0)
        colour = cv::Vec3b(0, 128, 255);
    else
        colour = cv::Vec3b(0, 0, 255);
    return true;
}

void draw_corner_marker(cv::Mat &image, double x, double y, const cv::Vec3b &colour)
{
    // Corners far outside the image (or not numbers) cannot touch it.
    const double limit = 1e9;
    // The comparisons are negated so that a value that is not a number is turned away too. The
    // limit keeps the conversion to int and the added half side within the range of int, and the
    // type check matches the three-byte pixels written below.
    if (image.empty() || image.type() != CV_8UC3 || !(std::abs(x) < limit) || !(std::abs(y) < limit))
        return;
    const int cx = int(x), cy = int(y);
    // Clipping alone handles markers off the image: with 480 rows and cy = 500, top is 495 and
    // bottom 479, so the loop does not run.
    const int top = std::max(cy - kHalfMarker, 0), bottom = std::min(cy + kHalfMarker, image.rows - 1);
    const int left = std::max(cx - kHalfMarker, 0), right = std::min(cx + kHalfMarker, image.cols - 1);
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col)
            image.at<cv::Vec3b>(r, col) = colour;
}

void write_reprojection_images(const RigParameters &seed_parameters, const std::vector<CalibrationSet> &sets,
                               const std::vector<CalibrationSetConfig> &configs,
                               const std::vector<std::vector<parameter_name>> &camera_to_opt,
                               const std::vector<pose_param_name> &pose_to_opt, const std::string &folder,
                               const std::vector<int> &group_counts)
{
    write_images(seed_parameters, sets, configs, camera_to_opt, pose_to_opt, folder, group_counts,
                 [](const CameraFrameList &frames, std::uint64_t) {
                     // An empty path stands for a camera without a first frame; camera_images then
                     // skips reading and leaves its image empty.
                     return frames.files.empty() || !frames.files[0] ? std::string() : std::string(frames.files[0]);
                 });
}

void write_set_reprojection_images(const RigParameters &seed_parameters, const std::vector<CalibrationSet> &sets,
                                   const std::vector<CalibrationSetConfig> &configs,
                                   const std::vector<std::vector<parameter_name>> &camera_to_opt,
                                   const std::vector<pose_param_name> &pose_to_opt, const std::string &folder,
                                   const std::vector<int> &group_counts)
{
    write_images(seed_parameters, sets, configs, camera_to_opt, pose_to_opt, folder, group_counts,
                 [&folder](const CameraFrameList &, std::uint64_t camera) {
                     // The folder is joined as it is, without a separator, so it has to end in one
                     // for the files to be found inside it. The captured reference stays valid
                     // because write_images calls this before it returns.
                     return folder + "camera" + std::to_string(camera) + ".jpg";
                 });
}

} // namespace panocalib
