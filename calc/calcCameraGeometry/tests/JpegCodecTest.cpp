// The calibration's own JPEG codec gives the pixels cv::imdecode gives and the bytes cv::imencode
// gives, and leaves to OpenCV (returning false, its output untouched) what it does not cover.

#include "jpeg_codec.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

/* Random pixels over smooth gradients, so that both the coefficients and the colour conversion
 * see every kind of value. */
cv::Mat Picture(cv::Size size, int seed)
{
    cv::Mat picture(size, CV_8UC3);
    cv::RNG random(static_cast<uint64_t>(seed));
    // The upper bound is exclusive, so 256 gives the full byte range.
    random.fill(picture, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat ramp(size, CV_8UC3);
    // The divisors are held at 1 or more for the one-pixel picture, whose width - 1 and height - 1
    // are 0. The third channel wraps at 256, which adds sharp edges to the smooth ramps.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ramp.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 255 / std::max(1, size.width - 1)),
                                                 uchar(y * 255 / std::max(1, size.height - 1)), uchar((x + y) % 256));
    cv::Mat mixed;
    // The weights add up to 1, so the mix stays within 0 to 255 and nothing saturates.
    cv::addWeighted(picture, 0.3, ramp, 0.7, 0.0, mixed);
    return mixed;
}

// The reference encoder: with no params it uses OpenCV's default settings. The check is an EXPECT
// because ASSERT macros cannot be used in a function that returns a value.
std::vector<uchar> Encoded(const cv::Mat &image, const std::vector<int> &params = {})
{
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(".jpg", image, bytes, params));
    return bytes;
}

} // namespace

TEST(JpegCodec, DecodesTheColourJpegsOpenCvWritesAsImdecodeDoes)
{
    // 37 x 23 is a multiple of 8 in neither direction, so its last blocks are only partly filled;
    // one pixel is the extreme of that.
    const struct {
        const char *name;
        cv::Size size;
        std::vector<int> params;
    } cases[] = {
        {"default", {64, 48}, {}},
        {"odd size", {37, 23}, {}},
        {"one pixel", {1, 1}, {}},
        {"quality 30", {80, 60}, {cv::IMWRITE_JPEG_QUALITY, 30}},
        {"progressive", {80, 60}, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}},
        {"optimised", {80, 60}, {cv::IMWRITE_JPEG_OPTIMIZE, 1}},
        {"restarts", {80, 60}, {cv::IMWRITE_JPEG_RST_INTERVAL, 2}},
        {"full HD", {1920, 1080}, {}},
    };
    int seed = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uchar> bytes = Encoded(Picture(c.size, seed++), c.params);
        cv::Mat decoded;
        // Returning false would hand the file to OpenCV, so for these codings a refusal is a
        // failure in itself.
        ASSERT_TRUE(camgeom::DecodeJpegBgr(bytes, decoded));
        const cv::Mat expected = cv::imdecode(bytes, cv::IMREAD_COLOR);
        // Checked before the pixels because cv::norm throws on images of different sizes.
        ASSERT_EQ(expected.size(), decoded.size());
        ASSERT_EQ(CV_8UC3, decoded.type());
        // The infinity norm is the largest difference in any channel of any pixel, so 0 means
        // identical images.
        EXPECT_EQ(0.0, cv::norm(expected, decoded, cv::NORM_INF));
    }
}

// Gives each file to both entrances of the codec, the whole decode and the staged redraw, with
// outputs filled beforehand so that a write to them shows.
TEST(JpegCodec, LeavesToOpenCvWhatItDoesNotCover)
{
    const std::vector<uchar> colour = Encoded(Picture({48, 32}, 7));
    const std::vector<uchar> large = Encoded(Picture({1280, 720}, 9));
    cv::Mat grey;
    cv::cvtColor(Picture({48, 32}, 8), grey, cv::COLOR_BGR2GRAY);
    // The first two bytes are the start-of-image marker; the extra block goes between it and the
    // rest of the file.
    std::vector<uchar> withExif(colour.begin(), colour.begin() + 2);
    const uchar exif[] = {0xFF, 0xE1, 0x00, 0x0E, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0x00, 0x08, 0, 0, 0};
    withExif.insert(withExif.end(), std::begin(exif), std::end(exif));
    withExif.insert(withExif.end(), colour.begin() + 2, colour.end());
    // Another APP1 block, which OpenCV still parses for an orientation.
    std::vector<uchar> withOtherApp1(colour.begin(), colour.begin() + 2);
    const uchar xmp[] = {0xFF, 0xE1, 0x00, 0x0C, 'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0};
    withOtherApp1.insert(withOtherApp1.end(), std::begin(xmp), std::end(xmp));
    withOtherApp1.insert(withOtherApp1.end(), colour.begin() + 2, colour.end());
    // The cut files are told apart by where they end: the two cut in the scan still have a
    // complete header, so the damage only appears while rows are being decoded.
    const struct {
        const char *name;
        std::vector<uchar> bytes;
    } cases[] = {
        {"grey", Encoded(grey)},
        {"EXIF", withExif},
        {"another APP1 block", withOtherApp1},
        {"cut in its scan", std::vector<uchar>(colour.begin(), colour.begin() + long(colour.size() * 2 / 3))},
        // Cut after more bytes than the encoder first takes for its output.
        {"large, cut in its scan", std::vector<uchar>(large.begin(), large.begin() + long(large.size() * 3 / 4))},
        {"cut in its header", std::vector<uchar>(colour.begin(), colour.begin() + 20)},
        {"no JPEG", {'P', 'N', 'G', ' ', 'n', 'o'}},
        {"empty", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A small grey image that no decode here would produce. The same data pointer and size
        // afterwards show that it was neither reallocated nor reshaped; cv::Size(3, 2) is width
        // first, for 2 rows of 3.
        cv::Mat image(2, 3, CV_8UC1, cv::Scalar(9));
        const uchar *before = image.data;
        EXPECT_FALSE(camgeom::DecodeJpegBgr(c.bytes, image));
        EXPECT_EQ(before, image.data);
        EXPECT_EQ(cv::Size(3, 2), image.size());
        std::vector<uchar> encoded{1, 2, 3};
        camgeom::StagedJpegRedraw redraw(c.bytes, nullptr);
        // The result is left unchecked: what matters is that Finish refuses afterwards, whatever
        // Advance answered.
        redraw.Advance(0, 10);
        EXPECT_FALSE(redraw.Finish(0, 10, [](cv::Mat &) {}, encoded));
        EXPECT_EQ((std::vector<uchar>{1, 2, 3}), encoded);
    }
}

/* The photograph decoded whole, drawn on and encoded. */
std::vector<uchar> DrawnAndEncoded(const std::vector<uchar> &bytes, const std::function<void(cv::Mat &)> &draw)
{
    cv::Mat whole;
    EXPECT_TRUE(camgeom::DecodeJpegBgr(bytes, whole));
    draw(whole);
    std::vector<uchar> expected;
    // The reference uses the codec's own whole-image encode, which EncodesAsImencodeDoes holds
    // against OpenCV, so a difference in the redraw tests points at the work in strips.
    EXPECT_TRUE(camgeom::EncodeJpegBgr(whole, expected));
    return expected;
}

/* Rows decoded and encoded a strip at a time, but for those drawn on, whichever rows were decoded
 * ahead: the bytes of the whole photograph decoded, drawn on and encoded. */
TEST(JpegCodec, RedrawsAsTheWholePhotographDrawnOnAndEncoded)
{
    const cv::Size size(333, 250); // rows that are no whole number of strips
    // Rows run from top up to but not including bottom. In each case that goes ahead, aheadTop is
    // at or above the first drawn row, because rows above it may already be encoded.
    const struct {
        const char *name;
        int top;
        int bottom;
        int aheadTop; // rows decoded ahead of the drawing: none when aheadTop is negative
        int aheadBottom;
        std::vector<int> params;
    } cases[] = {
        {"every row", 0, 250, -1, 0, {}},
        {"the middle", 41, 97, -1, 0, {}},
        {"one row", 16, 17, -1, 0, {}},
        {"to the end", 100, 250, -1, 0, {}},
        {"beyond the image", -5, 400, -1, 0, {}},
        {"the middle of a progressive file", 41, 97, -1, 0, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}},
        {"the middle of a file with restarts", 41, 97, -1, 0, {cv::IMWRITE_JPEG_RST_INTERVAL, 2}},
        {"ahead over the drawn rows", 41, 97, 30, 120, {}},
        {"ahead to the drawn rows' edges", 41, 97, 41, 97, {}},
        {"ahead over their top only", 41, 97, 5, 60, {}},
        {"ahead above them", 141, 197, 20, 60, {}},
        {"ahead to the end", 41, 97, 33, 250, {}},
        {"ahead from the first row", 0, 250, 0, 10, {}},
        {"ahead in a progressive file", 41, 97, 30, 120, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uchar> bytes = Encoded(Picture(size, 5), c.params);
        // The drawing needs limits inside the picture, while Finish below receives the raw values
        // and must clamp them itself: -5 to 400 has to act as 0 to 250.
        const int top = std::max(c.top, 0);
        const int bottom = std::min(c.bottom, size.height);
        // Within the rows (a smoothed line reaches a row beyond its ends).
        const auto draw = [&](cv::Mat &image) {
            // Too few rows for the smoothed line and the circle, so a plain one-pixel line is
            // drawn on the top row only.
            if (bottom - top < 6) {
                cv::line(image, {3, top}, {320, top}, cv::Scalar(0, 255, 255), 1, cv::LINE_8);
                return;
            }
            // For rows 41 to 97 the line runs from row 43 to row 94, and the circle, centred on
            // row 69 with radius 27, covers rows 42 to 96: both stay inside the range.
            cv::line(image, {3, top + 2}, {320, bottom - 3}, cv::Scalar(0, 255, 255), 1, cv::LINE_AA);
            cv::circle(image, {160, (top + bottom) / 2}, (bottom - top) / 2 - 1, cv::Scalar(255, 0, 0));
        };
        const std::vector<uchar> expected = DrawnAndEncoded(bytes, draw);

        camgeom::StagedJpegRedraw redraw(bytes, nullptr);
        if (c.aheadTop >= 0) {
            ASSERT_TRUE(redraw.Advance(c.aheadTop, c.aheadBottom));
            // Going ahead must leave the first drawn row open, or Finish could not draw on it.
            ASSERT_TRUE(redraw.CanDraw(top));
        }
        std::vector<uchar> encoded;
        int drawn = 0;
        ASSERT_TRUE(redraw.Finish(c.top, c.bottom, [&](cv::Mat &image) {
            ++drawn;
            draw(image);
        }, encoded));
        EXPECT_EQ(1, drawn);
        // The canvas has the size of the whole photograph even when few rows are drawn on, so the
        // callback can use the photograph's own coordinates.
        EXPECT_EQ(size, redraw.Canvas().size());
        EXPECT_TRUE(encoded == expected);
    }
    // No rows to draw on: the photograph as it was, and no drawing.
    const std::vector<uchar> bytes = Encoded(Picture(size, 5));
    // An empty drawing still decodes and encodes again, so the expected bytes come from that round
    // trip and not from the input file.
    const std::vector<uchar> expected = DrawnAndEncoded(bytes, [](cv::Mat &) {});
    camgeom::StagedJpegRedraw redraw(bytes, nullptr);
    std::vector<uchar> encoded;
    bool drawn = false;
    // Top equal to bottom is an empty range: the callback must not run, yet the output is still
    // produced.
    ASSERT_TRUE(redraw.Finish(60, 60, [&](cv::Mat &) { drawn = true; }, encoded));
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(encoded == expected);
    // Finished once only.
    std::vector<uchar> again{4};
    // The first Finish used up the redraw; a second one returns false and leaves its output as it
    // was.
    EXPECT_FALSE(redraw.Finish(60, 60, [](cv::Mat &) {}, again));
    EXPECT_EQ(std::vector<uchar>{4}, again);
}

/* A redraw gone ahead stops where it is asked to, and cannot draw on rows it encoded already. */
TEST(JpegCodec, RedrawAheadStopsAndKeepsTheRowsItEncoded)
{
    const std::vector<uchar> bytes = Encoded(Picture({200, 180}, 6));
    const auto draw = [](cv::Mat &image) { cv::line(image, {0, 50}, {199, 60}, cv::Scalar(0, 0, 255)); };
    const std::vector<uchar> expected = DrawnAndEncoded(bytes, draw);

    camgeom::StagedJpegRedraw stopped(bytes, nullptr);
    // Set before the call, so Advance returns true without having encoded a row, and Finish then
    // has the whole work to do.
    const std::atomic<bool> stop(true);
    ASSERT_TRUE(stopped.Advance(40, 100, &stop));
    EXPECT_TRUE(stopped.CanDraw(0)); // nothing done
    std::vector<uchar> encoded;
    // The line runs from row 50 to row 60; the range 49 to 62 leaves one row free on either side.
    ASSERT_TRUE(stopped.Finish(49, 62, draw, encoded));
    EXPECT_TRUE(encoded == expected);

    camgeom::StagedJpegRedraw ahead(bytes, nullptr);
    // Going ahead from row 64 encodes rows above it, so a drawing from row 64 is still possible
    // and one from row 49 comes too late.
    ASSERT_TRUE(ahead.Advance(64, 100));
    EXPECT_TRUE(ahead.CanDraw(64));
    EXPECT_FALSE(ahead.CanDraw(49));
    std::vector<uchar> untouched{7, 8};
    EXPECT_FALSE(ahead.Finish(49, 62, draw, untouched));
    EXPECT_EQ((std::vector<uchar>{7, 8}), untouched);
}

TEST(JpegCodec, EncodesAsImencodeDoes)
{
    // The last case is a view into this image: its rows hold 333 x 3 = 999 bytes but lie 1920 x 3
    // = 5760 bytes apart, so an encoder that took the rows as contiguous would give other bytes.
    const cv::Mat large = Picture({1920, 1080}, 3);
    const cv::Mat cases[] = {Picture({64, 48}, 1), Picture({37, 23}, 2), Picture({1, 1}, 4), large,
                             large(cv::Rect(101, 7, 333, 222))};
    for (const cv::Mat &image : cases) {
        SCOPED_TRACE(testing::Message() << image.cols << " x " << image.rows);
        std::vector<uchar> bytes;
        ASSERT_TRUE(camgeom::EncodeJpegBgr(image, bytes));
        EXPECT_TRUE(bytes == Encoded(image));
    }
    std::vector<uchar> kept{1, 2, 3};
    // A single-channel image and an empty one are refused, and the bytes already in the output
    // stay.
    EXPECT_FALSE(camgeom::EncodeJpegBgr(cv::Mat(4, 4, CV_8UC1, cv::Scalar(0)), kept));
    EXPECT_FALSE(camgeom::EncodeJpegBgr(cv::Mat(), kept));
    EXPECT_EQ((std::vector<uchar>{1, 2, 3}), kept);
}
