// Model calibrations of rendered rigs through the exported entry point: the calibration file
// and the QA reports of each job against the rig's truth.

#include "../interface/InterfaceTestSupport.h"
#include "ModelRoundTrip.h"

#include "interface/helix360_cal_file.h"
#include "pipelines/calibration_config.h"
#include "pipelines/model_calibration.h"
#include "pano_calib.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

using namespace panocalib;
using panotest::TestFolder;

// Runs the test in its folder, so that the debug images go to its "tmp" folder.
class ModelRoundTrip : public testing::Test
{
protected:
    ModelRoundTrip() { std::filesystem::create_directories("tmp"); }

    // How far a calibration may lie from the rig's truth.
    struct Tolerances {
        double rotation_deg;
        double scale;
        double centre_mm;
    };
    // Rigs whose like lenses are alike, as the constraints model them.
    static constexpr Tolerances kMatched{0.05, 0.005, 3.0};
    // The renderer's rigs give each camera its own principal point (1.5 px apart) and rho_0 (0.002
    // apart) and a rho_1 of -0.01 or more, while the constraints tie like lenses together and hold
    // rho_1 near zero: the fit turns the differences into small camera rotations and scales.
    static constexpr Tolerances kModuleSpread{0.6, 0.01, 3.0};

    // Calibrates the job and checks the file written against the rig.
    void expect_recovered(const rigrender::Rig &rig, const rigrender::JobResult &job, const std::string &output,
                          const Tolerances &tolerances)
    {
        avs_model_calibration_result result{};
        ASSERT_EQ(rad_uvu_model_calibration(job.jobFile.c_str(), &result), 0);
        EXPECT_LT(result.mean_reprojection_error, 0.3);
        EXPECT_GT(result.matched_point_count, 1000.0);
        EXPECT_GT(result.dist_ratio, 0.0);

        helix360_cal_file file(1.0f);
        ASSERT_EQ(file.load(output.c_str()), 0);
        ASSERT_EQ(file.cam_count(), rig.cameras.size());
        const panotest::RigDeviation d = panotest::rig_deviation(file.camera_models(), rig,
                                                                    panotest::seen_corners(job, rig.cameras.size()));
        for (std::size_t k = 0; k < rig.cameras.size(); ++k) {
            SCOPED_TRACE("camera " + std::to_string(k));
            EXPECT_LT(std::abs(d.h_scale[k]), tolerances.scale);
            EXPECT_LT(std::abs(d.v_scale[k]), tolerances.scale);
            if (k > 0) {
                EXPECT_LT(d.rotation_deg[k - 1], tolerances.rotation_deg);
                EXPECT_LT(d.centre_mm[k - 1], tolerances.centre_mm);
            }
        }
    }

    TestFolder folder_;
    panotest::WorkingFolder working_{folder_.folder()};
};

TEST_F(ModelRoundTrip, ThreeFisheyes)
{
    const rigrender::Rig rig = panotest::with_like_lenses_matched(rigrender::Rig::fisheye3());
    const rigrender::JobResult job = panotest::render_job_folder(rig, folder_.file("job"), 5, 15);
    ASSERT_TRUE(job.pairsWithoutFrames.empty());
    expect_recovered(rig, job, folder_.file("job/avsp.cal"), kMatched);
    EXPECT_TRUE(std::filesystem::exists(folder_.file("job/avsp.cal_QA_Measures.txt")));
    EXPECT_TRUE(std::filesystem::exists(folder_.file("job/avsp.cal_distance.csv")));
}

TEST_F(ModelRoundTrip, FourFisheyes)
{
    const rigrender::Rig rig = panotest::with_like_lenses_matched(rigrender::Rig::fisheye4());
    const rigrender::JobResult job = panotest::render_job_folder(rig, folder_.file("job"), 5, 15);
    expect_recovered(rig, job, folder_.file("job/avsp.cal"), kMatched);
}

TEST_F(ModelRoundTrip, FourFisheyesOfDifferentModules)
{
    const rigrender::Rig rig = rigrender::Rig::fisheye4();
    const rigrender::JobResult job = panotest::render_job_folder(rig, folder_.file("job"), 5, 15);
    expect_recovered(rig, job, folder_.file("job/avsp.cal"), kModuleSpread);
}

// A short job of the three-camera rig with one more set whose frames show no board: it gets the
// -1 entries; without the pairs of its third camera, the calibration stops with -1.
TEST_F(ModelRoundTrip, SetWithoutBoardsAndIsolatedCamera)
{
    const rigrender::Rig rig = rigrender::Rig::fisheye3();
    const rigrender::JobResult job = panotest::render_job_folder(rig, folder_.file("job"), 2, 3);
    const cv::Mat blank(600, 800, CV_8UC3, cv::Scalar(128, 128, 128));
    ASSERT_TRUE(cv::imwrite(folder_.file("job/blank0_00.jpg"), blank));
    ASSERT_TRUE(cv::imwrite(folder_.file("job/blank1_00.jpg"), blank));
    panotest::write_bytes(job.jobFile, panotest::read_bytes(job.jobFile) +
                                           "  - {set_name: 'empty', cameras: [1, 2], filename_patterns: "
                                           "['^blank0_[0-9]*.jpg$', '^blank1_[0-9]*.jpg$'], board_shape: [9, 6], "
                                           "board_scale: 25.0}\r\n");

    QaMeasures qa;
    ASSERT_EQ(model_calibration_job(job.jobFile.c_str(), qa), 0);
    ASSERT_EQ(qa.set_cameras.size(), 7u);
    EXPECT_EQ(qa.set_cameras[6], (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(qa.set_accepted_boards[6], -1);
    EXPECT_EQ(qa.set_matched_points[6], -1);
    EXPECT_EQ(qa.set_mean_error[6], -1.0);
    EXPECT_EQ(qa.set_board_distances[6], std::vector<double>{-1.0});
    EXPECT_EQ(qa.set_board_accepted[6], std::vector<bool>{false});
    for (std::size_t s = 0; s < 6; ++s)
        EXPECT_GT(qa.set_matched_points[s], 0) << s;
    const std::string report = panotest::read_bytes(folder_.file("job/avsp.cal_QA_Measures.txt"));
    EXPECT_EQ(report.rfind("Camera Number : 3\r\nCalibration Sets Number : 7\r\n", 0), 0u) << report;
    for (const char *heading : {" ---------Total QA Measures--------- ", " ---------Each QA Measures--------- ",
                                "----Camera 0\r\n", "----Camera 2\r\n", "----Pair 01\r\n", "----Pair 12\r\n"})
        EXPECT_NE(report.find(heading), std::string::npos) << heading;
    EXPECT_TRUE(std::filesystem::exists(folder_.file("job/avsp.cal_distance.csv")));
    EXPECT_TRUE(std::filesystem::exists("tmp/avsp_calib_01_vid_1_0.jpg") ||
                std::filesystem::exists("tmp/avsp_calib_01_vid_1_0_failed.jpg"));
    EXPECT_TRUE(std::filesystem::exists("tmp/empty_vid_0_0_failed.jpg"));

    panotest::remove_job_sets(job.jobFile, {"avsp_calib_02", "avsp_calib_12"});
    avs_model_calibration_result result{};
    const std::string console = panotest::console_of(
        [&] { EXPECT_EQ(rad_uvu_model_calibration(job.jobFile.c_str(), &result), -1); });
    EXPECT_NE(console.find("Camera 3 shares no chessboard with the other cameras\n"), std::string::npos) << console;
    EXPECT_EQ(result.matched_point_count, 0.0);
}

std::string with_board_scale(std::string job, const std::string &scale)
{
    const std::string written = "board_scale: 25.0}";
    for (std::size_t at = job.find(written); at != std::string::npos; at = job.find(written, at + 1))
        job.replace(at, written.size(), "board_scale: " + scale + "}");
    return job;
}

// Board squares without a size pose nothing. The job reader refuses such a scale with its line
// (the export's 4); handed on to the calibration directly, the calibration refuses it (5).
// Neither writes the calibration file.
TEST_F(ModelRoundTrip, BoardScalesThatPoseNothingAreRefused)
{
    const rigrender::JobResult job = panotest::render_job_folder(rigrender::Rig::fisheye3(), folder_.file("job"), 2, 3);
    const std::string text = panotest::read_bytes(job.jobFile);
    const std::string output = folder_.file("job/avsp.cal");
    for (const char *scale : {"nan", "-nan", "inf", "0", "-40", "1e999"}) {
        SCOPED_TRACE(scale);
        panotest::write_bytes(job.jobFile, with_board_scale(text, scale));
        avs_model_calibration_result result{};
        int code = 0;
        const std::string console =
            panotest::console_of([&] { code = rad_uvu_model_calibration(job.jobFile.c_str(), &result); });
        EXPECT_EQ(code, 4);
        EXPECT_NE(console.find("board_scale expects a "), std::string::npos) << console;
        EXPECT_FALSE(std::filesystem::exists(output));
    }

    panotest::write_bytes(job.jobFile, text);
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> sets;
    CalibrationJobPaths paths;
    StringPool pool;
    panotest::console_of([&] {
        EXPECT_EQ(read_calibration_config(cameras, sets, paths, pool, job.jobFile, 0, true, kModelCalibrationJob), 0);
    });
    ASSERT_FALSE(sets.empty());
    for (const float scale : {0.0f, -40.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(scale);
        for (CalibrationSetFiles &set : sets)
            set.board_scale = scale;
        QaMeasures qa;
        int code = 0;
        const std::string console = panotest::console_of(
            [&] { code = model_calibration(paths.output_filename, paths.base_directory, cameras, sets, qa, false); });
        EXPECT_EQ(code, 5);
        EXPECT_NE(console.find("Board scale of set avsp_calib_0 is not a positive finite number: "), std::string::npos)
            << console;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST(ModelCalibrationEntry, RefusesNullArguments)
{
    avs_model_calibration_result result{};
    EXPECT_EQ(rad_uvu_model_calibration(nullptr, &result), 6);
    EXPECT_EQ(rad_uvu_model_calibration("job.yml", nullptr), 6);
}

} // namespace

