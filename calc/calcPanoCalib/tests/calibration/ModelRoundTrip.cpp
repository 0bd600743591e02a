/*
 * Renders calibration jobs from a known rig and measures how far calibrated camera models lie from
 * that rig. The job result of the rendering supplies the true image points, which are gathered per
 * camera and then serve as the sample points for comparing viewing rays. Calibrated and true
 * models may sit in differently turned and shifted frames, so camera 0 serves as the common
 * reference for rotations and centres. The job file can also be cut down afterwards, to calibrate
 * the same frames with fewer sets.
 */
#include "ModelRoundTrip.h"

#include "model/back_projection.h"
#include "model/point_set_alignment.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace panotest {

using namespace panocalib;

namespace {

Eigen::Vector3d vector_of(const CameraParameters &m, parameter_name a, parameter_name b, parameter_name c)
{
    return {m.at(a), m.at(b), m.at(c)};
}

// The rotation that turns the calibrated rays of a camera at the image points into the rays of
// the rendered camera.
Eigen::Matrix3d ray_rotation(const CameraParameters &calibrated, const rigrender::RigCamera &truth,
                             const Eigen::MatrixXd &points)
{
    const Eigen::MatrixXd a = back_project_points(points, calibrated);
    Eigen::MatrixXd b(points.rows(), 3);
    for (Eigen::Index i = 0; i < points.rows(); ++i) {
        rigrender::Vec3 d;
        truth.model.backProject({points(i, 0), points(i, 1)}, &d);
        b.row(i) << d.x, d.y, d.z;
    }
    // The product sums true ray times calibrated ray transposed over the points, so the rotation
    // obtained carries calibrated rays onto true ones. Swapping the factors would give the
    // inverse.
    return rotation_from_cross_covariance(b.transpose() * a);
}

} // namespace

rigrender::JobResult render_job_folder(const rigrender::Rig &rig, const std::string &folder, int frames_per_camera,
                                       int frames_per_pair)
{
    rigrender::JobOptions options;
    options.folder = folder;
    options.board.cols = 9;
    options.board.rows = 6;
    options.board.squareMm = 25.0;
    options.framesPerCamera = frames_per_camera;
    options.framesPerPair = frames_per_pair;
    options.render.samples = 2;
    options.render.edgeSamples = 4;
    options.render.threads = 4;
    rigrender::JobResult result;
    const rigrender::Status status = rigrender::writeJobFolder(rig, options, &result);
    // An EXPECT records the failure but lets the function go on, since a fatal assertion cannot be
    // used in a function that returns a value. The caller therefore still receives a result after
    // a failed rendering.
    EXPECT_TRUE(bool(status)) << status.error;
    return result;
}

rigrender::Rig with_like_lenses_matched(const rigrender::Rig &rig)
{
    std::vector<rigrender::CameraSpec> specs = rig.specs();
    std::map<bool, rigrender::CameraSpec> first_of_group; // fisheyes, rectilinear lenses
    for (rigrender::CameraSpec &spec : specs) {
        const bool fisheye = spec.lens != rigrender::LensType::Rectilinear;
        // emplace inserts only when the group has no entry yet, so the first camera of a group
        // stores its own spec and each later one gets that first spec back. The map holds copies,
        // which the changes below do not touch.
        const rigrender::CameraSpec &first = first_of_group.emplace(fisheye, spec).first->second;
        spec.principalDx = first.principalDx;
        spec.principalDy = first.principalDy;
        spec.rho0 = spec.rho1 = spec.rho2 = 0.0;
    }
    return rigrender::Rig::fromSpecs(specs);
}

RigParameters true_models(const rigrender::Rig &rig)
{
    RigParameters models;
    for (const rigrender::RigCamera &camera : rig.cameras) {
        CameraParameters model;
        // The cast relies on the renderer's map using the same key numbers as parameter_name.
        for (const auto &[key, value] : camera.model.toMap())
            model[parameter_name(key)] = value;
        models.push_back(model);
    }
    return models;
}

std::vector<Eigen::MatrixXd> seen_corners(const rigrender::JobResult &job, std::size_t camera_count)
{
    std::vector<std::vector<rigrender::Vec2>> corners(camera_count);
    // The inner loop stops at the shorter of the two lists, and points of cameras outside the
    // requested count are dropped. Corners from different frames are joined in frame order.
    for (const rigrender::JobFrame &frame : job.frames)
        for (std::size_t i = 0; i < frame.cameras.size() && i < frame.imagePoints.size(); ++i)
            if (std::size_t(frame.cameras[i]) < camera_count)
                corners[std::size_t(frame.cameras[i])].insert(corners[std::size_t(frame.cameras[i])].end(),
                                                              frame.imagePoints[i].begin(), frame.imagePoints[i].end());
    std::vector<Eigen::MatrixXd> points;
    for (const auto &list : corners) {
        // A camera that saw no board gets a matrix with 0 rows, so the position in the list still
        // equals the camera index.
        Eigen::MatrixXd m(Eigen::Index(list.size()), 2);
        for (std::size_t k = 0; k < list.size(); ++k)
            m.row(Eigen::Index(k)) << list[k].x, list[k].y;
        points.push_back(m);
    }
    return points;
}

// Needs at least one calibrated camera, and a rig camera and seen points for each camera compared.
RigDeviation rig_deviation(const RigParameters &calibrated, const rigrender::Rig &rig,
                           const std::vector<Eigen::MatrixXd> &seen)
{
    RigDeviation d;
    const RigParameters truth = true_models(rig);
    const Eigen::Matrix3d Q0 = ray_rotation(calibrated[0], rig.cameras[0], seen[0]);
    const Eigen::Vector3d c0 = vector_of(calibrated[0], C_0, C_1, C_2), t0 = vector_of(truth[0], C_0, C_1, C_2);
    for (std::size_t k = 0; k < calibrated.size() && k < truth.size(); ++k) {
        if (k > 0) {
            const Eigen::Matrix3d Qk = ray_rotation(calibrated[k], rig.cameras[k], seen[k]);
            // If the whole rig is merely turned, Q0 and Qk are equal and the angle is 0; only a
            // turn relative to camera 0 remains. Camera 0 adds no entry, so camera k is found at
            // index k - 1.
            d.rotation_deg.push_back(Eigen::AngleAxisd(Q0.transpose() * Qk).angle() * 180.0 / M_PI);
            // Q0 turns the calibrated offset from camera 0 into the true frame; without it, a
            // turned rig would show up as a centre error.
            const Eigen::Vector3d c = Q0 * (vector_of(calibrated[k], C_0, C_1, C_2) - c0);
            const Eigen::Vector3d t = vector_of(truth[k], C_0, C_1, C_2) - t0;
            d.centre_mm.push_back((c - t).norm());
        }
        const auto norm_of = [](const CameraParameters &m, parameter_name a, parameter_name b, parameter_name c) {
            return vector_of(m, a, b, c).norm();
        };
        // The deviation is signed: a length ratio of 1.005 gives 0.005 and one of 0.995 gives
        // -0.005.
        d.h_scale.push_back(norm_of(calibrated[k], H_0, H_1, H_2) / norm_of(truth[k], H_0, H_1, H_2) - 1.0);
        d.v_scale.push_back(norm_of(calibrated[k], V_0, V_1, V_2) / norm_of(truth[k], V_0, V_1, V_2) - 1.0);
    }
    return d;
}

void remove_job_sets(const std::string &job_file, const std::vector<std::string> &set_names)
{
    // Binary mode leaves a carriage return at the end of each line, so CRLF line ends survive the
    // rewrite.
    std::ifstream in(job_file, std::ios::binary);
    std::ostringstream kept;
    std::string line;
    while (std::getline(in, line)) {
        bool drop = false;
        // The quotes are part of the search, so 'avsp_calib_0' does not also remove the line of
        // 'avsp_calib_01'.
        for (const std::string &name : set_names)
            drop = drop || line.find("'" + name + "'") != std::string::npos;
        if (!drop)
            kept << line << "\n";
    }
    // The input is read in full and closed before the same path is opened again and truncated.
    in.close();
    std::ofstream out(job_file, std::ios::binary | std::ios::trunc);
    out << kept.str();
}

} // namespace panotest
