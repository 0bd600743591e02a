#pragma once

// A plain OpenCV program that does what the library's intrinsic calibration does, step after step
// as a straightforward program would (no call shared, nothing skipped), one photograph a task on
// OpenCV's pool: the benchmark's like-for-like peer, timed step by step.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace camgeombench {

enum PrescribedStep {
    kStepRead,         // colour read of a photograph
    kStepGrey,         // grey conversion, reduction and the drawing copy
    kStepFastCheck,    // search of the first three photographs before their board search
    kStepFirstSearch,  // first board search of a photograph
    kStepMaskedSearch, // searches with the boards found masked out
    kStepRefine,       // mask and sub-pixel refinement at full size
    kStepDraw,         // boards drawn on the drawing copy and the coverage image
    kStepCalibrate,    // calibrateCamera
    kStepReread,       // colour read again for the debug image
    kStepEvaluate,     // projection, drawings and errors of each board
    kStepDebugWrite,   // JPEG debug image of each board
    kStepCoverage,     // PNG coverage image
    kStepCount
};

const char *PrescribedStepName(int step);

struct PrescribedRun {
    int boards = 0;
    cv::Mat cameraMatrix;
    cv::Mat distCoeffs;
    double averageError = 0.0; // mean of the boards' re-projection errors
    double seconds[kStepCount] = {}; // summed over the tasks
};

/* The steps over the photographs (all of one size) for a board of boardSize inner corners, with
 * the distortion model 7 (k1, k2 and k3, no tangential terms); debug images go below "tmp". */
PrescribedRun RunPrescribedSteps(const std::vector<std::string> &files, cv::Size boardSize,
                                 const std::string &coverageName);

} // namespace camgeombench
