// The chessboard detection of a pair job whose frames mix rendered boards with featureless noisy
// frames (one camera missing the board, or both): the boards found behind the quick check are
// those the search alone finds, the noisy frames are turned away, and the results do not depend
// on the number of threads that search them.

#include "../interface/InterfaceTestSupport.h"
#include "ModelRoundTrip.h"

#include "interface/chessboard.h"
#include "pipelines/calibration_config.h"
#include "pipelines/chessboard_detection.h"
#include "pipelines/set_configs.h"

#include "file_paths.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

using namespace panocalib;
using panotest::TestFolder;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A featureless frame: grey with Gaussian noise of 30 grey levels, unblurred.
void write_noise_frame(const std::string &path, int width, int height, std::uint64_t seed)
{
    cv::Mat noise(height, width, CV_32F), image;
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 128.0, 30.0);
    noise.convertTo(image, CV_8U);
    ASSERT_TRUE(cv::imwrite(path, image, {cv::IMWRITE_JPEG_QUALITY, 95}));
}

struct Job {
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> files;
    StringPool pool;
};

std::vector<CalibrationSetConfig> job_configs(Job &job, const std::string &job_file)
{
    CalibrationJobPaths paths;
    int result = -1;
    const std::string console = panotest::console_of([&] {
        result = read_calibration_config(job.cameras, job.files, paths, job.pool, job_file, 0, false,
                                         kModelCalibrationJob);
    });
    EXPECT_EQ(result, 0) << console;
    return build_set_configs(job.files, job.cameras);
}

// The detections of every set, searched on threads threads: the result, the console and the
// time taken.
struct DetectionRun {
    int result = -1;
    std::vector<SetDetections> detections;
    std::string console;
    double seconds = 0.0;
};

DetectionRun detect_on_threads(std::vector<CalibrationSetConfig> &configs, int threads)
{
    DetectionRun run;
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    const auto start = std::chrono::steady_clock::now();
    run.console = panotest::console_of([&] { run.result = detect_chessboards(configs, run.detections); });
    run.seconds = seconds_since(start);
    cv::setNumThreads(previous);
    return run;
}

std::vector<SetDetections> detect_with_threads(Job &job, const std::string &job_file, int threads, double &seconds,
                                               std::string *console = nullptr)
{
    std::vector<CalibrationSetConfig> configs = job_configs(job, job_file);
    DetectionRun run = detect_on_threads(configs, threads);
    seconds = run.seconds;
    EXPECT_EQ(run.result, 0) << run.console;
    if (console != nullptr)
        *console = run.console;
    return std::move(run.detections);
}

bool same_detections(const std::vector<SetDetections> &a, const std::vector<SetDetections> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t s = 0; s < a.size(); ++s) {
        if (a[s].size() != b[s].size())
            return false;
        for (std::size_t f = 0; f < a[s].size(); ++f) {
            if (a[s][f].size() != b[s][f].size())
                return false;
            for (std::size_t p = 0; p < a[s][f].size(); ++p)
                if (a[s][f][p].found != b[s][f][p].found || a[s][f][p].corners != b[s][f][p].corners)
                    return false;
        }
    }
    return true;
}

// The first two cameras of the three-fisheye rig, at the given image size.
rigrender::Rig two_fisheyes(int width, int height)
{
    std::vector<rigrender::CameraSpec> specs = rigrender::Rig::fisheye3().specs();
    specs.resize(2);
    for (rigrender::CameraSpec &spec : specs) {
        spec.width = width;
        spec.height = height;
    }
    return rigrender::Rig::fromSpecs(specs);
}

class MixedJob : public testing::Test
{
protected:
    MixedJob() { std::filesystem::create_directories("tmp"); }

    TestFolder folder_;
    panotest::WorkingFolder working_{folder_.folder()};
};

TEST_F(MixedJob, FramesWithoutBoardsAreTurnedAwayAndEveryBoardIsKept)
{
    const rigrender::Rig rig = two_fisheyes(1280, 960);
    const rigrender::JobResult rendered = panotest::render_job_folder(rig, folder_.file("job"), 1, 3);
    ASSERT_TRUE(rendered.pairsWithoutFrames.empty());

    // Camera 1 misses the board in the pair's third frame, and a fourth frame shows no board at all.
    const std::set<std::string> noise = {"camera1_01_02.jpg", "camera0_01_03.jpg", "camera1_01_03.jpg"};
    std::uint64_t seed = 1;
    for (const std::string &name : noise)
        write_noise_frame(folder_.file("job/" + name), 1280, 960, seed++);

    Job job;
    double seconds = 0.0, one_thread_seconds = 0.0;
    std::string console, one_thread_console;
    const std::vector<SetDetections> detections = detect_with_threads(job, rendered.jobFile, 3, seconds, &console);
    Job again;
    const std::vector<SetDetections> on_one_thread =
        detect_with_threads(again, rendered.jobFile, 1, one_thread_seconds, &one_thread_console);
    EXPECT_TRUE(same_detections(detections, on_one_thread));
    EXPECT_EQ(console, one_thread_console);

    // Every image against the search without the quick check (never run on a noisy frame: there it
    // takes minutes).
    Job listing;
    const std::vector<CalibrationSetConfig> configs = job_configs(listing, rendered.jobFile);
    ASSERT_EQ(detections.size(), configs.size());
    int boards = 0, turned_away = 0;
    double search_seconds = 0.0, check_seconds = 0.0;
    for (std::size_t s = 0; s < configs.size(); ++s) {
        const CalibrationSetConfig &config = configs[s];
        const BoardShape shape{config.board_shape[0], config.board_shape[1]};
        for (std::size_t f = 0; f < detections[s].size(); ++f)
            for (std::size_t p = 0; p < detections[s][f].size(); ++p) {
                const std::string path = calcfiles::native_path(config.frame_lists[p].files[f]);
                const std::string name = std::filesystem::path(path).filename().string();
                SCOPED_TRACE(name);
                const cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
                ASSERT_FALSE(grey.empty());
                const BoardDetection &found = detections[s][f][p];
                std::vector<cv::Point2f> corners;
                if (noise.count(name)) {
                    const auto start = std::chrono::steady_clock::now();
                    EXPECT_FALSE(find_chessboard_checked(grey, shape, corners));
                    check_seconds += seconds_since(start);
                    EXPECT_FALSE(found.found);
                    EXPECT_EQ(found.corners.rows(), 0);
                    ++turned_away;
                    continue;
                }
                const auto start = std::chrono::steady_clock::now();
                const bool plain = find_chessboard(grey, shape, corners);
                search_seconds += seconds_since(start);
                ASSERT_TRUE(plain);
                cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                                 cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.001));
                ASSERT_TRUE(found.found);
                ASSERT_EQ(found.corners.rows(), Eigen::Index(corners.size()));
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    EXPECT_EQ(found.corners(Eigen::Index(i), 0), double(corners[i].x)) << i;
                    EXPECT_EQ(found.corners(Eigen::Index(i), 1), double(corners[i].y)) << i;
                }
                ++boards;
            }
    }
    EXPECT_EQ(turned_away, int(noise.size()));
    EXPECT_EQ(boards, 2 * 1 + 2 * 3 - 1);
    std::printf("mixed job, %d boards and %d frames without one (1280 x 960): detection %.2f s on 3 threads, "
                "%.2f s on 1; the search alone on the boards %.2f s; the quick check turns away a noisy frame in "
                "%.3f s on average\n",
                boards, turned_away, seconds, one_thread_seconds, search_seconds, check_seconds / turned_away);
}

// A frame file of the last set that cannot be read ends the walk there: the images read before
// it are still searched and reported after the reader's message, its set keeps the one detection
// made before it, and the cursors, detections and console are those of one thread on any number
// of threads.
TEST_F(MixedJob, UnreadableFrameEndsTheWalkAlikeOnAnyThreadCount)
{
    const rigrender::JobResult rendered = panotest::render_job_folder(two_fisheyes(640, 480), folder_.file("job"), 2, 3);
    Job job;
    std::vector<CalibrationSetConfig> configs = job_configs(job, rendered.jobFile);
    for (CalibrationSetConfig &config : configs)
        config.save_frames = true;
    ASSERT_GE(configs.size(), 3u);
    ASSERT_GE(configs.back().frame_lists.size(), 2u);
    ASSERT_GE(configs.back().frame_lists[1].files.size(), 2u);
    std::filesystem::remove(calcfiles::native_path(configs.back().frame_lists[1].files[1]));

    std::vector<CalibrationSetConfig> one = configs;
    const DetectionRun reference = detect_on_threads(one, 1);
    EXPECT_EQ(reference.result, 5) << reference.console;
    EXPECT_EQ(reference.detections.size(), configs.size());
    ASSERT_EQ(reference.detections.back().size(), 1u);
    const std::size_t reader = reference.console.find("Error opening image file");
    EXPECT_NE(reader, std::string::npos) << reference.console;
    EXPECT_EQ(reference.console.find("detect "), reference.console.find("\n", reader) + 1) << reference.console;
    EXPECT_NE(reference.console.find("chessboard successfully"), std::string::npos) << reference.console;
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        std::vector<CalibrationSetConfig> many = configs;
        const DetectionRun run = detect_on_threads(many, threads);
        EXPECT_EQ(run.result, reference.result);
        EXPECT_EQ(run.console, reference.console);
        EXPECT_TRUE(same_detections(run.detections, reference.detections));
        for (std::size_t s = 0; s < configs.size(); ++s) {
            EXPECT_EQ(many[s].frame_cursor, one[s].frame_cursor) << s;
            EXPECT_EQ(many[s].camera_cursor, one[s].camera_cursor) << s;
            EXPECT_EQ(many[s].finished, one[s].finished) << s;
        }
    }
}

} // namespace
