#include "ClutTestSupport.h"
#include "clut_checker.h"
#include "clut_color.h"
#include "clut_lab.h"

#include "SynthCapture.h"

#include <opencv2/imgcodecs.hpp>

#include <Eigen/Dense>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <math.h>


using namespace cluttest;

namespace {

const char *const kPatterns[] = {"rggb", "grbg", "gbrg", "bggr"}; /* the renderer's Bayer orders 0 ... 3 */
const double kGainR = 1.9, kGainB = 1.55;

/* The colour matrix of the shots: rows summing to 1, every value a multiple of 1/256. */
const double kCcm[3][3] = {{1.5, -0.25, -0.25}, {-0.25, 1.5, -0.25}, {-0.125, -0.375, 1.5}};

clut_int_rows RegisterCcm()
{
    clut_int_rows rows(3, std::vector<int>(3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = kCcm[r][c] < 0 ? 0x8000 | int(lround(-kCcm[r][c] * 256)) : int(lround(kCcm[r][c] * 256));
    return rows;
}

/* The matrix of a linear colour function, from its images of the unit vectors. */
template <typename Function>
Eigen::Matrix3d MatrixOf(Function f)
{
    Eigen::Matrix3d m;
    for (int c = 0; c < 3; ++c) {
        synthcap::Vec3 unit{};
        unit[size_t(c)] = 1.0;
        const synthcap::Vec3 column = f(unit);
        for (int r = 0; r < 3; ++r)
            m(r, c) = column[size_t(r)];
    }
    return m;
}

/* The sensor of the shots: camera RGB = D C^-1 S XYZ, where S takes XYZ to the linear colours
 * of the calibration's colour space (linear sRGB, or the library's sRGB -> Lab -> BT.2020 path,
 * linear inside the gamut) and D divides R and B by the white-balance gains. The calibration
 * then has to bring back exactly the target colours. */
synthcap::Mat3 CameraMatrix(const char *space)
{
    const Eigen::Matrix3d toSrgb = MatrixOf([](const synthcap::Vec3 &xyz) { return synthcap::XyzToLinearSrgb(xyz); });
    Eigen::Matrix3d toSpace = Eigen::Matrix3d::Identity();
    if (strcmp(space, "2020") == 0)
        toSpace = MatrixOf([](const synthcap::Vec3 &rgb) {
            clut_colors lab(1, std::vector<double>(3)), out = lab;
            clut_rgb2lab_srgb(lab, {{rgb[0], rgb[1], rgb[2]}});
            clut_lab2rgb_2020(out, lab);
            return synthcap::Vec3{out[0][0], out[0][1], out[0][2]};
        });
    Eigen::Matrix3d ccm;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ccm(r, c) = kCcm[r][c];
    const Eigen::Matrix3d camera =
        Eigen::Vector3d(1.0 / kGainR, 1.0, 1.0 / kGainB).asDiagonal() * ccm.inverse() * toSpace * toSrgb;
    synthcap::Mat3 m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[size_t(r * 3 + c)] = camera(r, c);
    return m;
}

/* A chart shot: the rendered RAW, its BMP target image and the calibration's records. */
struct ChartShot {
    clut_checker_opt_param opt;
    clut_checker_input_param input;
    synthcap::CaptureTruth truth;
};

class CheckerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string Path(const std::string &name) const { return dir_.path().toStdString() + "/" + name; }

    /* Renders a chart of 24 or 140 patches without noise, its target image driving the RAW;
     * with oddSize the RAW is stored one column and one row larger (the extra samples are
     * never to be read). */
    ChartShot Render(int patches, int pattern, const char *space, bool oddSize = false, bool noise = false,
                     const synthcap::SceneSpec *sensor = nullptr)
    {
        synthcap::SceneSpec scene = synthcap::BasicScene(
            patches == 24 ? synthcap::SceneKind::Chart24 : synthcap::SceneKind::Chart140, "checker");
        scene.name = "checker" + std::to_string(patches) + "_" + kPatterns[pattern];
        scene.format.bayer = pattern;
        scene.noise.enabled = noise;
        scene.exposure = 1.0;
        if (sensor != nullptr) {
            // The sensor of a physical extreme: its depth, black level, noise, ISO and exposure.
            synthcap::ChangeBits(scene, sensor->format.bits);
            scene.black = sensor->black;
            scene.noise = sensor->noise;
            scene.iso = sensor->iso;
            scene.exposure = sensor->exposure;
        }
        scene.cameraMatrix = CameraMatrix(space);
        scene.target.enabled = true;
        scene.target.format = "bmp";
        scene.target.drivesRaw = true;
        const synthcap::Capture capture = synthcap::MustRender(scene);
        synthcap::WrittenFiles files;
        std::string error;
        EXPECT_TRUE(synthcap::WriteCapture(capture, dir_.path().toStdString(), files, error)) << error;

        ChartShot shot;
        shot.truth = capture.truth;
        clut_checker_opt_param &opt = shot.opt;
        opt.patch_num = patches;
        SetField(opt.color_space, space);
        SetField(opt.bayer_pattern, kPatterns[pattern]);
        opt.raw_width = capture.format.width;
        opt.raw_height = capture.format.height;
        opt.raw_bits = capture.format.bits;
        opt.isp_gamma = EncodingCurve(2.4);
        opt.target_gamma = capture.truth.target.gamma;
        opt.black_level = int(lround(capture.truth.black.levels[0]));
        opt.ccm = RegisterCcm();
        opt.yuv2rgb_matrix = JfifInverse();
        SetField(shot.input.raw_path, files.raw);
        SetField(shot.input.image_path, files.target);
        for (const synthcap::PatchTruth &patch : capture.truth.patches) {
            const synthcap::Rect &r = patch.rect;
            shot.input.image_roi.push_back({r.left + 1, r.top + 1, r.right + 1, r.bottom + 1});
            /* Halved, these cover whole 2 x 2 cells inside the patch's inner part. */
            shot.input.raw_roi.push_back({r.left + 3, r.top + 3, r.right + 1, r.bottom + 1});
        }
        if (oddSize) {
            const int w = opt.raw_width, h = opt.raw_height;
            std::vector<uint16_t> samples(size_t(w + 1) * (h + 1), 65535);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    samples[size_t(y) * (w + 1) + x] = capture.frames[0][size_t(y) * w + x];
            opt.raw_width = w + 1;
            opt.raw_height = h + 1;
            const std::string raw = Path("odd.raw");
            WriteRaw(raw, samples);
            SetField(shot.input.raw_path, raw);
        }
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

/* Output rows of the chart table: patches 0 ... 17, or the 81 chromatic patches of 140. */
std::vector<int> OutputPatches(int patches)
{
    std::vector<int> rows;
    for (int p = 0; p < patches; ++p)
        if (patches == 24 ? p < 18 : synthcap::IsChromatic140(p))
            rows.push_back(p);
    return rows;
}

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
                /* The targets are the chart's colours as the renderer knows them. */
                if (strcmp(space, "sRGB") == 0) {
                    const std::vector<int> patchOf = OutputPatches(patches);
                    ASSERT_EQ(patchOf.size(), rows);
                    for (size_t r = 0; r < rows; ++r)
                        for (int k = 0; k < 3; ++k)
                            EXPECT_NEAR(out.target_rgb[r][k],
                                        std::min(1.0, std::max(0.0, shot.truth.patches[patchOf[r]].srgbLinear[k])),
                                        2e-3);
                }
            }
}

struct SensorCase {
    const char *name;
    int bits;
    int iso;
    double exposure;
};

/* The chart rules on charts of a physical sensor at its extremes (ISO 100 to 6400 with read
 * noise of half the black level, 10 to 16 bits, dim and bright): each is taken (its patches
 * stand out of their noise by more than the 16 times the rule asks), and the RAW patches
 * through the matrix and the gains, scaled by the exposure, meet the target colours within 2e-3
 * (as without noise) plus four standard errors of a patch mean through the matrix. */
TEST_F(CheckerTest, TakesChartsOfEverySensorExtreme)
{
    const SensorCase cases[] = {{"ISO 100, 12 bits, bright", 12, 100, 1.0},
                                {"ISO 6400, 12 bits, dim", 12, 6400, 0.15},
                                {"ISO 800, 10 bits", 10, 800, 0.6},
                                {"ISO 1600, 16 bits", 16, 1600, 0.6},
                                {"ISO 6400, 14 bits, dim", 14, 6400, 0.15}};
    for (const SensorCase &c : cases) {
        SCOPED_TRACE(c.name);
        synthcap::SceneSpec sensor;
        sensor.format.bits = c.bits;
        const double pedestal = 64.0 * std::ldexp(1.0, c.bits - 12);
        sensor.black.levels = {pedestal, pedestal, pedestal, pedestal};
        sensor.black.bowl = 0.0;
        sensor.black.obRows = 0;
        sensor.noise = synthcap::PhotonSensor::WithReadSigma(c.bits, 6400, pedestal / 2.0).Noise();
        sensor.iso = c.iso;
        sensor.exposure = c.exposure;
        const ChartShot shot = Render(24, 0, "sRGB", false, true, &sensor);
        clut_checker_output_param out;
        testing::internal::CaptureStdout();
        const int status = clut_matrix_cal_checker(shot.opt, shot.input, out);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, CLUT_OK) << printed;
        ASSERT_EQ(out.source_rgb.size(), 18u);
        /* The RAW is linear: its colours at the exposure, scaled to the target's. The noise of a
         * patch mean, at the brightest level over a patch's fewest samples of a colour, through
         * the matrix (rows of up to 3 in size). */
        const double fullScale = shot.truth.fullScale;
        double fewest = 1e30;
        for (const synthcap::PatchTruth &patch : shot.truth.patches)
            fewest = std::min(fewest, patch.rect.Width() * patch.rect.Height() / 4.0);
        const double level = c.exposure * fullScale;
        const double meanNoise = std::sqrt(shot.truth.Variance(level) / fewest) / level;
        for (size_t r = 0; r < 18; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(out.source_rgb[r][k] / c.exposure, out.target_rgb[r][k], 2e-3 + 4.0 * 3.0 * meanNoise)
                    << r << "," << k;
    }
}

TEST_F(CheckerTest, OutputRowsFollowTheChartTable)
{
    const ChartShot shot = Render(140, 0, "sRGB");
    clut_checker_output_param out;
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK);
    const auto linear = [&](int patch, int k) { return shot.truth.patches[size_t(patch)].srgbLinear[size_t(k)]; };
    for (const auto &row : {std::pair<int, int>{0, 15}, {12, 29}, {36, 57}, {80, 124}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out.target_rgb[size_t(row.first)][k], linear(row.second, k), 2e-3) << row.first;
    EXPECT_GT(fabs(linear(29, 0) - linear(28, 0)) + fabs(linear(29, 1) - linear(28, 1)), 0.01);
}

/* What the checker cannot compute is refused with its code and line; the output stays. */
TEST_F(CheckerTest, RefusesWhatItCannotCompute)
{
    const ChartShot good = Render(24, 0, "sRGB");
    const std::string blackRaw = Path("black.raw");
    WriteRaw(blackRaw, std::vector<uint16_t>(size_t(good.opt.raw_width) * good.opt.raw_height,
                                             uint16_t(good.opt.black_level)));
    const std::string unsupported = "patch_num is not 24 or 140, or color_space is not 2020 or sRGB!";
    const std::string notFinite = "a value of target_gamma or yuv2rgb_matrix is not finite!";
    const std::string unusable = "options unusable: ccm, yuv2rgb_matrix, target_gamma, the RAW size, raw_bits or black_level!";
    const std::string noBalance =
        "white balance gains or patch colours are not finite: a singular ccm, or a neutral patch without signal!";
    struct Case {
        const char *name;
        void (*change)(ChartShot &, const std::string &);
        int status;
        const std::string &line;
    };
    const std::vector<Case> cases = {
        {"48 patches", [](ChartShot &s, const std::string &) { s.opt.patch_num = 48; }, CLUT_BAD_PARAMETERS,
         unsupported},
        {"srgb", [](ChartShot &s, const std::string &) { SetField(s.opt.color_space, "srgb"); }, CLUT_BAD_PARAMETERS,
         unsupported},
        {"2020 and a blank", [](ChartShot &s, const std::string &) { SetField(s.opt.color_space, "2020 "); },
         CLUT_BAD_PARAMETERS, unsupported},
        {"no colour space", [](ChartShot &s, const std::string &) { SetField(s.opt.color_space, ""); },
         CLUT_BAD_PARAMETERS, unsupported},
        {"NaN in the target gamma", [](ChartShot &s, const std::string &) { s.opt.target_gamma[10] = NAN; },
         CLUT_BAD_PARAMETERS, notFinite},
        {"infinite target gamma", [](ChartShot &s, const std::string &) { s.opt.target_gamma[1024] = INFINITY; },
         CLUT_BAD_PARAMETERS, notFinite},
        {"negative target gamma", [](ChartShot &s, const std::string &) { s.opt.target_gamma[3] = -0.01; },
         CLUT_BAD_PARAMETERS, unusable},
        {"NaN in yuv2rgb_matrix", [](ChartShot &s, const std::string &) { s.opt.yuv2rgb_matrix[1][2] = NAN; },
         CLUT_BAD_PARAMETERS, notFinite},
        {"-inf in yuv2rgb_matrix", [](ChartShot &s, const std::string &) { s.opt.yuv2rgb_matrix[2][3] = -INFINITY; },
         CLUT_BAD_PARAMETERS, notFinite},
        {"no raw_bits", [](ChartShot &s, const std::string &) { s.opt.raw_bits = 0; }, CLUT_BAD_PARAMETERS, unusable},
        {"7-bit RAW", [](ChartShot &s, const std::string &) { s.opt.raw_bits = 7; }, CLUT_BAD_PARAMETERS, unusable},
        {"singular ccm",
         [](ChartShot &s, const std::string &) { s.opt.ccm = {{0, 0, 0}, {0, 256, 0}, {0, 0, 256}}; }, CLUT_FIT_FAILED,
         noBalance},
        {"RAW at the black level", [](ChartShot &s, const std::string &raw) { SetField(s.input.raw_path, raw); },
         CLUT_FIT_FAILED, noBalance},
    };
    for (const Case &c : cases) {
        ChartShot shot = good;
        c.change(shot, blackRaw);
        clut_checker_output_param out;
        out.source_rgb = {{1, 2, 3}};
        testing::internal::CaptureStdout();
        EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), c.status) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("clut_matrix_cal_checker: LINE: ", 0), 0u) << c.name << ": " << printed;
        EXPECT_EQ(printed.substr(printed.find(' ', printed.find("LINE: ") + 6) + 1), c.line + "\n") << c.name;
        EXPECT_EQ(out.source_rgb, (clut_colors{{1, 2, 3}})) << c.name;
        EXPECT_TRUE(out.target_rgb.empty()) << c.name;
    }
}

// A RAW without a chart in it (black, saturated, flat grey or noise) gives patches that differ no
// more than the noise inside them: the pairs cannot serve a calibration and the output stays as
// it was. Samples beyond the bit depth are refused as such.
TEST_F(CheckerTest, RefusesARawThatHoldsNoChart)
{
    const ChartShot good = Render(24, 0, "sRGB");
    const size_t samples = size_t(good.opt.raw_width) * good.opt.raw_height;
    const uint16_t full = uint16_t((1 << good.opt.raw_bits) - 1);
    std::vector<uint16_t> noise(samples);
    uint32_t state = 12345;
    for (uint16_t &sample : noise) {
        state = state * 1664525u + 1013904223u;
        sample = uint16_t((state >> 8) % (uint32_t(full) + 1));
    }
    const char kNoChart[] = "the RAW patches differ no more than the noise inside them: the raw file holds no chart "
                            "(or raw_roi misses it)!\n";
    const char kBeyond[] = "the raw file holds samples above the full scale of raw_bits!\n";
    const struct {
        const char *name;
        std::vector<uint16_t> raw;
        int status;
        const char *printed;
    } cases[] = {{"black", std::vector<uint16_t>(samples, 0), CLUT_FIT_FAILED, kNoChart},
                 {"saturated", std::vector<uint16_t>(samples, full), CLUT_FIT_FAILED, kNoChart},
                 {"flat grey", std::vector<uint16_t>(samples, uint16_t(good.opt.black_level + 300)), CLUT_FIT_FAILED, kNoChart},
                 {"noise", noise, CLUT_FIT_FAILED, kNoChart},
                 {"beyond the bit depth", std::vector<uint16_t>(samples, 65535), CLUT_BAD_PARAMETERS, kBeyond}};
    for (const auto &c : cases) {
        const std::string raw = Path(std::string(c.name) + ".raw");
        WriteRaw(raw, c.raw);
        ChartShot shot = good;
        SetField(shot.input.raw_path, raw);
        clut_checker_output_param out;
        out.source_rgb = {{1, 2, 3}};
        testing::internal::CaptureStdout();
        EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), c.status) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.name << ": " << printed;
        EXPECT_EQ(out.source_rgb, (clut_colors{{1, 2, 3}})) << c.name;
        EXPECT_TRUE(out.target_rgb.empty()) << c.name;
    }
}

// A target picture of no chart (flat or noise) is refused in the same way, before the RAW is read.
TEST_F(CheckerTest, RefusesATargetImageThatHoldsNoChart)
{
    const ChartShot good = Render(24, 0, "sRGB");
    const cv::Mat target = cv::imread(good.input.image_path, cv::IMREAD_COLOR);
    ASSERT_FALSE(target.empty());
    cv::Mat noise(target.size(), CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    const struct {
        const char *name;
        cv::Mat image;
    } cases[] = {{"flat", cv::Mat(target.size(), CV_8UC3, cv::Scalar(90, 120, 150))}, {"noise", noise}};
    for (const auto &c : cases) {
        const std::string path = Path(std::string(c.name) + ".png");
        ASSERT_TRUE(cv::imwrite(path, c.image));
        ChartShot shot = good;
        SetField(shot.input.image_path, path);
        SetField(shot.input.raw_path, Path("missing.raw"));
        clut_checker_output_param out;
        out.source_rgb = {{1, 2, 3}};
        testing::internal::CaptureStdout();
        EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_FIT_FAILED) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("the target image's patches differ no more than the noise inside them: image_path holds "
                               "no chart (or image_roi misses it)!\n"),
                  std::string::npos)
            << c.name << ": " << printed;
        EXPECT_EQ(out.source_rgb, (clut_colors{{1, 2, 3}})) << c.name;
    }
}

// The sensor noise of a real shot lets the patch means wander far less than the chart's colours
// differ: the chart is taken.
TEST_F(CheckerTest, TakesANoisyChart)
{
    for (int patches : {24, 140}) {
        const ChartShot shot = Render(patches, 0, "sRGB", false, true);
        clut_checker_output_param out;
        EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, out), CLUT_OK) << patches;
        EXPECT_EQ(out.source_rgb.size(), OutputPatches(patches).size()) << patches;
    }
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
    shot.input.image_roi[5][2] = good.opt.raw_width + 1;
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

// A headerless RAW holds W x H samples and no more: a longer file is one of another size, which
// read as this one would shear its rows. The colour matrix's words are 16-bit register fields.
TEST_F(CheckerTest, RawOfAnotherSizeAndWordsBeyondTheRegisterAreRefused)
{
    const ChartShot good = Render(24, 2, "sRGB");
    QFile original(QString::fromUtf8(good.input.raw_path));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const std::string longer = Path("longer.raw");
    QFile file(QString::fromStdString(longer));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes + QByteArray(2, '\0')), qint64(bytes.size()) + 2);
    file.close();

    const auto status = [](const ChartShot &shot) {
        clut_checker_output_param out;
        out.target_rgb = {{4, 5, 6}};
        testing::internal::CaptureStdout();
        const int result = clut_matrix_cal_checker(shot.opt, shot.input, out);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (result != CLUT_OK) {
            EXPECT_EQ(out.target_rgb, (clut_colors{{4, 5, 6}})) << printed;
        }
        return result;
    };
    ChartShot shot = good;
    SetField(shot.input.raw_path, longer);
    EXPECT_EQ(status(shot), CLUT_RAW_UNREADABLE);

    for (int word : {0x10000, -1, INT32_MIN}) {
        shot = good;
        shot.opt.ccm[0][1] = word;
        EXPECT_EQ(status(shot), CLUT_BAD_PARAMETERS) << word;
    }
    shot = good;
    shot.opt.ccm[0][1] = 0x8001; /* -1/256: the nearest words inside the field are taken */
    EXPECT_EQ(status(shot), CLUT_OK);
    EXPECT_EQ(status(good), CLUT_OK);
}

TEST_F(CheckerTest, HalvedRectangleStartingAtZeroStartsAtOne)
{
    /* (1, 1, 9, 9) halves to (0, 0, 4, 4) and is read as (1, 1, 4, 4), like (2, 2, 9, 9). */
    ChartShot shot = Render(24, 0, "sRGB");
    clut_checker_output_param fromZero, fromOne;
    shot.input.raw_roi[0] = {1, 1, 9, 9};
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, fromZero), CLUT_OK);
    shot.input.raw_roi[0] = {2, 2, 9, 9};
    ASSERT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, fromOne), CLUT_OK);
    EXPECT_EQ(fromZero.source_rgb, fromOne.source_rgb);
    /* (1, 1, 1, 1) halves to a rectangle ending in column 0: outside. */
    shot.input.raw_roi[0] = {1, 1, 1, 1};
    EXPECT_EQ(clut_matrix_cal_checker(shot.opt, shot.input, fromZero), CLUT_ROI_OUTSIDE);
}
