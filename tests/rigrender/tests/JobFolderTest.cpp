/*
 * Checks the text and the files that describe a calibration job: first jobConfigText on its own,
 * then writeJobFolder writing into a temporary folder. The folder tests shrink a preset rig,
 * render board frames, and compare what lies on disk with the JobResult that the call filled in.
 * One test also detects the board corners in the rendered images again, so images, result and
 * truth.json are held to the same geometry. Camera indexes count from 0 in file and set names but
 * from 1 in the cameras lists of the config.
 */
#include "TestImages.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

using namespace rigrender;

namespace {

// Ends each line with CRLF, the last one included, because the config is compared byte for byte.
std::string joinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

// Default JobRoute values supply the 3000 x 3000 size, lens 1 and hfov 200 expected here, so
// changing a default breaks this test. Spacing counts too: single-camera sets have no space before
// board_shape, while the pair set has one.
TEST(JobConfig, TwoRoutesGiveTheStitchingToolsText)
{
    JobDescription job;
    job.baseDirectory = "D:\\rig\\images";
    job.outputFilename = "C:\\Tools\\tmp\\avsp.cal";
    job.routes = {JobRoute(), JobRoute()};
    const std::string expected = joinLines({
        "base_directory: 'D:\\rig\\images'",
        "output_filename: 'C:\\Tools\\tmp\\avsp.cal'",
        "camera_info:",
        "  - width: 3000",
        "    height: 3000",
        "    lens: 1",
        "    hfov: 200",
        "  - width: 3000",
        "    height: 3000",
        "    lens: 1",
        "    hfov: 200",
        "calibration_sets:",
        "  - {set_name: 'avsp_calib_0', cameras: [1], filename_patterns: ['^camera0_[0-9]*.jpg$'],board_shape: [9, 6], "
        "board_scale: 50.0}",
        "  - {set_name: 'avsp_calib_1', cameras: [2], filename_patterns: ['^camera1_[0-9]*.jpg$'],board_shape: [9, 6], "
        "board_scale: 50.0}",
        "  - {set_name: 'avsp_calib_01', cameras: [1, 2], filename_patterns: ['^camera0_01_[0-9]*.jpg$', "
        "'^camera1_01_[0-9]*.jpg$'], board_shape: [9, 6], board_scale: 50.0}",
    });
    EXPECT_EQ(jobConfigText(job), expected);
}

// Eight routes are enough to check the pair count, the per-route fields and the formatting of the
// scale.
TEST(JobConfig, EveryPairAndTheScaleWithOneDecimal)
{
    JobDescription job;
    job.baseDirectory = "/data/rig";
    job.outputFilename = "/data/rig/avsp.cal";
    // The lens cycles 0, 1, 2 over the routes, and route 5 alone has another name, so a mix-up of
    // routes shows in the text.
    for (int r = 0; r < 8; ++r)
        job.routes.push_back({1920, 1080, r % 3, 190, r == 5 ? "side" : "camera"});
    for (const auto &[scale, text] : {std::pair{37.5, "board_scale: 37.5}"}, std::pair{10.0, "board_scale: 10.0}"}}) {
        job.boardScaleMm = scale;
        const std::string config = jobConfigText(job);
        size_t lines = 0, sets = 0, pairs = 0, at = 0;
        // Steps past both characters of each line end, so that at moves on and the loop stops
        // after the last one.
        while ((at = config.find("\r\n", at)) != std::string::npos) {
            ++lines;
            at += 2;
        }
        for (at = config.find("set_name"); at != std::string::npos; at = config.find("set_name", at + 1))
            ++sets;
        // The search text is 10 characters long, so at + 10 is a one-digit camera number and at +
        // 11 is a comma for a pair or a bracket for a single camera. This works while camera
        // numbers stay below 10.
        for (at = config.find("cameras: [", 0); at != std::string::npos; at = config.find("cameras: [", at + 1))
            pairs += config.compare(at + 11, 1, ",") == 0;
        // Three lines up to camera_info, four per route, the calibration_sets line, 8 single sets
        // and 8 * 7 / 2 = 28 pair sets: 72 in all.
        EXPECT_EQ(lines, 3u + 8u * 4u + 1u + 8u + 28u);
        EXPECT_EQ(sets, 36u);
        EXPECT_EQ(pairs, 28u);
        EXPECT_NE(config.find(text), std::string::npos);
    }
    const std::string config = jobConfigText(job);
    // Routes 5 and 7 give set 57 with cameras 6 and 8, and each pattern takes the name of its own
    // route: side for 5, camera for 7.
    EXPECT_NE(config.find("{set_name: 'avsp_calib_57', cameras: [6, 8], filename_patterns: ['^side5_57_[0-9]*.jpg$', "
                          "'^camera7_57_[0-9]*.jpg$']"),
              std::string::npos);
    EXPECT_NE(config.find("    lens: 2\r\n    hfov: 190\r\n"), std::string::npos);
}

TEST(JobFolder, FramesOfEveryCameraAndPairWithTheirTruth)
{
    QTemporaryDir dir;
    // The test does not create the job folder itself, so writeJobFolder has to.
    const std::string folder = joinPath(dir.path().toStdString(), "job");
    std::vector<CameraSpec> specs = Rig::pinhole2().specs();
    for (CameraSpec &spec : specs) {
        // The size is repeated in the expected routes further down; change both together, or the
        // config comparison fails.
        spec.width = 480;
        spec.height = 360;
    }
    const Rig rig = Rig::fromSpecs(specs);
    JobOptions options;
    options.folder = folder;
    options.framesPerCamera = 2;
    options.framesPerPair = 1;
    options.board.squareMm = 40.0;
    JobResult result;
    const Status written = writeJobFolder(rig, options, &result);
    ASSERT_TRUE(written) << written.error;

    // Two cameras with two frames each, plus one frame for the single pair, make 5 frames. The
    // pair frame has one image per camera, which gives the 6 file names below.
    ASSERT_EQ(result.frames.size(), 5u);
    EXPECT_TRUE(result.pairsWithoutFrames.empty());
    const std::vector<std::string> names = {"camera0_00.jpg", "camera0_01.jpg", "camera1_00.jpg", "camera1_01.jpg",
                                            "camera0_01_00.jpg", "camera1_01_00.jpg"};
    for (const std::string &name : names)
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(joinPath(folder, name)))) << name;

    // Rebuilds the description by hand from the rig and options, so the written file is checked
    // against independent values and not against the writer's own.
    JobDescription job;
    job.baseDirectory = folder;
    job.outputFilename = joinPath(folder, "avsp.cal");
    job.routes = {{480, 360, 0, 90, "camera"}, {480, 360, 0, 90, "camera"}};
    job.boardScaleMm = 40.0;
    QFile file(QString::fromStdString(result.jobFile));
    // Opened without the Text flag, so Qt leaves the CRLF line ends as they are for the
    // comparison.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), jobConfigText(job));
    EXPECT_EQ(QFileInfo(file).fileName(), "temp.yml");

    // Every frame shows the whole board where its truth says.
    for (const JobFrame &frame : result.frames) {
        // files and imagePoints run parallel to cameras, and the loop below indexes by position,
        // so the test stops here if the lengths differ.
        ASSERT_EQ(frame.files.size(), frame.cameras.size());
        for (size_t i = 0; i < frame.files.size(); ++i) {
            const cv::Mat image = cv::imread(joinPath(folder, frame.files[i]), cv::IMREAD_COLOR);
            std::vector<cv::Point2f> corners;
            // Stops when no board is found, since the error measure below needs a full set of
            // detected corners.
            ASSERT_TRUE(testsupport::findBoardCorners(image, 9, 6, &corners)) << frame.files[i];
            // The corners come from the saved JPEG, so the tolerance has to cover compression as
            // well as rendering and detection.
            EXPECT_LT(testsupport::largestCornerError(corners, frame.imagePoints[i]), 0.15) << frame.files[i];
        }
    }

    QFile truthFile(QString::fromStdString(joinPath(folder, "truth.json")));
    ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly));
    const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();
    const QJsonArray frames = truth["frames"].toArray();
    ASSERT_EQ(frames.size(), 5);
    // The four single-camera frames come first, which puts the pair at index 4.
    const QJsonObject pair = frames[4].toObject();
    EXPECT_EQ(pair["set_name"].toString(), "avsp_calib_01");
    EXPECT_EQ(pair["files"].toArray()[1].toString(), "camera1_01_00.jpg");
    // The indexes are camera, corner and coordinate: the y of the last of the 54 corners as seen
    // by the second camera.
    EXPECT_DOUBLE_EQ(pair["image_points"].toArray()[1].toArray()[53].toArray()[1].toDouble(),
                     result.frames[4].imagePoints[1][53].y);
    EXPECT_EQ(truth["cameras"].toArray().size(), 2);
}

TEST(JobFolder, PairsThatCannotShareABoardGetNoFrames)
{
    QTemporaryDir dir;
    std::vector<CameraSpec> specs = Rig::pinhole2().specs();
    specs[0].yaw = radians(-90.0); // back to back with 90 degrees each: no overlap
    specs[1].yaw = radians(90.0);
    for (CameraSpec &spec : specs) {
        spec.width = 320;
        spec.height = 240;
    }
    JobOptions options;
    options.folder = joinPath(dir.path().toStdString(), "job");
    options.framesPerCamera = 1;
    options.framesPerPair = 1;
    options.attemptsPerFrame = 60;
    JobResult result;
    // A pair that gets no frame is no failure: the call still succeeds and names the pair in the
    // result.
    ASSERT_TRUE(writeJobFolder(Rig::fromSpecs(specs), options, &result));
    // Just the single-camera frames, one for each of the two cameras.
    EXPECT_EQ(result.frames.size(), 2u);
    ASSERT_EQ(result.pairsWithoutFrames.size(), 1u);
    EXPECT_EQ(result.pairsWithoutFrames[0], std::make_pair(0, 1));
}
