/*
 * Computes 8-bit masks, 255 or 0 per pixel, of where a camera has a usable ray and where a second
 * camera sees the same point at a given distance. Both walk the image row by row in parallel; the
 * list of overlapping cameras is found by counting the pixels of such masks.
 */
#include "rigrender/ValidityMasks.h"

#include "ParallelRows.h"

#include <stdexcept>

namespace rigrender {

namespace {

const RigCamera &cameraAt(const Rig &rig, int index)
{
    if (index < 0 || index >= rig.size())
        throw std::out_of_range("camera index out of range: " + std::to_string(index));
    return rig.cameras[index];
}

// The point at which a ray from inside a sphere about the origin leaves it.
bool pointOnSphere(Vec3 origin, Vec3 direction, double radius, Vec3 *point)
{
    // The quadratic is solved with a leading coefficient of 1, so direction must have unit length.
    // The larger root is the exit point: from the origin with radius 1000, b is 0, disc is 1000000
    // and t is 1000.
    const double b = dot(origin, direction);
    const double disc = b * b - (dot(origin, origin) - radius * radius);
    if (disc < 0.0)
        return false;
    const double t = -b + std::sqrt(disc);
    if (!(t > 0.0))
        return false;
    *point = origin + t * direction;
    return true;
}

} // namespace

cv::Mat validityMask(const RigCamera &camera)
{
    const CameraProjector projector = CameraProjector::forManyRays(camera.model);
    cv::Mat mask(camera.height(), camera.width(), CV_8UC1, cv::Scalar(0));
    // Each call writes to its own row only, so rows can run at once without a lock.
    forEachRow(mask.rows, rowThreadCount(0), [&](int row) {
        for (int col = 0; col < mask.cols; ++col) {
            const Vec2 at{double(col), double(row)};
            Vec3 direction;
            if (camera.isInsideImage(at) && projector.backProject(at, &direction))
                mask.at<uchar>(row, col) = 255;
        }
    });
    return mask;
}

cv::Mat overlapMask(const Rig &rig, int camera, int other, double distanceMm)
{
    // The mask lies in the image of camera, and the distance is measured from the rig's origin,
    // not from that camera.
    const RigCamera &cam = cameraAt(rig, camera);
    const RigCamera &oth = cameraAt(rig, other);
    const CameraProjector own = CameraProjector::forManyRays(cam.model);
    const CameraProjector seen(oth.model);
    cv::Mat mask(cam.height(), cam.width(), CV_8UC1, cv::Scalar(0));
    forEachRow(mask.rows, rowThreadCount(0), [&](int row) {
        for (int col = 0; col < mask.cols; ++col) {
            const Vec2 at{double(col), double(row)};
            Vec3 direction, point;
            Vec2 pixel;
            if (cam.isInsideImage(at) && own.backProject(at, &direction)
                && pointOnSphere(own.centre(), direction, distanceMm, &point) && seen.project(point, &pixel)
                && oth.isInsideImage(pixel))
                mask.at<uchar>(row, col) = 255;
        }
    });
    return mask;
}

std::vector<int> overlappingCameras(const Rig &rig, int camera, double distanceMm)
{
    std::vector<int> others;
    // This computes a full mask per other camera; indices come out ascending.
    for (int other = 0; other < rig.size(); ++other)
        if (other != camera && cv::countNonZero(overlapMask(rig, camera, other, distanceMm)) > 0)
            others.push_back(other);
    return others;
}

} // namespace rigrender
