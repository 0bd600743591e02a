// The per-set flow end to end: a prepared-chessboard job rendered from a rig of known cameras,
// its boards cut out by mask rectangles, refines a calibration turned off the truth.

#include "../calibration/ModelRoundTrip.h"
#include "../interface/InterfaceTestSupport.h"

#include "entry/set_calibration_entry.h"
#include "interface/cal.h"
#include "interface/helix360_cal_file.h"
#include "pipelines/set_calibration.h"

#include <rigrender/CalibrationFile.h>
#include <rigrender/Renderer.h>
#include <rigrender/SceneTruth.h>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using namespace panocalib;
using panotest::console_of;
using panotest::TestFolder;
using panotest::write_bytes;

// Degrees to radians. The sines below and the turn given to camera 1 take radians, while the tilt,
// axis and spin of a board are handed on as written in the table.
constexpr double kDegree = M_PI / 180.0;
// The scene and the job text both take the board shape from these constants, so they agree. Each
// board carries 8 x 5 = 40 corners.
constexpr int kColumns = 8;
constexpr int kRows = 5;
// In millimetres. Keep it a whole number: the job text writes it through int(), so 25.5 would be
// rendered but announced as 25.
constexpr double kSquare = 25.0;

// Three boards in a column in front of the two rectilinear cameras, all seen by both.
rigrender::Scene board_column()
{
    rigrender::Scene scene;
    scene.background = {120.0, 120.0, 120.0};
    struct Place {
        double pitch, distance, tilt, axis, spin;
    };
    for (const Place &p : {Place{-19.0, 950.0, 18.0, 30.0, 4.0}, Place{0.0, 850.0, 20.0, 120.0, -6.0},
                           Place{19.0, 880.0, 12.0, 250.0, 3.0}}) {
        rigrender::Chessboard board;
        board.cols = kColumns;
        board.rows = kRows;
        board.squareMm = kSquare;
        const double pitch = p.pitch * kDegree;
        // The centre swings up or down the column at x = 0, at the given distance from the origin.
        // The first place, pitch -19 at 950, lands at y = -309 and z = -898.
        const rigrender::Vec3 centre{0.0, p.distance * std::sin(pitch), -p.distance * std::cos(pitch)};
        board.placeFacing(centre, {0.0, 0.0, 0.0}, p.tilt, p.axis, p.spin);
        scene.boards.push_back(board);
    }
    return scene;
}

class SetCalibration : public testing::Test
{
protected:
    // Every test gets a new fixture, so each starts with its own folder and freshly rendered
    // images, camera0.jpg and camera1.jpg.
    SetCalibration() : rig(rigrender::Rig::pinhole2()), scene(board_column()), truth(rigrender::computeTruth(rig, scene))
    {
        for (int c = 0; c < rig.size(); ++c)
            cv::imwrite(folder.file("camera" + std::to_string(c) + ".jpg"), rigrender::renderImage(rig, c, scene));
    }

    // Around every board in every camera: its corners' box widened by one and a half squares.
    std::string mask_section() const
    {
        std::string text = "mask_info:\n  mask_sets:\n";
        for (int c = 0; c < rig.size(); ++c)
            for (std::size_t b = 0; b < truth.boards.size(); ++b) {
                double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
                // The points are optional values dereferenced unchecked, so every board must be
                // fully visible to every camera. The same holds for seen().
                const auto &points = truth.boards[b].imagePoints[std::size_t(c)];
                for (const auto &p : points) {
                    x0 = std::min(x0, p->x), y0 = std::min(y0, p->y);
                    x1 = std::max(x1, p->x), y1 = std::max(y1, p->y);
                }
                // Eight corners in a row span seven squares, hence the - 1. With x0 = 100 and x1 =
                // 240 a square is 20 pixels, the margin 1.6 * 20 = 32, and the rectangle runs from
                // 68 to 272, written as left 68, width 204.
                const double square = (x1 - x0) / (kColumns - 1);
                const int left = int(x0 - 1.6 * square), top = int(y0 - 1.6 * square);
                // The name ends in the camera and then the board, both from 0: rect_12 is board 2
                // in camera 1. The numbers are left, top, width and height; the size is taken from
                // the truncated left and top so that the far edges stay put.
                text += "    - rect_" + std::to_string(c) + std::to_string(b) + ": " + std::to_string(left) + " " +
                        std::to_string(top) + " " + std::to_string(int(x1 + 1.6 * square) - left) + " " +
                        std::to_string(int(y1 + 1.6 * square) - top) + "\n";
            }
        return text;
    }

    // The boards cut by mask rectangles, or found automatically: the cameras' shared zones lie
    // along their long edges (camera 0's right, camera 1's left), the boards in a column.
    std::string job_text(int camera_items, bool automatic = false) const
    {
        std::string text = automatic ? "IsAuto_Version: 1\ncamera_count: 2\nchessboard_count: 3\n"
                                       "Min_ChessboardCount_Limit: 3\nIsLongEdgeStitching: 0\nIsRotating180: 0\n"
                                     : "IsAuto_Version: 0\ncamera_count: 2\nchessboard_count: 3\n";
        text += "base_directory: '" + folder.folder() + "'\n"
                           "input_filename: '" + folder.file("input.txt") + "'\n"
                           "output_filename: '" + folder.file("refined") + "'\n"
                           "camera_info:\n";
        // One block per camera. The tests here all ask for two, to match camera_count above.
        for (int c = 0; c < camera_items; ++c)
            text += "  - width: 800\n    height: 600\n    lens: 0\n    hfov: 90\n";
        // The set numbers its cameras from 1, while the file names count from 0.
        text += "calibration_sets:\n"
                "  - {set_name: 'pair_01', cameras: [1, 2], filename_patterns: ['^camera0_01_[0-9]*.jpg$', "
                "'^camera1_01_[0-9]*.jpg$'], board_shape: [" + std::to_string(kColumns) + ", " +
                std::to_string(kRows) + "], board_scale: " + std::to_string(int(kSquare)) + "}\n";
        // The automatic job carries no rectangles, so the boards have to be found without help.
        return automatic ? text : text + mask_section();
    }

    std::vector<Eigen::MatrixXd> seen() const
    {
        std::vector<Eigen::MatrixXd> corners;
        for (int c = 0; c < rig.size(); ++c) {
            // One row per corner, board after board, giving 120 rows per camera for three boards
            // of 40. conservativeResize keeps the rows already filled, where a plain resize could
            // lose them.
            Eigen::MatrixXd m(0, 2);
            for (const rigrender::BoardTruth &board : truth.boards)
                for (const auto &p : board.imagePoints[std::size_t(c)]) {
                    m.conservativeResize(m.rows() + 1, 2);
                    m.row(m.rows() - 1) << p->x, p->y;
                }
            corners.push_back(m);
        }
        return corners;
    }

    RigParameters load_models(const std::string &path) const
    {
        std::unique_ptr<cal> loaded;
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed
        // load the cast below yields null and the caller gets an empty rig.
        EXPECT_EQ(load_cal_file(loaded, path.c_str(), true, 1000.0f), 0);
        const auto *file = dynamic_cast<const helix360_cal_file *>(loaded.get());
        return file != nullptr ? file->camera_models() : RigParameters();
    }

    // Returns void so that ASSERT can be used inside. A failed ASSERT leaves only this function,
    // so the loop in the test still goes on to the other mode.
    void refine_turned_calibration(bool automatic);

    TestFolder folder;
    // Members are initialised in the order declared here, whatever the constructor's list says.
    // truth is computed from rig and scene and has to stay below them.
    rigrender::Rig rig;
    rigrender::Scene scene;
    rigrender::SceneTruth truth;
};

TEST_F(SetCalibration, CalibrationTurnedOneDegreeOffIsRefined)
{
    // The masks and the expected point count both rest on each board being whole in both images.
    for (const rigrender::BoardTruth &board : truth.boards)
        for (int c = 0; c < rig.size(); ++c)
            ASSERT_TRUE(board.allVisible(c));
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "boards found automatically" : "boards cut by masks");
        refine_turned_calibration(automatic);
    }
}

void SetCalibration::refine_turned_calibration(bool automatic)
{
    const rigrender::Rig turned = rig.withCameraError(1, 1.0 * kDegree, 0.0);
    ASSERT_TRUE(rigrender::writeCalibrationFile(folder.file("input.txt"), turned).ok);
    const panotest::RigDeviation before = panotest::rig_deviation(load_models(folder.file("input.txt")), rig, seen());
    // Shows that the start really is about a degree off; otherwise the small deviation at the end
    // would prove nothing.
    ASSERT_GT(before.rotation_deg[0], 0.9);

    write_bytes(folder.file("job.yml"), job_text(2, automatic));
    avs_calibration_result result{};
    std::int32_t match_status = 0;
    std::int32_t code = 0;
    const std::string console = console_of([&] {
        code = run_set_calibration(folder.file("job.yml").c_str(), &result, &match_status);
    });
    ASSERT_EQ(code, 0) << console;
    EXPECT_NE(console.find(automatic ? "****** Match Chessboards Successfully! ******"
                                     : "****** Crop Chessboard Completed ******"),
              std::string::npos);
    EXPECT_EQ(match_status, 0);
    // Two cameras, three boards and 40 corners each: 240 points, so none may be lost.
    EXPECT_EQ(result.matched_point_count, double(2 * 3 * kColumns * kRows));
    EXPECT_LT(result.mean_reprojection_error, 0.5);
    const panotest::RigDeviation after = panotest::rig_deviation(load_models(folder.file("refined")), rig, seen());
    // Down from above 0.9 degrees, measured against the same true rig and the same corners.
    EXPECT_LT(after.rotation_deg[0], 0.1) << console;
    EXPECT_TRUE(std::filesystem::exists(folder.file("refined_QA_Measures.txt")));
}

TEST_F(SetCalibration, CameraCountMismatchIsRefused)
{
    // The calibration holds three cameras while the job announces two.
    const rigrender::Rig three = rigrender::Rig::fisheye3();
    ASSERT_TRUE(rigrender::writeCalibrationFile(folder.file("input.txt"), three).ok);
    write_bytes(folder.file("job.yml"), job_text(2));
    avs_calibration_result result{};
    std::int32_t code = 0;
    const std::string console = console_of([&] {
        code = run_set_calibration(folder.file("job.yml").c_str(), &result, nullptr);
    });
    EXPECT_EQ(code, -1) << console;
    EXPECT_FALSE(std::filesystem::exists(folder.file("refined")));
    // A null job path or a null result gives 6, unlike the -1 of the mismatch. The match status
    // may be null, as in the call above.
    EXPECT_EQ(run_set_calibration(nullptr, &result, nullptr), 6);
    EXPECT_EQ(run_set_calibration(folder.file("job.yml").c_str(), nullptr, nullptr), 6);
}

TEST_F(SetCalibration, InputValueThatIsNoNumberIsRefused)
{
    std::string text = rigrender::calibrationFileText(rig);
    // rfind picks the last camera's O_th, hence Camera 1 in the message below. The letters go in
    // just before the first space after the label; if either search failed, insert would throw.
    text.insert(text.find(' ', text.rfind("O_th:")), "abc");
    write_bytes(folder.file("input.txt"), text);
    write_bytes(folder.file("job.yml"), job_text(2));
    avs_calibration_result result{};
    std::int32_t code = 0;
    const std::string console = console_of([&] {
        code = run_set_calibration(folder.file("job.yml").c_str(), &result, nullptr);
    });
    EXPECT_EQ(code, 4) << console;
    EXPECT_NE(console.find("Camera 1 parameter O_th is not a finite number\nLoading Calibration data failed: "),
              std::string::npos)
        << console;
    // A refused input must leave no output behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("refined")));
}

TEST(SetCalibrationParts, FreeParametersAndConstraints)
{
    const RigParameters models = panotest::true_models(rigrender::Rig::fisheye3());
    const auto free = set_camera_parameters(3);
    ASSERT_EQ(free.size(), 3u);
    // The first camera frees 7 parameters and the last all 13 listed: H_1, A_th, A_ph and the
    // three C values stay fixed for the first one only.
    EXPECT_EQ(free[0], (std::vector<parameter_name>{H_0, H_2, V_0, V_1, V_2, O_th, O_ph}));
    EXPECT_EQ(free[2], (std::vector<parameter_name>{H_0, H_1, H_2, V_0, V_1, V_2, A_th, A_ph, C_0, C_1, C_2, O_th,
                                                    O_ph}));
    EXPECT_EQ(set_constraints(models).size(), 24u);
}

} // namespace
