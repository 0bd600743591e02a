// The stored size of a photograph from its frame header: what the decoder gives for baseline and
// progressive files, behind segments of any length and fill bytes; nothing for a file that is no
// JPEG or ends before its frame header. The grey image decoded a few rows at a time: the grey of
// the colour image OpenCV reads, for every coding, size and chroma sampling, and the pool's grey
// read of a file the row decoding turns away (EXIF turn, damage, one component) the grey of the
// pool's colour read. The grey rows made from the decoded planes: the same on every vector path.

#include "image_buffer_pool.h"
#include "jpeg_codec.h"
#include "ycc_grey.h"

#include "TestFolder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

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

/* Every colour, at random: the conversion clamps its channels wherever the chroma is strong. */
cv::Mat AnyColour(cv::Size size)
{
    cv::Mat image(size, CV_8UC3);
    cv::randu(image, 0, 256);
    return image;
}

/* The BGR image encoded with libjpeg at quality 95, its chroma sampled h x v (1 or 2 each). */
std::vector<uchar> JpegSampled(const cv::Mat &image, int h, int v)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(image.cols);
    info.image_height = JDIMENSION(image.rows);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.comp_info[0].h_samp_factor = h;
    info.comp_info[0].v_samp_factor = v;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < image.rows; ++y) {
        JSAMPROW row = const_cast<uchar *>(image.ptr<uchar>(y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uchar> bytes(out, out + size);
    std::free(out);
    return bytes;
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

TEST(JpegGrey, IsTheGreyOfTheColourImageReadForEverySizeAndSampling)
{
    const TestFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // Sizes whose chroma rows end inside a group of decoded rows, or with it; widths that end a
    // pass of the grey rows or fall one either side; the narrowest widths either way.
    const cv::Size sizes[] = {{1920, 1080}, {1030, 36}, {1025, 33}, {513, 17}, {6, 2}, {5, 1}, {4, 9}, {1, 1}};
    int at = 0;
    for (const cv::Size size : sizes) {
        for (const int quality : {95, 100}) {
            std::vector<uchar> bytes;
            ASSERT_TRUE(cv::imencode(".jpg", AnyColour(size), bytes, {cv::IMWRITE_JPEG_QUALITY, quality}));
            cv::Mat grey;
            ASSERT_TRUE(camgeom::DecodeJpegGrey(bytes, grey)) << size;
            EXPECT_TRUE(Same(grey, GreyOfColourRead(Written(folder, std::to_string(at++) + ".jpg", bytes))))
                << size << " quality " << quality;
        }
    }
    for (const cv::Vec2i &sampling : {cv::Vec2i(1, 1), cv::Vec2i(2, 1), cv::Vec2i(1, 2)}) {
        const std::vector<uchar> bytes = JpegSampled(AnyColour({99, 41}), sampling[0], sampling[1]);
        cv::Mat grey;
        ASSERT_TRUE(camgeom::DecodeJpegGrey(bytes, grey)) << sampling;
        EXPECT_TRUE(Same(grey, GreyOfColourRead(Written(folder, std::to_string(at++) + ".jpg", bytes)))) << sampling;
    }
}

TEST(JpegGrey, RowsFromPlanesAreTheSameOnEveryPath)
{
    cv::RNG random(7);
    for (const int width : {5, 6, 7, 511, 512, 513, 514, 1027}) {
        const int samples = (width + 1) / 2;
        std::vector<uint8_t> luma(static_cast<size_t>(width)); // exactly the row: a read beyond it shows
        std::vector<uint8_t> planes(4 * size_t(samples));
        random.fill(luma, cv::RNG::UNIFORM, 0, 256);
        random.fill(planes, cv::RNG::UNIFORM, 0, 256);
        const uint8_t *p = planes.data();
        const camgeom::ChromaRows chroma{p, p + samples, p + 2 * samples, p + 3 * samples};
        std::vector<uint8_t> expected(size_t(width), 0);
        camgeom::YccGreyRow(luma.data(), chroma, width, expected.data(), tb_simd::Path::Scalar);
        for (const tb_simd::Path path : {tb_simd::Path::Avx2}) {
            if (!tb_simd::CpuHas(path))
                continue;
            std::vector<uint8_t> grey(size_t(width), 0);
            camgeom::YccGreyRow(luma.data(), chroma, width, grey.data(), path);
            EXPECT_EQ(expected, grey) << tb_simd::Name(path) << " " << width;
        }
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
