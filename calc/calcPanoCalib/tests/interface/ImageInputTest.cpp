/*
 * Feeds the colour and grey image readers with raw frames and image files built on the spot, and
 * compares pixels, results and console messages. The helpers at the top encode a frame in any of
 * the eight raw formats from known planes, so each pixel that comes back can be predicted. Format
 * 0 stands for ordinary image files. In the failing cases a result of 7 means bad arguments, 5 a
 * file that cannot be opened or read to its end, and 3 an image of the wrong size.
 */
#include "InterfaceTestSupport.h"

#include "interface/image_input.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace panocalib;
using panotest::console_of;
using panotest::TestFolder;
using panotest::write_bytes;

namespace {

// The three predicates hold for the raw formats 1 to 8. Formats 5 to 8 repeat the layouts of 1 to
// 4 with two bytes per sample.
bool ten_bit(int format)
{
    return format >= 5;
}

bool four_two_two(int format)
{
    // True for 3, 4, 7 and 8. The chroma planes then have the full width but still half the rows,
    // as the tests below build them.
    return (format - 1) % 4 >= 2;
}

bool semi_planar(int format)
{
    // Even formats store U and V as alternating samples; odd ones store the whole U plane and then
    // the whole V plane.
    return format % 2 == 0;
}

// Appends an 8-bit value as the format stores it; ten-bit words carry noise in the bits that
// are dropped (the two low and the six high ones).
void append_sample(std::string &bytes, int format, std::uint8_t value, std::size_t k)
{
    if (!ten_bit(format)) {
        bytes.push_back(char(value));
        return;
    }
    // The value sits in bits 2 to 9. For value 100 and k = 3 the word is 0x0190 | 3 | 0xFC00 =
    // 0xFD93, stored as 0x93, 0xFD; dropping the noise gives 100 again.
    const unsigned word = (unsigned(value) << 2) | unsigned(k % 4) | ((k % 3) == 0 ? 0xFC00u : 0u);
    bytes.push_back(char(word & 0xFF));
    bytes.push_back(char(word >> 8));
}

// A raw frame of the Y plane and the U and V planes at the format's chroma size.
std::string encode_frame(int format, const cv::Mat &y, const cv::Mat &u, const cv::Mat &v)
{
    std::string bytes;
    // k counts on through all the planes, so the noise differs from sample to sample; for 8-bit
    // formats it has no effect.
    std::size_t k = 0;
    for (int j = 0; j < y.rows; ++j)
        for (int i = 0; i < y.cols; ++i)
            append_sample(bytes, format, y.at<std::uint8_t>(j, i), k++);
    if (semi_planar(format)) {
        for (int j = 0; j < u.rows; ++j)
            for (int i = 0; i < u.cols; ++i) {
                append_sample(bytes, format, u.at<std::uint8_t>(j, i), k++);
                append_sample(bytes, format, v.at<std::uint8_t>(j, i), k++);
            }
    } else {
        // Empty planes add nothing, which is how a frame without chroma rows is written.
        for (const cv::Mat *plane : {&u, &v})
            for (int j = 0; j < plane->rows; ++j)
                for (int i = 0; i < plane->cols; ++i)
                    append_sample(bytes, format, plane->at<std::uint8_t>(j, i), k++);
    }
    return bytes;
}

// Values lie between 16 and 239. The seed shifts the whole plane: the first sample is 53, 90 and
// 127 for seeds 1, 2 and 3, so swapped planes or a wrong row length show up as wrong pixels.
cv::Mat pattern(int rows, int cols, int seed)
{
    cv::Mat plane(rows, cols, CV_8U);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
            plane.at<std::uint8_t>(j, i) = std::uint8_t(16 + (seed * 37 + j * 29 + i * 11) % 224);
    return plane;
}

// Converts a single pixel with OpenCV, which lets the tests ask for exact equality. The order is
// Y, Cr, Cb, so callers pass the V sample before the U sample.
cv::Vec3b ycrcb_to_bgr(std::uint8_t y, std::uint8_t cr, std::uint8_t cb)
{
    cv::Mat pixel(1, 1, CV_8UC3, cv::Scalar(y, cr, cb)), bgr;
    cv::cvtColor(pixel, bgr, cv::COLOR_YCrCb2BGR);
    return bgr.at<cv::Vec3b>(0, 0);
}

struct Read {
    int result = 0;
    std::string console;
    cv::Mat image;
};

// Runs the colour reader and keeps result, console text and image together, so that a test can
// check all three from one call.
Read colour(const std::string &path, std::uint32_t format, int width, int height)
{
    Read read;
    read.console = console_of([&] { read.result = read_image_colour(read.image, path.c_str(), format, width, height); });
    return read;
}

Read grey(const std::string &path, std::uint32_t format, int width, int height)
{
    Read read;
    read.console = console_of([&] { read.result = read_image_grey(read.image, path.c_str(), format, width, height); });
    return read;
}

} // namespace

TEST(ImageInput, RawFramesInEveryFormat)
{
    TestFolder folder;
    const int width = 8, height = 6;
    for (int format = 1; format <= 8; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        const int chroma_cols = four_two_two(format) ? width : width / 2;
        const cv::Mat y = pattern(height, width, 1), u = pattern(height / 2, chroma_cols, 2),
                      v = pattern(height / 2, chroma_cols, 3);
        const std::string path = folder.file("frame" + std::to_string(format) + ".yuv");
        write_bytes(path, encode_frame(format, y, u, v) + "trailing bytes are ignored");

        const Read g = grey(path, format, width, height);
        ASSERT_EQ(g.result, 0) << g.console;
        EXPECT_EQ(g.image.type(), CV_8UC1);
        // The grey image is the Y plane itself, with no conversion and no scaling.
        EXPECT_EQ(cv::norm(g.image, y, cv::NORM_INF), 0.0);

        const Read c = colour(path, format, width, height);
        ASSERT_EQ(c.result, 0) << c.console;
        ASSERT_EQ(c.image.type(), CV_8UC3);
        ASSERT_EQ(c.image.size(), cv::Size(width, height));
        // Chroma of row j and column i from chroma row j / 2 and column i / 2 (4:2:0) or i.
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                // In 4:2:0 a block of 2 x 2 pixels shares one chroma sample; with full-width
                // chroma two pixels above each other share one.
                const int ci = four_two_two(format) ? i : i / 2;
                EXPECT_EQ(c.image.at<cv::Vec3b>(j, i),
                          ycrcb_to_bgr(y.at<std::uint8_t>(j, i), v.at<std::uint8_t>(j / 2, ci),
                                       u.at<std::uint8_t>(j / 2, ci)))
                    << "row " << j << " column " << i;
            }
    }
}

TEST(ImageInput, OddSizesAndNeutralChroma)
{
    TestFolder folder;
    // 7 x 5 in 4:2:0: chroma of 2 rows of 3 samples.
    const cv::Mat y = pattern(5, 7, 4), u = pattern(2, 3, 5), v = pattern(2, 3, 6);
    write_bytes(folder.file("odd.yuv"), encode_frame(1, y, u, v));
    const Read c = colour(folder.file("odd.yuv"), 1, 7, 5);
    ASSERT_EQ(c.result, 0) << c.console;
    // Pixel (4, 6) would need chroma row 2 and column 3, which do not exist; the last sample, (1,
    // 2), is used instead.
    EXPECT_EQ(c.image.at<cv::Vec3b>(4, 6), ycrcb_to_bgr(y.at<std::uint8_t>(4, 6), v.at<std::uint8_t>(1, 2),
                                                        u.at<std::uint8_t>(1, 2)));

    // U and V of 128 give grey: all three channels equal Y.
    const cv::Mat luma = pattern(6, 8, 7), neutral(3, 4, CV_8U, cv::Scalar(128));
    write_bytes(folder.file("grey.yuv"), encode_frame(2, luma, neutral, neutral));
    const Read g = colour(folder.file("grey.yuv"), 2, 8, 6);
    ASSERT_EQ(g.result, 0);
    std::vector<cv::Mat> channels;
    cv::split(g.image, channels);
    for (const cv::Mat &channel : channels)
        EXPECT_EQ(cv::norm(channel, luma, cv::NORM_INF), 0.0);

    // A single row has no chroma rows: the colour is neutral.
    write_bytes(folder.file("row.yuv"), encode_frame(1, pattern(1, 8, 8), cv::Mat(), cv::Mat()));
    const Read row = colour(folder.file("row.yuv"), 1, 8, 1);
    ASSERT_EQ(row.result, 0) << row.console;
    cv::split(row.image, channels);
    // Green is computed from both chroma values and equals Y when both are 128.
    EXPECT_EQ(cv::norm(channels[1], pattern(1, 8, 8), cv::NORM_INF), 0.0);
}

TEST(ImageInput, TenBitSamplesKeepBitsTwoToNine)
{
    TestFolder folder;
    // Each word tests one part of the rule: 0xFC03 has just the dropped bits set and gives 0,
    // 0x0004 is the lowest kept bit and gives 1, and 0x8155 gives 0x55 with its top bit ignored.
    const unsigned words[] = {0x03FF, 0x0200, 0xFFFF, 0xFC03, 0x0004, 0x8155};
    const std::uint8_t values[] = {255, 128, 255, 0, 1, 0x55};
    std::string bytes;
    for (unsigned word : words) {
        bytes.push_back(char(word & 0xFF));
        bytes.push_back(char(word >> 8));
    }
    write_bytes(folder.file("words.yuv"), bytes);
    const Read g = grey(folder.file("words.yuv"), 5, 6, 1);
    ASSERT_EQ(g.result, 0) << g.console;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.image.at<std::uint8_t>(0, i), values[i]) << i;
}

TEST(ImageInput, FilesThatEndTooEarly)
{
    // The message names the first sample that could not be read in full, with j and i counted
    // within its plane. With 10 bytes of a frame 8 wide, row 0 and two samples are there, so it is
    // j=1, i=2. In a ten-bit format half a word does not count: 2 * 47 + 1 bytes end at sample 47,
    // which is j=5, i=7. For semi-planar data i counts pairs, so 5 chroma bytes are two pairs and
    // a U without its V, giving i=2.
    const struct {
        const char *name;
        std::uint32_t format;
        int width, height;
        std::size_t bytes;
        bool colour;
        const char *message;
    } cases[] = {
        {"last V sample", 1, 1920, 1080, 1920 * 1080 + 2 * 540 * 960 - 1, true,
         "Planar File read ended too early (j=539, i=959, filetype=1)\n"},
        {"in the Y plane", 1, 8, 6, 10, true, "File read ended too early (j=1, i=2, filetype=1)\n"},
        {"grey in the Y plane", 6, 8, 6, 2 * 47 + 1, false, "File read ended too early (j=5, i=7, filetype=6)\n"},
        {"start of U", 5, 8, 6, 2 * 48 + 1, true, "Planar File read ended too early (j=0, i=0, filetype=5)\n"},
        {"in the 4:2:2 V plane", 3, 8, 6, 48 + 24 + 10, true,
         "Planar File read ended too early (j=1, i=2, filetype=3)\n"},
        {"semi-planar pairs", 2, 8, 6, 48 + 5, true, "SemiPlanar File read ended too early (j=0, i=2, filetype=2)\n"},
        {"semi-planar 4:2:2 row", 8, 8, 6, 2 * (48 + 2 * 8 + 3), true,
         "SemiPlanar File read ended too early (j=1, i=1, filetype=8)\n"},
        {"empty file", 4, 8, 6, 0, true, "File read ended too early (j=0, i=0, filetype=4)\n"},
    };
    TestFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("short.yuv"), std::string(c.bytes, char(100)));
        const Read read = c.colour ? colour(folder.file("short.yuv"), c.format, c.width, c.height)
                                   : grey(folder.file("short.yuv"), c.format, c.width, c.height);
        EXPECT_EQ(read.result, 5);
        EXPECT_EQ(read.console, c.message);
    }

    // The grey reader needs only the Y plane.
    write_bytes(folder.file("luma.yuv"), std::string(2 * 48, char(0)));
    // The same 96 bytes are enough for the grey reader, while the colour reader fails as the
    // chroma is missing.
    EXPECT_EQ(grey(folder.file("luma.yuv"), 6, 8, 6).result, 0);
    EXPECT_EQ(colour(folder.file("luma.yuv"), 6, 8, 6).result, 5);
}

TEST(ImageInput, ImageFiles)
{
    TestFolder folder;
    cv::Mat bgr(480, 640, CV_8UC3);
    cv::randu(bgr, cv::Scalar::all(0), cv::Scalar::all(256));
    // PNG is lossless, so the random pixels must come back unchanged.
    ASSERT_TRUE(cv::imwrite(folder.file("frame.png"), bgr));

    const Read c = colour(folder.file("frame.png"), 0, 640, 480);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(cv::norm(c.image, bgr, cv::NORM_INF), 0.0);
    const Read g = grey(folder.file("frame.png"), 0, 640, 480);
    ASSERT_EQ(g.result, 0);
    cv::Mat expected;
    cv::cvtColor(bgr, expected, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(cv::norm(g.image, expected, cv::NORM_INF), 0.0);

    // The data address differs from run to run and is matched as any hexadecimal number. The
    // message gives the size found in the file first, then the size asked for.
    const std::regex wrong_size("Bad or no Image Data for file " + folder.file("frame.png") +
                                " \\(data=0x[0-9a-f]+, rows=480, cols=640, width=1920, height=1080\\)\n");
    for (const Read &read : {colour(folder.file("frame.png"), 0, 1920, 1080), grey(folder.file("frame.png"), 0, 1920, 1080)}) {
        EXPECT_EQ(read.result, 3);
        EXPECT_TRUE(std::regex_match(read.console, wrong_size)) << read.console;
    }

    write_bytes(folder.file("text.png"), "not an image");
    for (const Read &read : {colour(folder.file("text.png"), 0, 640, 480), grey(folder.file("missing.png"), 0, 640, 480)}) {
        EXPECT_EQ(read.result, 5);
        // rfind with position 0 can match at the start alone, so this checks the beginning of the
        // message and leaves its remainder open.
        EXPECT_EQ(read.console.rfind("Error opening image file ", 0), 0u) << read.console;
    }

    // A frame cut short would decode with its lost rows filled in: refused, named.
    std::vector<uchar> jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", bgr, jpeg));
    // The first two thirds are kept, so the header is intact and the size is still known; what is
    // missing is picture data.
    write_bytes(folder.file("cut.jpg"), std::string(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 2 / 3)));
    for (const Read &read : {colour(folder.file("cut.jpg"), 0, 640, 480), grey(folder.file("cut.jpg"), 0, 640, 480)}) {
        EXPECT_EQ(read.result, 5);
        EXPECT_EQ(read.console, folder.file("cut.jpg") + " is cut short: the image's data end before the image does\n"
                                "Error opening image file " + folder.file("cut.jpg") + "\n");
    }
}

TEST(ImageInput, ArgumentsAndFormats)
{
    TestFolder folder;
    // 72 bytes are exactly one 8 x 6 frame in format 1: 48 for Y and 12 each for U and V.
    write_bytes(folder.file("frame.yuv"), std::string(72, char(0)));
    const std::string path = folder.file("frame.yuv"), missing = folder.file("missing.yuv");
    cv::Mat out;
    int result = 0;
    EXPECT_EQ(console_of([&] { result = read_image_colour(out, nullptr, 1, 8, 6); }), "No filename was given\n");
    EXPECT_EQ(result, 7);
    EXPECT_EQ(console_of([&] { result = read_image_grey(out, nullptr, 0, 8, 6); }), "No filename was given\n");
    EXPECT_EQ(result, 7);

    // The cases also fix the order of the checks. With format 9 a missing file gives 5 and an
    // existing one 7, so the file is opened before the format is judged. 4000000000 does not fit a
    // signed 32-bit number and must be printed without a sign.
    const struct {
        std::string path;
        std::uint32_t format;
        int width, height;
        int result;
        std::string message;
    } cases[] = {
        {path, 1, 0, 6, 7, "Width (0) and height (6) must be greater than zero for file: " + path + "\n"},
        {path, 0, 8, -2, 7, "Width (8) and height (-2) must be greater than zero for file: " + path + "\n"},
        {path, 9, 8, 6, 7, "Filetype 9 not recognised\n"},
        {path, 4000000000u, 8, 6, 7, "Filetype 4000000000 not recognised\n"},
        {missing, 9, 8, 6, 5, "Error opening file " + missing + "\n"},
        {missing, 1, 8, 6, 5, "Error opening file " + missing + "\n"},
        {folder.folder() + "\\frame.yuv", 1, 8, 6, 0, ""}, // a Windows path
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Both readers have to give the same result and the same text, so each case runs through
        // the two of them.
        for (const Read &read : {colour(c.path, c.format, c.width, c.height), grey(c.path, c.format, c.width, c.height)}) {
            EXPECT_EQ(read.result, c.result);
            EXPECT_EQ(read.console, c.message);
        }
    }
}
