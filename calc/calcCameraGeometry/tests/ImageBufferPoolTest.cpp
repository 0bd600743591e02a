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

/* A pool for photographs of 640 x 480 in which a grey image and a colour image of all sevens were
 * made and freed. */
struct FreedPhotographs {
    const cv::Size size{640, 480};
    camgeom::ImageBufferPool pool;
    const uchar *greyBuffer = nullptr;
    const uchar *colourBuffer = nullptr;
    std::vector<uchar> colourBytes;

    FreedPhotographs()
    {
        pool.UseSlotsFor(size);
        cv::Mat grey = pool.Create(size, CV_8UC1);
        cv::Mat colour = pool.Create(size, CV_8UC3);
        greyBuffer = grey.data;
        colourBuffer = colour.data;
        colour.setTo(cv::Scalar::all(7));
        colourBytes = colour.reshape(1, 1);
    }
};

/* Once the photographs' size is known, a grey image's buffer is handed to the canvas that its
 * written bytes serve best, a canvas's rows from its first row on starting the buffer; the rows
 * above it can be written without touching any other image. */
TEST(ImageBufferPool, HandsAGreyImagesBufferToACanvasFromItsFirstRow)
{
    FreedPhotographs freed;
    const cv::Size size = freed.size;
    camgeom::ImageBufferPool &pool = freed.pool;
    cv::Mat reduced = pool.Create(size / 2, CV_8UC1); // below a quarter of a photograph: a buffer of its own
    EXPECT_NE(freed.greyBuffer, reduced.data);
    // The fewest written bytes that hold the canvas's rows: the grey image's buffer (the colour
    // image's would hold them too), then the colour image's for the next one.
    cv::Mat small, large;
    const cv::Mat fits = pool.CreateFrom(size, CV_8UC3, 320, small);
    const cv::Mat tall = pool.CreateFrom(size, CV_8UC3, 100, large);
    EXPECT_EQ(freed.greyBuffer, fits.ptr(320));
    EXPECT_EQ(freed.colourBuffer, tall.ptr(100));
    EXPECT_EQ(size, fits.size());
    cv::Mat(fits.rowRange(0, 320)).setTo(cv::Scalar::all(1));
    cv::Mat(fits.rowRange(320, 480)).setTo(cv::Scalar::all(2));
    EXPECT_EQ(std::vector<uchar>(freed.colourBytes.begin(), freed.colourBytes.begin() + 380 * 640 * 3),
              std::vector<uchar>(tall.ptr(100), tall.ptr(100) + 380 * 640 * 3)); // untouched
    EXPECT_EQ(2, fits.at<cv::Vec3b>(479, 639)[0]);
    // A canvas of fewer rows than a quarter of a photograph is an image of its own.
    cv::Mat few;
    const cv::Mat low = pool.CreateFrom(size, CV_8UC3, 440, few);
    EXPECT_EQ(few.data, low.data);

    // Without slots the canvas is an image of its own.
    camgeom::ImageBufferPool plain;
    cv::Mat holder;
    const cv::Mat whole = plain.CreateFrom(size, CV_8UC3, 100, holder);
    EXPECT_EQ(holder.data, whole.data);
    EXPECT_EQ(size, whole.size());
}

/* A phase's end keeps the free buffers that hold a photograph and were written most. */
TEST(ImageBufferPool, KeepsTheMostWrittenPhotographBuffers)
{
    FreedPhotographs freed;
    freed.pool.ReleaseFree(camgeom::ImageBufferPool::BufferBytes(freed.size, CV_8UC3), 1);
    const cv::Mat first = freed.pool.Create(freed.size, CV_8UC1);
    const cv::Mat second = freed.pool.Create(freed.size, CV_8UC1);
    EXPECT_EQ(freed.colourBuffer, first.data);
    EXPECT_NE(freed.colourBuffer, second.data);
}

/* A buffer of a photograph's grey image made before the slots were in use is taken again after. */
TEST(ImageBufferPool, TakesABufferMadeBeforeTheSlotsAgain)
{
    const cv::Size size(640, 480);
    camgeom::ImageBufferPool pool;
    const uchar *before = nullptr;
    {
        const cv::Mat grey = pool.Create(size, CV_8UC1);
        before = grey.data;
    }
    pool.UseSlotsFor(size);
    {
        const cv::Mat again = pool.Create(size, CV_8UC1);
        EXPECT_EQ(before, again.data);
    }
    // It has no unused memory before it, so a canvas whose rows it would hold is an image of its own.
    cv::Mat holder;
    const cv::Mat canvas = pool.CreateFrom(size, CV_8UC3, 320, holder);
    EXPECT_NE(before, canvas.ptr(320));
    EXPECT_EQ(holder.data, canvas.data);
}
