// Lab to RGB conversions, the Lab neighbourhood points and the Lab image file.

#include "SeededFolder.h"
#include "WorkFolder.h"
#include "ccm_calib.h"
#include "ccm_lab.h"

#include <QDir>
#include <QFile>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <thread>
#include <tuple>
#include <vector>

using ccmcalib::ColourImage;

namespace {

// Blue, green, red of one Lab colour.
std::array<double, 3> Convert(ColourImage (*convert)(const ColourImage &), double l, double a, double b)
{
    // The converters work on whole images, so the colour is wrapped in an image of one pixel.
    ColourImage lab(1, 1, 3);
    lab(0, 0, 0) = l;
    lab(0, 0, 1) = a;
    lab(0, 0, 2) = b;
    const ColourImage rgb = convert(lab);
    return {rgb(0, 0, 0), rgb(0, 0, 1), rgb(0, 0, 2)};
}

// "lab_result_", six characters of the call's own, ".bmp".
bool IsLabImageName(const std::string &name)
{
    // The prefix has 11 characters and the six after it end at index 16, so the extension starts
    // at 17 and the whole name has 21.
    return name.size() == 21 && name.rfind("lab_result_", 0) == 0 && name.compare(17, 4, ".bmp") == 0;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// need content also check the size.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ExpectBgr(const std::array<double, 3> &bgr, double blue, double green, double red, double tolerance)
{
    EXPECT_NEAR(bgr[0], blue, tolerance);
    EXPECT_NEAR(bgr[1], green, tolerance);
    EXPECT_NEAR(bgr[2], red, tolerance);
}

// at<cv::Vec3b> is only valid for 8-bit images of three channels, which is why the image type is
// asserted before this is used.
cv::Vec3b Pixel(const cv::Mat &image, int row, int column)
{
    return image.at<cv::Vec3b>(row, column);
}

} // namespace

TEST(CcmLab, ConvertsKnownColoursInBothSpaces)
{
    for (auto convert : {&ccmcalib::lab2rgb_srgb, &ccmcalib::lab2rgb_2020}) {
        // The output is linear light without a gamma curve: L* 50 gives ((50 + 16) / 116)^3 =
        // 0.1842, and times 255 that is about 46.97. A neutral colour has to come out the same in
        // both spaces.
        const std::array<double, 3> grey = Convert(convert, 50.0, 0.0, 0.0);
        for (double channel : grey) {
            EXPECT_GE(channel, 46.95);
            EXPECT_LE(channel, 46.98);
        }
        ExpectBgr(Convert(convert, 0.0, 0.0, 0.0), 0.0, 0.0, 0.0, 0.0);
    }
    // White may miss 255 slightly in blue and green, so it is compared with the converter's own
    // rounding and not with a flat 255.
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
    // Two rows and five columns, unequal so that exchanged dimensions would be noticed.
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
    // Points count from 1, and 200,200 is the colour itself. Each column adds 0.05 to a and each
    // row takes 0.05 from b. For row 123, column 1: a = 15 - 199 * 0.05 = 5.05 and b = -20 + 77 *
    // 0.05 = -16.15.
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
    // The points step just past the range of 1 to 400 as well as far beyond it; the two colours
    // break the limits on a and on L*.
    for (const auto &[colour, row, column] : {std::tuple{lab, 0, 1}, std::tuple{lab, 401, 400},
                                              std::tuple{lab, 1, -7}, std::tuple{lab, 200, 100000},
                                              std::tuple{far, 1, 1}, std::tuple{dark, 1, 1}}) {
        const int32_t point[2] = {row, column};
        // 7.0 is a marker that no valid call here would produce, so finding it again means nothing
        // was written.
        double out[3] = {7.0, 7.0, 7.0};
        ccm_point2lab(colour, out, point);
        EXPECT_EQ(out[0], 7.0) << row << "," << column;
        EXPECT_EQ(out[2], 7.0) << row << "," << column;
    }
    // The function has to read its input before overwriting it, since both pointers name the same
    // array.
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
        const std::string name = ccm_lab2img(lab, space);
        ASSERT_TRUE(IsLabImageName(name)) << name;
        const cv::Mat image = cv::imread(folder.FilePath(QString::fromStdString(name)).toStdString(), cv::IMREAD_UNCHANGED);
        ASSERT_EQ(image.rows, 400);
        ASSERT_EQ(image.cols, 400);
        ASSERT_EQ(image.type(), CV_8UC3);
        // Pixel 199,199 counts from 0 and is point 200,200, the colour itself. The values are the
        // conversions tested above, rounded: 25.095, 12.475, 170.401 give 25, 12, 170, and 23.531
        // in the other space gives 24.
        EXPECT_EQ(Pixel(image, 199, 199), cv::Vec3b(blue, green, red)) << space;
        // Pixel (r, c) is the point (r + 1, c + 1).
        for (const auto &[row, column] : {std::pair{0, 0}, std::pair{399, 399}, std::pair{37, 310}}) {
            double expected[3];
            const int32_t point[2] = {row + 1, column + 1};
            // The expected pixel is rebuilt from the point function and the converter, so the
            // picture, the point lookup and the conversion must agree with each other.
            ccm_point2lab(lab, expected, point);
            ColourImage one(1, 1, 3);
            for (int c = 0; c < 3; ++c)
                one(0, 0, c) = expected[c];
            const ColourImage rgb = std::string(space) == "sRGB" ? ccmcalib::lab2rgb_srgb(one) : ccmcalib::lab2rgb_2020(one);
            // saturate_cast rounds to the nearest integer and clamps to 0 to 255; plain truncation
            // would give 23 where the picture holds 24.
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Pixel(image, row, column)[c], cv::saturate_cast<uchar>(rgb(0, 0, c))) << space;
        }
    }
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).size(), 2) << "a file of its own for each call";
}

// Other space names, a null or non-finite colour write no picture and give no file name; the
// files in the folder stay as they were.
TEST(CcmLab, WhatGivesNoImageWritesNone)
{
    WorkFolder folder;
    const double lab[3] = {70.0, 10.0, 10.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double notFinite[3] = {70.0, nan, 10.0};
    const double tooLight[3] = {100.5, 10.0, 10.0}, farFromGrey[3] = {70.0, 10.0, -501.0};
    // One good image is written first, so the checks at the end can tell whether a refused call
    // added, removed or changed a file.
    const std::string name = ccm_lab2img(lab, "sRGB");
    ASSERT_TRUE(IsLabImageName(name)) << name;
    const QByteArray before = FileBytes(folder.FilePath(QString::fromStdString(name)));
    // Space names are matched exactly: the spelling BT2020, used in the fit options, and a
    // lower-case srgb are both refused.
    for (const char *space : {"BT2020", "srgb", "", "unknown"})
        EXPECT_EQ(ccm_lab2img(lab, space), "") << space;
    // The cast gives the null entry the same type as the arrays, which the braced list needs to
    // deduce its element type.
    for (const double *colour : {static_cast<const double *>(nullptr), notFinite, tooLight, farFromGrey})
        EXPECT_EQ(ccm_lab2img(colour, "sRGB"), "");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QString::fromStdString(name)});
    EXPECT_EQ(FileBytes(folder.FilePath(QString::fromStdString(name))), before);
}

// A folder that takes no file (full, read-only): no file name, no file left, the earlier
// image as it was.
TEST(CcmLab, AFolderThatTakesNoImageGivesNoFileName)
{
    const double lab[3] = {70.0, 10.0, 10.0};
    const QByteArray earlier("an earlier Lab image");
    // Kept so that each round can leave its folder before that folder object is destroyed.
    const QString previous = QDir::currentPath();
    for (const FolderWithoutRoom &kind : FoldersWithoutRoom()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<SeededFolder> folder = kind.make();
        ASSERT_TRUE(folder->IsValid());
        // The earlier file goes in before the lock, because afterwards the folder accepts no more.
        folder->Place(QStringLiteral("lab_result.bmp"), earlier);
        ASSERT_TRUE(folder->Lock());
        // After the lock: a current folder taken before a read-only mount stays writable.
        ASSERT_TRUE(QDir::setCurrent(folder->FilePath(QString())));
        EXPECT_EQ(ccm_lab2img(lab, "sRGB"), "");
        // The single remaining entry shows that no partly written or empty image stayed behind.
        EXPECT_EQ(folder->Entries(), QStringList{QStringLiteral("lab_result.bmp")});
        EXPECT_EQ(folder->Read(QStringLiteral("lab_result.bmp")), earlier);
        ASSERT_TRUE(QDir::setCurrent(previous));
    }
}

// Calls from 8 threads at once each read back their own image: the one a single thread writes
// for the same colour, byte for byte.
TEST(CcmLab, CallsFromSeveralThreadsEachGetTheirOwnImage)
{
    WorkFolder folder;
    constexpr int kColours = 20, kThreads = 8;
    // Gives a distinct colour for each k, from 20, -40, 30 at k = 0 to 77, 36, -27 at k = 19, all
    // within the limits on Lab.
    auto colour = [](int k) { return std::array<double, 3>{20.0 + 3.0 * k, -40.0 + 4.0 * k, 30.0 - 3.0 * k}; };
    // Writes, reads back and deletes one image. If two calls shared a file name, one would read
    // the other's picture or find the file gone.
    auto render = [&](int k) {
        const std::array<double, 3> lab = colour(k);
        const std::string name = ccm_lab2img(lab.data(), k % 2 == 0 ? "sRGB" : "2020");
        const QByteArray bytes = name.empty() ? QByteArray() : FileBytes(folder.FilePath(QString::fromStdString(name)));
        QFile::remove(folder.FilePath(QString::fromStdString(name)));
        return bytes;
    };
    std::vector<QByteArray> alone(kColours);
    for (int k = 0; k < kColours; ++k) {
        alone[std::size_t(k)] = render(k);
        // A BMP header of 54 bytes plus 480000 bytes of pixels. Rows of 1200 bytes are a multiple
        // of four and need no padding. The check also keeps empty results from comparing equal
        // later.
        ASSERT_EQ(alone[std::size_t(k)].size(), 54 + 400 * 400 * 3) << k;
    }
    // All slots exist before the threads start. Thread t writes only slots 20 t to 20 t + 19, so
    // no lock is needed.
    std::vector<QByteArray> together(std::size_t(kColours * kThreads));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at another colour, thread 3 at colour 3, so calls running at the
            // same time mostly draw different pictures and a mix-up changes the bytes.
            for (int k = 0; k < kColours; ++k)
                together[std::size_t(t * kColours + k)] = render((k + t) % kColours);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Mismatches are counted and reported once, not as up to 160 separate failures that print
    // whole images.
    int differing = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kColours; ++k)
            differing += together[std::size_t(t * kColours + k)] != alone[std::size_t((k + t) % kColours)] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << kColours * kThreads << " calls";
    // Each call removed the file it was given, so anything left would be a stray file.
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
}

TEST(CcmLab, AnImageThatCannotBeWrittenGivesNoFileName)
{
    WorkFolder folder;
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("gone")));
    // The process enters the folder before it is removed, leaving a current folder that no longer
    // exists, in which no file can be created.
    ASSERT_TRUE(QDir::setCurrent(folder.FilePath(QStringLiteral("gone"))));
    ASSERT_TRUE(QDir(folder.Path()).rmdir(QStringLiteral("gone")));
    const double lab[3] = {70.0, 10.0, 10.0};
    EXPECT_EQ(ccm_lab2img(lab, "sRGB"), "");
    // Returns to a folder that exists before the test ends.
    ASSERT_TRUE(QDir::setCurrent(folder.Path()));
}
