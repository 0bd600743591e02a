/*
 * Fixes the bookkeeping that the optimiser needs before its first pass: which column each unknown
 * occupies, which derivatives to ask for, and which points count. The fit check is meant to run
 * ahead of the rest, since the other functions index and size their results without testing the
 * input.
 */
#include "model/optimiser_layout.h"

namespace panocalib {

OptimiserLayout make_optimiser_layout(const std::vector<std::vector<parameter_name>> &camera_to_opt,
                                      const std::vector<pose_param_name> &pose_to_opt)
{
    OptimiserLayout layout;
    layout.camera_index_maps.resize(camera_to_opt.size());
    layout.derivative_sets.resize(camera_to_opt.size());
    int column = 0;
    // The column counter runs on across cameras. If camera 0 lists rho_0 and L and camera 1 lists
    // rho_0, they get columns 0, 1 and 2, and camera_param_count is 3.
    for (std::size_t camera = 0; camera < camera_to_opt.size(); ++camera) {
        for (const parameter_name p : camera_to_opt[camera]) {
            layout.camera_index_maps[camera][p == L ? LAMBDA : p] = column++;
            layout.derivative_sets[camera].insert(p);
            if (p == L)
                layout.derivative_sets[camera].insert(LAMBDA);
        }
        // Pose keys go to every camera, because any camera that sees a board depends on that
        // board's pose.
        layout.derivative_sets[camera].insert(pose_to_opt.begin(), pose_to_opt.end());
    }
    layout.camera_param_count = column;
    for (std::size_t i = 0; i < pose_to_opt.size(); ++i)
        layout.pose_index_map[pose_to_opt[i]] = static_cast<int>(i);
    layout.pose_param_count = static_cast<int>(pose_to_opt.size());
    return layout;
}

RejectMasks all_points_accepted(const std::vector<CalibrationSet> &sets)
{
    RejectMasks masks(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const CalibrationSet &set = sets[s];
        masks[s].assign(set.image_points.size(),
                        std::vector<Eigen::VectorXd>(set.camera_indices.size(),
                                                     Eigen::VectorXd::Ones(set.board_points.rows())));
    }
    return masks;
}

std::vector<bool> overwritten_positions(const std::vector<std::uint64_t> &camera_indices)
{
    // For the indices 2, 0, 2 the result is true, false, false: only the last mention of a camera
    // counts. The inner loop stops at the first repeat found.
    std::vector<bool> overwritten(camera_indices.size(), false);
    for (std::size_t p = 0; p < camera_indices.size(); ++p)
        for (std::size_t q = p + 1; q < camera_indices.size() && !overwritten[p]; ++q)
            overwritten[p] = camera_indices[q] == camera_indices[p];
    return overwritten;
}

Eigen::VectorXd masked(const Eigen::VectorXd &m, const Eigen::VectorXd &v)
{
    // A plain product would not do, since 0 times infinity or NaN is NaN and would spoil every sum
    // it enters. The mask (1, 0) on (3, NaN) gives (3, 0).
    return (m.array() == 0.0).select(Eigen::VectorXd::Zero(m.size()), m.cwiseProduct(v));
}

namespace {

bool set_fits_rig(const CalibrationSet &set, std::size_t camera_count)
{
    // Image lists and poses are matched by index, so their numbers must agree. A set without poses
    // passes, as the loop over its images then has nothing to check.
    if (set.board_points.cols() != 3 || set.image_points.size() != set.poses.size())
        return false;
    for (const std::uint64_t camera : set.camera_indices)
        if (camera >= camera_count)
            return false;
    for (const std::vector<Eigen::MatrixXd> &pose_images : set.image_points) {
        if (pose_images.size() != set.camera_indices.size())
            return false;
        for (const Eigen::MatrixXd &image : pose_images)
            if (image.rows() != set.board_points.rows() || image.cols() != 2)
                return false;
    }
    return true;
}

} // namespace

bool sets_fit_rig(const std::vector<CalibrationSet> &sets, const std::vector<Constraint> &constraints,
                  std::size_t camera_count)
{
    for (const CalibrationSet &set : sets)
        if (!set_fits_rig(set, camera_count))
            return false;
    // Constraints name rig cameras directly and are therefore checked against the rig, not against
    // the cameras of a set.
    for (const Constraint &constraint : constraints)
        for (const std::uint64_t camera : constraint.cameras)
            if (camera >= camera_count)
                return false;
    return true;
}

} // namespace panocalib
