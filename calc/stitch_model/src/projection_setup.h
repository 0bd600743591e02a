#pragma once

// The output projection of the stitching hardware: the caller's request (size, kind, field of
// view, centre, two rotations) as the fixed-point transform the hardware takes.

#include "projection_geometry.h"

namespace stitchmodel {

using stitchcommon::projection_request;
using stitchcommon::projection_transform;

constexpr int kCentreLimit = 16382;

// 0 when both centre coordinates lie in -16382..16382; otherwise prints
// "s32CentreX(%d) should between (%d,%d) \n" (x first, then the y form) and gives -1, also for
// a null request.
int projection_centre_check(const projection_request *request);
// Checks the centre and fills the transform from the identity; -1 on a null argument or a
// failed check, the transform then left as it was.
int projection_setup(const projection_request *request, projection_transform *transform);

} // namespace stitchmodel
