#pragma once

// Preparation of a prepared-chessboard job: every camera image camera{c}.jpg of the job folder
// shows several boards in the zones it shares with its neighbours; the preparation writes one
// full-size image per board, camera and neighbouring pair (camera{c}_{p}{q}_{k}.jpg) in which
// everything but that board is black. The pairs are (0, 1), (1, 2), ...
//
// In the working orientation the boards a camera shares with one neighbour lie side by side from
// left to right, those of one pair in the upper half of the image and those of the next pair in
// the lower half. The turns depend on the long-edge and rotate-180 flags and the camera's parity.

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace panocalib {

// One chessboard mask rectangle in a camera image, in pixels of the file orientation.
struct MaskRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A job image read in colour (empty when it cannot be read) and written as JPEG (false when
// it cannot be); the paths may use '\' as the separator.
cv::Mat read_colour(const std::string &path);
bool write_image(const std::string &path, const cv::Mat &image);

// Cuts the boards out by mask_rects (per pair, chessboard_count rectangles of the first camera,
// then chessboard_count of the second) and appends the top-left corner of every rectangle used
// to crop_origins. false after its message for an unreadable image or a rectangle outside the
// image; true when every crop was written (also for pair_count 0 or less).
bool crop_chessboards_by_mask(const std::vector<MaskRect> &mask_rects, const std::string &base_directory,
                              int pair_count, int chessboard_count, std::vector<cv::Point2f> &crop_origins);

// Finds chessboard_count boards (board_columns x board_rows inner corners) per camera and pair,
// orders them along the overlap zone, matches the boards of the two cameras of every pair by
// position and writes the per-board images and ErrorLocations_camera{c}.jpg. width and height are
// camera 0's size in file orientation. true when every pair was detected and matched without a
// fatal finding; match_status then becomes 2 when boards were missing, else 1 when the spacing
// was uneven, else stays as it was.
bool match_chessboards(int pair_count, int chessboard_count, int width, int height, const std::string &base_directory,
                       int min_chessboard_count, int long_edge, int rotate_180, int &match_status, int board_columns,
                       int board_rows);

// The turns between the file orientation and the working orientation, in place.
void rotate_to_work_orientation(cv::Mat &image, int long_edge, int rotate_180, int camera);
void rotate_to_file_orientation(cv::Mat &image, int long_edge, int rotate_180, int camera);

// Draws text at origin (its bottom-left) in the working image so that it reads upright once the
// image is back in file orientation; nothing for flag values outside 0 and 1.
void draw_board_label(cv::Mat &image, const std::string &text, cv::Point origin, const cv::Scalar &colour,
                      int long_edge, int rotate_180, int camera);

// Draws text on a white strip turned by mode (below 0: 90 degrees counter-clockwise, above 0:
// clockwise, 0: 180 degrees) into image at origin; the part beyond the image is clipped.
void draw_rotated_label(cv::Mat &image, cv::Point origin, const std::string &text, const cv::Scalar &colour,
                        int mode);

// The position of the first element equal to value, or -1.
int index_of_value(const std::vector<int> &values, int value);

} // namespace panocalib
