#pragma once

/* The working vectors of one calibration and the two objectives its minimisations read them
 * through (internal). Element i of every vector belongs to light i. */

#include <Eigen/Dense>

namespace greywb {

struct WorkingVectors {
    Eigen::VectorXi TEMP_INFO;     // colour temperature, kelvin
    Eigen::VectorXi LIGHT_WT;      // weight; 0 leaves a light out of the sums and the side test
    Eigen::VectorXd STATIC_RINFO;  // balanced R/G under the gains on trial
    Eigen::VectorXd STATIC_BINFO;  // balanced B/G under the gains on trial
    Eigen::VectorXd PRO_RG;        // x of each light's point on the curve last scored
    Eigen::VectorXd PRO_BG;        // y of that point
};

/* Score returned for a curve outside the valid range. */
constexpr double kInvalidCurveScore = 1e10;

/* Scores the curve (a, b) against the balanced white points and writes each light's chosen
 * point on it into PRO_RG / PRO_BG (for an invalid curve: copies of the balanced points). */
double min_shift(WorkingVectors &vectors, double a, double b);

/* Weighted sum of |k sqrt(PRO_RG) + d - 1e6 / TEMP_INFO| over the lights. */
double min_mried(const WorkingVectors &vectors, double k, double d);

/* The curve score from the signed distances of the lights: the one-sidedness factor times the
 * largest |s| plus the weighted sum of |s|. */
double shift_score(const Eigen::VectorXd &signedDistances, const Eigen::VectorXi &weights);

} // namespace greywb
