#include "ClutTestSupport.h"
#include "clut_color.h"

#include <opencv2/imgcodecs.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

using namespace cluttest;

namespace {

std::vector<double> IdentityCurve(size_t entries)
{
    std::vector<double> curve(entries);
    for (size_t k = 0; k < entries; ++k)
        curve[k] = static_cast<double>(k) / static_cast<double>(entries - 1);
    return curve;
}

} // namespace

TEST(LutGammaFit, InvertsCurvesAndPinsBothEnds)
{
    std::vector<double> fitted(1025, -1.0);
    lut_gamma_fit(IdentityCurve(1025), fitted);
    for (int i = 0; i < 1025; ++i)
        EXPECT_NEAR(fitted[i], i / 1024.0, 1e-12) << i;

    /* A square-law curve: level x sits at position sqrt(x). */
    std::vector<double> square(1025);
    for (int k = 0; k < 1025; ++k)
        square[k] = (k / 1024.0) * (k / 1024.0);
    lut_gamma_fit(square, fitted);
    EXPECT_NEAR(fitted[256], 0.5, 1e-3);

    /* A curve that stays above 0 and below 1 still yields 0 and 1 at the ends. */
    std::vector<double> squeezed(1025);
    for (int k = 0; k < 1025; ++k)
        squeezed[k] = 0.1 + 0.8 * k / 1024.0;
    lut_gamma_fit(squeezed, fitted);
    EXPECT_EQ(fitted[0], 0.0);
    EXPECT_EQ(fitted[1024], 1.0);
    EXPECT_EQ(fitted[50], 0.0);      /* level below the curve */
    EXPECT_EQ(fitted[1000], 1.0);    /* level above the curve */
    EXPECT_NEAR(fitted[512], 0.5, 1e-12);
}

TEST(LutGammaFit, FlatStretchMapsToItsFirstEntry)
{
    /* Rising to 0.5 at entry 400, flat up to entry 600, then rising to 1. */
    std::vector<double> curve(1025);
    for (int k = 0; k < 1025; ++k)
        curve[k] = k <= 400 ? 0.5 * k / 400.0 : (k <= 600 ? 0.5 : 0.5 + 0.5 * (k - 600) / 424.0);
    std::vector<double> fitted(1025, 0.0);
    lut_gamma_fit(curve, fitted);
    EXPECT_NEAR(fitted[512], 400.0 / 1024.0, 1e-12);
}

TEST(LutGammaFit, ShortArgumentsAreLeftAlone)
{
    std::vector<double> fitted(1025, 7.0);
    lut_gamma_fit(IdentityCurve(1024), fitted);
    EXPECT_EQ(fitted[0], 7.0);
    std::vector<double> shortFitted(10, 7.0);
    lut_gamma_fit(IdentityCurve(1025), shortFitted);
    EXPECT_EQ(shortFitted[0], 7.0);
}

TEST(LutGammaMap, InterpolatesAndGivesOneAtTheTop)
{
    const std::vector<double> curve = {0.2, 0.4, 0.9}; /* last entry below 1 */
    clut_colors out(2, std::vector<double>(4, -1.0));
    lut_gamma_map(out, {{0.0, 0.25, 0.5, 1.0}, {1.5, 0.75, NAN, -0.5}}, curve);
    EXPECT_DOUBLE_EQ(out[0][0], 0.2);
    EXPECT_DOUBLE_EQ(out[0][1], 0.3);
    EXPECT_DOUBLE_EQ(out[0][2], 0.4);
    EXPECT_DOUBLE_EQ(out[0][3], 1.0);
    EXPECT_DOUBLE_EQ(out[1][0], 1.0);
    EXPECT_DOUBLE_EQ(out[1][1], 0.65);
    EXPECT_DOUBLE_EQ(out[1][2], -1.0); /* no level: left as it was */
    EXPECT_DOUBLE_EQ(out[1][3], 0.2);
    /* A curve with a value that is not finite maps nothing. */
    clut_colors kept(1, std::vector<double>(2, -1.0));
    lut_gamma_map(kept, {{0.5, 0.25}}, {0.0, NAN, 1.0});
    EXPECT_EQ(kept[0], (std::vector<double>{-1.0, -1.0}));
    std::vector<double> fitted(1025, -1.0), ramp(1025);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = double(i) / 1024.0;
    /* A curve value outside 0 ... 1 is no normalised curve: nothing is fitted or mapped. */
    for (double outside : {double(INFINITY), 1.0000001, -1e-300}) {
        ramp[500] = outside;
        lut_gamma_fit(ramp, fitted);
        EXPECT_EQ(fitted, std::vector<double>(1025, -1.0)) << outside;
        lut_gamma_map(kept, {{0.5, 0.25}}, {0.0, outside, 1.0});
        EXPECT_EQ(kept[0], (std::vector<double>{-1.0, -1.0})) << outside;
    }
}

TEST(LutGammaMap, NotesALevelOutsideZeroToOne)
{
    clut_colors out(1, std::vector<double>(2, -1.0));
    testing::internal::CaptureStdout();
    lut_gamma_map(out, {{1.5, -0.25}}, {0.2, 0.4, 0.9});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out[0], (std::vector<double>{1.0, 0.2}));
    EXPECT_EQ(printed, "level 1.5 is outside 0 to 1 and taken as 1\nlevel -0.25 is outside 0 to 1 and taken as 0\n");
}

TEST(Mean3d, AveragesRectanglesCountedFromOneWithBothEnds)
{
    clut_planes_i planes = Planes<int>(4, 5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            planes[0][y][x] = 10 * y + x;
            planes[1][y][x] = 100 + y;
            planes[2][y][x] = x;
        }
    const clut_int_rows rects = {
        {2, 3, 2, 3}, /* one pixel: x 1, y 2 */
        {1, 1, 5, 4}, /* the whole image, to both edges */
        {5, 4, 5, 4}, /* the last pixel */
        {1, 3, 5, 2}, /* y0 > y1 */
        {0, 1, 2, 2}, /* reaches outside */
        {1, 1, 6, 1}, /* reaches outside */
    };
    clut_colors out(7, std::vector<double>(3, -1.0));
    mean_3d(out, 6, rects, planes);
    EXPECT_EQ(out[0], (std::vector<double>{21, 102, 1}));
    EXPECT_EQ(out[1], (std::vector<double>{17, 101.5, 2}));
    EXPECT_EQ(out[2], (std::vector<double>{34, 103, 4}));
    EXPECT_EQ(out[3], (std::vector<double>{0, 0, 0}));
    for (int p : {4, 5})
        for (double v : out[p])
            EXPECT_TRUE(isnan(v));
    EXPECT_EQ(out[6], (std::vector<double>(3, -1.0)));

    /* A sample outside 0 ... 255 in a rectangle marks it as the rectangles outside are. */
    clut_planes_i above = planes;
    above[1][2][1] = 256;
    mean_3d(out, 3, rects, above);
    for (double v : out[0])
        EXPECT_TRUE(isnan(v));
    EXPECT_TRUE(isnan(out[1][0]));
    EXPECT_EQ(out[2], (std::vector<double>{34, 103, 4}));

    clut_colors untouched(1, std::vector<double>(3, -1.0));
    mean_3d(untouched, 0, rects, planes);
    mean_3d(untouched, -2, rects, planes);
    EXPECT_EQ(untouched[0], (std::vector<double>(3, -1.0)));
}

TEST(JpegYuv, JfifAnchorsAndClamps)
{
    const clut_colors jfif = {{0.299, 0.587, 0.114}, {-0.16874, -0.33126, 0.5}, {0.5, -0.41869, -0.08131}};
    const struct {
        int rgb[3];
        double yuv[3];
    } cases[] = {
        {{255, 255, 255}, {255, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 255}, {29, 127, -21}},
        {{255, 0, 0}, {76, -43, 127}},
    };
    clut_planes_i rgb = Planes<int>(1, 4);
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 3; ++k)
            rgb[k][0][x] = cases[x].rgb[k];
    clut_planes_d yuv = Planes<double>(1, 4, -9.0, -9.0, -9.0);
    clut_rgb2yuv_jpeg(yuv, jfif, rgb);
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(yuv[k][0][x], cases[x].yuv[k]) << "case " << x << " component " << k;

    /* Back with the inverse matrix: grey and black are exact; results are clamped per
     * component (a strongly negative V drives red below 0 and green above 255). */
    clut_planes_d extreme = Planes<double>(1, 3);
    extreme[0][0][0] = 128; /* grey */
    extreme[0][0][1] = 200;
    extreme[2][0][1] = -128; /* red below 0, green above 255 */
    extreme[0][0][2] = 0;
    clut_planes_i back = Planes<int>(1, 3, -1, -1, -1);
    clut_yuv2rgb_jpeg(back, JfifInverse(), extreme);
    EXPECT_EQ(back[0][0][0], 128);
    EXPECT_EQ(back[1][0][0], 128);
    EXPECT_EQ(back[2][0][0], 128);
    EXPECT_EQ(back[0][0][1], 21);  /* 200 - 1.402 * 128 + 0.5 = 21.04, truncated */
    EXPECT_EQ(back[1][0][1], 255); /* 200 + 0.71414 * 128 = 291 */
    EXPECT_EQ(back[2][0][1], 200);
    clut_yuv2rgb_jpeg(back, JfifInverse(), Planes<double>(1, 3, 10.0, 0.0, -128.0));
    EXPECT_EQ(back[0][0][0], 0);
    EXPECT_EQ(back[1][0][0], 101);

    /* The fourth column is an offset added before the matrix. */
    clut_colors offsets = JfifInverse();
    offsets[0][3] = 16.0;
    clut_planes_i shifted = Planes<int>(1, 1);
    clut_yuv2rgb_jpeg(shifted, offsets, Planes<double>(1, 1, 100.0, 0.0, 0.0));
    EXPECT_EQ(shifted[0][0][0], 116);
    EXPECT_EQ(shifted[1][0][0], 116);

    /* Out lists of another shape are not written. */
    clut_planes_i small = Planes<int>(1, 2, 5, 5, 5);
    clut_yuv2rgb_jpeg(small, JfifInverse(), Planes<double>(1, 3));
    EXPECT_EQ(small[0][0][0], 5);

    /* Samples outside their ranges (RGB 0 ... 255; Y 0 ... 255, U and V -128 ... 127) convert nothing. */
    clut_planes_i wide = rgb;
    wide[2][0][3] = 256;
    clut_planes_d kept = Planes<double>(1, 4, -9.0, -9.0, -9.0);
    clut_rgb2yuv_jpeg(kept, jfif, wide);
    EXPECT_EQ(kept[0][0][0], -9.0);
    for (const clut_planes_d &outside : {Planes<double>(1, 1, 255.5, 0.0, 0.0), Planes<double>(1, 1, 100.0, -128.5, 0.0),
                                         Planes<double>(1, 1, 100.0, 0.0, 127.5)}) {
        clut_planes_i unconverted = Planes<int>(1, 1, 5, 5, 5);
        clut_yuv2rgb_jpeg(unconverted, JfifInverse(), outside);
        EXPECT_EQ(unconverted[0][0][0], 5);
    }
}

TEST(RegisterMatrix, SignMagnitudeInUnitsOf256)
{
    clut_colors out(2, std::vector<double>(3, 9.0));
    clut_int2double(out, {{0x0100, 0x8080, 0x8000}, {0x7FFF, 0, 0x10100}});
    EXPECT_EQ(out[0][0], 1.0);
    EXPECT_EQ(out[0][1], -0.5);
    EXPECT_EQ(out[0][2], 0.0);
    EXPECT_TRUE(signbit(out[0][2]));
    EXPECT_EQ(out[1][0], 127.99609375);
    EXPECT_EQ(out[1][1], 0.0);
    EXPECT_FALSE(signbit(out[1][1]));
    EXPECT_EQ(out[1][2], 257.0); /* bits above 15 are part of the magnitude */
}

TEST(ImageType, RecognisesJpegByItsStartMarker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString() + "/";
    const cv::Mat image(4, 4, CV_8UC3, cv::Scalar(10, 20, 30));
    ASSERT_TRUE(cv::imwrite(base + "a.jpg", image));
    ASSERT_TRUE(cv::imwrite(base + "a.png", image));
    ASSERT_TRUE(cv::imwrite(base + "a.bmp", image));
    FILE *empty = fopen((base + "empty.jpg").c_str(), "wb");
    ASSERT_NE(empty, nullptr);
    fclose(empty);
    FILE *tiny = fopen((base + "tiny.jpg").c_str(), "wb");
    ASSERT_NE(tiny, nullptr);
    fwrite("\xFF\xD8\xFF\xE0\0\x10JF", 1, 8, tiny); /* a JPEG start, but only 8 bytes */
    fclose(tiny);

    EXPECT_EQ(image_type((base + "a.jpg").c_str()), 1);
    EXPECT_EQ(image_type((base + "a.png").c_str()), 0);
    EXPECT_EQ(image_type((base + "a.bmp").c_str()), 0);
    EXPECT_EQ(image_type((base + "empty.jpg").c_str()), 0);
    EXPECT_EQ(image_type((base + "tiny.jpg").c_str()), 0);
    EXPECT_EQ(image_type((base + "missing.jpg").c_str()), 0);
    EXPECT_EQ(image_type(nullptr), 0);
}
