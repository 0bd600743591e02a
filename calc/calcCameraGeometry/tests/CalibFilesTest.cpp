// The calibration's own small steps: the photograph list, debug names, the bounded message,
// the starting model and the coverage measures.

#include "camera_calib.h"
#include "camera_calib_steps.h"
#include "message_text.h"

#include "TestFolder.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using namespace camgeomtest;

namespace {

// The temporary stream closes at the end of the statement, so the file is on disk before the next
// call lists the folder.
void Touch(const std::string &path)
{
    std::ofstream(path) << "x";
}

} // namespace

TEST(PhotographList, TakesRegularJpegFilesInAnyCaseSortedByName)
{
    TestFolder work;
    ASSERT_TRUE(work.IsValid());
    // Accepted names differ in the case of the suffix. The refused ones are other extensions, the
    // longer ".jpeg", and ".jpg" alone, which has a suffix but no name before it.
    for (const char *name : {"b.JPG", "a.jpg", "c.Jpg", "notes.txt", "d.jpeg", ".jpg", "e.png"})
        Touch(work.FilePath(name));
    // A folder whose name ends in the suffix must stay out of the list: the name alone does not
    // qualify an entry.
    std::filesystem::create_directory(work.FilePath("folder.jpg"));

    std::vector<std::string> files;
    ASSERT_EQ(0, get_files_name(work.Path(), ".jpg", files));
    const std::vector<std::string> expected = {work.FilePath("a.jpg"), work.FilePath("b.JPG"), work.FilePath("c.Jpg")};
    EXPECT_EQ(expected, files);

    // A trailing separator is not doubled.
    ASSERT_EQ(0, get_files_name(work.Path() + "/", ".jpg", files));
    EXPECT_EQ(expected, files);
}

TEST(PhotographList, FileMissingPathAndEmptyFolder)
{
    TestFolder work;
    ASSERT_TRUE(work.IsValid());
    Touch(work.FilePath("single.bmp"));
    std::filesystem::create_directory(work.FilePath("empty"));
    Touch(work.FilePath("empty/picture.png"));

    // The entry "stale" shows that the list is replaced, not appended to. A path to a single file
    // is returned as it stands, even though ".bmp" does not match the wanted suffix.
    std::vector<std::string> files = {"stale"};
    EXPECT_EQ(0, get_files_name(work.FilePath("single.bmp"), ".jpg", files));
    EXPECT_EQ(std::vector<std::string>{work.FilePath("single.bmp")}, files);
    // A missing path is no error here: it gives 0 and an empty list. Only the existing folder
    // without a match gives 4, so a caller must check the list as well as the code.
    EXPECT_EQ(0, get_files_name(work.FilePath("absent"), ".jpg", files));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(4, get_files_name(work.FilePath("empty"), ".jpg", files));
    EXPECT_TRUE(files.empty());
}

TEST(DebugNames, TakeThePathFromItsLastSeparator)
{
    std::string name;
    get_file_log_name("/data/set/view_01.jpg", name);
    EXPECT_EQ("tmp/view_01.jpg", name);
    get_file_log_name("plain.jpg", name);
    EXPECT_EQ("tmp/plain.jpg", name);
}

TEST(MessageText, CutsAt2047CharactersAndReportsTheCut)
{
    camera_calib_intrinsic_param result{};
    camgeom::MessageText message(result.message, sizeof(result.message));
    // 2000 + 47 = 2047 characters fill the field up to its terminator and still count as success.
    // The next character does not fit: the text stays as it was and the call returns false.
    EXPECT_TRUE(message.Write("%s", std::string(2000, 'a').c_str()));
    EXPECT_TRUE(message.Append("%s", std::string(47, 'b').c_str()));
    EXPECT_EQ(2047u, strlen(result.message));
    EXPECT_FALSE(message.Append("c"));
    EXPECT_EQ(2047u, strlen(result.message));

    // Write starts again at the beginning of the field, where Append goes on from the present end.
    // Index 2046 is the last character before the terminator.
    EXPECT_TRUE(message.Write("short %d\n", 7));
    EXPECT_STREQ("short 7\n", result.message);
    EXPECT_FALSE(message.Write("%s", std::string(3000, 'd').c_str()));
    EXPECT_EQ(2047u, strlen(result.message));
    EXPECT_EQ('d', result.message[2046]);
}

TEST(MessageText, AFieldWithoutTerminatorKeepsWhatFits)
{
    camera_calib_intrinsic_param result;
    // With no zero byte in the field, a plain strlen would read past its end. The helper has to
    // bound its search by the size it was given and leave a terminator in the last byte.
    memset(result.message, 'x', sizeof(result.message));
    EXPECT_FALSE(camgeom::MessageText(result.message, sizeof(result.message)).Append("y"));
    EXPECT_EQ(2047u, strlen(result.message));
}

TEST(StartingModel, FlagsAndCoefficientsFollowTheOptions)
{
    camera_calib_opt_param options{};
    options.distortion_model = 7;
    camera_calib_intrinsic_param guess{};
    guess.focal_lengths[0] = 1100;
    guess.focal_lengths[1] = 1101;
    guess.dPrincipalPoint[0] = 950;
    guess.dPrincipalPoint[1] = 530;
    guess.dist_coeffs[0] = -0.2;
    guess.dist_coeffs[1] = 0.05;
    guess.dist_coeffs[2] = -0.01;
    cv::Mat k, d;
    int flags = 0;

    // Without bUseIntrinsicGuess and without held coefficients the guess is ignored: the matrix
    // comes back as identity and the coefficients as zeros, although the guess is filled in.
    camera_calib_inputpara2mat(&options, &guess, k, d, flags);
    EXPECT_EQ(cv::CALIB_ZERO_TANGENT_DIST, flags);
    EXPECT_EQ(0.0, cv::norm(k, cv::Mat::eye(3, 3, CV_64F)));
    EXPECT_EQ(0.0, cv::norm(d));

    options.bUseIntrinsicGuess = true;
    options.fix_k2 = true;
    camera_calib_inputpara2mat(&options, &guess, k, d, flags);
    EXPECT_EQ(cv::CALIB_ZERO_TANGENT_DIST | cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_FIX_K2, flags);
    EXPECT_EQ(1100.0, k.at<double>(0, 0));
    EXPECT_EQ(530.0, k.at<double>(1, 2));
    // OpenCV orders the coefficients k1, k2, p1, p2, k3, so the third value of the record lands in
    // element 4, not 2.
    EXPECT_EQ(-0.01, d.at<double>(4));

    struct Case {
        uint32_t model;
        int added;
        int zeroFrom; // coefficients k[zeroFrom..2] forced to zero
    };
    // The added bits are OpenCV's flags for fixing k1 (0x20), k2 (0x40) and k3 (0x80). Model 1
    // leaves k1 free, so 0x40 + 0x80 = 0xC0 is added; model 5 fixes none.
    for (const Case &c : {Case{0, 0xE0, 0}, Case{1, 0xC0, 1}, Case{3, 0x80, 2}, Case{5, 0, 3}}) {
        options = {};
        options.distortion_model = c.model;
        camera_calib_inputpara2mat(&options, &guess, k, d, flags);
        EXPECT_EQ(cv::CALIB_ZERO_TANGENT_DIST | c.added, flags) << c.model;
        // Held coefficients take the guess, except those the model leaves out.
        options.fix_k1 = options.fix_k2 = options.fix_k3 = true;
        camera_calib_inputpara2mat(&options, &guess, k, d, flags);
        // With all three held, the flags are the same for each model, so only the coefficients
        // tell the models apart: model 1 keeps -0.2 and has zeros for k2 and k3.
        EXPECT_EQ(cv::CALIB_ZERO_TANGENT_DIST | 0xE0, flags) << c.model;
        const double expected[3] = {-0.2, 0.05, -0.01};
        const int index[3] = {0, 1, 4};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i >= c.zeroFrom ? 0.0 : expected[i], d.at<double>(index[i])) << c.model << " k" << i + 1;
    }

    // k and d still hold the last case of the loop: model 5 with all three held. No guess was used
    // for the matrix, hence a focal length of 1.0 from the identity.
    camera_calib_intrinsic_param result{};
    d.at<double>(2) = 7.0; // tangential terms are not part of the record
    ASSERT_EQ(0, camera_calib_mat2struct(k, d, &result));
    EXPECT_EQ(1.0, result.focal_lengths[0]);
    EXPECT_EQ(-0.2, result.dist_coeffs[0]);
    EXPECT_EQ(0.05, result.dist_coeffs[1]);
    EXPECT_EQ(-0.01, result.dist_coeffs[2]);
    EXPECT_EQ(-1, camera_calib_mat2struct(cv::Mat::eye(2, 2, CV_64F), d, &result));

    // A coefficient the guess gives, used or held, must be a number; one neither used nor held is not read.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        camera_calib_intrinsic_param badGuess = guess;
        badGuess.dist_coeffs[2] = bad;
        options = {};
        options.distortion_model = 1;
        EXPECT_EQ(0, camera_calib_inputpara2mat(&options, &badGuess, k, d, flags)) << bad;
        // Model 1 leaves k3 out, yet holding it makes the guess's value count as read, so the bad
        // number is refused with 6.
        options.fix_k3 = true;
        EXPECT_EQ(6, camera_calib_inputpara2mat(&options, &badGuess, k, d, flags)) << bad;
        options.fix_k3 = false;
        options.bUseIntrinsicGuess = true;
        EXPECT_EQ(6, camera_calib_inputpara2mat(&options, &badGuess, k, d, flags)) << bad;
    }
}

TEST(BoardTemplate, RowsOuterInSquares)
{
    std::vector<cv::Point3f> points;
    // Four corners across and three down: the index is row * 4 + column, so points[4] opens the
    // second row and points[11] is row 2, column 3.
    push_chessborad_to_vector({4, 3}, points);
    ASSERT_EQ(12u, points.size());
    EXPECT_EQ(cv::Point3f(3, 0, 0), points[3]);
    EXPECT_EQ(cv::Point3f(0, 1, 0), points[4]);
    EXPECT_EQ(cv::Point3f(3, 2, 0), points[11]);

    // The upper bounds are the width and height themselves, not the last pixel index. NaN becomes
    // 0, which needs care because comparisons with NaN are false; infinities go to the bound on
    // their side.
    cv::Point2f p(-3.5f, 2000.0f);
    clamp_value(p, 1920, 1080);
    EXPECT_EQ(cv::Point2f(0.0f, 1080.0f), p);
    cv::Point2f odd(std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity());
    clamp_value(odd, 1920, 1080);
    EXPECT_EQ(cv::Point2f(0.0f, 0.0f), odd);
    odd = cv::Point2f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN());
    clamp_value(odd, 1920, 1080);
    EXPECT_EQ(cv::Point2f(1920.0f, 0.0f), odd);
}

namespace {

// A 3 x 3 board whose outer corners span sx x sy pixels from (x0, y0).
std::vector<cv::Point2f> Board(float x0, float y0, float sx, float sy)
{
    std::vector<cv::Point2f> c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.emplace_back(x0 + sx * j / 2, y0 + sy * i / 2);
    return c;
}

} // namespace

TEST(Coverage, BoardKindsAndCornerDistances)
{
    const camera_calib_cb_dim dim{3, 3};
    // Short side is measured against short side and long against long: 648 / 1080 = 0.6 and 1152 /
    // 1920 = 0.6. The result is a set of bits, so 1300 x 200 is both large (1300 / 1920 = 0.677)
    // and small (200 / 1080 = 0.185).
    EXPECT_EQ(CAMERA_CALIB_BOARD_LARGE, checkimgtype(Board(0, 0, 1200, 700), 1920, 1080, dim)); // rmax 0.625
    EXPECT_EQ(CAMERA_CALIB_BOARD_MEDIUM, checkimgtype(Board(0, 0, 500, 500), 1920, 1080, dim));
    EXPECT_EQ(CAMERA_CALIB_BOARD_SMALL, checkimgtype(Board(0, 0, 324, 324), 1920, 1080, dim)); // rmin 0.3
    EXPECT_EQ(CAMERA_CALIB_BOARD_LARGE | CAMERA_CALIB_BOARD_SMALL, checkimgtype(Board(0, 0, 1300, 200), 1920, 1080, dim));
    EXPECT_EQ(0, checkimgtype(Board(0, 0, 648, 1152), 1920, 1080, dim)); // rmin exactly 0.6, rmax 0.6

    double d[4];
    // The difference is truncated, not the coordinate: 1920 - 110.7 = 1809.3 gives 1809, where
    // truncating 110.7 first would give 1810.
    ASSERT_EQ(0, dist2point(Board(10.7f, 20.9f, 100, 100), 1920, 1080, dim, d));
    EXPECT_DOUBLE_EQ(std::sqrt(10.0 * 10 + 20 * 20), d[0]);          // truncated differences
    EXPECT_DOUBLE_EQ(std::sqrt(1809.0 * 1809 + 20 * 20), d[1]);      // (W, 0) from (110.7, 20.9)
    EXPECT_DOUBLE_EQ(std::sqrt(10.0 * 10 + 959 * 959), d[2]);        // (0, H) from (10.7, 120.9)
    EXPECT_DOUBLE_EQ(std::sqrt(1809.0 * 1809 + 959 * 959), d[3]);
}

TEST(Coverage, WarningsNameTheMissingKindsAndUncoveredCorners)
{
    const camera_calib_cb_dim dim{3, 3};
    camera_calib_intrinsic_param result{};
    // One large board reaching the left-up corner only.
    ASSERT_EQ(0, range_cover_cal({Board(5, 5, 1300, 800)}, 1920, 1080, dim, &result));
    const std::string text = result.message;
    EXPECT_NE(std::string::npos, text.find("Missing image containing medium chessboard"));
    EXPECT_NE(std::string::npos, text.find("Missing image containing small chessboard"));
    EXPECT_EQ(std::string::npos, text.find("Missing image containing large"));
    EXPECT_NE(std::string::npos, text.find("Warning: The large chessboards do not occupy the entire image:\n"));
    EXPECT_EQ(std::string::npos, text.find("leftup"));
    EXPECT_NE(std::string::npos, text.find("rightup("));
    EXPECT_NE(std::string::npos, text.find("<0.80)\n"));
    EXPECT_NE(std::string::npos, text.find("<0.85)\n"));

    // A full message: the warnings are cut and the cut is reported.
    memset(result.message, 0, sizeof(result.message));
    // 2040 characters leave room for 7 more, fewer than a warning needs. The field is zeroed first
    // so that the text ends at 2040.
    memset(result.message, 'm', 2040);
    EXPECT_EQ(-1, range_cover_cal({}, 1920, 1080, dim, &result));
    EXPECT_EQ(2047u, strlen(result.message));
}
