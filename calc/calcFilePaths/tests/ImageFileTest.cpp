// An image file cut short is told from a whole one by its own structure.
#include "image_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encoded(const char *extension, const std::vector<int> &parameters = {})
{
    cv::Mat image(240, 321, CV_8UC3);
    cv::randu(image, 0, 255);
    cv::GaussianBlur(image, image, cv::Size(5, 5), 2.0);
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(extension, image, bytes, parameters));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(ImageFile, AFileCutShortIsToldFromAWholeOne)
{
    const struct {
        const char *what;
        std::string bytes;
    } images[] = {
        {"baseline JPEG", Encoded(".jpg")},
        {"progressive JPEG", Encoded(".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
        {"JPEG with restart markers", Encoded(".jpg", {cv::IMWRITE_JPEG_RST_INTERVAL, 4})},
        {"PNG", Encoded(".png")},
        {"BMP", Encoded(".bmp")},
    };
    for (const auto &image : images) {
        SCOPED_TRACE(image.what);
        std::string reason;
        EXPECT_TRUE(calcfiles::image_bytes_complete(image.bytes, "camera0", &reason)) << reason;
        // Bytes after the image's end (a camera's trailer) leave it whole.
        EXPECT_TRUE(calcfiles::image_bytes_complete(image.bytes + std::string(16, '\0'), "camera0"));
        for (std::size_t kept : {image.bytes.size() * 2 / 3, image.bytes.size() - 1, std::size_t(40)}) {
            EXPECT_FALSE(calcfiles::image_bytes_complete(image.bytes.substr(0, kept), "camera0", &reason)) << kept;
            EXPECT_EQ("camera0 is cut short: the image's data end before the image does", reason);
        }
    }
    // A decoder takes the JPEG cut at two thirds, its missing rows filled in.
    const std::string cut = images[0].bytes.substr(0, images[0].bytes.size() * 2 / 3);
    EXPECT_FALSE(cv::imdecode(std::vector<uchar>(cut.begin(), cut.end()), cv::IMREAD_COLOR).empty());
    // Another format is the decoder's to judge.
    EXPECT_TRUE(calcfiles::image_bytes_complete("P6\n2 2\n255\n", "camera0"));
}
