#pragma once

// Helpers of the rig renderer's tests: OpenCV views of a camera and the corner detection
// steps of the model calibration.

#include "rigrender/RigRender.h"

#include <opencv2/core.hpp>

#include <vector>

namespace rigrender::testsupport {

// The camera as OpenCV sees it: rotation and translation vectors (world to camera, x right,
// y down, z forward) and the camera matrix.
struct OpenCvCamera
{
    cv::Mat rvec;
    cv::Mat tvec;
    cv::Mat cameraMatrix;
};
OpenCvCamera openCvCamera(const RigCamera &camera);

// Chessboard corners as the model calibration finds them: the detector with adaptive
// threshold and normalised image, then the sub-pixel step with half-size 3.
bool findBoardCorners(const cv::Mat &bgr, int cols, int rows, std::vector<cv::Point2f> *corners);

// Largest distance between found corners and their truth, in the better of the two corner
// orders a symmetric board can be reported in.
double largestCornerError(const std::vector<cv::Point2f> &found, const std::vector<Vec2> &truth);
double meanCornerError(const std::vector<cv::Point2f> &found, const std::vector<Vec2> &truth);

std::vector<Vec2> visiblePoints(const BoardTruth &truth, int camera);

// A distortion-free rectilinear camera looking along -z.
CameraSpec rectilinearSpec(int width, int height, double hfovDeg);

} // namespace rigrender::testsupport
