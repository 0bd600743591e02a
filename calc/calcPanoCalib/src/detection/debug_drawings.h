#pragma once

// Annotated copies of camera images for the fixture detectors' debug output: corner features
// with their index numbers, quads, and features matched between two cameras. Each operation
// copies its source (8-bit BGR) into its destination and draws there; the source is left
// unchanged. Drawing clips at the image border.

#include "detection/feature_quad.h"
#include "detection/fixture_feature.h"
#include "detection/point_matches.h"

#include <Eigen/Core>
#include <opencv2/core.hpp>

#include <utility>
#include <vector>

namespace panocalib {

// Quad outlines in red and each quad's index near its centre. Throws std::out_of_range for a
// quad index outside features.
void draw_quads(const cv::Mat &source, cv::Mat &destination, const std::vector<FixtureFeature> &features,
                const std::vector<FeatureQuad> &quads);

// A corner symbol and the index of every feature.
void draw_feature_points(const cv::Mat &source, cv::Mat &destination, const std::vector<FixtureFeature> &features);

// A corner symbol, the index and the value (4 decimals) of every feature. Throws
// std::invalid_argument unless there is one value per feature.
void draw_feature_values(const cv::Mat &source, cv::Mat &destination, const std::vector<FixtureFeature> &features,
                         const std::vector<double> &values);

// The matched features of A into A's destination and of B into B's, in match order, so that
// both ends of match i carry the number i. Throws std::invalid_argument for match lists of
// different lengths and std::out_of_range for an index outside its features.
void draw_matches(const cv::Mat &source_a, const cv::Mat &source_b, cv::Mat &destination_a, cv::Mat &destination_b,
                  const std::vector<FixtureFeature> &features_a, const std::vector<FixtureFeature> &features_b,
                  const PointMatches &matches);

// As draw_matches, with each match's value for A and for B written beside its features.
// Throws std::invalid_argument unless there is one value pair per match.
void draw_match_pairs(const cv::Mat &source_a, const cv::Mat &source_b, cv::Mat &destination_a,
                      cv::Mat &destination_b, const std::vector<FixtureFeature> &features_a,
                      const std::vector<FixtureFeature> &features_b, const PointMatches &matches,
                      const std::vector<std::pair<double, double>> &values);

// A corner symbol and the index (above right) of every point.
void draw_point_list(const cv::Mat &source, cv::Mat &destination, const std::vector<cv::Point2d> &points);

// As draw_point_list for an N x 2 matrix (column 0 x, column 1 y). Throws
// std::invalid_argument for another column count.
void draw_point_matrix(const cv::Mat &source, cv::Mat &destination, const Eigen::MatrixXd &points);

} // namespace panocalib
