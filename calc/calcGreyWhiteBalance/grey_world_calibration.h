#pragma once

/* One grey-world white-balance calibration (internal): checks its input, searches the static
 * gains and fits the white-point curve and the mired line. */

#include "awb_calib.h"
#include "simplex_minimiser.h"
#include "white_point_objectives.h"

#include <Eigen/Dense>

namespace greywb {

/* Zero-based positions of the key lights, ordered by temperature (then position). */
struct KeyLights {
    int low;
    int middle;
    int high;
};

/* Start of the curve fit of a gain candidate from its three-point solution (a, b, c): (a, b)
 * when c' = a + b - 1 gives a valid curve, otherwise a fixed valid start. A 1 x 2 matrix. */
Eigen::MatrixXd CurveFitStart(const Eigen::Vector3d &threePointCurve);

class GreyWorldCalibration {
public:
    /* Checks the input and orders the key lights; throws std::invalid_argument naming the
     * first problem. The source must outlive the calibration; it is only read. */
    explicit GreyWorldCalibration(const awb_calib_sou &source);
    GreyWorldCalibration(const GreyWorldCalibration &) = delete;
    GreyWorldCalibration &operator=(const GreyWorldCalibration &) = delete;

    /* Runs the calibration. Throws std::invalid_argument when no gain candidate fits a curve
     * or a result cannot be represented. */
    awb_calib_res Run();

    const KeyLights &Keys() const { return keys_; }
    /* The working vectors as the last step left them. */
    const WorkingVectors &Vectors() const { return vectors_; }

private:
    struct Gains {
        double red;
        double blue;
    };
    struct MiredLine {
        double k;
        double d;
    };
    struct Candidate {
        double score;
        Gains gains;
        double a;
        double b;
    };

    bool FixedGains() const { return source_.gain_mode == 1; }
    Gains CentreGains() const;
    void Balance(const Gains &gains);
    Eigen::Vector3d ThreePointCurve() const;
    MiredLine KeyLightMiredLine() const;
    Candidate SearchGains(const Gains &centre);
    void EvaluateCandidate(const Gains &trial, const Gains &passCentre, Candidate *best);
    awb_calib_res ThreeLightResult(const Gains &gains, const Eigen::Vector3d &curve, const MiredLine &line) const;
    awb_calib_res SearchResult(const Candidate &best, const MiredLine &line) const;
    /* The result record; the mired line rounded when roundLine. Refuses values that are not
     * finite or do not fit 32 bits once scaled. */
    static awb_calib_res ComposeResult(const Gains &gains, double a, double b, double c, const MiredLine &line,
                                       bool roundLine);

    const awb_calib_sou &source_;
    Eigen::MatrixX2d ratios_;
    KeyLights keys_{};
    WorkingVectors vectors_;
    const Objective shift_;
    const Objective mired_;
};

} // namespace greywb
