/*
 * Refines a loaded rig calibration on chessboard images and saves the result. The entry point
 * loads and checks the calibration file, builds the set configurations and passes them on to
 * detection, grouping by camera combination and optimisation. The group counts made during
 * grouping are what later ties the optimiser's results back to the sets, both for the QA lists and
 * for the error images. A nonzero code from a step ends the run and is returned, so the output
 * file is written last and just after a successful solve.
 */
#include "pipelines/set_calibration.h"

#include "interface/cal.h"
#include "interface/helix360_cal_file.h"
#include "model/optimiser.h"
#include "model/rotations.h"
#include "pipelines/chessboard_detection.h"
#include "pipelines/model_calibration_steps.h"
#include "pipelines/qa_regrouping.h"
#include "pipelines/reprojection_images.h"

#include <iostream>
#include <memory>

namespace panocalib {

namespace {

constexpr int kInternalError = -1;
constexpr int kBadSet = 5;
constexpr float kLoadConvergenceDistance = 1000.0f;
constexpr float kSavedConvergenceDistance = 1.0f;
constexpr double kRejectThreshold = 24.0;
constexpr double kAbsTolerance = 1e-5;
constexpr double kRelTolerance = 1e-7;
constexpr double kIterationLimit = 10000;
// Rotation and translation are both free, so each board view finds its own full pose.
const std::vector<pose_param_name> kPoseParameters = {ROD_0, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2};
// The single-precision 0.1 of the position constraints, widened.
const double kPositionWeight = double(0.1f);

} // namespace

std::vector<std::vector<parameter_name>> set_camera_parameters(std::size_t camera_count)
{
    std::vector<std::vector<parameter_name>> free(
        camera_count, {H_0, H_1, H_2, V_0, V_1, V_2, A_th, A_ph, C_0, C_1, C_2, O_th, O_ph});
    // Camera 0 pins the coordinate system. With the board poses free, moving the whole rig and the
    // boards together leaves the reprojection errors unchanged; holding H_1, the two axis angles
    // and the three centre coordinates removes those six degrees of freedom.
    if (camera_count > 0)
        free[0] = {H_0, H_2, V_0, V_1, V_2, O_th, O_ph};
    return free;
}

// Takes the targets from the starting models, so the solve is drawn back to the values it began
// with. Each camera contributes eight constraints, camera 0 included.
std::vector<Constraint> set_constraints(const RigParameters &starting_models)
{
    std::vector<Constraint> constraints;
    for (std::uint64_t j = 0; j < starting_models.size(); ++j) {
        const CameraParameters &m = starting_models[j];
        const Eigen::Vector3d A = angles_to_unit_vector(m.at(A_th), m.at(A_ph));
        const Eigen::Vector3d H(m.at(H_0), m.at(H_1), m.at(H_2));
        const Eigen::Vector3d V(m.at(V_0), m.at(V_1), m.at(V_2));
        constraints.push_back(odota_constraint(j, 1e-4));
        constraints.push_back(is_const_constraint(C_0, j, m.at(C_0), kPositionWeight));
        constraints.push_back(is_const_constraint(C_1, j, m.at(C_1), kPositionWeight));
        constraints.push_back(is_const_constraint(C_2, j, m.at(C_2), kPositionWeight));
        // The centre targets are projections on the unit axis A, the scale targets below full
        // lengths: A = (0, 0, 1) and H = (600, 0, 800) give an x centre of 800 and an x scale of
        // 1000.
        constraints.push_back(y_centre_constraint_const(j, A.dot(V), 10.0));
        constraints.push_back(x_centre_constraint_const(j, A.dot(H), 10.0));
        constraints.push_back(y_scale_constraint_const(j, V.norm(), 100.0));
        constraints.push_back(x_scale_constraint_const(j, H.norm(), 100.0));
    }
    return constraints;
}

void regroup_set_qa(QaMeasures &qa, const std::vector<int> &group_counts,
                    const std::vector<CalibrationSetConfig> &configs)
{
    // Appends one camera list per configuration; entries already in set_cameras stay in front of
    // them.
    for (const CalibrationSetConfig &config : configs)
        qa.set_cameras.emplace_back(config.camera_indices.begin(), config.camera_indices.end());
    // Has to run before the regrouping, which replaces the per-group distance lists counted here
    // by per-set ones.
    for (std::size_t g = 0; g < qa.set_board_distances.size(); ++g)
        std::cout << qa.set_board_distances[g].size() << " board to be calculated in " << g << " group!"
                  << std::endl;
    regroup_qa_per_set(qa, group_counts);
}

int calibrate_sets(QaMeasures &qa, RigParameters &models_out, const RigParameters &starting_models,
                   std::vector<CalibrationSetConfig> &configs, const std::string &base_directory)
{
    // Checked ahead of detection, so a bad camera number ends the job before any board is searched
    // for.
    for (const CalibrationSetConfig &config : configs)
        if (!set_camera_numbers_valid(config))
            return kBadSet;
    std::vector<SetDetections> detections;
    if (const int result = detect_chessboards(configs, detections))
        return result;
    // Filled by combination_sets with the number of groups per configuration; the regrouping and
    // the error images below both rely on it.
    std::vector<int> group_counts;
    std::vector<CalibrationSet> sets = combination_sets(configs, detections, starting_models, false, group_counts);
    const std::vector<std::vector<parameter_name>> camera_to_opt = set_camera_parameters(starting_models.size());
    const std::vector<Constraint> constraints = set_constraints(starting_models);
    RigParameters optimised;
    std::vector<CalibrationSet> optimised_sets;
    optimise_parameters(qa, optimised, optimised_sets, starting_models, sets, camera_to_opt, kPoseParameters,
                        constraints, kRejectThreshold, {}, false, false, kAbsTolerance, kRelTolerance,
                        kIterationLimit, true);
    // The size of the optimised rig is the sign of success here. models_out is assigned after this
    // test, so a refused solve leaves the caller's models as they were.
    if (optimised.size() != starting_models.size())
        return kInternalError; // the optimiser refused its input (its ERROR line is printed)
    models_out = optimised;
    regroup_set_qa(qa, group_counts, configs);
    write_set_reprojection_images(optimised, optimised_sets, configs, camera_to_opt, kPoseParameters, base_directory,
                                  group_counts);
    return 0;
}

int set_calibration(const std::string &input_filename, const std::string &output_filename,
                    const std::string &base_directory, const std::vector<CameraInfo> &cameras,
                    const std::vector<CalibrationSetFiles> &sets, QaMeasures &qa,
                    const std::vector<cv::Point2f> & /*crop_origins*/)
{
    std::unique_ptr<cal> loaded;
    if (const int result = load_cal_file(loaded, input_filename.c_str(), true, kLoadConvergenceDistance))
        return result;
    // The cast gives null for a calibration of another type. The pointer does not own the object,
    // so loaded has to live until the last use of file.
    const auto *file = dynamic_cast<const helix360_cal_file *>(loaded.get());
    if (file == nullptr)
        return kInternalError;
    // A camera value that is not one finite number is no model to refine.
    if (const int result = file->check_loaded_models(input_filename))
        return result;
    // A job for another number of cameras would be saved as a file that cannot be loaded again.
    if (file->camera_models().size() != cameras.size()) {
        std::cout << "Camera count of the job (" << cameras.size() << ") differs from the calibration's ("
                  << file->camera_models().size() << ")" << std::endl;
        return kInternalError;
    }
    std::vector<CalibrationSetConfig> configs = build_set_configs(sets, cameras);
    RigParameters models;
    if (const int result = calibrate_sets(qa, models, file->camera_models(), configs, base_directory))
        return result;
    // The new file combines the refined models with the job's camera list, which is why the two
    // counts were compared above. The result of saving becomes the result of the whole
    // calibration.
    return helix360_cal_file(kSavedConvergenceDistance, models, cameras).save(output_filename.c_str());
}

} // namespace panocalib
