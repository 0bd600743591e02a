/*
 * Converts a rig camera to OpenCV's pose and matrix, finds board corners in an image and scores
 * them against their true positions. Both score functions take their distances from one helper, so
 * they judge the same corner order.
 */
#include "TestImages.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace rigrender::testsupport {

OpenCvCamera openCvCamera(const RigCamera &camera)
{
    const Vec3 right = camera.rotation.column(0);
    // The camera's y points up and it looks along its -z, so both axes are negated for OpenCV;
    // flipping two keeps r a proper rotation.
    const Vec3 down = -camera.rotation.column(1);
    const Vec3 forward = -camera.rotation.column(2);
    cv::Matx33d r(right.x, right.y, right.z, down.x, down.y, down.z, forward.x, forward.y, forward.z);
    const Vec3 c = camera.model.centre();
    // The rows of r are the camera axes in the world, and t must send the centre to zero. With no
    // rotation and a centre of (0, 0, 1000), t is (0, 0, 1000): the world origin lies 1000 in
    // front.
    const cv::Vec3d t = -(r * cv::Vec3d(c.x, c.y, c.z));
    OpenCvCamera cv;
    cv::Rodrigues(cv::Mat(r), cv.rvec);
    cv.tvec = (cv::Mat_<double>(3, 1) << t[0], t[1], t[2]);
    cv.cameraMatrix = (cv::Mat_<double>(3, 3) << camera.focalPx, 0.0, camera.principal.x, 0.0,
                       camera.focalPx * camera.spec.aspect, camera.principal.y, 0.0, 0.0, 1.0);
    return cv;
}

bool findBoardCorners(const cv::Mat &bgr, int cols, int rows, std::vector<cv::Point2f> *corners)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    if (!cv::findChessboardCorners(grey, cv::Size(cols, rows), *corners,
                                   cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
        return false;
    cv::cornerSubPix(grey, *corners, cv::Size(3, 3), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.001));
    return true;
}

namespace {

// Distances between found corners and their truth, in the better of the two orders a
// symmetric board can be reported in (judged by the largest distance).
std::vector<double> cornerErrors(const std::vector<cv::Point2f> &found, const std::vector<Vec2> &truth)
{
    // A wrong corner count gives one huge distance, so both scores come out as 1e9 and neither
    // works on an empty list.
    if (found.size() != truth.size() || truth.empty())
        return {1e9};
    std::vector<double> forward, backward;
    const size_t n = truth.size();
    for (size_t i = 0; i < n; ++i) {
        forward.push_back(std::hypot(found[i].x - truth[i].x, found[i].y - truth[i].y));
        backward.push_back(std::hypot(found[n - 1 - i].x - truth[i].x, found[n - 1 - i].y - truth[i].y));
    }
    // One order is chosen for the whole board, never per corner. Truth (0,0), (10,0) found as
    // (10,0), (0,0) gives forward {10, 10} and backward {0, 0}, so backward is returned.
    return *std::max_element(forward.begin(), forward.end()) <= *std::max_element(backward.begin(), backward.end())
        ? forward
        : backward;
}

} // namespace

double largestCornerError(const std::vector<cv::Point2f> &found, const std::vector<Vec2> &truth)
{
    const std::vector<double> errors = cornerErrors(found, truth);
    return *std::max_element(errors.begin(), errors.end());
}

double meanCornerError(const std::vector<cv::Point2f> &found, const std::vector<Vec2> &truth)
{
    const std::vector<double> errors = cornerErrors(found, truth);
    double sum = 0.0;
    for (double e : errors)
        sum += e;
    return sum / errors.size();
}

std::vector<Vec2> visiblePoints(const BoardTruth &truth, int camera)
{
    std::vector<Vec2> points;
    // Points without a value are dropped, so an index here may no longer be the board's corner
    // index.
    for (const auto &p : truth.imagePoints.at(camera))
        if (p)
            points.push_back(*p);
    return points;
}

CameraSpec rectilinearSpec(int width, int height, double hfovDeg)
{
    CameraSpec spec;
    spec.width = width;
    spec.height = height;
    spec.lens = LensType::Rectilinear;
    spec.linearity = 1.0;
    spec.hfovDeg = hfovDeg;
    return spec;
}

} // namespace rigrender::testsupport
