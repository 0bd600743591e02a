#pragma once

// The production fixture detector for a fixture whose cells mix a black or white base with
// colour: corner features, quads and their colour classes per camera, the features on the
// fixture sphere, quads matched class by class between overlapping cameras, one rotation per
// camera from the rotation search, the matching repeated on the turned cameras and completed
// by nearest neighbours, and the production solve on the result. Debug images go to tmp/.

#include "detection/camera_pair.h"
#include "detection/point_matches.h"
#include "detection/quad_match.h"
#include "interface/calibration_records.h"
#include "model/camera_parameters.h"
#include "pipelines/production_solve.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace panocalib {

// Runs the detector on one colour image per camera. cameras are turned in place by the
// rotation search's result; qa and output_models are filled by the production solve, settings
// are handed on to it. Returns 0; -1 for a count of images other than of cameras, a pair naming
// a camera outside the rig, or when the rotation search fails; 2 when a camera has no feature
// point or no camera has a grouped quad; 6 when the search cannot set up its workers.
int fixture_calibration_mixed_quads(ProdQaMeasures &qa, RigParameters &output_models, const std::vector<cv::Mat> &images,
                                    RigParameters &cameras, const CameraPairs &pairs, const SolveTolerances &settings,
                                    bool verbose);

// Every distinct (lower row, higher row) pair among the corners of the quad matches, as two
// parallel lists.
PointMatches distinct_corner_pairs(const std::vector<QuadMatch> &matches);

// The rows of the second matching on the turned points of cameras a and b: the distinct corner
// pairs of quad_matches, completed by nearest-neighbour pairs (within half of spacing, the
// feature spacing) whose rows are in neither kept list. Every kept pair lies closer than half
// the spacing and than half the distance from either of its points to its nearest neighbour in
// its own camera: a quad of a sparse colour group can match a same-coloured diagonal neighbour
// of its cell, and where the fixture's cells narrow a camera that misses a corner's partner
// offers the next corner within half the median spacing.
PointMatches completed_matches(const std::vector<QuadMatch> &quad_matches, const Eigen::MatrixXd &turned_a,
                               const Eigen::MatrixXd &turned_b, double spacing);

// The debug image names in tmp/: "1_raw_quads_<k>.jpg", "0_found_points_<k>.jpg",
// "2_type_cam<k>_seg<g>.jpg", "3_matches_cam<a><b>_<c>.jpg" and "4.matches_cam<a><b>_<c>.jpg".
std::string raw_quads_image_path(std::size_t camera);
std::string found_points_image_path(std::size_t camera);
std::string quad_group_image_path(std::size_t camera, std::size_t group);
std::string pair_matches_image_path(int stage, const CameraPair &pair, std::uint64_t camera);

} // namespace panocalib
