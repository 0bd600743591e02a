#pragma once

// The input frames of the warping entry points and the conversion of a frame to an image.

#include "yuv_frame.h"

#include <opencv2/core.hpp>

#include <string>

namespace stitchtune {

// prefix + index + the extension of the input type (".yuv", ".bmp", ".jpg", ".png", ".avi");
// empty for another type.
std::string input_file_name(const char *prefix, int input_type, int index);

// Fills frames 0..count - 1 (set up with the camera size) from the files of prefix: raw planar
// 4:2:0 (type 0), a still image (1 to 3) or the first frame of a video (4). 0, or -1 with the
// text for a file that is missing, short, undecodable or of another size.
int read_input_frames(const char *prefix, int input_type, int count, yuv_frame *frames);

// The frame as an 8-bit BGR image of its size (chroma enlarged by the Gaussian pyramid step).
void yuv_frame_to_bgr(const yuv_frame &frame, cv::Mat &image);

// Writes the frame as an image whose encoder OpenCV picks from the extension; false when it
// cannot be written.
bool write_frame_image(const yuv_frame &frame, const std::string &path);

} // namespace stitchtune
