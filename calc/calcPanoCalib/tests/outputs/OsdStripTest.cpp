#include "InterfaceTestSupport.h"

#include "interface/osd_strip.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using panotest::TestFolder;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A logo whose blue and green channels rise linearly with the column and the row (0 to 255
// across the image), red constant: every sample tells where it was taken.
cv::Mat ramp_logo(int side)
{
    cv::Mat logo(side, side, CV_8UC3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            logo.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(x * 255.0 / (side - 1)),
                                                 cv::saturate_cast<uchar>(y * 255.0 / (side - 1)), 200);
    return logo;
}

std::string write_image(const TestFolder &folder, const std::string &name, const cv::Mat &image)
{
    const std::string path = folder.file(name);
    EXPECT_TRUE(cv::imwrite(path, image));
    return path;
}

std::pair<int, std::string> create(const std::string &input, const std::string &output, int width, int height)
{
    int result = -100;
    const std::string console = panotest::console_of(
        [&] { result = panocalib::create_osd(input.c_str(), output.c_str(), width, height); });
    return {result, console};
}

// Checks every strip pixel whose sample lies inside the logo against the ramp at the sample
// position: column i at angle (width div 4 + i) / width turns, row j at radius side div 2 -
// j x side / (2 height) from the centre (side div 2, side div 2).
void expect_polar_samples(const cv::Mat &strip, int side)
{
    const int width = strip.cols, height = strip.rows;
    const double centre = side / 2;
    int checked = 0;
    for (int i = 0; i < width; ++i) {
        const double angle = double((width >> 2) + i) / width * 2.0 * kPi;
        for (int j = 0; j < height; ++j) {
            const double t = side / 2 - j * (side * 0.5 / height);
            const double x = t * std::cos(angle) + centre, y = t * std::sin(angle) + centre;
            if (x < 0.0 || y < 0.0 || x > side - 1.0 || y > side - 1.0)
                continue;
            ++checked;
            const cv::Vec3b pixel = strip.at<cv::Vec3b>(j, i);
            ASSERT_NEAR(pixel[0], x * 255.0 / (side - 1), 1.1) << i << " " << j;
            ASSERT_NEAR(pixel[1], y * 255.0 / (side - 1), 1.1) << i << " " << j;
            ASSERT_EQ(pixel[2], 200) << i << " " << j;
        }
    }
    EXPECT_GT(checked, width * height / 2);
}

} // namespace

TEST(OsdStrip, UnwrapsTheDiscFromTheRimDownwards)
{
    TestFolder folder;
    const cv::Mat logo = ramp_logo(500);
    const std::string input = write_image(folder, "logo.png", logo);
    const std::string output = folder.file("strip.png");
    const auto [result, console] = create(input, output, 360, 50);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(console, "");
    const cv::Mat strip = cv::imread(output, cv::IMREAD_COLOR);
    ASSERT_EQ(strip.size(), cv::Size(360, 50));
    expect_polar_samples(strip, 500);

    // Column 0 runs straight down from the centre: (250, 250 + t), t from 250 to 5. Row 0
    // samples the row beyond the last one, half blended into the black border.
    for (int j = 1; j < 50; ++j) {
        const double t = 250.0 - j * 5.0;
        EXPECT_NEAR(strip.at<cv::Vec3b>(j, 0)[0], 250 * 255.0 / 499, 1.1);
        EXPECT_NEAR(strip.at<cv::Vec3b>(j, 0)[1], (250.0 + t) * 255.0 / 499, 1.1);
    }
    EXPECT_LT(strip.at<cv::Vec3b>(0, 0)[2], 200);
    // The quarter turn on: column 90 looks left of the centre, 180 up, 270 right.
    EXPECT_LT(strip.at<cv::Vec3b>(1, 90)[0], 20);
    EXPECT_LT(strip.at<cv::Vec3b>(1, 180)[1], 20);
    EXPECT_GT(strip.at<cv::Vec3b>(1, 270)[0], 235);
}

TEST(OsdStrip, SmallAndOddSizes)
{
    const cv::Mat logo = ramp_logo(101);
    // W = 7: q = 1, so column 0 starts one seventh of a turn on.
    const cv::Mat narrow = panocalib::osd_strip(logo, 7, 16);
    expect_polar_samples(narrow, 101);
    expect_polar_samples(panocalib::osd_strip(logo, 16, 16), 101);
    expect_polar_samples(panocalib::osd_strip(logo, 33, 40), 101);

    TestFolder folder;
    const std::string input = write_image(folder, "logo.png", logo);
    EXPECT_EQ(create(input, folder.file("strip.bmp"), 16, 16).first, 0);
    EXPECT_EQ(cv::imread(folder.file("strip.bmp")).size(), cv::Size(16, 16));
}

TEST(OsdStrip, RefusedCallsLeaveTheOutputAlone)
{
    TestFolder folder;
    const std::string square = write_image(folder, "square.png", ramp_logo(64));
    const std::string wide = write_image(folder, "wide.png", cv::Mat(100, 101, CV_8UC3, cv::Scalar(9, 9, 9)));
    const std::string text = folder.file("text.png");
    panotest::write_bytes(text, "not an image");
    const std::string output = folder.file("strip.png");
    panotest::write_bytes(output, "previous");

    struct Case {
        std::string input;
        int width, height;
        int result;
        std::string console;
    };
    const Case cases[] = {
        {square, 15, 16, 6, "Width (15) and height (16) Range:16-16384\n"},
        {square, 16, 16385, 6, "Width (16) and height (16385) Range:16-16384\n"},
        {wide, 64, 64, 6, "Width (101) and height (100) must be the same\n"},
        {text, 64, 64, 2, "Couldn't open: " + text + "\n"},
        {folder.file("missing.png"), 64, 64, 2, "Couldn't open: " + folder.file("missing.png") + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.console);
        const auto [result, console] = create(c.input, output, c.width, c.height);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(console, c.console);
        EXPECT_EQ(panotest::read_bytes(output), "previous");
    }
    EXPECT_EQ(panocalib::create_osd(nullptr, output.c_str(), 64, 64), 6);
    EXPECT_EQ(panocalib::create_osd(square.c_str(), nullptr, 64, 64), 6);

    const std::string nowhere = folder.file("no/such/folder/strip.png");
    const auto [result, console] = create(square, nowhere, 64, 64);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(console, "Couldn't open: " + nowhere + "\n");
}
