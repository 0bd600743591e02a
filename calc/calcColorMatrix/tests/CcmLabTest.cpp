// Lab to RGB conversions, the Lab neighbourhood points and the Lab image file.

#include "WorkFolder.h"
#include "ccm_calib.h"
#include "ccm_lab.h"

#include <QDir>
#include <QFile>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <limits>

using ccmcalib::ColourImage;

namespace {

// Blue, green, red of one Lab colour.
std::array<double, 3> Convert(ColourImage (*convert)(const ColourImage &), double l, double a, double b)
{
    ColourImage lab(1, 1, 3);
    lab(0, 0, 0) = l;
    lab(0, 0, 1) = a;
    lab(0, 0, 2) = b;
    const ColourImage rgb = convert(lab);
    return {rgb(0, 0, 0), rgb(0, 0, 1), rgb(0, 0, 2)};
}

void ExpectBgr(const std::array<double, 3> &bgr, double blue, double green, double red, double tolerance)
{
    EXPECT_NEAR(bgr[0], blue, tolerance);
    EXPECT_NEAR(bgr[1], green, tolerance);
    EXPECT_NEAR(bgr[2], red, tolerance);
}

cv::Vec3b Pixel(const cv::Mat &image, int row, int column)
{
    return image.at<cv::Vec3b>(row, column);
}

} // namespace

TEST(CcmLab, ConvertsKnownColoursInBothSpaces)
{
    for (auto convert : {&ccmcalib::lab2rgb_srgb, &ccmcalib::lab2rgb_2020}) {
        const std::array<double, 3> grey = Convert(convert, 50.0, 0.0, 0.0);
        for (double channel : grey) {
            EXPECT_GE(channel, 46.95);
            EXPECT_LE(channel, 46.98);
        }
        ExpectBgr(Convert(convert, 0.0, 0.0, 0.0), 0.0, 0.0, 0.0, 0.0);
    }
    ExpectBgr(Convert(&ccmcalib::lab2rgb_srgb, 100.0, 0.0, 0.0), 254.918, 254.997, 255.0, 5e-4);
    ExpectBgr(Convert(&ccmcalib::lab2rgb_srgb, 50.0, 60.0, 20.0), 25.095, 12.475, 170.401, 5e-4);
    ExpectBgr(Convert(&ccmcalib::lab2rgb_2020, 50.0, 60.0, 20.0), 26.366, 23.531, 112.105, 5e-4);
    // Out of the gamut: clamped to 0..255.
    const std::array<double, 3> vivid = Convert(&ccmcalib::lab2rgb_srgb, 50.0, -120.0, 120.0);
    EXPECT_EQ(vivid[0], 0.0);
    for (double channel : vivid) {
        EXPECT_GE(channel, 0.0);
        EXPECT_LE(channel, 255.0);
    }
}

TEST(CcmLab, KeepsTheImageDimensions)
{
    ColourImage lab(2, 5, 3);
    lab.setConstant(40.0);
    const ColourImage rgb = ccmcalib::lab2rgb_2020(lab);
    EXPECT_EQ(rgb.dimension(0), 2);
    EXPECT_EQ(rgb.dimension(1), 5);
    EXPECT_EQ(rgb.dimension(2), 3);
}

TEST(CcmLab, PointsMapToTheirGridValues)
{
    const double lab[3] = {62.0, 15.0, -20.0};
    struct Case {
        int32_t row, column;
        double a, b;
    };
    for (const Case &c : {Case{1, 1, 5.05, -10.05}, Case{400, 400, 25.0, -30.0}, Case{200, 200, 15.0, -20.0},
                          Case{123, 1, 5.05, -16.15}}) {
        const int32_t point[2] = {c.row, c.column};
        double out[3];
        ccm_point2lab(lab, out, point);
        EXPECT_EQ(out[0], 62.0);
        EXPECT_NEAR(out[1], c.a, 1e-12) << c.row << "," << c.column;
        EXPECT_NEAR(out[2], c.b, 1e-12) << c.row << "," << c.column;
    }
    // A point outside the image, or a colour outside Lab, leaves out as it was.
    const double far[3] = {62.0, 500.5, -20.0}, dark[3] = {-0.5, 15.0, -20.0};
    for (const auto &[colour, row, column] : {std::tuple{lab, 0, 1}, std::tuple{lab, 401, 400},
                                              std::tuple{lab, 1, -7}, std::tuple{lab, 200, 100000},
                                              std::tuple{far, 1, 1}, std::tuple{dark, 1, 1}}) {
        const int32_t point[2] = {row, column};
        double out[3] = {7.0, 7.0, 7.0};
        ccm_point2lab(colour, out, point);
        EXPECT_EQ(out[0], 7.0) << row << "," << column;
        EXPECT_EQ(out[2], 7.0) << row << "," << column;
    }
    double same[3] = {62.0, 15.0, -20.0};
    const int32_t centre[2] = {200, 200};
    ccm_point2lab(same, same, centre); // output over the input
    EXPECT_NEAR(same[1], 15.0, 1e-12);
    EXPECT_NEAR(same[2], -20.0, 1e-12);
}

TEST(CcmLab, TheImageCentreShowsTheColourAndItsCornersTheGridEnds)
{
    WorkFolder folder;
    const double lab[3] = {50.0, 60.0, 20.0};
    for (const auto &[space, blue, green, red] :
         {std::tuple{"sRGB", 25, 12, 170}, std::tuple{"2020", 26, 24, 112}}) {
        ASSERT_EQ(ccm_lab2img(lab, space), "lab_result.bmp");
        const cv::Mat image = cv::imread(folder.FilePath(QStringLiteral("lab_result.bmp")).toStdString(),
                                         cv::IMREAD_UNCHANGED);
        ASSERT_EQ(image.rows, 400);
        ASSERT_EQ(image.cols, 400);
        ASSERT_EQ(image.type(), CV_8UC3);
        EXPECT_EQ(Pixel(image, 199, 199), cv::Vec3b(blue, green, red)) << space;
        // Pixel (r, c) is the point (r + 1, c + 1).
        for (const auto &[row, column] : {std::pair{0, 0}, std::pair{399, 399}, std::pair{37, 310}}) {
            double expected[3];
            const int32_t point[2] = {row + 1, column + 1};
            ccm_point2lab(lab, expected, point);
            ColourImage one(1, 1, 3);
            for (int c = 0; c < 3; ++c)
                one(0, 0, c) = expected[c];
            const ColourImage rgb = std::string(space) == "sRGB" ? ccmcalib::lab2rgb_srgb(one) : ccmcalib::lab2rgb_2020(one);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Pixel(image, row, column)[c], cv::saturate_cast<uchar>(rgb(0, 0, c))) << space;
        }
    }
}

// Other space names, a null or non-finite colour write no picture and give no file name; an
// existing picture stays as it was.
TEST(CcmLab, WhatGivesNoImageWritesNone)
{
    WorkFolder folder;
    const double lab[3] = {70.0, 10.0, 10.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double notFinite[3] = {70.0, nan, 10.0};
    const double tooLight[3] = {100.5, 10.0, 10.0}, farFromGrey[3] = {70.0, 10.0, -501.0};
    for (const char *space : {"BT2020", "srgb", ""}) {
        EXPECT_EQ(ccm_lab2img(lab, space), "") << space;
        EXPECT_FALSE(QFile::exists(folder.FilePath(QStringLiteral("lab_result.bmp")))) << space;
    }
    ASSERT_EQ(ccm_lab2img(lab, "sRGB"), "lab_result.bmp");
    QFile written(folder.FilePath(QStringLiteral("lab_result.bmp")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    for (const double *colour : {static_cast<const double *>(nullptr), notFinite, tooLight, farFromGrey})
        EXPECT_EQ(ccm_lab2img(colour, "sRGB"), "");
    EXPECT_EQ(ccm_lab2img(lab, "unknown"), "");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
}

TEST(CcmLab, AnImageThatCannotBeWrittenGivesNoFileName)
{
    WorkFolder folder;
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("gone")));
    ASSERT_TRUE(QDir::setCurrent(folder.FilePath(QStringLiteral("gone"))));
    ASSERT_TRUE(QDir(folder.Path()).rmdir(QStringLiteral("gone")));
    const double lab[3] = {70.0, 10.0, 10.0};
    EXPECT_EQ(ccm_lab2img(lab, "sRGB"), "");
    ASSERT_TRUE(QDir::setCurrent(folder.Path()));
}
