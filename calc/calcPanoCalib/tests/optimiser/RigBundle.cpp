/*
 * Builds fitting problems whose answer is known, and seeds at a chosen distance from that answer.
 * A builder takes the preset's camera models as truth and adds sets of board poses, first for
 * single cameras and then for neighbouring pairs. For each pose it draws boards until the set's
 * cameras see every corner, keeps the projected pixels and then disturbs them. Poses, noise and
 * outliers come from separate generators, so changing one leaves the draws of the others alone.
 * The seed functions work on copies of the truth with a generator of their own.
 */
#include "RigBundle.h"

#include "model/rotations.h"

#include <rigrender/RigRender.h>

#include <Eigen/Geometry>

#include <random>
#include <stdexcept>

namespace panotest {

using namespace panocalib;

namespace {

constexpr double degree = M_PI / 180.0;
// Applies to the true pixels, before noise and outliers move them.
constexpr double margin_px = 12.0;

Eigen::Vector3d eigen(const rigrender::Vec3 &v) { return {v.x, v.y, v.z}; }
rigrender::Vec3 vec3(const Eigen::Vector3d &v) { return {v(0), v(1), v(2)}; }

// Three independent normal numbers have no preferred direction, so the normalised vector is
// uniform on the sphere.
Eigen::Vector3d random_unit(std::mt19937 &rng)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    return Eigen::Vector3d(normal(rng), normal(rng), normal(rng)).normalized();
}

// A direction within max_angle of axis.
Eigen::Vector3d direction_near(const Eigen::Vector3d &axis, double max_angle, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> angle(0.0, max_angle);
    // The cross product is perpendicular to axis, so turning about it by an angle moves the
    // direction by exactly that angle.
    const Eigen::Vector3d turn_axis = axis.cross(random_unit(rng)).normalized();
    return Eigen::AngleAxisd(angle(rng), turn_axis) * axis;
}

// The camera looks along its negative z axis, hence the sign.
Eigen::Vector3d view_direction(const rigrender::RigCamera &camera)
{
    return -eigen(camera.rotation.column(2));
}

// The board's corners in the camera, or false when one lies within the margin of the border.
bool corners_in_view(const rigrender::RigCamera &camera, const rigrender::Chessboard &board, Eigen::MatrixXd &pixels)
{
    pixels.resize(board.cornerCount(), 2);
    for (int k = 0; k < board.cornerCount(); ++k) {
        rigrender::Vec2 pixel;
        // For a width of 640, x may run from 12 to 627. The first corner that fails ends the check
        // and leaves `pixels` partly filled, so callers may use it only after a true result.
        if (!camera.imageOf(board.worldPoint(k), &pixel) || pixel.x < margin_px || pixel.y < margin_px ||
            pixel.x > camera.width() - 1 - margin_px || pixel.y > camera.height() - 1 - margin_px)
            return false;
        pixels.row(k) << pixel.x, pixel.y;
    }
    return true;
}

// Serves for one bundle: build() moves the result out of the member. The generators advance from
// set to set, so the order in which sets and poses are added is part of the result for a given
// seed.
class BundleBuilder
{
public:
    explicit BundleBuilder(const BundleOptions &options)
        : options_(options), rig_(rigrender::Rig::preset(options.preset)), rng_(options.seed),
          noise_rng_(options.seed + 1000), outlier_rng_(options.seed + 2000)
    {
        for (const rigrender::RigCamera &camera : rig_.cameras) {
            CameraParameters model;
            // The renderer's keys are cast directly, which relies on both sides numbering their
            // parameters alike.
            for (const auto &[key, value] : camera.model.toMap())
                model[static_cast<parameter_name>(key)] = value;
            bundle_.truth.push_back(model);
        }
    }

    RigBundle build()
    {
        const int n = rig_.size();
        for (int c = 0; c < n; ++c)
            add_set({static_cast<std::uint64_t>(c)}, options_.poses_per_camera);
        // Closes the ring of neighbours from three cameras on: four give 0-1, 1-2, 2-3 and 3-0.
        // Two cameras give the single pair 0-1, not the same pair twice, and one camera gives
        // none.
        for (int c = 0; c + 1 < n || (n > 2 && c < n); ++c)
            add_set({static_cast<std::uint64_t>(c), static_cast<std::uint64_t>((c + 1) % n)}, options_.poses_per_pair);
        return std::move(bundle_);
    }

private:
    void add_set(const std::vector<std::uint64_t> &cameras, int pose_count)
    {
        rigrender::Chessboard board;
        CalibrationSet set;
        set.camera_indices = cameras;
        set.board_points.resize(board.cornerCount(), 3);
        for (int k = 0; k < board.cornerCount(); ++k)
            set.board_points.row(k) = eigen(board.boardPoint(k)).transpose();
        // Grows in step with image_points, so that both share the indices pose, camera position
        // and point.
        std::vector<std::vector<std::vector<bool>>> flags;
        for (int j = 0; j < pose_count; ++j) {
            std::vector<Eigen::MatrixXd> pixels = place_board(board, cameras);
            flags.emplace_back();
            for (Eigen::MatrixXd &image : pixels)
                flags.back().push_back(add_noise(image));
            set.image_points.push_back(std::move(pixels));
            // place_board left the accepted pose in `board`; it must be read before the next round
            // moves the board again.
            set.poses.push_back({eigen(board.rotationVector), eigen(board.translation)});
        }
        bundle_.sets.push_back(std::move(set));
        bundle_.outliers.push_back(std::move(flags));
    }

    // Places the board where every camera of the set sees all its corners; their true pixels.
    std::vector<Eigen::MatrixXd> place_board(rigrender::Chessboard &board, const std::vector<std::uint64_t> &cameras)
    {
        // The mean viewing direction of the set's cameras, around which a board has the best
        // chance of being seen by all.
        Eigen::Vector3d axis = Eigen::Vector3d::Zero();
        for (const std::uint64_t c : cameras)
            axis += view_direction(rig_.cameras[c]);
        axis.normalize();
        std::uniform_real_distribution<double> distance(450.0, 900.0), tilt(10.0, 45.0), spin(-180.0, 180.0);
        // A pair shares only the region between its cameras, so its boards stay closer to the axis
        // than those of a single camera.
        const double spread = (cameras.size() == 1 ? 40.0 : 12.0) * degree;
        // Draws whole poses until one fits. The limit turns a rig whose cameras share no view into
        // an exception instead of an endless loop.
        for (int attempt = 0; attempt < 500; ++attempt) {
            const Eigen::Vector3d centre = distance(rng_) * direction_near(axis, spread, rng_);
            board.placeFacing(vec3(centre), {0.0, 0.0, 0.0}, tilt(rng_), spin(rng_), spin(rng_));
            std::vector<Eigen::MatrixXd> pixels(cameras.size());
            bool seen = true;
            for (std::size_t p = 0; p < cameras.size() && seen; ++p)
                seen = corners_in_view(rig_.cameras[cameras[p]], board, pixels[p]);
            if (seen)
                return pixels;
        }
        throw std::runtime_error("no board pose seen by all cameras of a set");
    }

    std::vector<bool> add_noise(Eigen::MatrixXd &image)
    {
        // Noise-free observations draw the same numbers and add none of them.
        const bool noisy = options_.noise_px > 0.0;
        // A normal distribution needs a positive deviation, so 1.0 stands in when there is no
        // noise and noise_scale removes its effect.
        std::normal_distribution<double> noise(0.0, noisy ? options_.noise_px : 1.0);
        const double noise_scale = noisy ? 1.0 : 0.0;
        std::uniform_real_distribution<double> unit(0.0, 1.0), offset(8.0, 20.0), turn(0.0, 2.0 * M_PI);
        std::vector<bool> moved(image.rows(), false);
        for (Eigen::Index i = 0; i < image.rows(); ++i) {
            image(i, 0) += noise_scale * noise(noise_rng_);
            image(i, 1) += noise_scale * noise(noise_rng_);
            // Drawn for every point, also at a share of 0, where a number from [0, 1) is never
            // below it. The shift comes on top of the noise already added.
            if (unit(outlier_rng_) < options_.outlier_share) {
                const double r = offset(outlier_rng_), a = turn(outlier_rng_);
                image(i, 0) += r * std::cos(a);
                image(i, 1) += r * std::sin(a);
                moved[i] = true;
            }
        }
        // Runs once per image, so a corner seen by two cameras counts twice.
        bundle_.observation_count += static_cast<int>(image.rows());
        return moved;
    }

    BundleOptions options_;
    rigrender::Rig rig_;
    std::mt19937 rng_, noise_rng_, outlier_rng_;
    RigBundle bundle_;
};

// H or V with its component off the pointing axis scaled.
void scale_focal(CameraParameters &model, parameter_name first, double factor)
{
    const Eigen::Vector3d A = angles_to_unit_vector(model[A_th], model[A_ph]);
    // Relies on the three components having consecutive enum values.
    const Eigen::Vector3d v(model[first], model[static_cast<parameter_name>(first + 1)],
                            model[static_cast<parameter_name>(first + 2)]);
    // Splits v into its part along A, which is kept, and the rest, which is scaled. With A = (0,
    // 0, 1) and factor 1.02, (500, 0, 320) becomes (510, 0, 320).
    const Eigen::Vector3d scaled = A.dot(v) * A + factor * (v - A.dot(v) * A);
    for (int i = 0; i < 3; ++i)
        model[static_cast<parameter_name>(first + i)] = scaled(i);
}

} // namespace

RigBundle make_rig_bundle(const BundleOptions &options)
{
    return BundleBuilder(options).build();
}

std::vector<std::vector<parameter_name>> rig_parameters_to_fit(std::size_t camera_count)
{
    std::vector<std::vector<parameter_name>> lists(camera_count, {H_0, H_1, H_2, V_0, V_1, V_2, L, A_th, A_ph, O_th,
                                                                  O_ph, C_0, C_1, C_2});
    // Holding the first camera's pose fixes the frame; otherwise the rig and all boards could move
    // together without changing a pixel. Six parameters stay free here and 14 for each other
    // camera, so four cameras have 48.
    if (camera_count > 0)
        lists[0] = {H_0, H_2, V_0, V_1, V_2, L};
    return lists;
}

std::vector<pose_param_name> all_pose_parameters()
{
    return {ROD_0, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2};
}

RigParameters perturbed_models(const RigParameters &truth, std::uint32_t seed, const std::vector<double> &linearity_seeds)
{
    std::mt19937 rng(seed);
    RigParameters seeds = truth;
    for (std::size_t c = 0; c < seeds.size(); ++c) {
        CameraParameters &model = seeds[c];
        // H_1 of the first camera is not among the fitted parameters, so a fit could not undo a
        // change to it; it is put back after the scaling.
        const double h1 = model[H_1];
        scale_focal(model, H_0, 1.02);
        scale_focal(model, V_0, 1.02);
        if (c == 0) {
            model[H_1] = h1;
        } else {
            // Computed before the model is turned and written back afterwards, so the centre ends
            // 5 mm from the truth whatever the rotation does to it.
            const Eigen::Vector3d centre = Eigen::Vector3d(model[C_0], model[C_1], model[C_2]) + 5.0 * random_unit(rng);
            model = rotate_camera_model(Eigen::AngleAxisd(1.0 * degree, random_unit(rng)).toRotationMatrix(), model);
            for (int i = 0; i < 3; ++i)
                model[static_cast<parameter_name>(C_0 + i)] = centre(i);
        }
        // A list shorter than the rig leaves the remaining cameras at their true L.
        if (c < linearity_seeds.size())
            model[L] = linearity_seeds[c];
    }
    return seeds;
}

std::vector<CalibrationSet> perturbed_poses(const std::vector<CalibrationSet> &sets, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<CalibrationSet> seeds = sets;
    for (CalibrationSet &set : seeds)
        for (ModelPose &pose : set.poses) {
            const Eigen::Matrix3d turn = Eigen::AngleAxisd(2.0 * degree, random_unit(rng)).toRotationMatrix();
            // The turn is applied on the left, after the pose's own rotation, and the translation
            // is moved separately, so the board's origin shifts by exactly 20 mm. The image points
            // stay those of the true pose.
            pose.rod = rot_to_rodri(turn * rodri_to_rot(pose.rod));
            pose.trans += 20.0 * random_unit(rng);
        }
    return seeds;
}

} // namespace panotest
