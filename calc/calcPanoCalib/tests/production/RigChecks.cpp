/*
 * Makes starting models that are wrong by a known amount and measures how far solved ones are from
 * the truth. The measurement goes through rays: the same image points are back-projected under
 * both models, the rotation between the two ray sets is fitted, and the fits are compared across
 * cameras.
 */
#include "RigChecks.h"

#include "model/back_projection.h"
#include "model/point_set_alignment.h"
#include "model/rotations.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace solvetest {

using namespace panocalib;

CameraParameters disturbed(const CameraParameters &model, const Eigen::Matrix3d &R, double focal_scale)
{
    CameraParameters m = rotate_camera_model(R, model);
    // Puts the original centre back after the rotation, so that only the orientation and the scale
    // differ from the input.
    for (parameter_name p : {C_0, C_1, C_2})
        m[p] = model.at(p);
    for (parameter_name p : {H_0, H_1, H_2, V_0, V_1, V_2})
        m[p] *= focal_scale;
    return m;
}

Eigen::Matrix3d random_turn(std::mt19937 &random, double min_deg, double max_deg)
{
    std::uniform_real_distribution<double> angle(min_deg, max_deg), component(-1.0, 1.0);
    const Eigen::Vector3d axis = Eigen::Vector3d(component(random), component(random), component(random)).normalized();
    return rodri_to_rot(axis * angle(random) * M_PI / 180.0);
}

double rotation_angle(const Eigen::Matrix3d &R)
{
    // The trace of a rotation is 1 + 2 cos(angle), so a trace of 1 means 90 degrees. Rounding can
    // push the cosine just past 1, where acos would return NaN; hence the clamp.
    return std::acos(std::clamp((R.trace() - 1.0) / 2.0, -1.0, 1.0));
}

Eigen::Matrix3d ray_rotation(const Eigen::MatrixXd &image_points, const CameraParameters &model,
                             const CameraParameters &truth)
{
    return align_point_sets({{back_project_points(image_points, model)}, {back_project_points(image_points, truth)}})
        .rotation;
}

std::vector<double> relative_rotation_errors(const std::vector<Eigen::MatrixXd> &image_points,
                                             const RigParameters &models, const RigParameters &truth)
{
    std::vector<double> errors;
    // Taking camera 0's turn out of the others cancels a turn common to the whole rig: if all
    // cameras are off by the same rotation, every error is 0. At least one camera is needed, and a
    // single one gives an empty result.
    const Eigen::Matrix3d base = ray_rotation(image_points[0], models[0], truth[0]);
    for (std::size_t k = 1; k < models.size(); ++k)
        errors.push_back(rotation_angle(base.transpose() * ray_rotation(image_points[k], models[k], truth[k])));
    return errors;
}

} // namespace solvetest
