#pragma once

// Camera images of a prepared-chessboard job: every camera shows the boards it shares with
// each neighbour side by side in the working orientation, those of pair 0 in the upper half,
// of pair 1 in the lower half and so on; the second camera of a pair sees them mirrored.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace preptest {

constexpr int kWorkWidth = 640;
constexpr int kWorkHeight = 480;
constexpr int kSquare = 16;
constexpr int kBoardColumns = 5; // inner corners
constexpr int kBoardRows = 4;

struct BoardJob {
    int cameras = 3;
    int long_edge = 1;
    int rotate_180 = 1;
    std::vector<int> columns = {120, 320, 520}; // board centres of a pair's first camera
    // (camera, pair, board) left out of the images.
    struct Blank {
        int camera;
        int pair;
        int board;
    };
    std::vector<Blank> blanks;
    int second_camera_shift = 0; // added to the columns of every pair's second camera

    // Configured (file orientation) size of every camera.
    int file_width() const { return long_edge != 0 ? kWorkWidth : kWorkHeight; }
    int file_height() const { return long_edge != 0 ? kWorkHeight : kWorkWidth; }
};

// The working-orientation image of camera.
cv::Mat work_image(const BoardJob &job, int camera);

// The centre of board k of pair p in camera's working image.
cv::Point board_centre(const BoardJob &job, int camera, int pair, int k);

// Turns between the orientations, written out from the table of turns.
cv::Mat to_file(const BoardJob &job, const cv::Mat &work, int camera);
cv::Mat to_work(const BoardJob &job, const cv::Mat &file, int camera);

// Writes camera{c}.jpg for every camera into folder.
void write_camera_images(const BoardJob &job, const std::string &folder);

} // namespace preptest
