// The intrinsic calibration's refusals, limits and options, on small rendered sets.

#include "camera_calib.h"

#include "RigViews.h"
#include "TestFolder.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace camgeomtest;

namespace {

// Drives the calibration call through its refusals, its options and its threading, on photographs
// of a 1280 x 720 camera rendered into a folder made for each test. The fixture holds the options,
// guess, result and measurement records; a test writes photographs, changes the records, calls
// Calibrate and checks the code, the message and the numbers. The records live through all calls
// of a test, so a test that calls more than once resets what the next check depends on. The later
// tests compare whole runs with each other, with other thread counts or with a further photograph
// in the folder.
KnownCamera SmallCamera()
{
    KnownCamera c;
    c.width = 1280;
    c.height = 720;
    c.focal = 900.0;
    c.dx = 2.5;
    c.dy = -2.5;
    c.k1 = -0.1;
    c.k2 = 0.02;
    return c;
}

// The option and guess records start as zeros: unless a test says otherwise no guess is used and
// no coefficient is held fixed.
class IntrinsicCases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.IsValid());
        m_folder = m_work.FilePath("photos");
        std::filesystem::create_directory(m_folder);
        m_options.stCbDim = {9, 6};
        m_options.distortion_model = 7;
        SetPath(m_folder);
    }

    // snprintf ends the text within image_dir, so a path too long for the field would be cut and
    // not written past it.
    void SetPath(const std::string &path) { snprintf(m_options.image_dir, sizeof(m_options.image_dir), "%s", path.c_str()); }

    std::string Photo(const std::string &name) const { return m_folder + "/" + name; }

    // `boards` may be empty, which gives a photograph without a board, or hold several for one
    // photograph. A failed ASSERT_TRUE in here ends this helper only; the calling test goes on.
    void WriteView(const std::string &name, const std::vector<rigrender::Chessboard> &boards, uint64_t seed = 3)
    {
        ASSERT_TRUE(WriteJpeg(Photo(name), m_views.Render(boards, seed)));
    }

    // `count` covering views of the small camera, skipping the first `skip`.
    void WriteViews(int count, int skip = 0)
    {
        // The skipped views have to be asked for as well, since they are the first ones of the
        // list: WriteViews(8, 6) takes 14 views and writes view_06.jpg to view_13.jpg.
        const std::vector<rigrender::Chessboard> views = m_views.Covering(skip + count);
        ASSERT_EQ(skip + count, static_cast<int>(views.size()));
        for (int i = skip; i < skip + count; ++i) {
            char name[32];
            snprintf(name, sizeof(name), "view_%02d.jpg", i);
            WriteView(name, {views[i]}, static_cast<uint64_t>(i));
        }
    }

    int Calibrate() { return camera_calib_get_intrinsic_params(&m_options, &m_guess, &m_result, &m_measurement); }
    std::string Message() const { return m_result.message; }

    TestFolder m_work;
    std::string m_folder;
    BoardViews m_views{SmallCamera()};
    camera_calib_opt_param m_options{};
    camera_calib_intrinsic_param m_guess{};
    camera_calib_intrinsic_param m_result{};
    camera_calib_measurement m_measurement{};
};

} // namespace

// The only photograph cannot be decoded, so the code tells how far the call came: 8 is the size's
// refusal, 2 means that the size passed and the file was opened. 2 and 1025 lie just outside the
// range, 3 and 1024 are its ends.
TEST_F(IntrinsicCases, ChessboardSizeIsCheckedBeforeAnyRead)
{
    std::ofstream(Photo("broken.jpg")) << "not a picture";
    struct Case {
        uint32_t w, h;
        int code;
    };
    for (const Case &c : {Case{2, 6, 8}, Case{9, 1025, 8}, Case{1025, 6, 8}, Case{3, 3, 2}, Case{1024, 3, 2}}) {
        m_options.stCbDim = {c.w, c.h};
        // The size's refusal appends to the message it finds, so the text of the case before has
        // to go for the whole message to be compared.
        m_result = {};
        // A marker: it survives the size's refusal, while a call that gets as far as the
        // photographs sets it to zero.
        m_measurement.max_reproj_error = 5.0;
        EXPECT_EQ(c.code, Calibrate()) << c.w << "x" << c.h;
        if (c.code == 8) {
            char expected[128];
            snprintf(expected, sizeof(expected), "Error: stCbDim (%u,%u)must be in the range of [3,1024]!Please check!!.\n",
                     c.w, c.h);
            EXPECT_EQ(expected, Message());
            EXPECT_EQ(5.0, m_measurement.max_reproj_error); // nothing cleared
        } else {
            EXPECT_EQ("Error: Cannot open calibration image:" + Photo("broken.jpg") + ".\n", Message());
            EXPECT_EQ(0.0, m_measurement.max_reproj_error);
        }
    }
}

TEST_F(IntrinsicCases, AFullMessageIsCutAtItsLastCharacter)
{
    m_options.stCbDim = {2, 2};
    // The record was zeroed, so the 2040 characters end in a zero and count as a message already
    // there. Only 7 characters of the refusal still fit: 2040 + 7 = 2047, and the closing zero.
    memset(m_result.message, 'x', 2040);
    EXPECT_EQ(8, Calibrate());
    EXPECT_EQ(2047u, strlen(m_result.message));
}

TEST_F(IntrinsicCases, AFolderWithoutJpegFilesIsInvalid)
{
    std::ofstream(Photo("view.png")) << "x";
    // A value left from an earlier call: a refusal that comes after the size check has to clear
    // it.
    m_result.focal_lengths[0] = 3.0;
    EXPECT_EQ(4, Calibrate());
    EXPECT_EQ("Error: image directory is invalid...\n", Message());
    EXPECT_EQ(0.0, m_result.focal_lengths[0]);
}

// Unlike a folder without JPEG files, which gives code 4, a path that does not exist goes on as a
// set without boards and ends with code 8.
TEST_F(IntrinsicCases, AMissingPathFindsNoBoardAndWarnsOfEverything)
{
    SetPath(m_work.FilePath("absent"));
    EXPECT_EQ(8, Calibrate());
    const std::string text = Message();
    // Only parts are looked for, so the text between them is left open.
    for (const char *part : {"Missing image containing large chessboard", "Missing image containing medium chessboard",
                             "Missing image containing small chessboard",
                             "Warning: The chessboards do not cover the boundary area:\n", "leftup(-", "rightup(-",
                             "leftdown(-", "rightdown(-",
                             "\nERROR: Cannot find chessboard [9,6]. Please check the chessboard dim config\n\n"})
        EXPECT_NE(std::string::npos, text.find(part)) << part;
}

TEST_F(IntrinsicCases, AnImageOfAnotherSizeIsRefused)
{
    WriteViews(1);
    // The name sorts behind view_00.jpg, which therefore sets the size the others are held to; the
    // result keeps that width of 1280.
    cv::imwrite(Photo("view_99.jpg"), cv::Mat(480, 640, CV_8UC1, cv::Scalar(100)));
    EXPECT_EQ(2, Calibrate());
    EXPECT_EQ("Error: image size of " + Photo("view_99.jpg") + " differs from the first image.\n", Message());
    EXPECT_EQ(1280u, m_result.image_width);
    EXPECT_EQ(0.0, m_result.focal_lengths[0]);
}

TEST_F(IntrinsicCases, AGuessOutsideItsRangeIsRefusedOnlyWhenUsed)
{
    WriteViews(6);
    m_guess.focal_lengths[0] = m_guess.focal_lengths[1] = 900.0;
    // 0.34 * 1280 = 435.2 lies just below the lowest allowed 448, which is 0.35 * 1280. The focal
    // lengths and the other coordinate are in range, so this number alone causes the refusal.
    m_guess.dPrincipalPoint[0] = 0.34 * 1280;
    m_guess.dPrincipalPoint[1] = 0.5 * 720;
    m_options.bUseIntrinsicGuess = true;
    EXPECT_EQ(6, Calibrate());
    EXPECT_EQ("Error: While bUseIntrinsicGuess is true, Invalid focal_lengths or principal_point cfg.\n"
              "focal_lengths = (900, 900), allowed 64..1173417; dPrincipalPoint = (435.2, 360), allowed 448..832 and "
              "252..468\n",
              Message());
    // The photographs' size is known by then, as the allowed range depends on it, but no corners
    // have been counted.
    EXPECT_EQ(1280u, m_result.image_width);
    EXPECT_EQ(0u, m_measurement.total_match_pts);

    // Numbers that are none: refused with the field, nothing calibrated.
    const struct {
        // The last case has the guess switched off: a coefficient held fixed is taken from the
        // guess all the same, so it must be finite there too.
        const char *what;
        bool useGuess, fixK2;
        double focal, k1, k2;
        const char *text;
    } cases[] = {{"NaN focal length", true, false, NAN, 0.0, 0.0, "focal_lengths = (nan, 900)"},
                 {"NaN k1 of the guess", true, false, 900.0, NAN, 0.0, "dist_coeffs[0] of the guess (now = nan)"},
                 {"inf k2 held fixed", false, true, 900.0, 0.0, INFINITY, "dist_coeffs[1] of the guess (now = inf)"}};
    for (const auto &c : cases) {
        m_guess.focal_lengths[0] = c.focal;
        m_guess.focal_lengths[1] = 900.0;
        // Back in the middle of the image, so that each case has one bad number only.
        m_guess.dPrincipalPoint[0] = 0.5 * 1280;
        m_guess.dist_coeffs[0] = c.k1;
        m_guess.dist_coeffs[1] = c.k2;
        m_options.bUseIntrinsicGuess = c.useGuess;
        m_options.fix_k2 = c.fixK2;
        EXPECT_EQ(6, Calibrate()) << c.what;
        EXPECT_NE(std::string::npos, Message().find(c.text)) << c.what << ": " << Message();
        EXPECT_EQ(0.0, m_result.focal_lengths[0]) << c.what;
        EXPECT_EQ(0u, m_measurement.total_match_pts) << c.what;
    }
    // The infinite k2 and the flag that holds it are taken back before the run that has to
    // succeed.
    m_guess.dist_coeffs[0] = m_guess.dist_coeffs[1] = 0.0;
    m_options.fix_k2 = false;

    m_options.bUseIntrinsicGuess = false;
    EXPECT_EQ(0, Calibrate()) << Message();
    EXPECT_NEAR(900.0, m_result.focal_lengths[0], 9.0);
}

// A held k1 no lens has leaves the fit without finite errors: refused, nothing taken; held at the
// camera's own k1 the same photographs calibrate.
TEST_F(IntrinsicCases, AFitWhoseErrorIsNotFiniteFails)
{
    WriteViews(6);
    m_options.bUseIntrinsicGuess = true;
    m_guess.focal_lengths[0] = m_guess.focal_lengths[1] = 900.0;
    m_guess.dPrincipalPoint[0] = 640.0;
    m_guess.dPrincipalPoint[1] = 360.0;
    m_options.fix_k1 = true;
    // The order matters: the checks after the loop read the message of the last call, the one with
    // -1e308.
    for (double k1 : {1e10, -1e308}) {
        SCOPED_TRACE(k1);
        m_guess.dist_coeffs[0] = k1;
        m_result = {};
        EXPECT_EQ(-1, Calibrate());
        EXPECT_NE(std::string::npos, Message().find("Error: the calibration")) << Message();
        EXPECT_EQ(0.0, m_result.focal_lengths[0]);
    }
    // The fit that leaves every error not a number: named as such.
    EXPECT_NE(std::string::npos, Message().find("reprojection errors (avr_reproj_error")) << Message();
    EXPECT_NE(std::string::npos, Message().find("are not finite numbers")) << Message();
    m_guess.dist_coeffs[0] = m_views.Camera().k1;
    m_result = {};
    ASSERT_EQ(0, Calibrate()) << Message();
    // Compared exactly: a held coefficient is handed through and not fitted.
    EXPECT_EQ(m_views.Camera().k1, m_result.dist_coeffs[0]);
    EXPECT_NEAR(900.0, m_result.focal_lengths[0], 9.0);
    EXPECT_LT(m_measurement.avr_reproj_error, 1.0);
}

TEST_F(IntrinsicCases, TwoBoardsInOneImage)
{
    const KnownCamera &c = m_views.Camera();
    // The centres lie 0.24 * 1280 = 307 pixels to either side of the principal point, one board in
    // each half of the image.
    const rigrender::Chessboard left = m_views.BoardAt(c.Cx() - 0.24 * c.width, c.Cy(), 0.36, 15, 60, 0);
    const rigrender::Chessboard right = m_views.BoardAt(c.Cx() + 0.24 * c.width, c.Cy(), 0.36, 15, -60, 0);
    // A board cut by the image's edge could not be found whole, and the count below would fail for
    // the wrong reason.
    ASSERT_TRUE(m_views.Fits(left, 4.0) && m_views.Fits(right, 4.0));
    WriteView("pair.jpg", {left, right});
    WriteViews(4);
    ASSERT_EQ(0, Calibrate()) << Message();
    // Two boards in the pair and one in each of the four views: 54 * 6 = 324 corners.
    EXPECT_EQ(54u * 6, m_measurement.total_match_pts);

    // The photograph's debug image shows both boards: drawn colour in each half.
    const cv::Mat debug = cv::imread(m_work.FilePath("tmp/pair.jpg"), cv::IMREAD_COLOR);
    ASSERT_FALSE(debug.empty());
    for (const cv::Rect half : {cv::Rect(0, 0, 640, 720), cv::Rect(640, 0, 640, 720)}) {
        std::vector<cv::Mat> channels;
        cv::split(debug(half), channels);
        cv::Mat colour;
        // Grey pixels have equal blue and red, so a large difference between the two channels
        // marks drawn colour and not the photographed board.
        cv::absdiff(channels[0], channels[2], colour);
        EXPECT_GT(cv::countNonZero(colour > 60), 500);
    }
    EXPECT_TRUE(std::filesystem::exists(m_work.FilePath("tmp/photos.png")));
}

TEST_F(IntrinsicCases, DistortionModelsHoldTheCoefficientsTheyLeaveOut)
{
    WriteViews(8, 6); // medium and small boards only
    struct Case {
        uint32_t model;
        int fitted; // k1..k(fitted) may be non-zero
    };
    // Each further bit frees one more coefficient: 1 fits k1, 3 fits k1 and k2, 7 fits all three.
    // With 3, k3 has to stay exactly zero.
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{7, 3}}) {
        m_options.distortion_model = c.model;
        ASSERT_EQ(0, Calibrate()) << c.model << Message();
        for (int i = 0; i < 3; ++i) {
            if (i < c.fitted)
                EXPECT_NE(0.0, m_result.dist_coeffs[i]) << c.model << " k" << i + 1;
            else
                EXPECT_EQ(0.0, m_result.dist_coeffs[i]) << c.model << " k" << i + 1;
        }
    }
    // The result of the last case, the only one with all coefficients free, against the camera's
    // k1 of -0.1.
    EXPECT_NEAR(-0.1, m_result.dist_coeffs[0], 0.01);
    EXPECT_NE(std::string::npos, Message().find("Warning: Missing image containing large chessboard"));
}

TEST_F(IntrinsicCases, TwoFailedFastChecksEndTheRun)
{
    WriteView("view_a.jpg", {});
    WriteViews(1);
    WriteView("view_b.jpg", {});
    // This one holds a board, but the run has ended before it can help: no corners are counted,
    // not even those of the first image.
    WriteView("view_c.jpg", {m_views.Covering(3)[2]});
    // view_00 holds a board; view_a and view_b (the second and third image) hold none.
    std::filesystem::rename(Photo("view_00.jpg"), Photo("view_0.jpg"));
    EXPECT_EQ(8, Calibrate());
    const std::string text = Message();
    EXPECT_NE(std::string::npos, text.find("Error: chessboards not fully found in image:" + Photo("view_a.jpg")));
    EXPECT_NE(std::string::npos, text.find("Error: chessboards not fully found in image:" + Photo("view_b.jpg")));
    EXPECT_NE(std::string::npos, text.find("Cannot find chessboard [9,6]"));
    EXPECT_EQ(0u, m_measurement.total_match_pts);
}

// A photograph of pixel noise is turned away before the board search, as a photograph without a
// board; the calibration of the others is the one they give alone.
TEST_F(IntrinsicCases, APhotographOfNoiseIsTurnedAwayAndTheOthersCalibrateAlike)
{
    WriteViews(5);
    ASSERT_EQ(0, Calibrate()) << Message();
    // The run without the noise is kept as the reference, so it has to come before the noise is
    // written to the folder.
    const camera_calib_intrinsic_param alone = m_result;
    const camera_calib_measurement aloneMeasured = m_measurement;

    cv::Mat noise(720, 1280, CV_8UC3);
    // The fixed seed gives the same noise in every run; the upper bound is exclusive, so the
    // values are 0 to 255.
    cv::RNG(9).fill(noise, cv::RNG::UNIFORM, 0, 256);
    ASSERT_TRUE(WriteJpeg(Photo("view_03_noise.jpg"), noise));
    m_result = {};
    m_measurement = {};
    ASSERT_EQ(0, Calibrate()) << Message();
    EXPECT_NE(std::string::npos,
              Message().find("Warning: chessboards not fully found in image:" + Photo("view_03_noise.jpg") + ".\n"));
    EXPECT_EQ(54u * 5, m_measurement.total_match_pts);
    // Bit for bit, and field by field: the whole records would differ, since the message now holds
    // the warning.
    EXPECT_EQ(0, memcmp(alone.focal_lengths, m_result.focal_lengths, sizeof(alone.focal_lengths)));
    EXPECT_EQ(0, memcmp(alone.dPrincipalPoint, m_result.dPrincipalPoint, sizeof(alone.dPrincipalPoint)));
    EXPECT_EQ(0, memcmp(alone.dist_coeffs, m_result.dist_coeffs, sizeof(alone.dist_coeffs)));
    EXPECT_EQ(aloneMeasured.avr_reproj_error, m_measurement.avr_reproj_error);
}

namespace {

// Everything one call gives: the code, the result and measurement records, the console and the
// debug images' bytes.
struct CallOutput {
    int code = 0;
    camera_calib_intrinsic_param result{};
    camera_calib_measurement measurement{};
    std::string console;
    // Keyed by file name, so the order in which the folder is listed does not matter.
    std::map<std::string, std::string> debugImages;
};

bool operator==(const CallOutput &a, const CallOutput &b)
{
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 differ, the unused rest of
    // the message counts, and a NaN equals the same NaN.
    return a.code == b.code && memcmp(&a.result, &b.result, sizeof(a.result)) == 0
           && memcmp(&a.measurement, &b.measurement, sizeof(a.measurement)) == 0 && a.console == b.console
           && a.debugImages == b.debugImages;
}

} // namespace

// The searches, the calibration beside the further-board searches and the debug images on the
// pool give what one thread gives, with and without an image holding a second board (which the
// calibration of the first boards must not miss).
TEST_F(IntrinsicCases, AnyThreadCountGivesTheOneThreadRun)
{
    const KnownCamera &c = m_views.Camera();
    WriteViews(5);
    const auto call = [&](int threads) {
        // Emptied before each call, so that the images gathered below are those of this call and
        // none is left from the run before.
        std::filesystem::remove_all("tmp");
        std::filesystem::create_directory("tmp");
        // The thread count holds for the whole process, so it is put back after the call and does
        // not reach other tests.
        const int previous = cv::getNumThreads();
        cv::setNumThreads(threads);
        CallOutput out;
        testing::internal::CaptureStdout();
        out.code = camera_calib_get_intrinsic_params(&m_options, &m_guess, &out.result, &out.measurement);
        // Text still in the buffer has to be written out before the capture is read back.
        fflush(stdout);
        out.console = testing::internal::GetCapturedStdout();
        cv::setNumThreads(previous);
        for (const auto &entry : std::filesystem::directory_iterator("tmp")) {
            std::ifstream file(entry.path(), std::ios::binary);
            out.debugImages[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return out;
    };
    // The run without the pair comes first, as the pair's photograph stays in the folder once
    // written.
    for (bool secondBoard : {false, true}) {
        SCOPED_TRACE(secondBoard);
        if (secondBoard) {
            const rigrender::Chessboard left = m_views.BoardAt(c.Cx() - 0.24 * c.width, c.Cy(), 0.36, 15, 60, 0);
            const rigrender::Chessboard right = m_views.BoardAt(c.Cx() + 0.24 * c.width, c.Cy(), 0.36, 15, -60, 0);
            WriteView("view_02_pair.jpg", {left, right});
        }
        const CallOutput one = call(1);
        ASSERT_EQ(0, one.code) << one.result.message;
        // 5 * 54 = 270 corners; the pair adds two boards, which makes 7 * 54 = 378.
        EXPECT_EQ(54u * (secondBoard ? 7 : 5), one.measurement.total_match_pts);
        // One image per photograph and the coverage image: 5 + 1 = 6, or 6 + 1 = 7 with the pair,
        // which is one photograph though it holds two boards.
        EXPECT_EQ(size_t(secondBoard ? 7 : 6), one.debugImages.size());
        for (int threads : {2, 4, 8, 16}) { // from 8 on, more than one photograph at a time
            const CallOutput many = call(threads);
            EXPECT_TRUE(many == one) << threads << " threads\n" << many.console << "\none thread\n" << one.console;
        }
    }
}

// A photograph cut short below its board is searched and drawn as OpenCV reads it (the rows it
// lacks filled in), whatever the threads; its debug image is written like the others'.
TEST_F(IntrinsicCases, APhotographCutShortBelowItsBoardIsCalibratedWithTheOthers)
{
    const KnownCamera &c = m_views.Camera();
    WriteViews(5);
    // The board's centre is at 0.3 * 720 = 216 rows, high enough for the board to lie in the part
    // of the file that is kept.
    WriteView("view_02_cut.jpg", {m_views.BoardAt(c.Cx(), 0.3 * c.height, 0.3, 10, 0, 0)});
    std::ifstream whole(Photo("view_02_cut.jpg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Closed before the same file is opened again and overwritten.
    whole.close();
    // Three quarters of the bytes stay: the header and the upper rows, with the end of the picture
    // missing.
    bytes.resize(bytes.size() * 3 / 4);
    std::ofstream(Photo("view_02_cut.jpg"), std::ios::binary | std::ios::trunc) << bytes;
    // The test rests on OpenCV still giving an image for the shortened file; if it gave none, the
    // checks below would say nothing about filled rows.
    ASSERT_FALSE(cv::imread(Photo("view_02_cut.jpg")).empty());

    for (int threads : {1, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::filesystem::remove_all("tmp");
        std::filesystem::create_directory("tmp");
        const int previous = cv::getNumThreads();
        cv::setNumThreads(threads);
        m_result = {};
        m_measurement = {};
        const int code = Calibrate();
        // Put back before the assertion, which leaves the test when it fails.
        cv::setNumThreads(previous);
        ASSERT_EQ(0, code) << Message();
        // The cut photograph's board counts in full beside the five others: 54 * 6 = 324.
        EXPECT_EQ(54u * 6, m_measurement.total_match_pts);
        // An image that is missing or cannot be read has 0 columns, so this checks that it was
        // written as well as its width.
        EXPECT_EQ(c.width, cv::imread("tmp/view_02_cut.jpg").cols);
    }
}
