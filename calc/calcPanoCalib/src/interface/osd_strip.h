#pragma once

// The OSD strip: the disc of a square logo image unwrapped by polar resampling into a strip
// of width x height pixels. Columns run around the disc, starting straight below its centre
// (a quarter turn, plus width div 4 columns' worth) and going clockwise on screen; rows run
// from the rim (row 0, radius side div 2) towards the centre in steps of side / (2 height).
// Samples are bilinear, black beyond the image.

#include <opencv2/core.hpp>

namespace panocalib {

// The strip of a square 8-bit BGR image.
cv::Mat osd_strip(const cv::Mat &logo, int width, int height);

// Reads the input image, unwraps it and writes the strip in the format of the output's
// extension. Results (the exported codes): 0; 6 for a width or height outside 16..16384 (after
// the range message), a null path or a non-square input (after the size message); 2 when the
// input cannot be opened or decoded; 3 when the output cannot be created or written. A refused
// call leaves an existing output file untouched.
int create_osd(const char *input_path, const char *output_path, int width, int height);

} // namespace panocalib
