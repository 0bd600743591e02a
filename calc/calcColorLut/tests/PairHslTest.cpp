/*
 * Runs clut_matrix_cal_pair and clut_matrix_cal_hsl on pictures and checks the colour lists they
 * return. The fixture writes one synthetic chart as BMP, PNG and JPEG into a temporary folder, so
 * that a picture which takes the YUV round trip can be compared with one that does not. Its
 * builders return valid options and inputs, which the tests then alter. Expected values come from
 * the chart colours or from calling the library's helpers step by step. Refused calls must leave
 * the output alone, accepted ones must replace what it held. A last test without the fixture
 * covers median_int32.
 */
#include "ClutTestSupport.h"
#include "clut_color.h"
#include "clut_hsl.h"
#include "clut_ipt.h"
#include "clut_lab.h"
#include "clut_pair.h"

#include <opencv2/imgcodecs.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include <cmath>

using namespace cluttest;

namespace {

// GoogleTest builds a new fixture for each test, so folder, files and chart are made afresh and no
// test depends on another.
class ImageEntryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a folder or picture that
        // could not be written does not turn up later as a wrong colour.
        ASSERT_TRUE(dir_.isValid());
        chart_ = MakeChart(ChartColours());
        ASSERT_TRUE(cv::imwrite(Path("chart.bmp"), chart_.image));
        ASSERT_TRUE(cv::imwrite(Path("chart.png"), chart_.image));
        // imwrite picks the format by the extension. Even at quality 100 JPEG is lossy, so exact
        // expectations for this file are formed from its decoded pixels, not from the chart.
        ASSERT_TRUE(cv::imwrite(Path("chart.jpg"), chart_.image, {cv::IMWRITE_JPEG_QUALITY, 100}));
    }

    // Only joins the names. The tests also use it for files that were never written, such as
    // missing.bmp.
    std::string Path(const std::string &name) const { return dir_.path().toStdString() + "/" + name; }

    // The two curves are built with the same exponent but with 4095 and 1.0 as their scale, so
    // tests that keep these options also rely on the normalisation by the largest value.
    clut_pair_opt_param PairOptions(const char *space) const
    {
        clut_pair_opt_param opt;
        opt.patch_num = static_cast<int>(chart_.rects.size());
        SetField(opt.color_space, space);
        opt.isp_gamma = EncodingCurve(2.2, 4095.0);
        opt.target_gamma = EncodingCurve(2.2, 1.0);
        opt.yuv2rgb_matrix = JfifInverse();
        return opt;
    }

    // Source and target share the same rectangles, which works because the three files show the
    // same chart at the same size.
    clut_pair_input_param PairInput(const std::string &source, const std::string &target) const
    {
        clut_pair_input_param input;
        SetField(input.source_path, Path(source));
        SetField(input.target_path, Path(target));
        input.source_roi = chart_.rects;
        input.target_roi = chart_.rects;
        return input;
    }

    // hue is in whole degrees, while saturation and lightness are factors: 0, 1.0, 1.0 leaves the
    // colours as they are.
    clut_hsl_opt_param HslOptions(const char *space, int hue, double saturation, double lightness) const
    {
        clut_hsl_opt_param opt;
        opt.patch_num = static_cast<int>(chart_.rects.size());
        SetField(opt.color_space, space);
        opt.hue = hue;
        opt.saturation = saturation;
        opt.lightness = lightness;
        opt.isp_gamma = EncodingCurve(2.2);
        opt.yuv2rgb_matrix = JfifInverse();
        return opt;
    }

    clut_hsl_input_param HslInput(const std::string &image) const
    {
        clut_hsl_input_param input;
        SetField(input.image_path, Path(image));
        input.patch_roi = chart_.rects;
        return input;
    }

    // Deletes the folder and its files when the fixture is destroyed, so names from Path are
    // usable only during the test.
    QTemporaryDir dir_;
    Chart chart_;
};

// A tolerance of 0.0 demands equal values. The check for three components per row catches rows
// kept from an earlier, longer list, which comparing the first three values alone would miss.
void ExpectListsNear(const clut_colors &a, const clut_colors &b, double tolerance)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), 3u);
        ASSERT_EQ(b[i].size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[i][k], b[i][k], tolerance) << "row " << i << " component " << k;
    }
}

// The last argument selects the direction, 0 for the one named by the function. The destination
// comes first and must already have its rows, which is why ipt starts as a copy of the sized xyz.
clut_colors Ipt(const clut_colors &rgb)
{
    clut_colors xyz(rgb.size(), std::vector<double>(3)), ipt = xyz;
    clut_convert_rgb_to_xyz(xyz, rgb, 0);
    clut_convert_xyz_to_ipt(ipt, xyz, 0);
    return ipt;
}

// The inverse of Ipt: with 1 as the last argument the functions run backwards, still writing into
// their first argument. The clamp repeats what the HSL entry does to its targets, so 1.07 becomes
// 1 and -0.02 becomes 0; without it strongly coloured patches would not match.
clut_colors FromIpt(const clut_colors &ipt)
{
    clut_colors xyz(ipt.size(), std::vector<double>(3)), rgb = xyz;
    clut_convert_xyz_to_ipt(xyz, ipt, 1);
    clut_convert_rgb_to_xyz(rgb, xyz, 1);
    for (auto &row : rgb)
        for (double &v : row)
            v = std::min(1.0, std::max(0.0, v));
    return rgb;
}

} // namespace

TEST_F(ImageEntryTest, PairOfOneImageGivesEqualListsAndLinearColours)
{
    clut_pair_output_param out;
    out.target_rgb = clut_colors(40, std::vector<double>(5, 3.0)); /* more rows, longer rows */
    clut_pair_opt_param opt = PairOptions("sRGB");
    opt.isp_gamma = opt.target_gamma;
    ASSERT_EQ(clut_matrix_cal_pair(opt, PairInput("chart.bmp", "chart.bmp"), out), CLUT_OK);
    ExpectListsNear(out.target_rgb, out.source_rgb, 0.0);
    // The chart is 8-bit: a channel of 128 gives (128 / 255)^2.2, about 0.2195. The tolerance of
    // 1e-3 leaves room for the tabulated curve.
    const auto colours = ChartColours();
    for (size_t p = 0; p < colours.size(); ++p)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out.source_rgb[p][k], pow(colours[p][k] / 255.0, 2.2), 1e-3);

    /* The curve is normalised by its largest value: a 12-bit curve gives the same colours. */
    clut_pair_output_param scaled;
    // Unlike opt above, these options keep the ISP curve that was built with 4095.
    ASSERT_EQ(clut_matrix_cal_pair(PairOptions("sRGB"), PairInput("chart.bmp", "chart.bmp"), scaled), CLUT_OK);
    ExpectListsNear(scaled.source_rgb, out.source_rgb, 1e-12);
}

TEST_F(ImageEntryTest, PairColourSpaceChangesOnlyTheTarget)
{
    clut_pair_output_param srgb, bt2020, unknown;
    // PNG and BMP are both lossless, so the two sides hold the same pixels.
    const clut_pair_input_param input = PairInput("chart.png", "chart.bmp");
    ASSERT_EQ(clut_matrix_cal_pair(PairOptions("sRGB"), input, srgb), CLUT_OK);
    ASSERT_EQ(clut_matrix_cal_pair(PairOptions("2020"), input, bt2020), CLUT_OK);
    /* Another name is refused, the output left as it was. */
    unknown.source_rgb = {{-7, -7, -7}};
    EXPECT_EQ(clut_matrix_cal_pair(PairOptions("srgb"), input, unknown), CLUT_BAD_PARAMETERS);
    EXPECT_EQ(unknown.source_rgb, clut_colors(1, std::vector<double>(3, -7)));
    EXPECT_TRUE(unknown.target_rgb.empty());
    EXPECT_EQ(bt2020.source_rgb, srgb.source_rgb);
    // The expected target goes to Lab with the sRGB conversion and comes back with the 2020 one.
    clut_colors lab(srgb.target_rgb.size(), std::vector<double>(3)), expected = lab;
    clut_rgb2lab_srgb(lab, srgb.target_rgb);
    clut_lab2rgb_2020(expected, lab);
    ExpectListsNear(bt2020.target_rgb, expected, 1e-12);
    // Makes sure the two spaces really differ on this chart, so that the match above is not one
    // between nearly equal lists.
    EXPECT_GT(fabs(bt2020.target_rgb[0][0] - srgb.target_rgb[0][0]), 0.05);
}

TEST_F(ImageEntryTest, JpegMeansTakeTheYuvRoundTrip)
{
    /* A YUV-to-RGB matrix that lifts Y by 20: only the JPEG side passes through it. */
    clut_pair_opt_param opt = PairOptions("sRGB");
    opt.isp_gamma = opt.target_gamma;
    opt.yuv2rgb_matrix[0][3] = 20.0;
    clut_pair_output_param out;
    ASSERT_EQ(clut_matrix_cal_pair(opt, PairInput("chart.jpg", "chart.bmp"), out), CLUT_OK);

    /* The source means as the helpers form them from the decoded JPEG. */
    const cv::Mat decoded = cv::imread(Path("chart.jpg"), cv::IMREAD_COLOR);
    // These planes serve twice: first for the decoded pixels, then for the result of the round
    // trip, which overwrites them before the means are taken.
    clut_planes_i rgb = Planes<int>(decoded.rows, decoded.cols);
    // OpenCV decodes to blue, green, red, so the index 2 - k puts red into plane 0.
    for (int y = 0; y < decoded.rows; ++y)
        for (int x = 0; x < decoded.cols; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[k][y][x] = decoded.at<cv::Vec3b>(y, x)[2 - k];
    clut_planes_d yuv = Planes<double>(decoded.rows, decoded.cols);
    // RGB to Y, Cb, Cr. The first row sums to 1 and the other two to 0, so a grey of 128 gives Y =
    // 128 and no chroma.
    clut_rgb2yuv_jpeg(yuv, {{0.299, 0.587, 0.114}, {-0.16874, -0.33126, 0.5}, {0.5, -0.41869, -0.08131}}, rgb);
    clut_yuv2rgb_jpeg(rgb, opt.yuv2rgb_matrix, yuv);
    clut_colors means(chart_.rects.size(), std::vector<double>(3)), scaled = means, expected = means;
    // The means are taken after the round trip and before the curve. The curve is not linear, so
    // averaging linearised pixels would give other values.
    mean_3d(means, static_cast<int>(means.size()), chart_.rects, rgb);
    for (size_t p = 0; p < means.size(); ++p)
        for (int k = 0; k < 3; ++k)
            scaled[p][k] = means[p][k] / 255.0;
    // lut_gamma_fit fills the inverse of the encoding curve into 1025 entries, and lut_gamma_map
    // applies it to the means scaled to 0 to 1.
    std::vector<double> inverse(1025, 0.0);
    lut_gamma_fit(opt.target_gamma, inverse);
    lut_gamma_map(expected, scaled, inverse);
    ExpectListsNear(out.source_rgb, expected, 1e-12);

    /* The BMP side is the plain image: the grey patch of 128 stays 128, the JPEG one is lifted. */
    EXPECT_NEAR(out.target_rgb[7][1], pow(128 / 255.0, 2.2), 1e-3);
    // With Y lifted by 20 the grey arrives near 148; the bound of 145 leaves room for JPEG loss
    // and rounding.
    EXPECT_GT(out.source_rgb[7][1], pow(145 / 255.0, 2.2));

    /* The HSL entry chooses the same way. */
    clut_hsl_opt_param hsl = HslOptions("sRGB", 0, 1.0, 1.0);
    hsl.yuv2rgb_matrix = opt.yuv2rgb_matrix;
    clut_hsl_output_param fromJpeg, fromBmp;
    ASSERT_EQ(clut_matrix_cal_hsl(hsl, HslInput("chart.jpg"), fromJpeg), CLUT_OK);
    ASSERT_EQ(clut_matrix_cal_hsl(hsl, HslInput("chart.bmp"), fromBmp), CLUT_OK);
    // The same picture, rectangles and matrix have to give the same linear colours through either
    // entry.
    ExpectListsNear(fromJpeg.source_rgb, out.source_rgb, 1e-12);
    ExpectListsNear(fromBmp.source_rgb, out.target_rgb, 1e-12);
}

TEST_F(ImageEntryTest, PairFailuresLeaveTheOutput)
{
    clut_pair_output_param before;
    before.source_rgb = {{7, 7, 7}};
    // One output goes through the six refusals below and is checked after the last of them, so a
    // change made by any one would show.
    clut_pair_output_param out = before;
    EXPECT_EQ(clut_matrix_cal_pair(PairOptions("sRGB"), PairInput("chart.bmp", "missing.bmp"), out),
              CLUT_IMAGE_UNREADABLE);
    EXPECT_EQ(clut_matrix_cal_pair(PairOptions("sRGB"), PairInput("missing.bmp", "chart.bmp"), out),
              CLUT_IMAGE_UNREADABLE);
    clut_pair_input_param outside = PairInput("chart.bmp", "chart.bmp");
    outside.source_roi[3][2] = chart_.image.cols + 1;
    EXPECT_EQ(clut_matrix_cal_pair(PairOptions("sRGB"), outside, out), CLUT_ROI_OUTSIDE);
    outside = PairInput("chart.bmp", "chart.bmp");
    // Fewer rectangles than patch_num is reported like a rectangle outside the picture, not as a
    // bad parameter.
    outside.target_roi.pop_back();
    EXPECT_EQ(clut_matrix_cal_pair(PairOptions("sRGB"), outside, out), CLUT_ROI_OUTSIDE);
    clut_pair_opt_param flat = PairOptions("sRGB");
    // The curve is divided by its largest value, and a curve of zeros has none to divide by.
    flat.isp_gamma.assign(1025, 0.0);
    EXPECT_EQ(clut_matrix_cal_pair(flat, PairInput("chart.bmp", "chart.bmp"), out), CLUT_BAD_PARAMETERS);
    clut_pair_opt_param shortCurve = PairOptions("sRGB");
    // The length matters as well: the curves accepted here have 1025 entries.
    shortCurve.target_gamma.resize(1000);
    EXPECT_EQ(clut_matrix_cal_pair(shortCurve, PairInput("chart.bmp", "chart.bmp"), out), CLUT_BAD_PARAMETERS);
    EXPECT_EQ(out.source_rgb, before.source_rgb);
    EXPECT_TRUE(out.target_rgb.empty());

    /* No pairs: both images are still read; the lists end empty. */
    clut_pair_opt_param none = PairOptions("sRGB");
    // The rectangles stay in the input; patch_num alone says how many are used. The accepted call
    // must also remove the marker row that the refusals left in place.
    none.patch_num = 0;
    EXPECT_EQ(clut_matrix_cal_pair(none, PairInput("missing.bmp", "chart.bmp"), out), CLUT_IMAGE_UNREADABLE);
    EXPECT_EQ(clut_matrix_cal_pair(none, PairInput("chart.bmp", "chart.bmp"), out), CLUT_OK);
    EXPECT_TRUE(out.source_rgb.empty());
    EXPECT_TRUE(out.target_rgb.empty());
}

// The YUV to RGB matrix is checked before any picture is read, also for pictures that take no round
// trip: a coefficient beyond the 16.16 fixed point, or a value that is no number, is refused by every
// entry that takes one; the largest coefficient inside is taken.
TEST_F(ImageEntryTest, YuvMatricesBeyondTheFixedPointAreRefused)
{
    // The largest double below 32768. In 16.16 a coefficient is multiplied by 65536, and 32768 *
    // 65536 = 2147483648 is one more than a 32-bit int can hold.
    const double inside = std::nextafter(32768.0, 0.0);
    // The refused cases touch all three rows and also the offset column 3. NaN needs its own case,
    // because a test such as value > limit is false for it.
    const struct {
        int row, column;
        double value;
        int status;
    } cases[] = {{0, 0, 32768.0, CLUT_BAD_PARAMETERS}, {1, 2, -40000.0, CLUT_BAD_PARAMETERS},
                 {2, 1, std::nan(""), CLUT_BAD_PARAMETERS}, {1, 3, INFINITY, CLUT_BAD_PARAMETERS},
                 {0, 1, inside, CLUT_OK}, {2, 2, -inside, CLUT_OK}};
    for (const auto &c : cases) {
        clut_pair_opt_param pair = PairOptions("sRGB");
        pair.yuv2rgb_matrix[c.row][c.column] = c.value;
        clut_pair_output_param pairOut;
        // A BMP does not pass through the matrix, so the status here depends on the check alone
        // and not on what the coefficient does to the colours.
        EXPECT_EQ(c.status, clut_matrix_cal_pair(pair, PairInput("chart.bmp", "chart.bmp"), pairOut)) << c.value;
        clut_hsl_opt_param hsl = HslOptions("sRGB", 0, 1.0, 1.0);
        hsl.yuv2rgb_matrix[c.row][c.column] = c.value;
        clut_hsl_output_param hslOut;
        EXPECT_EQ(c.status, clut_matrix_cal_hsl(hsl, HslInput("chart.bmp"), hslOut)) << c.value;
    }
}

TEST_F(ImageEntryTest, HslNeutralSettingsAreTheIdentity)
{
    for (const char *space : {"sRGB", "2020"}) {
        clut_hsl_output_param out;
        // Rows of one component, more or fewer than the chart has: the call must replace them
        // instead of writing into them.
        out.source_rgb = clut_colors(30, std::vector<double>(1, 2.0));
        ASSERT_EQ(clut_matrix_cal_hsl(HslOptions(space, 0, 1.0, 1.0), HslInput("chart.bmp"), out), CLUT_OK);
        ASSERT_EQ(out.source_rgb.size(), chart_.rects.size());
        ExpectListsNear(out.target_rgb, out.source_rgb, 1e-12);
    }
    clut_hsl_output_param srgb, bt2020;
    ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 0, 1.0, 1.0), HslInput("chart.bmp"), srgb), CLUT_OK);
    ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("2020", 0, 1.0, 1.0), HslInput("chart.bmp"), bt2020), CLUT_OK);
    clut_colors lab(srgb.source_rgb.size(), std::vector<double>(3)), expected = lab;
    clut_rgb2lab_srgb(lab, srgb.source_rgb);
    clut_lab2rgb_2020(expected, lab);
    // In the pair entry the colour space changes only the target. Here the source list itself is
    // converted, and the targets are derived from it.
    ExpectListsNear(bt2020.source_rgb, expected, 1e-12);

    /* Another name is refused, the output left as it was; so are a hue beyond half a turn and gains beyond 4. */
    clut_hsl_output_param unknown;
    // The name has to match exactly, so a trailing blank is refused. 181 lies just past the limit;
    // the hue test shows that 180 and -180 are accepted.
    for (const clut_hsl_opt_param &opt : {HslOptions("sRGB ", 20, 1.5, 1.2), HslOptions("sRGB", 181, 1.5, 1.2),
                                          HslOptions("sRGB", -181, 1.5, 1.2), HslOptions("sRGB", 20, 4.5, 1.2),
                                          HslOptions("sRGB", 20, 1.5, 4.5)}) {
        EXPECT_EQ(clut_matrix_cal_hsl(opt, HslInput("chart.bmp"), unknown), CLUT_BAD_PARAMETERS);
        EXPECT_TRUE(unknown.source_rgb.empty() && unknown.target_rgb.empty());
    }
}

TEST_F(ImageEntryTest, HslSaturationZeroGivesGreysOfTheIntensity)
{
    clut_hsl_output_param out;
    // The hue of 30 must have no effect, since with saturation 0 there is no chroma left to turn.
    ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 30, 0.0, 1.0), HslInput("chart.bmp"), out), CLUT_OK);
    // Reading the targets back in IPT recovers the intensity only where the clamp left them alone,
    // which holds for these greys.
    const clut_colors target = Ipt(out.target_rgb);
    const clut_colors source = Ipt(out.source_rgb);
    for (size_t p = 0; p < target.size(); ++p) {
        EXPECT_NEAR(target[p][1], 0.0, 1e-12);
        EXPECT_NEAR(target[p][2], 0.0, 1e-12);
        EXPECT_NEAR(target[p][0], source[p][0], 1e-12);
    }
}

TEST_F(ImageEntryTest, HslLightnessZeroTakesTheIntensityAway)
{
    /* Without chroma the targets are black; with it they are the clamped colours of intensity 0. */
    clut_hsl_output_param grey;
    ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 0, 0.0, 0.0), HslInput("chart.bmp"), grey), CLUT_OK);
    for (const std::vector<double> &rgb : grey.target_rgb)
        for (double v : rgb)
            EXPECT_NEAR(v, 0.0, 1e-12);
    // Chroma without intensity can put channels outside 0 to 1, so the clamp shapes the result and
    // only the range is checked.
    clut_hsl_output_param coloured;
    ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 0, 1.0, 0.0), HslInput("chart.bmp"), coloured), CLUT_OK);
    for (const std::vector<double> &rgb : coloured.target_rgb)
        for (double v : rgb)
            EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
}

TEST_F(ImageEntryTest, HslHueWrapsOnceWithItsDecimalConstants)
{
    /* Patch 0 (red) has a positive hue angle, patch 1 (green) a negative one. */
    for (int hue : {180, -180, 45}) {
        clut_hsl_output_param out;
        ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", hue, 0.8, 0.9), HslInput("chart.bmp"), out), CLUT_OK);
        const clut_colors ipt = Ipt(out.source_rgb);
        clut_colors wrapped = ipt, unwrapped = ipt;
        bool anyWrap = false;
        for (size_t p = 0; p < ipt.size(); ++p) {
            // Polar form: the chroma is the length of components 1 and 2, here times the
            // saturation of 0.8. The angle is atan2 of component 1 over component 2, so the way
            // back takes sin for component 1 and cos for component 2.
            const double c = sqrt(ipt[p][1] * ipt[p][1] + ipt[p][2] * ipt[p][2]) * 0.8;
            // A hue of 180 adds 3.141593, so an angle of 0.5 becomes 3.641593 and wraps to
            // -2.641593. One step is enough, because the starting angle and the turn are each half
            // a turn at most.
            const double h = atan2(ipt[p][1], ipt[p][2]) + hue * 6.283186 / 360.0;
            double w = h;
            if (w > 3.141593)
                w -= 6.283186;
            else if (w < -3.141593)
                w += 6.283186;
            anyWrap = anyWrap || w != h;
            wrapped[p] = {ipt[p][0] * 0.9, c * sin(w), c * cos(w)};
            unwrapped[p] = {ipt[p][0] * 0.9, c * sin(h), c * cos(h)};
        }
        // At 45 the turn adds only about 0.785 and no patch passes the limit. Each half turn must
        // wrap at least one patch, or the wrap would go untested.
        EXPECT_EQ(anyWrap, hue != 45);
        ExpectListsNear(out.target_rgb, FromIpt(wrapped), 1e-12);
        if (hue != 45) {
            /* The wrap subtracts 6.283186, not 2 pi: visible in the last digits. */
            double largest = 0.0;
            // 6.283186 exceeds 2 pi by about 7e-7, so wrapped and unwrapped angles give slightly
            // different colours. The largest difference over all channels is taken, as a clamped
            // channel may show none.
            const clut_colors plain = FromIpt(unwrapped);
            for (size_t p = 0; p < plain.size(); ++p)
                for (int k = 0; k < 3; ++k)
                    largest = std::max(largest, fabs(plain[p][k] - out.target_rgb[p][k]));
            EXPECT_GT(largest, 1e-9);
        }
    }
}

TEST_F(ImageEntryTest, HslClampsAndReportsAnUnreadableImage)
{
    clut_hsl_output_param out;
    // Both gains are within the accepted limit of 4 and still push colours out of the range.
    ASSERT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 0, 3.0, 1.4), HslInput("chart.jpg"), out), CLUT_OK);
    bool clamped = false;
    for (const auto &row : out.target_rgb)
        for (double v : row) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            // Comparing exactly is right here, since a clamp yields the limit itself. Without this
            // flag the range checks would also pass on colours that never needed clamping.
            clamped = clamped || v == 0.0 || v == 1.0;
        }
    EXPECT_TRUE(clamped);

    clut_hsl_output_param before;
    before.target_rgb = {{1, 2, 3}};
    out = before;
    // The capture starts right before the call and GetCapturedStdout ends it. The whole text is
    // compared, so the message has to be all that the call prints.
    testing::internal::CaptureStdout();
    EXPECT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 0, 1.0, 1.0), HslInput("missing.png"), out),
              CLUT_IMAGE_UNREADABLE);
    // The fixed text, then the field and the path.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\xE5\x9B\xBE\xE7\x89\x87\xE8\xAF\xBB\xE5\x8F\x96\xE9\x94\x99"
                                                      "\xE8\xAF\xAF! (image_path \"" + std::string(HslInput("missing.png").image_path) + "\")\n");
    EXPECT_EQ(out.target_rgb, before.target_rgb);
    clut_hsl_input_param outside = HslInput("chart.bmp");
    // A rectangle whose first number is 0 already counts as outside the picture.
    outside.patch_roi[0] = {0, 1, 3, 3};
    EXPECT_EQ(clut_matrix_cal_hsl(HslOptions("sRGB", 0, 1.0, 1.0), outside, out), CLUT_ROI_OUTSIDE);
    EXPECT_EQ(out.target_rgb, before.target_rgb);
}

// The rows with INT_MIN and INT_MAX rule out deciding by subtraction: INT_MAX - INT_MIN does not
// fit in an int, whereas plain comparisons work over the whole range.
TEST(MedianOfThree, RuleAndExtremes)
{
    const struct {
        int a, b, c, median;
    } cases[] = {
        {1, 5, 9, 5}, {9, 1, 5, 5}, {5, 5, 1, 1}, {1, 5, 5, 5}, {9, 5, 1, 5}, {5, 9, 1, 5},
        {INT_MIN, INT_MAX, 0, 0}, {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, 0, INT_MAX, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(median_int32(c.a, c.b, c.c), c.median) << c.a << " " << c.b << " " << c.c;
}
