// The stored size of a photograph from its frame header: what the decoder gives for baseline and
// progressive files, behind segments of any length and fill bytes; nothing for a file that is no
// JPEG or ends before its frame header.

#include "jpeg_frame.h"

#include "TestFolder.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace camgeomtest;

namespace {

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
        EXPECT_EQ(camgeom::JpegFrameSize(path), c.size) << c.size;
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
        EXPECT_TRUE(camgeom::JpegFrameSize(Written(folder, "bad.jpg", bytes)).empty()) << bytes.size();
    EXPECT_TRUE(camgeom::JpegFrameSize(folder.FilePath("missing.jpg")).empty());
    EXPECT_TRUE(camgeom::JpegFrameSize(folder.Path()).empty());
}
