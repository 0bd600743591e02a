#pragma once

// Weight maps of the stitching hardware's blending: one black-and-white camera mask in, one
// raw 10-bit luma-only YUV frame out, each sample the pixel's weight (MaskWeights) as a 16-bit
// little-endian word, rows from the top, no header.

#include <cstdint>

namespace panocalib {

// Turns masks[i] into outputs[i] for i = 0..count - 1, in order, stopping at the first
// failure. Every map is made before any output is replaced: on a failure every output stays as
// it was, and every file is complete or untouched.
// Results (the exported codes): 0; 6 for a count outside 1..8 or a null array or path; 4 when
// a mask cannot be read as an image; 2 when it has no pixels or its frame cannot be written;
// 3 for an output path of more than 1024 characters, an output that cannot be created or frame
// memory that cannot be set up; 4 when the frame memory cannot be freed.
int mask_transform(std::uint32_t count, const char *const *masks, const char *const *outputs);

} // namespace panocalib
