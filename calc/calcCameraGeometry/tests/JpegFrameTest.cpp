// The stored size of a photograph from its frame header: what the decoder gives for baseline and
// progressive files, behind segments of any length and fill bytes; nothing for a file that is no
// JPEG or ends before its frame header. The grey image decoded a few rows at a time: the grey of
// the colour image OpenCV reads, for every coding, and the pool's grey read of a file the row
// decoding turns away (EXIF turn, damage, one component) the grey of the pool's colour read.

#include "image_buffer_pool.h"
#include "jpeg_codec.h"

#include "TestFolder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace camgeomtest;

namespace {

/* A photograph-like image: gradients in each channel with noise on them. */
cv::Mat Textured(cv::Size size)
{
    cv::Mat image(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 7), uchar(y * 5), uchar((x + y) * 3));
    cv::Mat noise(size, CV_8UC3);
    cv::randu(noise, 0, 40);
    return image + noise;
}

cv::Mat GreyOfColourRead(const std::string &path)
{
    cv::Mat grey;
    cv::cvtColor(cv::imread(path, cv::IMREAD_COLOR), grey, cv::COLOR_BGR2GRAY);
    return grey;
}

bool Same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

std::vector<uchar> Jpeg(cv::Size size, bool progressive)
{
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(".jpg", cv::Mat(size, CV_8UC3, cv::Scalar(10, 120, 240)), bytes,
                             {cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0}));
    return bytes;
}

/* The bytes with `inserted` placed after the start-of-image marker. */
std::vector<uchar> WithAfterStart(std::vector<uchar> bytes, const std::vector<uchar> &inserted)
{
    bytes.insert(bytes.begin() + 2, inserted.begin(), inserted.end());
    return bytes;
}

std::string Written(const TestFolder &folder, const std::string &name, const std::vector<uchar> &bytes)
{
    const std::string path = folder.FilePath(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace

TEST(JpegFrameSize, IsTheDecodedSize)
{
    const TestFolder folder;
    ASSERT_TRUE(folder.IsValid());
    std::vector<uchar> comment = {0xFF, 0xFE, 0x01, 0x02};
    comment.resize(0x0102 + 2, 'c'); // a comment segment of 256 bytes
    const std::vector<uchar> fill = {0xFF, 0xFF, 0xFF};
    const std::vector<uchar> restart = {0xFF, 0xD0}; // a marker without a length
    struct Case {
        cv::Size size;
        bool progressive;
        std::vector<uchar> inserted;
    };
    for (const Case &c : {Case{{3840, 2160}, false, {}}, Case{{17, 3}, true, {}}, Case{{2, 65500}, false, comment},
                          Case{{641, 479}, false, fill}, Case{{8, 9}, true, restart}}) {
        const std::string path = Written(folder, "photo.jpg", WithAfterStart(Jpeg(c.size, c.progressive), c.inserted));
        EXPECT_EQ(camgeom::ReadJpegFrame(path).size, c.size) << c.size;
        EXPECT_EQ(cv::imread(path, cv::IMREAD_COLOR).size(), c.size) << c.size;
    }
}

TEST(JpegFrameSize, IsEmptyWithoutAFrameHeader)
{
    const TestFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::vector<uchar> jpeg = Jpeg({64, 48}, false);
    std::vector<uchar> png;
    ASSERT_TRUE(cv::imencode(".png", cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(0)), png));
    const std::vector<uchar> startOnly(jpeg.begin(), jpeg.begin() + 2);
    const std::vector<uchar> truncatedSegment(jpeg.begin(), jpeg.begin() + 6);
    const std::vector<uchar> noMarker = WithAfterStart(jpeg, {0x12});
    const std::vector<uchar> endFirst = WithAfterStart(jpeg, {0xFF, 0xD9});
    const std::vector<uchar> shortLength = WithAfterStart(jpeg, {0xFF, 0xE1, 0x00, 0x01});
    for (const std::vector<uchar> &bytes : {png, startOnly, truncatedSegment, noMarker, endFirst, shortLength})
        EXPECT_TRUE(camgeom::ReadJpegFrame(Written(folder, "bad.jpg", bytes)).size.empty()) << bytes.size();
    EXPECT_TRUE(camgeom::ReadJpegFrame(folder.FilePath("missing.jpg")).size.empty());
    EXPECT_TRUE(camgeom::ReadJpegFrame(folder.Path()).size.empty());
}

TEST(JpegGrey, IsTheGreyOfTheColourImageRead)
{
    const TestFolder folder;
    ASSERT_TRUE(folder.IsValid());
    struct Case {
        cv::Size size;
        std::vector<int> parameters;
    };
    for (const Case &c : {Case{{640, 480}, {}}, Case{{17, 3}, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}},
                          Case{{641, 479}, {cv::IMWRITE_JPEG_OPTIMIZE, 1, cv::IMWRITE_JPEG_QUALITY, 100}},
                          Case{{333, 97}, {cv::IMWRITE_JPEG_LUMA_QUALITY, 30, cv::IMWRITE_JPEG_CHROMA_QUALITY, 90}},
                          Case{{500, 37}, {cv::IMWRITE_JPEG_RST_INTERVAL, 3, cv::IMWRITE_JPEG_QUALITY, 60}}}) {
        std::vector<uchar> bytes;
        ASSERT_TRUE(cv::imencode(".jpg", Textured(c.size), bytes, c.parameters));
        const std::string path = Written(folder, "photo.jpg", bytes);
        EXPECT_TRUE(camgeom::DecodesGreyInRows(camgeom::ReadJpegFrame(path))) << c.size;
        cv::Mat grey;
        ASSERT_TRUE(camgeom::DecodeJpegGrey(bytes, grey)) << c.size;
        EXPECT_TRUE(Same(grey, GreyOfColourRead(path))) << c.size;
    }
}

TEST(JpegGrey, AFileTheRowsTurnAwayIsReadAsThePoolReadsItsColourImage)
{
    const TestFolder folder;
    ASSERT_TRUE(folder.IsValid());
    std::vector<uchar> jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", Textured({96, 64}), jpeg));
    // An EXIF block asking for a quarter turn clockwise (orientation 6).
    const std::vector<uchar> exif = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0,
                                     0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uchar> turned = WithAfterStart(jpeg, exif);
    const std::vector<uchar> cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 2 / 3));
    std::vector<uchar> oneComponent;
    ASSERT_TRUE(cv::imencode(".jpg", cv::Mat(Textured({40, 30})).reshape(1, 30).colRange(0, 40), oneComponent));
    for (const std::vector<uchar> &bytes : {turned, cut, oneComponent}) {
        const std::string path = Written(folder, "photo.jpg", bytes);
        cv::Mat grey;
        EXPECT_FALSE(camgeom::DecodeJpegGrey(bytes, grey)) << bytes.size();
        EXPECT_TRUE(grey.empty());
        camgeom::ImageBufferPool pool;
        const cv::Mat read = pool.ReadGrey(path);
        cv::Mat expected;
        cv::cvtColor(pool.Read(path, cv::IMREAD_COLOR), expected, cv::COLOR_BGR2GRAY);
        EXPECT_TRUE(Same(read, expected)) << bytes.size();
    }
    EXPECT_TRUE(camgeom::ReadJpegFrame(Written(folder, "turned.jpg", turned)).app1);
    EXPECT_FALSE(camgeom::DecodesGreyInRows(camgeom::ReadJpegFrame(folder.FilePath("turned.jpg"))));
    EXPECT_EQ(cv::imread(folder.FilePath("turned.jpg")).size(), cv::Size(64, 96));
}
