#pragma once

// The check of a camera's mesh lookup table before it is written: its cube-face positions must
// map a real part of the camera's image, neighbouring grid points mostly landing near each
// other. A table that maps nothing into the image, maps it to a few points or to a sliver of it,
// or jumps about it like noise cannot serve the stitching hardware. Positions that are not
// numbers lie outside, as the table stores them. (The stitching libraries check their LUTs by
// the same rules; this library cannot reach their code.)

#include "interface/cal.h"

#include <string>

namespace panocalib {

// Empty when the projected cube faces of one camera can serve as its table in an image of
// width x height pixels; otherwise the reason.
std::string mesh_coverage_fault(const PointBlocks &projected, int width, int height);

} // namespace panocalib
