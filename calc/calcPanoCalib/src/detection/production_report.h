#pragma once

// The production calibration's reprojection report text and the spacings of the fixture cells
// on the sphere.

#include "detection/camera_pair.h"
#include "detection/feature_quad.h"
#include "model/running_median.h"

#include <Eigen/Core>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace panocalib {

// Per camera its two lists of quads.
using CameraQuadLists = std::vector<std::pair<std::vector<FeatureQuad>, std::vector<FeatureQuad>>>;

// The text of the reprojection report: the camera count, then per result list, labelled with its
// camera pair, its (x, y) entries numbered from 0; CR LF line ends. A result list without a pair
// to label it is left out.
std::string reprojection_report_text(int camera_count, const CameraPairs &pairs,
                                     const std::vector<std::vector<std::pair<double, double>>> &results);

// The median side length of all quads of all cameras (second list, then first), between the
// camera's sphere points; 0.0 when the two lists differ in length or there is no quad. A quad
// with a row outside its camera's points is left out.
double median_quad_side_length(const CameraQuadLists &quads, const std::vector<Eigen::MatrixXd> &points);

// Adds the squared lengths of the four sides of every quad, between the camera's points, to
// median; a quad with a row outside points is left out.
void add_quad_side_squares(RunningMedian &median, const std::vector<FeatureQuad> &quads, const Eigen::MatrixXd &points);
// For each quad its smallest largest-single and largest-sum alignment cost against every other
// quad of the group, and the medians of the two; (0, 0) for fewer than two quads.
std::pair<double, double> closest_quad_misfits(const std::vector<FeatureQuad> &quads, const Eigen::MatrixXd &points);

} // namespace panocalib
