/*
 * Turns 8-bit BGR images into JPEG, PNG or raw YUV bytes and saves them. Both writers build the
 * complete file in memory first and hand it to writeFileBytes, so a failed encoding never touches
 * the target path. encodeYuv writes the full luma plane and then the subsampled chroma, passing
 * each sample through a SampleSink that decides between one and two bytes. lumaPlane and encodeYuv
 * throw on unsuitable input, which writeYuvFile turns into a Status.
 */
#include "rigrender/ImageFiles.h"

#include "rigrender/FileOutput.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <stdexcept>

namespace rigrender {

namespace {

// The weights add up to 1, so a grey pixel has luma equal to its value and both chroma values at
// 128.
constexpr double kWr = 0.299;
constexpr double kWg = 0.587;
constexpr double kWb = 0.114;

double luma(const cv::Vec3b &bgr) { return kWr * bgr[2] + kWg * bgr[1] + kWb * bgr[0]; }
double chromaU(const cv::Vec3b &bgr) { return 128.0 + 0.5 * (bgr[0] - luma(bgr)) / (1.0 - kWb); }
double chromaV(const cv::Vec3b &bgr) { return 128.0 + 0.5 * (bgr[2] - luma(bgr)) / (1.0 - kWr); }

// Rounds before clamping, because full blue or full red reaches a chroma of about 255.5, which can
// round to 256.
std::uint8_t toByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

class SampleSink
{
public:
    SampleSink(std::vector<std::uint8_t> &bytes, bool tenBit) : bytes_(bytes), tenBit_(tenBit) {}

    void put(std::uint8_t value)
    {
        if (!tenBit_) {
            bytes_.push_back(value);
            return;
        }
        // Repeating the top two bits at the bottom stretches 0-255 over the whole 0-1023 range:
        // 255 becomes 1020 + 3 = 1023, and 128 becomes 512 + 2 = 514. The low byte goes first.
        const std::uint16_t word = static_cast<std::uint16_t>((value << 2) | (value >> 6));
        bytes_.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(word >> 8));
    }

private:
    std::vector<std::uint8_t> &bytes_;
    bool tenBit_;
};

} // namespace

Status writeImageFile(const std::string &path, const cv::Mat &image, ImageFileType type, int jpegQuality)
{
    std::vector<uchar> encoded;
    std::vector<int> params;
    // PNG leaves params empty and ignores jpegQuality.
    if (type == ImageFileType::Jpeg)
        params = {cv::IMWRITE_JPEG_QUALITY, std::clamp(jpegQuality, 1, 100)};
    bool encodedOk = false;
    try {
        encodedOk = cv::imencode(type == ImageFileType::Jpeg ? ".jpg" : ".png", image, encoded, params);
    } catch (const cv::Exception &e) {
        return Status::failure("cannot encode " + path + ": " + e.what());
    }
    if (!encodedOk)
        return Status::failure("cannot encode " + path);
    return writeFileBytes(path, std::string(encoded.begin(), encoded.end()));
}

cv::Mat lumaPlane(const cv::Mat &bgr)
{
    if (bgr.type() != CV_8UC3)
        throw std::invalid_argument("luma needs an 8-bit BGR image");
    cv::Mat y(bgr.rows, bgr.cols, CV_8UC1);
    for (int row = 0; row < bgr.rows; ++row)
        for (int col = 0; col < bgr.cols; ++col)
            y.at<uchar>(row, col) = toByte(luma(bgr.at<cv::Vec3b>(row, col)));
    return y;
}

std::vector<std::uint8_t> encodeYuv(const cv::Mat &bgr, int format)
{
    if (format < 1 || format > 8)
        throw std::invalid_argument("YUV formats are 1 to 8, not " + std::to_string(format));
    if (bgr.type() != CV_8UC3)
        throw std::invalid_argument("YUV frames are made from 8-bit BGR images");
    const int w = bgr.cols, h = bgr.rows;
    const bool tenBit = format >= 5;
    // Format 6, for example, is ten-bit with layout 5 % 4 = 1. Layouts 2 and 3 keep the full
    // chroma width and halve only the rows.
    const int layout = (format - 1) % 4; // 0: 420 planar, 1: 420 semi, 2: 422 planar, 3: 422 semi
    const bool fullWidth = layout >= 2;
    const bool planar = layout % 2 == 0;
    const int chromaRows = h / 2;
    const int chromaCols = fullWidth ? w : w / 2;
    const int blockCols = fullWidth ? 1 : 2;

    // A 4x2 image in format 1 gives 8 luma, 2 U and 2 V bytes, 12 in all; format 5 doubles that to
    // 24.
    std::vector<std::uint8_t> bytes;
    SampleSink sink(bytes, tenBit);
    const cv::Mat y = lumaPlane(bgr);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            sink.put(y.at<uchar>(row, col));

    // Averages the unrounded chroma of a block two rows high and blockCols wide, so rounding
    // happens once per block.
    auto average = [&](double (*chroma)(const cv::Vec3b &), int row, int col) {
        double sum = 0.0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < blockCols; ++dx)
                sum += chroma(bgr.at<cv::Vec3b>(2 * row + dy, blockCols * col + dx));
        return toByte(sum / (2 * blockCols));
    };
    // Planar layouts store all of U and then all of V; the others interleave them as U, V pairs.
    if (planar) {
        for (auto chroma : {chromaU, chromaV})
            for (int row = 0; row < chromaRows; ++row)
                for (int col = 0; col < chromaCols; ++col)
                    sink.put(average(chroma, row, col));
    } else {
        for (int row = 0; row < chromaRows; ++row)
            for (int col = 0; col < chromaCols; ++col) {
                sink.put(average(chromaU, row, col));
                sink.put(average(chromaV, row, col));
            }
    }
    return bytes;
}

Status writeYuvFile(const std::string &path, const cv::Mat &bgr, int format)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encodeYuv(bgr, format);
    } catch (const std::invalid_argument &e) {
        return Status::failure(path + ": " + e.what());
    }
    return writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace rigrender
