#include "ClutTestSupport.h"
#include "clut_checker.h"
#include "clut_color.h"
#include "clut_lab.h"

#include <opencv2/imgcodecs.hpp>

#include <Eigen/Dense>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <math.h>

#include <random>

using namespace cluttest;

namespace {

const char *const kPatterns[] = {"rggb", "grbg", "gbrg", "bggr"};

/* Site offsets (row, column) of R, G1, G2, B in a 2x2 cell. */
const int kSites[4][4][2] = {
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
    {{0, 1}, {0, 0}, {1, 1}, {1, 0}},
    {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
    {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
};

const int kBits = 12;
const int kBlack = 256;
const double kGainR = 1.9, kGainB = 1.55;

/* A register-format colour matrix (256 is 1.0, bit 15 the sign). */
clut_int_rows Ccm()
{
    const auto word = [](double v) { return v < 0 ? 0x8000 | int(lround(-v * 256)) : int(lround(v * 256)); };
    const double m[3][3] = {{1.6, -0.4, -0.2}, {-0.3, 1.5, -0.2}, {-0.1, -0.5, 1.6}};
    clut_int_rows rows(3, std::vector<int>(3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = word(m[r][c]);
    return rows;
}

/* Chart colours (8-bit RGB): distinct, moderately saturated chromatic patches and greys on the
 * neutral patches of the layout. */
std::vector<std::vector<int>> ChartColours(int patches, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> level(70, 200);
    std::vector<std::vector<int>> colours;
    for (int p = 0; p < patches; ++p) {
        const bool neutral = patches == 24 ? p >= 18 : (p < 15 || (p >= 60 && p <= 64) || p >= 125);
        if (neutral) {
            const int v = 60 + (p * 37) % 170;
            colours.push_back({v, v, v});
        } else {
            const int base = level(generator);
            colours.push_back({std::min(255, base + level(generator) / 4), base, std::max(0, base - level(generator) / 4)});
            std::shuffle(colours.back().begin(), colours.back().end(), generator);
        }
    }
    return colours;
}

/* A chart shot: a BMP target image and a RAW whose cells hold the target's decoded colours
 * taken back through the colour matrix and divided by known white-balance gains. */
struct ChartShot {
    clut_checker_opt_param opt;
    clut_checker_input_param input;
    std::vector<std::vector<int>> colours;
};

class CheckerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string Path(const std::string &name) const { return dir_.path().toStdString() + "/" + name; }

    ChartShot Render(int patches, int pattern, const char *space, bool oddSize = false)
    {
        ChartShot shot;
        shot.colours = ChartColours(patches, unsigned(patches * 10 + pattern));
        const Chart chart = MakeChart(shot.colours, patches == 24 ? 6 : 14, 12);
        const std::string image = Path("target" + std::to_string(patches) + ".bmp");
        EXPECT_TRUE(cv::imwrite(image, chart.image));

        clut_checker_opt_param &opt = shot.opt;
        opt.patch_num = patches;
        SetField(opt.color_space, space);
        SetField(opt.bayer_pattern, kPatterns[pattern]);
        opt.raw_width = 2 * chart.image.cols + (oddSize ? 1 : 0);
        opt.raw_height = 2 * chart.image.rows + (oddSize ? 1 : 0);
        opt.raw_bits = kBits;
        opt.isp_gamma = EncodingCurve(2.4);
        opt.target_gamma = EncodingCurve(2.2, 1023.0);
        opt.black_level = kBlack;
        opt.ccm = Ccm();
        opt.yuv2rgb_matrix = JfifInverse();

        /* What the entry will want for every pixel: the decoded colour, linear, in the colour space. */
        const cv::Mat decoded = cv::imread(image, cv::IMREAD_COLOR);
        clut_colors linear;
        for (int y = 0; y < decoded.rows; ++y)
            for (int x = 0; x < decoded.cols; ++x) {
                const cv::Vec3b bgr = decoded.at<cv::Vec3b>(y, x);
                linear.push_back({pow(bgr[2] / 255.0, 2.2), pow(bgr[1] / 255.0, 2.2), pow(bgr[0] / 255.0, 2.2)});
            }
        if (strcmp(space, "2020") == 0) {
            clut_colors lab(linear.size(), std::vector<double>(3));
            clut_rgb2lab_srgb(lab, linear);
            clut_lab2rgb_2020(linear, lab);
        }
        clut_colors c(3, std::vector<double>(3));
        clut_int2double(c, opt.ccm);
        Eigen::Matrix3d matrix;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                matrix(r, k) = c[r][k];
        const Eigen::Matrix3d inverse = matrix.inverse();

        std::vector<uint16_t> samples(size_t(opt.raw_width) * opt.raw_height, 65535); /* odd edges: never read */
        const auto put = [&](int row, int column, double value) {
            const double dn = std::round(value * ((1 << kBits) - 1) + kBlack);
            samples[size_t(row) * opt.raw_width + column] = uint16_t(std::max(0.0, std::min(65535.0, dn)));
        };
        for (int y = 0; y < decoded.rows; ++y)
            for (int x = 0; x < decoded.cols; ++x) {
                const std::vector<double> &t = linear[size_t(y) * decoded.cols + x];
                const Eigen::Vector3d sensor = inverse * Eigen::Vector3d(t[0], t[1], t[2]);
                const double values[4] = {sensor[0] / kGainR, sensor[1], sensor[1], sensor[2] / kGainB};
                for (int s = 0; s < 4; ++s)
                    put(2 * y + kSites[pattern][s][0], 2 * x + kSites[pattern][s][1], values[s]);
            }
        const std::string raw = Path("chart" + std::to_string(patches) + ".raw");
        WriteRaw(raw, samples);

        SetField(shot.input.raw_path, raw);
        SetField(shot.input.image_path, image);
        shot.input.image_roi = chart.rects;
        for (const auto &rect : chart.rects)
            shot.input.raw_roi.push_back({2 * rect[0], 2 * rect[1], 2 * rect[2] + 1, 2 * rect[3] + 1});
        return shot;
    }

    static void WriteRaw(const std::string &path, const std::vector<uint16_t> &samples)
    {
        std::vector<unsigned char> bytes;
        for (uint16_t s : samples) {
            bytes.push_back(uint8_t(s & 0xFF));
            bytes.push_back(uint8_t(s >> 8));
        }
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(CheckerTest, RecoversTheTargetColoursForEveryLayout)
{
    for (int patches : {24, 140})
        for (int pattern = 0; pattern < 4; ++pattern)
            for (const char *space : {"sRGB", "2020"}) {
                SCOPED_TRACE(std::to_string(patches) + " " + kPatterns[pattern] + " " + space);
                const ChartShot shot = Render(patches, pattern, space, pattern == 1);
                clut_checker_output_param out;
                out.target_rgb = clut_colors(200, std::vector<double>(4, 5.0));
                ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
                const size_t rows = patches == 24 ? 18 : 81;
                ASSERT_EQ(out.target_rgb.size(), rows);
                ASSERT_EQ(out.source_rgb.size(), rows);
                double largest = 0.0;
                for (size_t r = 0; r < rows; ++r) {
                    ASSERT_EQ(out.target_rgb[r].size(), 3u);
                    ASSERT_EQ(out.source_rgb[r].size(), 3u);
                    for (int k = 0; k < 3; ++k)
                        largest = std::max(largest, fabs(out.source_rgb[r][k] - out.target_rgb[r][k]));
                }
                EXPECT_LE(largest, 2e-3);
            }
}

TEST_F(CheckerTest, OutputRowsFollowTheChartTable)
{
    const ChartShot shot = Render(140, 0, "sRGB");
    clut_checker_output_param out;
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
    const auto linear = [&](int patch, int k) { return pow(shot.colours[patch][k] / 255.0, 2.2); };
    for (const auto &row : {std::pair<int, int>{0, 15}, {12, 29}, {36, 57}, {80, 124}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out.target_rgb[row.first][k], linear(row.second, k), 1e-3) << row.first;

    const ChartShot small = Render(24, 3, "sRGB");
    ASSERT_EQ(clut_matrix_cal_checker(small.opt, small.input, out), CLUT_OK);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(out.target_rgb[17][k], pow(small.colours[17][k] / 255.0, 2.2), 1e-3);
}

TEST_F(CheckerTest, ColourSpaceAndPatchCountsOutsideTheTable)
{
    ChartShot shot = Render(24, 0, "sRGB");
    clut_checker_output_param before;
    before.source_rgb = {{1, 2, 3}};
    clut_checker_output_param out = before;
    shot.opt.patch_num = 48;
    EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
    EXPECT_EQ(out.source_rgb, before.source_rgb);
    EXPECT_TRUE(out.target_rgb.empty());

    shot.opt.patch_num = 24;
    for (const char *space : {"srgb", "2020 ", ""}) {
        SetField(shot.opt.color_space, space);
        ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
        ASSERT_EQ(out.source_rgb.size(), 18u);
        for (size_t r = 0; r < 18; ++r)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(out.target_rgb[r][k], 0.0);
                EXPECT_TRUE(isnan(out.source_rgb[r][k]));
            }
    }

    /* A singular colour matrix is not detected: the result carries NaN or infinite values. */
    SetField(shot.opt.color_space, "sRGB");
    shot.opt.ccm = {{0, 0, 0}, {0, 256, 0}, {0, 0, 256}};
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
    bool finite = true;
    for (const auto &row : out.source_rgb)
        for (double v : row)
            finite = finite && isfinite(v) && v > 0.0 && v < 1.0;
    EXPECT_FALSE(finite);
}

TEST_F(CheckerTest, UnreadableInputsAndRectanglesOutsideAreRefused)
{
    const ChartShot good = Render(24, 2, "sRGB");
    clut_checker_output_param before;
    before.target_rgb = {{4, 5, 6}};
    const auto refused = [&](const ChartShot &shot, int expected) {
        clut_checker_output_param out = before;
        EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), expected);
        EXPECT_EQ(out.target_rgb, before.target_rgb);
        EXPECT_TRUE(out.source_rgb.empty());
    };

    ChartShot shot = good;
    SetField(shot.input.image_path, Path("missing.bmp"));
    SetField(shot.input.raw_path, Path("missing.raw"));
    refused(shot, CLUT_IMAGE_UNREADABLE); /* the image first: the RAW is not looked at */

    shot = good;
    SetField(shot.input.raw_path, Path("missing.raw"));
    refused(shot, CLUT_RAW_UNREADABLE);
    shot = good;
    shot.opt.raw_height += 1; /* the file holds fewer than W x H samples */
    refused(shot, CLUT_RAW_UNREADABLE);

    shot = good;
    SetField(shot.opt.bayer_pattern, "unknown");
    refused(shot, CLUT_BAYER_UNKNOWN);
    SetField(shot.opt.bayer_pattern, "RGGB");
    refused(shot, CLUT_BAYER_UNKNOWN);

    shot = good;
    shot.input.image_roi[5][2] = 6 * 12 + 1;
    refused(shot, CLUT_ROI_OUTSIDE);
    shot = good;
    shot.input.raw_roi[23][3] = good.opt.raw_height + 2; /* halved: one row beyond the planes */
    refused(shot, CLUT_ROI_OUTSIDE);
    shot = good;
    shot.input.raw_roi.resize(23);
    refused(shot, CLUT_ROI_OUTSIDE);
    shot = good;
    shot.input.image_roi[0] = {1, 2, 3};
    refused(shot, CLUT_ROI_OUTSIDE);

    shot = good;
    shot.opt.target_gamma.assign(1025, 0.0);
    refused(shot, CLUT_BAD_PARAMETERS);
    shot = good;
    shot.opt.ccm.pop_back();
    refused(shot, CLUT_BAD_PARAMETERS);
    shot = good;
    shot.opt.yuv2rgb_matrix[1].resize(3);
    refused(shot, CLUT_BAD_PARAMETERS);
    shot = good;
    shot.opt.raw_width = 0;
    refused(shot, CLUT_BAD_PARAMETERS);
}

TEST_F(CheckerTest, HalvedRectangleStartingAtZeroStartsAtOne)
{
    /* Patch 0 sits in the top-left corner: (1, 1, ...) halves to (0, 0, ...), read from 1. */
    ChartShot shot = Render(24, 0, "sRGB");
    clut_checker_output_param reference, out;
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, reference), CLUT_OK);
    shot.input.raw_roi[0] = {1, 1, 17, 17}; /* cells 1 ... 8 of the first patch */
    shot.input.image_roi[0] = {1, 1, 8, 8};
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out.source_rgb[0][k], reference.source_rgb[0][k], 2e-3);
        EXPECT_NEAR(out.target_rgb[0][k], reference.target_rgb[0][k], 1e-12);
    }
}
