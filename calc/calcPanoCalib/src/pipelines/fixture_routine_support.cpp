/*
 * Carries found fixture matches through to a calibrated rig and leaves images on disk showing what
 * was matched. turn_cameras_by_rotation_search turns sphere points and camera models by one
 * rotation per camera; the solve takes such turned points next to the unturned ones.
 * solve_fixture_matches then runs the calibration, redraws every pair and writes the reprojection
 * report. The small helpers convert between feature lists, index lists and matrices with one point
 * per row. Camera indices are used directly as vector positions, so pairs must lie inside the rig,
 * which pairs_inside tests.
 */
#include "pipelines/fixture_routine_support.h"

#include "detection/debug_drawings.h"
#include "model/rotations.h"
#include "pipelines/reprojection_report.h"

#include "atomic_image.h"
#include "file_paths.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <iostream>

namespace panocalib {

void write_debug_image(const std::string &path, const cv::Mat &image)
{
    calcfiles::write_image_atomically(path, image);
}

std::string tmp_path(const std::string &name)
{
    return calcfiles::native_path(".\\tmp\\" + name);
}

Eigen::MatrixXd image_points_of(const std::vector<FixtureFeature> &features)
{
    Eigen::MatrixXd points(Eigen::Index(features.size()), 2);
    for (std::size_t r = 0; r < features.size(); ++r)
        points.row(Eigen::Index(r)) << features[r].x, features[r].y;
    return points;
}

Eigen::MatrixXd rows_of(const Eigen::MatrixXd &points, const std::vector<std::int64_t> &rows)
{
    // Entries may repeat and set the output order: rows {4, 1, 4} gives three rows, the first and
    // last equal. Each entry must be a valid row of points.
    Eigen::MatrixXd out(Eigen::Index(rows.size()), 3);
    for (std::size_t r = 0; r < rows.size(); ++r)
        out.row(Eigen::Index(r)) = points.row(Eigen::Index(rows[r]));
    return out;
}

std::vector<std::uint64_t> unsigned_rows(const std::vector<std::int64_t> &rows)
{
    // The conversion wraps, so a -1 would become 18446744073709551615; the entries must be
    // non-negative row numbers.
    return std::vector<std::uint64_t>(rows.begin(), rows.end());
}

bool pairs_inside(const CameraPairs &pairs, std::size_t camera_count)
{
    // An empty pair list passes.
    return std::all_of(pairs.begin(), pairs.end(), [&](const CameraPair &p) {
        return p.first < camera_count && p.second < camera_count && p.first != p.second;
    });
}

int no_fixture_feature(std::size_t camera)
{
    std::cout << "No feature of the fixture found in the image of camera " << camera << std::endl;
    return 2;
}

void write_pair_match_images(const PairImagePath &path, const CameraPair &pair, const std::vector<cv::Mat> &images,
                             const std::vector<std::vector<FixtureFeature>> &features, const PointMatches &matches,
                             const std::vector<std::pair<double, double>> *errors)
{
    // Drawing, naming and writing share one try, so an exception from the first image also skips
    // the second.
    try {
        cv::Mat da, db;
        const auto &fa = features[pair.first], &fb = features[pair.second];
        if (errors)
            draw_match_pairs(images[pair.first], images[pair.second], da, db, fa, fb, matches, *errors);
        else
            draw_matches(images[pair.first], images[pair.second], da, db, fa, fb, matches);
        write_debug_image(path(pair, pair.first), da);
        write_debug_image(path(pair, pair.second), db);
    } catch (...) {
    }
}

int turn_cameras_by_rotation_search(const RotationSearchInput &input, RigParameters &cameras,
                                    std::vector<Eigen::MatrixXd> &turned)
{
    RansacTask task;
    task.camera_count = cameras.size();
    task.neighbours = input.neighbours;
    task.pairs = input.pairs;
    task.sphere_points = input.sphere_points;
    task.distance_scale = input.med_nn_dist;
    task.quad_matches = input.quad_matches;
    task.point_pairs = input.point_pairs;
    const RansacResult ransac = run_rotation_ransac(task);
    // Leaving here keeps turned and cameras exactly as they came in.
    if (ransac.code != 0)
        return ransac.code;
    const RotationList &R = ransac.rotations;
    const std::vector<Eigen::MatrixXd> &points = *input.sphere_points;
    turned.clear();
    // Points are rows, so the rotation is applied from the right and transposed: (R p)^T = p^T
    // R^T.
    for (std::size_t k = 0; k < points.size() && k < R.size(); ++k)
        turned.push_back(points[k] * R[k].transpose());
    // The models take the same rotation as their points, which keeps the two consistent with each
    // other.
    for (std::size_t k = 0; k < cameras.size() && k < R.size(); ++k)
        cameras[k] = rotate_camera_model(R[k], cameras[k]);
    return 0;
}

int solve_fixture_matches(const FixtureSolveInput &input, ProdQaMeasures &qa, RigParameters &output_models,
                          const RigParameters &cameras, const SolveTolerances &settings, bool verbose)
{
    PairErrorLists pair_errors;
    const int result = create_calibration(*input.image_points, *input.correspondences, *input.turned,
                                          *input.sphere_points, input.med_nn_dist, qa, output_models, *input.images,
                                          cameras, *input.pairs, settings, pair_errors, verbose);

    // Error lists are taken in order by pairs with matches only, hence a separate counter: if the
    // second of three pairs has no matches, the third takes list 1, not 2.
    std::size_t next_errors = 0;
    for (const CameraPair &pair : *input.pairs) {
        const auto found = input.correspondences->find(pair);
        PointMatches rows;
        if (found != input.correspondences->end()) {
            rows.first.assign(found->second.first.begin(), found->second.first.end());
            rows.second.assign(found->second.second.begin(), found->second.second.end());
        }
        // The size test covers a solve that returned fewer lists than there are matched pairs; the
        // remaining pairs are drawn without errors.
        const bool with_errors = !rows.first.empty() && next_errors < pair_errors.size();
        write_pair_match_images(input.final_image_path, pair, *input.images, *input.features, rows,
                                with_errors ? &pair_errors[next_errors++] : nullptr);
    }
    write_reprojection_report(int(cameras.size()), *input.pairs, pair_errors);
    // A failed solve also gets its images and report, since the result is passed on only here.
    return result;
}

} // namespace panocalib
