// Automatic board matching on camera images with known boards, in every orientation mode; the
// mask crops; the labels and look-ups.

#include "BoardImages.h"

#include "../interface/InterfaceTestSupport.h"

#include "pipelines/chessboard_preparation.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace panocalib;
using namespace preptest;
using panotest::console_of;
using panotest::TestFolder;

// With camera 1, pair 1 and board 2 this gives camera1_12_2.jpg: the camera, the two cameras of
// the pair, then the board position.
std::string crop_name(int camera, int p, int k)
{
    return "camera" + std::to_string(camera) + "_" + std::to_string(p) + std::to_string(p + 1) + "_" +
           std::to_string(k) + ".jpg";
}

// Mean grey level of a square about centre.
double brightness_at(const cv::Mat &image, cv::Point centre)
{
    // The 60 by 40 window fits inside the 96 by 80 board, so a visible board averages around mid
    // grey and a blacked-out one near 0. Clipping is needed because OpenCV throws on a region that
    // leaves the image.
    const cv::Rect area = cv::Rect(centre.x - 30, centre.y - 20, 60, 40) & cv::Rect(0, 0, image.cols, image.rows);
    return cv::mean(image(area))[0];
}

// Runs the matcher on drawn images in a temporary folder and checks the files it leaves there.
// GoogleTest builds a new fixture for each test, but several runs inside one test share the folder
// and the status.
class ChessboardMatching : public testing::Test
{
protected:
    // Draws the camera files again before matching, so a second run in the same test sees its own
    // boards. The status is not reset here; a test that checks it after several runs sets it to 0
    // itself.
    bool run(const BoardJob &job, int min_count)
    {
        write_camera_images(job, folder.folder());
        bool ok = false;
        console = console_of([&] {
            // The matcher takes the number of pairs, one less than the cameras, and the configured
            // size in file orientation, which swaps width and height when the long edge flag is 0.
            ok = match_chessboards(job.cameras - 1, int(job.columns.size()), job.file_width(), job.file_height(),
                                   folder.folder() + "/", min_count, job.long_edge, job.rotate_180, status,
                                   kBoardColumns, kBoardRows);
        });
        return ok;
    }

    // Loads a result and turns it back to working orientation, so the expected positions from
    // board_centre hold in every mode. The size is checked before turning, because a quarter turn
    // would hide swapped sides. EXPECT is used since ASSERT cannot appear in a function that
    // returns a value.
    cv::Mat work_of(const BoardJob &job, const std::string &name, int camera) const
    {
        const cv::Mat file = cv::imread(folder.file(name), cv::IMREAD_COLOR);
        EXPECT_EQ(file.cols, job.file_width()) << name;
        EXPECT_EQ(file.rows, job.file_height()) << name;
        return to_work(job, file, camera);
    }

    // Every crop of every camera and pair shows its own board only; blanked positions are black.
    void expect_crops(const BoardJob &job, const std::vector<int> &black_positions = {}) const
    {
        const int count = int(job.columns.size());
        for (int p = 0; p + 1 < job.cameras; ++p)
            for (int camera : {p, p + 1})
                for (int k = 0; k < count; ++k) {
                    const cv::Mat work = work_of(job, crop_name(camera, p, k), camera);
                    const bool black = std::find(black_positions.begin(), black_positions.end(), k) !=
                                       black_positions.end();
                    if (black) {
                        // Reshaping to one channel is required by countNonZero, and the threshold
                        // of 20 leaves room for JPEG noise in areas that are meant to be black.
                        EXPECT_EQ(cv::countNonZero(work.reshape(1) > 20), 0) << crop_name(camera, p, k);
                        continue;
                    }
                    // The positions count from the left in the first camera, from the right in
                    // the second: the mirrored board of the same position.
                    for (int other = 0; other < count; ++other) {
                        // Crops keep the full image size and black out the rest, so a board stays
                        // at its original centre. For pair 0, board 0 lies at column 120 in camera
                        // 0 and at 520 in camera 1; the centres of the other two boards must be
                        // dark in both crops.
                        const double level = brightness_at(work, board_centre(job, camera, p, other));
                        if (other == k)
                            EXPECT_GT(level, 60.0) << crop_name(camera, p, k);
                        else
                            EXPECT_LT(level, 10.0) << crop_name(camera, p, k) << " board " << other;
                    }
                }
    }

    // The matcher's folder must not keep files with _tmp in their path once it has finished.
    void expect_no_leftovers() const
    {
        for (const auto &entry : std::filesystem::directory_iterator(folder.folder()))
            EXPECT_EQ(entry.path().string().find("_tmp"), std::string::npos) << entry.path();
    }

    TestFolder folder;
    std::string console;
    // Filled by the matcher: 0 for a complete, even layout, 1 for uneven spacing, 2 when a board
    // is missing.
    int status = 0;
};

TEST_F(ChessboardMatching, EveryOrientationModeGivesOneCropPerBoardCameraAndPair)
{
    // The four flag pairs cover no turn, a half turn of odd cameras, the same quarter turn for all
    // cameras, and quarter turns alternating between cameras.
    for (const auto &[long_edge, rotate_180] : {std::pair{1, 1}, {1, 0}, {0, 1}, {0, 0}}) {
        SCOPED_TRACE("long edge " + std::to_string(long_edge) + ", rotate 180 " + std::to_string(rotate_180));
        BoardJob job;
        job.long_edge = long_edge;
        job.rotate_180 = rotate_180;
        // The value of the previous mode would otherwise carry over, as the fixture lives through
        // the whole loop.
        status = 0;
        ASSERT_TRUE(run(job, 3)) << console;
        EXPECT_EQ(status, 0);
        expect_crops(job);
        expect_no_leftovers();
        for (int c = 0; c < job.cameras; ++c)
            EXPECT_FALSE(work_of(job, "ErrorLocations_camera" + std::to_string(c) + ".jpg", c).empty());
        EXPECT_NE(console.find("****** Detection Finished: camera1 and camera2 ****** "), std::string::npos);
        EXPECT_NE(console.find("match camera1_12_2 and camera2_12_2 ..Successfully"), std::string::npos) << console;
        EXPECT_NE(console.find("****** Match Chessboards Successfully! ******"), std::string::npos);
        EXPECT_NE(console.find("****** find总用时 = "), std::string::npos);
        EXPECT_EQ(console.find("缺失的棋盘格序号"), std::string::npos);
    }
}

TEST_F(ChessboardMatching, MissingBoardIsBlackForBothCamerasAndWarns)
{
    BoardJob job;
    job.long_edge = 0;
    job.rotate_180 = 0;
    job.blanks = {{1, 0, 1}}; // the middle board of pair 0, unseen by camera 1
    // The limit of 2 is just met: three boards less the missing one.
    ASSERT_TRUE(run(job, 2)) << console;
    EXPECT_EQ(status, 2);
    EXPECT_NE(console.find("缺失的棋盘格序号 = 1\n"), std::string::npos) << console;
    EXPECT_NE(console.find("****** ！！存在错误棋盘格，可能影响标定精度！！ ******"), std::string::npos);
    // Camera 0 does show this board, but without its counterpart in camera 1 it cannot be matched,
    // so both crops have to be black.
    for (int camera : {0, 1}) {
        const cv::Mat work = work_of(job, crop_name(camera, 0, 1), camera);
        EXPECT_EQ(cv::countNonZero(work.reshape(1) > 20), 0);
    }
    expect_no_leftovers();
    // The other pair and the remaining boards of pair 0 are untouched.
    for (int k : {0, 2})
        EXPECT_GT(brightness_at(work_of(job, crop_name(0, 0, k), 0), board_centre(job, 0, 0, k)), 60.0);
    EXPECT_GT(brightness_at(work_of(job, crop_name(2, 1, 1), 2), board_centre(job, 2, 1, 1)), 60.0);
}

TEST_F(ChessboardMatching, TwoMissingBoardsOfOneCameraTakeTheLargestGapsInTurn)
{
    BoardJob job;
    // Camera 0 is left with board 2 at column 520, so both missing positions must be worked out
    // from the empty space beside it.
    job.blanks = {{0, 0, 0}, {0, 0, 1}};
    ASSERT_TRUE(run(job, 1)) << console;
    EXPECT_EQ(status, 2);
    // The three lines are searched as one string, which also fixes their order: missing 0, missing
    // 1, then the match of the remaining board.
    EXPECT_NE(console.find("缺失的棋盘格序号 = 0\n缺失的棋盘格序号 = 1\nmatch camera0_01_2 and camera1_01_2 ..Successfully"),
              std::string::npos)
        << console;
    std::vector<int> black = {0, 1};
    for (int camera : {0, 1})
        for (int k : black)
            EXPECT_EQ(cv::countNonZero(work_of(job, crop_name(camera, 0, k), camera).reshape(1) > 20), 0);
    EXPECT_GT(brightness_at(work_of(job, crop_name(1, 0, 2), 1), board_centre(job, 1, 0, 2)), 60.0);
    expect_no_leftovers();
}

TEST_F(ChessboardMatching, UnevenSpacingWarnsAndShiftedBoardsFail)
{
    BoardJob uneven;
    // The gaps are 140 and 360 pixels. That draws a warning and status 1, yet the crops must still
    // be right, since both cameras show the same mirrored layout.
    uneven.columns = {60, 200, 560};
    ASSERT_TRUE(run(uneven, 3)) << console;
    EXPECT_EQ(status, 1);
    EXPECT_NE(console.find("****** ！！棋盘格非均匀排布，可能影响标定精度！！ ******"), std::string::npos) << console;
    expect_crops(uneven);

    BoardJob shifted;
    // The spacing is even at 180, but the shift moves the second camera's boards to 580, 400 and
    // 220 instead of 500, 320 and 140, so they no longer mirror the first camera's.
    shifted.columns = {140, 320, 500};
    shifted.second_camera_shift = 80; // beyond half a board and two squares
    status = 0;
    EXPECT_FALSE(run(shifted, 3));
    // The refused run reports through its return value and the console; the status stays as it was
    // set.
    EXPECT_EQ(status, 0);
    EXPECT_NE(console.find("match camera0_01_0 and camera1_01_0..Failed"), std::string::npos) << console;
    EXPECT_NE(console.find("****** ！！程序终止，棋盘格非均匀排布，同时存在错误棋盘格！！ ******"), std::string::npos);
}

TEST_F(ChessboardMatching, LeftoverErrorImagesAreReplaced)
{
    BoardJob job;
    // Pure red has a blue channel of 0. The mean of channel 0 checked below can therefore exceed
    // 150 only if the old picture is really gone.
    const cv::Mat red(job.file_height(), job.file_width(), CV_8UC3, cv::Scalar(0, 0, 255));
    cv::imwrite(folder.file("ErrorLocations_camera0.jpg"), red);
    ASSERT_TRUE(run(job, 3)) << console;
    const cv::Mat work = work_of(job, "ErrorLocations_camera0.jpg", 0);
    // The camera image again: white paper and black squares, the labels drawn on it.
    EXPECT_GT(cv::mean(work)[0], 150.0);
    // Camera 1 carries the labels of both of its pairs: green text in both halves.
    const cv::Mat middle = work_of(job, "ErrorLocations_camera1.jpg", 1);
    cv::Mat green;
    // The bounds are a range around green instead of the exact colour, because JPEG compression
    // shifts the thin strokes of the text.
    cv::inRange(middle, cv::Scalar(0, 150, 0), cv::Scalar(120, 255, 120), green);
    EXPECT_GT(cv::countNonZero(green(cv::Rect(0, 0, kWorkWidth, kWorkHeight / 2))), 0);
    EXPECT_GT(cv::countNonZero(green(cv::Rect(0, kWorkHeight / 2, kWorkWidth, kWorkHeight / 2))), 0);
}

TEST_F(ChessboardMatching, BoardCountLimit)
{
    BoardJob job;
    job.blanks = {{0, 0, 0}};
    struct Case {
        int min_count;
        bool ok;
        const char *message;
    };
    // One of three boards is missing, leaving two: a limit of 2 passes with a warning, 3 fails
    // after counting, and 4 is refused because it exceeds the configured number of boards.
    for (const Case &c : {Case{2, true, "可能影响标定精度"}, Case{3, false, "错误棋盘格数量过多"},
                          Case{4, false, "Min_ChessboardCount_Limit is greater than chessboard_count"}}) {
        SCOPED_TRACE(c.min_count);
        EXPECT_EQ(run(job, c.min_count), c.ok) << console;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }
}

TEST_F(ChessboardMatching, WrongOrientationAndEmptyImagesAreRefused)
{
    BoardJob job;
    // The files are now 480 wide and 640 high, while the call below announces 640 by 480.
    job.long_edge = 0;
    write_camera_images(job, folder.folder());
    console = console_of([&] {
        // Told the long edge joins the cameras while the images are upright.
        EXPECT_FALSE(match_chessboards(2, 3, kWorkWidth, kWorkHeight, folder.folder() + "/", 2, 1, 1,
                                       status, kBoardColumns, kBoardRows));
    });
    EXPECT_NE(console.find("棋盘格拼接或旋转方式选择错误，请检查yml文件配置"), std::string::npos) << console;
    BoardJob blank;
    // Camera 0 shows no board at all, which is refused even with the lowest limit of 1.
    blank.blanks = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
    EXPECT_FALSE(run(blank, 1));
    EXPECT_NE(console.find("请清理base文件夹"), std::string::npos) << console;
}

TEST_F(ChessboardMatching, BoardAtTheImageEdge)
{
    BoardJob job;
    // The columns are symmetric about 320, so the mirrored camera has its outer boards equally
    // close to the border.
    job.columns = {52, 320, 588}; // the outer squares reach the first and last columns
    ASSERT_TRUE(run(job, 3)) << console;
    expect_crops(job);
}

TEST_F(ChessboardMatching, NoPairs)
{
    BoardJob job;
    // One camera means zero pairs. The matcher has nothing to search and must still finish
    // successfully.
    job.cameras = 1;
    ASSERT_TRUE(run(job, 1)) << console;
    EXPECT_NE(console.find("****** find总用时 = 0 ms ****** "), std::string::npos) << console;
    EXPECT_NE(console.find("****** Match Chessboards Successfully! ******"), std::string::npos);
}

TEST(ChessboardCrops, MaskRectanglesCutTheCamerasOfEveryPair)
{
    TestFolder folder;
    BoardJob job;
    write_camera_images(job, folder.folder());
    // Rectangles are listed by pair, then camera, then board, so index 4 is pair 0, camera 1,
    // board 1. The returned origins use another order, pair, board, camera, which puts the same
    // rectangle at index 3.
    std::vector<MaskRect> rects;
    for (int p = 0; p < 2; ++p)
        for (int camera : {p, p + 1})
            for (int k = 0; k < 3; ++k) {
                const cv::Point c = board_centre(job, camera, p, k);
                rects.push_back({c.x - 60, c.y - 50, 120, 100});
            }
    // Starts at 520 - 60 = 460 and becomes 180 wide, ending exactly at 640, which must still count
    // as inside the image.
    rects[2].width = kWorkWidth - rects[2].x; // right edge on the image width
    std::vector<cv::Point2f> origins;
    ASSERT_TRUE(crop_chessboards_by_mask(rects, folder.folder() + "/", 2, 3, origins));
    ASSERT_EQ(origins.size(), 12u);
    // Per pair and board, the first camera's rectangle and then the second's.
    EXPECT_EQ(origins[3], cv::Point2f(float(rects[4].x), float(rects[4].y)));
    for (int p = 0; p < 2; ++p)
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 3; ++k) {
                const int camera = p + side;
                const cv::Mat crop = cv::imread(folder.file(crop_name(camera, p, k)), cv::IMREAD_GRAYSCALE);
                ASSERT_FALSE(crop.empty());
                EXPECT_GT(brightness_at(crop, board_centre(job, camera, p, k)), 60.0);
                // The next board was visible in the camera image, so darkness at its centre shows
                // that the area outside the rectangle was blacked out.
                EXPECT_LT(brightness_at(crop, board_centre(job, camera, p, (k + 1) % 3)), 10.0);
            }
    // One column left of the image is enough to refuse the rectangles.
    rects[5].x = -1;
    std::string console = console_of([&] { EXPECT_FALSE(crop_chessboards_by_mask(rects, folder.folder() + "/", 2, 3, origins)); });
    EXPECT_NE(console.find("!!Error: Mask info exceeds the image range."), std::string::npos);
    // This rectangle is still invalid here, yet the unreadable images are what gets reported.
    console = console_of([&] { EXPECT_FALSE(crop_chessboards_by_mask(rects, folder.folder() + "/missing/", 1, 3, origins)); });
    EXPECT_NE(console.find("!!Error: Insufficient imput image."), std::string::npos);
    // Zero pairs with no rectangles is a valid, empty job.
    EXPECT_TRUE(crop_chessboards_by_mask({}, folder.folder() + "/", 0, 3, origins));
}

TEST(BoardLabels, TurnedLabelsAreClippedAtTheBorder)
{
    for (int mode : {-1, 0, 1}) {
        cv::Mat image(120, 160, CV_8UC3, cv::Scalar::all(0));
        draw_rotated_label(image, cv::Point(10, 10), "Cam0_01_0", cv::Scalar(0, 255, 0), mode);
        EXPECT_GT(cv::countNonZero(image.reshape(1)), 0) << mode;
        cv::Mat edge(120, 160, CV_8UC3, cv::Scalar::all(0));
        // Both positions lie outside the image or run over its border. Nothing is asserted: the
        // calls pass if clipping keeps OpenCV from throwing.
        draw_rotated_label(edge, cv::Point(-100, 110), "Cam0_01_0", cv::Scalar(0, 255, 0), mode);
        draw_rotated_label(edge, cv::Point(400, 400), "Cam0_01_0", cv::Scalar(0, 255, 0), mode);
    }
    // A turned label reads upright once the image is back in file orientation: its strip runs
    // along the working columns for the quarter turns.
    cv::Mat work(300, 300, CV_8UC3, cv::Scalar::all(0));
    draw_board_label(work, "Cam1_01_0", cv::Point(100, 50), cv::Scalar(0, 255, 0), 0, 0, 1);
    cv::Mat mask;
    // Matches pure white pixels alone, so the green text and the black background do not count and
    // the bounding box measures the white strip of the label.
    cv::inRange(work, cv::Scalar::all(255), cv::Scalar::all(255), mask);
    const cv::Rect strip = cv::boundingRect(mask);
    EXPECT_GT(strip.height, strip.width);
    cv::Mat none(50, 50, CV_8UC3, cv::Scalar::all(0));
    // With these arguments no turn applies and the image must remain untouched.
    draw_board_label(none, "x", cv::Point(10, 40), cv::Scalar(0, 255, 0), 2, 0, 0);
    EXPECT_EQ(cv::countNonZero(none.reshape(1)), 0);
}

TEST(BoardLookup, IndexOfValue)
{
    // With duplicates the first index wins; a missing value and an empty list both give -1.
    EXPECT_EQ(index_of_value({5, 7, 7}, 7), 1);
    EXPECT_EQ(index_of_value({5, 7}, 9), -1);
    EXPECT_EQ(index_of_value({}, 0), -1);
}

} // namespace
