#pragma once

// Per-camera masks, 8-bit, 255 where a pixel (at its centre) qualifies and 0 elsewhere.

#include "rigrender/Rig.h"

#include <opencv2/core.hpp>

#include <vector>

namespace rigrender {

// The pixels that show the scene (inside the image circle of a circular fisheye).
cv::Mat validityMask(const RigCamera &camera);
// The pixels of camera whose ray, at the sphere of the given radius about the rig origin,
// lies in the valid image of camera other.
cv::Mat overlapMask(const Rig &rig, int camera, int other, double distanceMm);
// The other cameras whose overlap mask with camera is not empty.
std::vector<int> overlappingCameras(const Rig &rig, int camera, double distanceMm);

} // namespace rigrender
