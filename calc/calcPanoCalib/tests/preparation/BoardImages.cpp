/*
 * Draws synthetic camera pictures whose board positions are known exactly, so tests can compare
 * results with computed centres. A working image starts white and receives the boards of the pairs
 * its camera belongs to, except those listed as blank. It is then turned into the orientation the
 * camera file would have and written as a JPEG. The way back uses the same turn table with the
 * direction reversed, so both conversions must stay inverse to each other.
 */
#include "BoardImages.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace preptest {

namespace {

void draw_board(cv::Mat &image, cv::Point centre)
{
    // Five by four inner corners need six by five squares, so a board covers 96 by 80 pixels;
    // centred on (320, 120) it starts at (272, 80).
    const int across = (kBoardColumns + 1) * kSquare;
    const int down = (kBoardRows + 1) * kSquare;
    const cv::Point origin(centre.x - across / 2, centre.y - down / 2);
    for (int r = 0; r <= kBoardRows; ++r)
        for (int c = 0; c <= kBoardColumns; ++c)
            if ((r + c) % 2 == 0)
                cv::rectangle(image, cv::Rect(origin.x + c * kSquare, origin.y + r * kSquare, kSquare, kSquare),
                              cv::Scalar::all(0), cv::FILLED);
}

bool blanked(const BoardJob &job, int camera, int pair, int k)
{
    for (const BoardJob::Blank &b : job.blanks)
        if (b.camera == camera && b.pair == pair && b.board == k)
            return true;
    return false;
}

// Returns a cv::rotate code, or -1 for no turn. A half turn is its own inverse, so the direction
// matters just for the quarter turns.
int turn_code(const BoardJob &job, int camera, bool to_file_orientation)
{
    const bool odd = camera % 2 != 0;
    if (job.long_edge == 1 && job.rotate_180 == 0)
        return odd ? cv::ROTATE_180 : -1;
    if (job.long_edge == 0 && job.rotate_180 == 1)
        return to_file_orientation ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE;
    if (job.long_edge == 0 && job.rotate_180 == 0) {
        // Neighbouring cameras turn opposite ways: to file orientation, camera 0 goes clockwise
        // and camera 1 counterclockwise, and the way back swaps both.
        const bool clockwise = odd != to_file_orientation;
        return clockwise ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE;
    }
    return -1;
}

cv::Mat turned(const cv::Mat &image, int code)
{
    // A clone keeps the result independent of the input's pixels, as the rotated case does.
    if (code < 0)
        return image.clone();
    cv::Mat out;
    cv::rotate(image, out, code);
    return out;
}

} // namespace

cv::Point board_centre(const BoardJob &job, int camera, int pair, int k)
{
    // Pairs alternate between rows 120 and 360, so the two pairs of a middle camera never overlap.
    const int row = pair % 2 == 0 ? kWorkHeight / 4 : 3 * kWorkHeight / 4;
    const int column = job.columns[std::size_t(k)];
    // Camera number equal to pair number means first camera of the pair. With column 120 and no
    // shift, the second camera has the same board at 640 - 120 = 520.
    return {camera == pair ? column : kWorkWidth - column + job.second_camera_shift, row};
}

cv::Mat work_image(const BoardJob &job, int camera)
{
    cv::Mat image(kWorkHeight, kWorkWidth, CV_8UC3, cv::Scalar::all(255));
    // A camera is second in pair camera - 1 and first in pair camera. The end cameras have one
    // pair, and a single camera has none and stays white.
    for (int pair : {camera - 1, camera}) {
        if (pair < 0 || pair + 1 >= job.cameras)
            continue;
        for (int k = 0; k < int(job.columns.size()); ++k)
            if (!blanked(job, camera, pair, k))
                draw_board(image, board_centre(job, camera, pair, k));
    }
    return image;
}

cv::Mat to_file(const BoardJob &job, const cv::Mat &work, int camera)
{
    return turned(work, turn_code(job, camera, true));
}

cv::Mat to_work(const BoardJob &job, const cv::Mat &file, int camera)
{
    return turned(file, turn_code(job, camera, false));
}

void write_camera_images(const BoardJob &job, const std::string &folder)
{
    for (int c = 0; c < job.cameras; ++c)
        cv::imwrite(folder + "/camera" + std::to_string(c) + ".jpg", to_file(job, work_image(job, c), c));
}

} // namespace preptest
