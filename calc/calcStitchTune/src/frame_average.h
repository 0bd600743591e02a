#pragma once

// The average of warped frames: every pixel from the frames that show it.

#include "yuv_frame.h"

#include <vector>

namespace stitchtune {

// Every pixel of average is the mean, in weights of 1024 / n, of the n frames whose Y there is
// not 0 (pixels outside a camera's view are Y 0 after warping); of frame 0 where none shows
// it. A chroma sample keeps the value of the last pixel of its block in row order. The frames
// (at most four) and average have one size.
void average_frames(const std::vector<yuv_frame> &frames, yuv_frame &average);

} // namespace stitchtune
