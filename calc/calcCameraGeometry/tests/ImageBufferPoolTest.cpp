// The calibration's image buffers: a file read through the pool is what cv::imread reads, and a
// buffer freed by one image is handed to the next of its size.

#include "image_buffer_pool.h"

#include "TestFolder.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace camgeomtest;

namespace {

void WriteBytes(const std::string &path, const std::vector<uchar> &bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

/* A JPEG whose EXIF block says the picture is to be turned by 90 degrees. */
std::vector<uchar> TurnedJpeg(const cv::Mat &image)
{
    std::vector<uchar> jpeg;
    EXPECT_TRUE(cv::imencode(".jpg", image, jpeg));
    const uchar exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0x00, 0x08, 0, 0, 0,
                          0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0, 0, 0, 0x06, 0x00, 0x00, 0x00, 0, 0, 0, 0};
    std::vector<uchar> turned(jpeg.size() + sizeof(exif));
    std::copy(jpeg.begin(), jpeg.begin() + 2, turned.begin());
    std::copy(std::begin(exif), std::end(exif), turned.begin() + 2);
    std::copy(jpeg.begin() + 2, jpeg.end(), turned.begin() + 2 + std::ptrdiff_t(sizeof(exif)));
    return turned;
}

} // namespace

TEST(ImageBufferPool, ReadsWhatImreadReadsUnlessStopped)
{
    TestFolder work;
    ASSERT_TRUE(work.IsValid());
    cv::Mat picture(40, 60, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    std::vector<uchar> plain;
    ASSERT_TRUE(cv::imencode(".jpg", picture, plain));
    WriteBytes(work.FilePath("plain.jpg"), plain);
    WriteBytes(work.FilePath("turned.jpg"), TurnedJpeg(picture));
    WriteBytes(work.FilePath("text.jpg"), {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'});
    WriteBytes(work.FilePath("empty.jpg"), {});
    WriteBytes(work.FilePath("cut.jpg"), std::vector<uchar>(plain.begin(), plain.begin() + 20));
    std::filesystem::create_directory(work.FilePath("folder.jpg"));

    camgeom::ImageBufferPool pool;
    const std::atomic<bool> going(false), stopped(true);
    for (const char *name : {"plain.jpg", "turned.jpg", "text.jpg", "empty.jpg", "cut.jpg", "missing.jpg", "folder.jpg"}) {
        for (int flags : {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE}) {
            SCOPED_TRACE(testing::Message() << name << " flags " << flags);
            EXPECT_TRUE(pool.Read(work.FilePath(name), flags, &stopped).empty());
            const cv::Mat expected = cv::imread(work.FilePath(name), flags);
            const cv::Mat read = pool.Read(work.FilePath(name), flags, &going);
            ASSERT_EQ(expected.empty(), read.empty());
            if (expected.empty())
                continue;
            ASSERT_EQ(expected.size(), read.size());
            ASSERT_EQ(expected.type(), read.type());
            EXPECT_EQ(0.0, cv::norm(expected, read, cv::NORM_INF));
        }
    }
    EXPECT_EQ(cv::Size(40, 60), pool.Read(work.FilePath("turned.jpg"), cv::IMREAD_COLOR).size());
}

TEST(ImageBufferPool, HandsAFreedBufferToTheNextImageOfItsSize)
{
    camgeom::ImageBufferPool pool;
    cv::Mat first = pool.Create(cv::Size(640, 480), CV_8UC3);
    const uchar *buffer = first.data;
    first.setTo(cv::Scalar::all(7));
    cv::Mat other = pool.Create(cv::Size(64, 48), CV_8UC1);
    EXPECT_NE(buffer, other.data);
    first.release();
    cv::Mat second = pool.Image();
    cv::Mat source(480, 640, CV_8UC3, cv::Scalar::all(3));
    source.copyTo(second); // an OpenCV call creating the image takes the pool's buffer
    EXPECT_EQ(buffer, second.data);
    EXPECT_EQ(3, second.at<cv::Vec3b>(479, 639)[2]);
    second.release();
    pool.ReleaseFree();
    const cv::Mat third = pool.Create(cv::Size(640, 480), CV_8UC3);
    EXPECT_FALSE(third.empty());
}
