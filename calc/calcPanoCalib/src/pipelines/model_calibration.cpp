#include "pipelines/model_calibration.h"

#include "interface/helix360_cal_file.h"
#include "interface/qa_reports.h"
#include "interface/result_codes.h"
#include "pipelines/calibration_config.h"
#include "pipelines/model_calibration_steps.h"
#include "pipelines/set_configs.h"

#include <opencv2/core/version.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace panocalib {

namespace {

constexpr int kBadLens = 7;
constexpr int kBadCameraCount = 6;
constexpr double kPi = 3.14159265358979323846;

// Divisors of the rig's soft constraints: a residual is divided by its divisor, so a smaller one
// ties harder.
// Every camera's optical axis near its pointing axis: the residual 1 - cos(angle) reaches one at
// about 8 degrees.
constexpr double kAxisTie = 0.01;
// Every camera's radial terms pulled towards zero (an undistorted lens), each higher term, which
// multiplies a higher power of the radius, held about a hundred times tighter.
constexpr double kRadialPull[3] = {0.05, 0.0005, 5e-6};
// Cameras of one lens kind carry the same lens: lambda and the radial terms tied to the first
// camera's, five to five hundred times tighter than the pull towards zero.
constexpr double kLambdaTie = 0.001;
constexpr double kRadialTie[3] = {0.0001, 1e-5, 1e-6};
// ... and their image centres and scales (pixels) tied with a divisor of two pixels.
constexpr double kCentreScaleTie = 2.0;

void add_group_ties(const std::vector<std::uint64_t> &group, std::vector<Constraint> &constraints)
{
    if (group.empty())
        return;
    const std::uint64_t f = group[0];
    for (std::size_t k = 1; k < group.size(); ++k) {
        const std::uint64_t c = group[k];
        constraints.push_back(is_equal_constraint(LAMBDA, f, LAMBDA, c, kLambdaTie));
        constraints.push_back(is_equal_constraint(rho_0, f, rho_0, c, kRadialTie[0]));
        constraints.push_back(is_equal_constraint(rho_1, f, rho_1, c, kRadialTie[1]));
        constraints.push_back(is_equal_constraint(rho_2, f, rho_2, c, kRadialTie[2]));
        constraints.push_back(x_centre_constraint(f, c, kCentreScaleTie));
        constraints.push_back(x_scale_constraint(f, c, kCentreScaleTie));
        constraints.push_back(y_centre_constraint(f, c, kCentreScaleTie));
        constraints.push_back(y_scale_constraint(f, c, kCentreScaleTie));
    }
}

} // namespace

bool starting_model(const CameraInfo &camera, CameraParameters &model)
{
    if (camera.lens < 0 || camera.lens > 2)
        return false;
    const double hfov = double(camera.hfov);
    const double b = camera.lens == 0 ? 1.0 / std::tan(hfov * kPi / 360.0) : 1.0 / (2.0 * std::sin(hfov * kPi / 720.0));
    const double w = camera.width, h = camera.height;
    model = {{C_0, 0.0},          {C_1, 0.0},     {C_2, 0.0},          {A_th, kPi},          {A_ph, 0.0},
             {H_0, w * (b * 0.5)}, {H_1, 0.0},     {H_2, -0.5 * w},     {V_0, 0.0},           {V_1, -b * 0.5 * w},
             {V_2, -0.5 * h},      {O_th, kPi},    {O_ph, 0.0},         {rho_0, 0.0},         {rho_1, 0.0},
             {rho_2, 0.0},         {L, camera.lens == 0 ? 1.0 : -0.5}};
    return true;
}

std::vector<Constraint> rig_constraints(const std::vector<CameraInfo> &cameras)
{
    std::vector<Constraint> constraints;
    std::vector<std::uint64_t> fisheyes, others;
    for (std::uint64_t i = 0; i < cameras.size(); ++i) {
        constraints.push_back(odota_constraint(i, kAxisTie));
        constraints.push_back(is_const_constraint(rho_0, i, 0.0, kRadialPull[0]));
        constraints.push_back(is_const_constraint(rho_1, i, 0.0, kRadialPull[1]));
        constraints.push_back(is_const_constraint(rho_2, i, 0.0, kRadialPull[2]));
        (cameras[i].lens != 0 ? fisheyes : others).push_back(i);
    }
    add_group_ties(fisheyes, constraints);
    add_group_ties(others, constraints);
    return constraints;
}

int model_calibration(const std::string &output_path, const std::string &base_directory,
                      const std::vector<CameraInfo> &cameras, const std::vector<CalibrationSetFiles> &sets,
                      QaMeasures &qa, bool verbose)
{
    std::cout << "OpenCV version : " << CV_VERSION << std::endl;
    RigParameters models;
    for (const CameraInfo &camera : cameras) {
        CameraParameters model;
        if (!starting_model(camera, model)) {
            std::cout << "Lens expects 0, 1 or 2, got: '" << camera.lens << std::endl;
            return kBadLens;
        }
        models.push_back(std::move(model));
    }
    const std::vector<Constraint> constraints = rig_constraints(cameras);
    std::vector<CalibrationSetConfig> configs = build_set_configs(sets, cameras);
    RigParameters calibrated;
    if (const int result = model_calibration_steps(qa, calibrated, configs, models, constraints, verbose,
                                                   base_directory))
        return result;
    return helix360_cal_file(0.0f, calibrated, cameras).save(output_path.c_str());
}

int model_calibration_job(const char *config_path, QaMeasures &qa)
{
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> sets;
    CalibrationJobPaths paths;
    StringPool pool;
    const int read = read_calibration_config(cameras, sets, paths, pool, config_path, 0, true, kModelCalibrationJob);
    if (!entry_camera_count_valid(cameras))
        return kBadCameraCount;
    if (read != 0)
        return map_result_code(read);
    drop_sets_without_frames(sets);
    qa = QaMeasures();
    int result = model_calibration(paths.output_filename, paths.base_directory, cameras, sets, qa, false);
    // A QA report that was not written fails the calibration as an output that cannot be created.
    if (result == 0 && !write_qa_reports(paths.output_filename.c_str(), cameras.back().lens, qa, cameras.size()))
        result = kOutputNotCreated;
    return map_result_code(result);
}

} // namespace panocalib
