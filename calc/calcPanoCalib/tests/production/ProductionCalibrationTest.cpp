// The production calibration on rendered fixtures of the four-camera rig: through the pipeline
// and through the exported entry point, against the rig's truth; the image sets and arguments
// it refuses, and the camera pairs it finds.

#include "FixtureViews.h"
#include "InterfaceTestSupport.h"
#include "RigChecks.h"

#include "interface/helix360_cal_file.h"
#include "pipelines/black_white_quad_detector.h"
#include "pipelines/production_calibration.h"
#include "pano_calib.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <functional>
#include <limits>
#include <random>

namespace {

using namespace panocalib;
using panotest::TestFolder;

// The same 2 m radius is kept in two units: the renderer, the fixture views and SolveTolerances
// take millimetres, while production_calibration and the entry point's parameter take metres.
// Change both constants together, or the images show a different fixture from the one that is
// solved for.
constexpr double kRadiusMm = 2000.0;
constexpr float kRadiusM = 2.0f;
constexpr double kDegree = M_PI / 180.0;

// The four-camera fisheye rig at 1280 x 960, what it sees of a fixture of radius 2 m, and a
// model calibration of it that is off: cameras 1 to 3 turned 0.5 to 2 degrees about their
// centres, every focal length 0.5 % off.
struct FixtureRig {
    rigrender::Rig rig;
    std::vector<cv::Mat> images;
    RigParameters truth;
    RigParameters disturbed;
    std::vector<CameraInfo> infos;
    std::vector<Eigen::MatrixXd> true_points;

    // The specs are resized before the rig is built, so the rendered images, the true models and
    // the true points share one image size. Entry k of each vector belongs to camera k.
    explicit FixtureRig(const rigrender::Scene &scene)
    {
        std::vector<rigrender::CameraSpec> specs = rigrender::Rig::fisheye4().specs();
        for (rigrender::CameraSpec &spec : specs) {
            spec.width = 1280;
            spec.height = 960;
        }
        rig = rigrender::Rig::fromSpecs(specs);
        // The fixed seed gives the same turns on each run, so the error limits in the tests meet
        // the same disturbance. Adding another draw before or inside the loop changes the turns of
        // the cameras after it.
        std::mt19937 random(5);
        for (int k = 0; k < rig.size(); ++k) {
            images.push_back(rigrender::renderImage(rig, k, scene));
            truth.push_back(matchtest::model_of(rig.cameras[std::size_t(k)]));
            // Camera 0 keeps its orientation because it is the reference of the relative
            // rotations. It draws nothing from the generator, so camera 1 gets the first turn.
            const Eigen::Matrix3d R = k > 0 ? solvetest::random_turn(random, 0.5, 2.0) : Eigen::Matrix3d::Identity();
            // The focal error alternates in sign: cameras 0 and 2 get a factor of 1.005, cameras 1
            // and 3 get 0.995. The error is therefore not one common scale of the whole rig.
            disturbed.push_back(solvetest::disturbed(truth.back(), R, k % 2 == 0 ? 1.005 : 0.995));
            // expect_recovered compares the saved file with these four values as literals, so a
            // change here has to be made there too.
            infos.push_back({1280, 960, 160.0f, 1});
        }
        for (const matchtest::CameraView &view : matchtest::fixture_views(rig, kRadiusMm))
            true_points.push_back(view.image_points);
    }
};

// The function-local static renders the four images on the first call and shares them among the
// tests that follow. It is handed out as const; a test that needs changed models or images takes
// copies.
const FixtureRig &black_white_rig()
{
    static const FixtureRig rig(rigrender::Scene::withFixture(kRadiusMm));
    return rig;
}

const FixtureRig &mixed_rig()
{
    static const FixtureRig rig(rigrender::Scene::withMixedFixture(kRadiusMm, 3, 0.25, 0.5));
    return rig;
}

// A test folder holding the rig's images, its disturbed calibration and a tmp folder, as the
// working folder.
class ProductionJob
{
public:
    // A camera_count above the rig's four repeats its cameras in turn: 9 writes the models 0 1 2 3
    // 0 1 2 3 0 to the calibration file. The number of images stays at four whatever the count, so
    // a larger count affects the calibration file alone.
    explicit ProductionJob(const FixtureRig &rig, std::size_t camera_count = 4)
    {
        std::filesystem::create_directories(folder_.file("tmp"));
        RigParameters models;
        std::vector<CameraInfo> infos;
        for (std::size_t k = 0; k < camera_count; ++k) {
            models.push_back(rig.disturbed[k % rig.disturbed.size()]);
            infos.push_back(rig.infos[k % rig.infos.size()]);
        }
        // EXPECT is used here and below because the fatal ASSERT macros return from the function,
        // which a constructor does not allow. A failed save is reported, but the test carries on.
        EXPECT_EQ(helix360_cal_file(0.0f, models, infos).save(input().c_str()), 0);
        for (std::size_t k = 0; k < rig.images.size(); ++k) {
            image_paths_.push_back(folder_.file("camera" + std::to_string(k) + ".png"));
            // PNG is lossless, so the pipeline reads back exactly the pixels that were rendered; a
            // lossy format would shift the edges of the fixture slightly.
            EXPECT_TRUE(cv::imwrite(image_paths_.back(), rig.images[k]));
        }
    }

    std::string input() const { return folder_.file("input.cal"); }
    std::string output() const { return folder_.file("output.cal"); }
    const std::vector<std::string> &images() const { return image_paths_; }

    // One set per camera (camera numbers from 1), as the entry point builds them.
    std::vector<CalibrationSetFiles> sets() const
    {
        std::vector<CalibrationSetFiles> sets;
        for (std::size_t k = 0; k < image_paths_.size(); ++k) {
            CalibrationSetFiles set;
            set.set_name = "camera";
            // Image index k becomes camera number k + 1, so the four images carry the numbers 1 to
            // 4. The refusal test steps just outside that range with 0 and 5.
            set.cameras.push_back({std::int32_t(k + 1), {image_paths_[k].c_str()}, 0});
            sets.push_back(set);
        }
        return sets;
    }

    // The measures go out through qa and the status is returned, 0 meaning success. Only the rig
    // tolerance, a percentage, varies between tests; the other settings are fixed here.
    int calibrate(const std::vector<CalibrationSetFiles> &sets, ProdQaMeasures &qa, float rig_tolerance = 5.0f) const
    {
        return production_calibration(output(), input(), sets, kRadiusM, rig_tolerance, 10.0f, 0.1f, qa, false, false);
    }

    int calibrate(const std::vector<CalibrationSetFiles> &sets, float rig_tolerance = 5.0f) const
    {
        ProdQaMeasures qa;
        return calibrate(sets, qa, rig_tolerance);
    }

private:
    // The order of these two members matters. working_ is built from folder_, and members are
    // initialised in order of declaration and destroyed in reverse, so the working folder is given
    // up before the folder object itself goes away.
    TestFolder folder_;
    panotest::WorkingFolder working_{folder_.folder()};
    std::vector<std::string> image_paths_;
};

// The calibration file at path against the rig's truth.
void expect_recovered(const std::string &path, const FixtureRig &rig)
{
    helix360_cal_file file(1.0f);
    ASSERT_EQ(file.load(path.c_str()), 0);
    ASSERT_EQ(file.cam_count(), 4u);
    // The errors compare rotations between cameras, so turning the whole rig as one does not
    // count. Entry k belongs to camera k + 1, as camera 0 is the reference. The limit of 0.05
    // degrees is a tenth of the smallest turn put into the disturbed models, so returning the
    // input unchanged cannot pass.
    const std::vector<double> errors =
        solvetest::relative_rotation_errors(rig.true_points, file.camera_models(), rig.truth);
    for (std::size_t k = 0; k < errors.size(); ++k)
        EXPECT_LT(errors[k], 0.05 * kDegree) << "camera " << k + 1;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(file.cam_width(k), 1280);
        EXPECT_EQ(file.cam_height(k), 960);
        EXPECT_EQ(file.cam_lens(k), 1);
        EXPECT_EQ(file.cam_hfov(k), 160);
    }
}

// The result points into the images vector, which therefore has to outlive it and must not be
// resized while it is in use. A temporary vector as argument would leave a dangling pointer.
avs_calibration_param entry_param(const std::vector<const char *> &images, float radius, bool mixed)
{
    return {std::uint32_t(images.size()), radius, std::uint8_t(mixed ? 1 : 0), images.data()};
}

// The pointers refer to the caller's strings and stay valid only while those strings live
// unchanged. For job.images() that means as long as the job exists.
std::vector<const char *> c_paths(const std::vector<std::string> &paths)
{
    std::vector<const char *> out;
    for (const std::string &p : paths)
        out.push_back(p.c_str());
    return out;
}

// Calibrates the job through the entry point and checks the output against the rig.
avs_calibration_result expect_recovered_through_entry_point(const ProductionJob &job, const FixtureRig &rig, bool mixed)
{
    const std::vector<const char *> images = c_paths(job.images());
    const avs_calibration_param param = entry_param(images, kRadiusM, mixed);
    avs_calibration_result result{};
    EXPECT_EQ(voz_izu_dirazezavur(&param, job.input().c_str(), job.output().c_str(), &result), 0);
    expect_recovered(job.output(), rig);
    EXPECT_LT(result.mean_reprojection_error, 0.5);
    return result;
}

TEST(ProductionCalibration, RecoversTheRigOnTheBlackAndWhiteFixture)
{
    const FixtureRig &rig = black_white_rig();
    const ProductionJob job(rig);
    ProdQaMeasures qa;
    ASSERT_EQ(job.calibrate(job.sets(), qa), 0);
    expect_recovered(job.output(), rig);
    EXPECT_LT(qa.average_reproj_err, 0.5);
    // The lower bound on the count guards the error check above: a small mean error over a handful
    // of matches would say little about the rig.
    EXPECT_GT(qa.matched_point_count, 400);
    // The paths are relative and resolve because the job made its test folder the working folder.
    // The digits after cam name the pair and the last number is the camera whose image is drawn,
    // so pair 0-1 leaves one file for camera 0 and one for camera 1.
    for (const char *name : {"tmp/0_found_points_0.jpg", "tmp/1.black_quads_0.jpg", "tmp/1.white_quads_3.jpg",
                             "tmp/2.matches_cam01_0.jpg", "tmp/2.matches_cam01_1.jpg", "tmp/3.matches_cam23_3.jpg",
                             "tmp/Prod_Reprojection_Error.txt"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    const std::string report = panotest::read_bytes("tmp/Prod_Reprojection_Error.txt");
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. Four
    // cameras that all overlap give 4 * 3 / 2 = 6 pairs, numbered 0 to 5. The line ends are
    // compared as bytes, carriage return included.
    EXPECT_EQ(report.rfind("Camera Number : 4\r\nPair Number : 6\r\n\r\n----Pair 0: camera0  camera1\r\n0   ", 0), 0u)
        << report.substr(0, 200);
    EXPECT_NE(report.find("----Pair 5: camera2  camera3\r\n"), std::string::npos);

    // The same through the entry point, with its report.
    std::filesystem::remove(job.output());
    const avs_calibration_result result = expect_recovered_through_entry_point(job, rig, false);
    EXPECT_GE(result.max_reprojection_error, result.mean_reprojection_error);
    EXPECT_GT(result.matched_point_count, 400.0);
    const std::string qa_report = panotest::read_bytes("tmp/Prod_QA_Measures.txt");
    EXPECT_EQ(qa_report.rfind("Camera Number : 4", 0), 0u) << qa_report;
    // The six sets in this report are the six camera pairs, not the four image sets passed in.
    // Looking for the first and last pair and camera shows that the lists run to their ends.
    for (const char *line : {"Calibration Sets Number : 6", " ---------Total QA Measures--------- ",
                             "Average Reprojection Error : ", "Minimum Point Radius       : ",
                             " ---------Each QA Measures--------- ", "----Pair 0", "----Pair 5", "----Cam 0",
                             "----Cam 3", "    Average Feature Delta      : "})
        EXPECT_NE(qa_report.find(line), std::string::npos) << line;
}

TEST(ProductionCalibration, MixedFixtureThroughTheEntryPoint)
{
    const FixtureRig &rig = mixed_rig();
    const ProductionJob job(rig);
    // The mixed flag is what distinguishes this call from the black and white one, and the step 4
    // match image checked below is a file that the other test does not ask for.
    expect_recovered_through_entry_point(job, rig, true);
    EXPECT_TRUE(std::filesystem::exists("tmp/4.matches_cam01_0.jpg"));
    EXPECT_TRUE(std::filesystem::exists("tmp/Prod_QA_Measures.txt"));
}

TEST(ProductionCalibration, RefusesImageSetsThatDoNotFitTheCalibration)
{
    const ProductionJob job(black_white_rig());
    std::vector<CalibrationSetFiles> sets = job.sets();
    struct Case {
        const char *name;
        // The change takes the sets by reference and edits them in place, so it has to be given a
        // copy.
        std::function<void(std::vector<CalibrationSetFiles> &)> change;
    };
    const std::vector<Case> cases = {
        {"three sets", [](auto &s) { s.pop_back(); }},
        {"camera 0", [](auto &s) { s[1].cameras[0].id = 0; }},
        {"camera N + 1", [](auto &s) { s[3].cameras[0].id = 5; }},
        {"two frame lists", [](auto &s) { s[0].cameras.push_back(s[0].cameras[0]); }},
        {"no frame list", [](auto &s) { s[2].cameras.clear(); }},
        {"two images", [](auto &s) { s[2].cameras[0].files.push_back(s[2].cameras[0].files[0]); }},
        {"no image", [](auto &s) { s[2].cameras[0].files.clear(); }},
    };
    // A fresh copy per case keeps the changes from adding up; otherwise a later case could be
    // refused for an earlier one's fault. The output file and the tmp folder are checked once
    // after the loop and so cover the seven cases together.
    for (const Case &c : cases) {
        std::vector<CalibrationSetFiles> changed = sets;
        c.change(changed);
        EXPECT_EQ(job.calibrate(changed), -1) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(job.output()));
    EXPECT_TRUE(std::filesystem::is_empty("tmp")); // no image was read
}

TEST(ProductionCalibration, RefusesBeforeReadingAnyImage)
{
    {
        // A rig tolerance outside 0..200 %: 7, not even the calibration is read.
        const ProductionJob job(black_white_rig());
        // With the calibration file gone, a tolerance check placed after loading would give the
        // missing file's code instead of 7. The last call of this block relies on that: 200 %
        // passes the check and then fails on the file with another code.
        std::filesystem::remove(job.input());
        // NaN compares false with both limits, so a check written as "below 0 or above 200" would
        // let it through. It needs its own case.
        for (float tolerance : {-0.5f, 200.5f, std::numeric_limits<float>::quiet_NaN()})
            EXPECT_EQ(job.calibrate(job.sets(), tolerance), 7) << tolerance;
        EXPECT_NE(job.calibrate(job.sets(), 200.0f), 7); // the edge is allowed: the missing file
    }
    {
        // Nine cameras in the calibration file: 7 from the loader, no image read.
        const ProductionJob job(black_white_rig(), 9);
        // With the images deleted, an attempt to read them first would fail in another way. Code 7
        // is also what a bad tolerance gives, so the console text is needed to tell the loader's
        // refusal apart.
        for (const std::string &image : job.images())
            std::filesystem::remove(image);
        const std::string console = panotest::console_of([&] { EXPECT_EQ(job.calibrate(job.sets()), 7); });
        EXPECT_NE(console.find("Number of cameras must be in range 1..8, got: 9"), std::string::npos) << console;
    }
}

// A camera value that is not one number is refused with the file before any image is read.
TEST(ProductionCalibration, RefusesACalibrationValueThatIsNoNumber)
{
    TestFolder folder;
    panotest::WorkingFolder working(folder.folder());
    std::filesystem::create_directories("tmp");
    std::string text = rigrender::calibrationFileText(rigrender::Rig::fisheye4());
    // rfind finds the last rho_2 entry, that of camera 3, which is the camera the message has to
    // name. If the key were absent, find would start at npos and return npos as well, so the one
    // ASSERT below covers both searches.
    const std::size_t at = text.find(' ', text.rfind("rho_2:"));
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "xyz");
    panotest::write_bytes("input.cal", text);
    // None of these images exists in the folder, so code 4 shows that the calibration file was
    // refused before they were needed.
    const std::vector<const char *> four = {"a.png", "b.png", "c.png", "d.png"};
    const avs_calibration_param param = entry_param(four, kRadiusM, false);
    avs_calibration_result result{};
    const std::string console =
        panotest::console_of([&] { EXPECT_EQ(voz_izu_dirazezavur(&param, "input.cal", "output.cal", &result), 4); });
    EXPECT_NE(console.find("Camera 3 parameter rho_2 is not a finite number\nLoading Calibration data failed: input.cal\n"),
              std::string::npos)
        << console;
    EXPECT_FALSE(std::filesystem::exists("output.cal"));
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

TEST(ProductionCalibration, PairsOfOverlappingViews)
{
    const FixtureRig &rig = black_white_rig();
    const std::vector<cv::Size> sizes(4, cv::Size(1280, 960));
    // 160 degrees across the width: the corners of opposite cameras reach each other's view.
    EXPECT_EQ(overlapping_camera_pairs(rig.truth, sizes, std::vector<bool>(4, false)),
              (CameraPairs{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
    // Two narrow cameras back to back share nothing.
    const rigrender::Rig narrow = rigrender::Rig::fromSpecs([] {
        // Turning the second camera by pi from the first one's yaw points the two in opposite
        // directions. Their views are too narrow to meet at the sides, unlike those of the 160
        // degree rig above, where opposite cameras still form the pairs 0-2 and 1-3.
        std::vector<rigrender::CameraSpec> specs = rigrender::Rig::pinhole2().specs();
        specs[1].yaw = specs[0].yaw + M_PI;
        return specs;
    }());
    const RigParameters models = {matchtest::model_of(narrow.cameras[0]), matchtest::model_of(narrow.cameras[1])};
    EXPECT_TRUE(overlapping_camera_pairs(models, {cv::Size(800, 600), cv::Size(800, 600)}, {false, false}).empty());
}

TEST(BlackWhiteQuadDetector, FailuresBeforeTheSolve)
{
    const FixtureRig &rig = black_white_rig();
    const ProductionJob job(rig); // the working folder with its tmp folder
    const SolveTolerances tolerances{kRadiusMm, 5.0, 10.0, 0.1};
    // These are copies, because the calibration takes the models as an argument it may turn, and
    // the shared rig has to stay as it is for other tests.
    RigParameters two = {rig.disturbed[0], rig.disturbed[1]};
    ProdQaMeasures qa;
    RigParameters output;
    const std::vector<cv::Mat> three(rig.images.begin(), rig.images.begin() + 3);
    // Two kinds of mismatch give -1: three images for two models, then a pair naming camera 2
    // where only 0 and 1 exist. The check for an empty tmp folder has to follow them directly,
    // since the blank image case below writes there.
    EXPECT_EQ(fixture_calibration_black_white_quads(qa, output, three, two, {{0, 1}}, tolerances, false), -1);
    EXPECT_EQ(fixture_calibration_black_white_quads(qa, output, {rig.images[0], rig.images[1]}, two, {{0, 2}},
                                                    tolerances, false),
              -1);
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));

    // A blank camera: 2, naming the camera, after the found points of every camera.
    const std::vector<cv::Mat> blank = {cv::Mat(960, 1280, CV_8UC3, cv::Scalar(128, 128, 128)), rig.images[1]};
    const std::string blank_console = panotest::console_of([&] {
        EXPECT_EQ(fixture_calibration_black_white_quads(qa, output, blank, two, {{0, 1}}, tolerances, false), 2);
    });
    EXPECT_NE(blank_console.find("No feature of the fixture found in the image of camera 0"), std::string::npos)
        << blank_console;
    EXPECT_TRUE(std::filesystem::exists("tmp/0_found_points_1.jpg"));
    EXPECT_EQ(two[0], rig.disturbed[0]); // not turned

    // No overlapping pair: the search cannot place camera 1.
    const std::string console = panotest::console_of([&] {
        EXPECT_EQ(fixture_calibration_black_white_quads(qa, output, {rig.images[0], rig.images[1]}, two, {},
                                                        tolerances, false),
                  -1);
    });
    EXPECT_NE(console.find("Error detected!"), std::string::npos) << console;
    // The same output object went through the four failing calls above, and none of them left
    // models in it.
    EXPECT_TRUE(output.empty());

    EXPECT_EQ(black_quads_image_path(2), "./tmp/1.black_quads_2.jpg");
    EXPECT_EQ(white_quads_image_path(0), "./tmp/1.white_quads_0.jpg");
    // The path is built from the step number, the two cameras of the pair and the camera whose
    // image it is: step 2, pair 1-3 and camera 3 give 2.matches_cam13_3.
    EXPECT_EQ(black_white_matches_image_path(2, {1, 3}, 3), "./tmp/2.matches_cam13_3.jpg");
    EXPECT_EQ(black_white_matches_image_path(3, {1, 3}, 1), "./tmp/3.matches_cam13_1.jpg");
}

TEST(ProductionCalibrationEntry, ArgumentChecks)
{
    const std::vector<const char *> four = {"a.png", "b.png", "c.png", "d.png"};
    avs_calibration_result result{};
    // One parameter is changed step by step through the test, and a field is set back before the
    // next is tried, so that a refusal has a single cause.
    avs_calibration_param param = entry_param(four, kRadiusM, false);
    EXPECT_EQ(panotest::console_of([&] { EXPECT_EQ(voz_izu_dirazezavur(nullptr, "in.cal", "out.cal", &result), 6); }),
              "Null argument: param, input_calibration, output_calibration and result are needed\n");
    EXPECT_EQ(voz_izu_dirazezavur(&param, "in.cal", "out.cal", nullptr), 6);
    EXPECT_EQ(voz_izu_dirazezavur(&param, nullptr, "out.cal", &result), 6);
    EXPECT_EQ(voz_izu_dirazezavur(&param, "in.cal", nullptr, &result), 6);
    // The two counts lie just outside the allowed 2 to 8. With 9 the count exceeds the four
    // pointers in the array, so it has to be checked before the image list is walked.
    for (std::uint32_t count : {1u, 9u}) {
        param.camera_count = count;
        const std::string console = panotest::console_of(
            [&] { EXPECT_EQ(voz_izu_dirazezavur(&param, "in.cal", "out.cal", &result), 6) << count; });
        EXPECT_EQ(console, "camera_count :2~8,current value:" + std::to_string(count) + "\n");
    }
    param.camera_count = 4;
    param.fixture_radius = 0.1f;
    const std::string console =
        panotest::console_of([&] { EXPECT_EQ(voz_izu_dirazezavur(&param, "in.cal", "out.cal", &result), 6); });
    EXPECT_EQ(console, "fixture_radius :0.2~20,current value:0.1\n");
    param.fixture_radius = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(voz_izu_dirazezavur(&param, "in.cal", "out.cal", &result), 6);

    // The null stands at index 1 and is reported as camera 2, because the message counts cameras
    // from 1.
    const std::vector<const char *> with_null = {"a.png", nullptr, "c.png", "d.png"};
    const avs_calibration_param null_image = entry_param(with_null, kRadiusM, false);
    EXPECT_EQ(panotest::console_of([&] { EXPECT_EQ(voz_izu_dirazezavur(&null_image, "in.cal", "out.cal", &result), 6); }),
              "Null argument: image_files of camera 2\n");

    // A radius of 20 m passes the checks; the missing calibration file then gives 2.
    param.fixture_radius = 20.0f;
    EXPECT_EQ(voz_izu_dirazezavur(&param, "no_such.cal", "out.cal", &result), 2);
    // The result was zeroed at the start and still reads 0 after the failed call, so no match
    // count is reported for a run that did not solve.
    EXPECT_EQ(result.matched_point_count, 0.0);
}

} // namespace
