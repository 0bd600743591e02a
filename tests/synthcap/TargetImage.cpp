/*
 * Maps values between linear and encoded through a sampled curve, and passes target pixels through
 * an image encoder and back. EncodeValue and DecodeValue undo each other only when given the same
 * table, whose entries stand at equal steps of linear input. The table needs at least two entries,
 * and they must rise for decoding to work.
 */
#include "TargetImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>

namespace synthcap {

namespace {

// The straight part replaces the power curve near black, where the power's slope grows without
// limit. Both pieces give about 0.04045 at the joint.
double SrgbEncode(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

} // namespace

std::vector<double> EncodingTable(const TargetSpec &spec)
{
    std::vector<double> table;
    if (spec.gamma.empty()) {
        // 1025 points make 1024 intervals, so each i / 1024.0 is exact and the last entry stands
        // for linear 1.
        table.resize(1025);
        for (int i = 0; i < 1025; ++i)
            table[i] = SrgbEncode(i / 1024.0);
        return table;
    }
    // Scaling by the last entry makes the curve end at exactly 1 whatever units the scene used;
    // the first entry is scaled too but not moved to 0.
    const double top = spec.gamma.back();
    table.reserve(spec.gamma.size());
    for (double v : spec.gamma)
        table.push_back(v / top);
    return table;
}

double EncodeValue(const std::vector<double> &table, double linear)
{
    const double p = std::clamp(linear, 0.0, 1.0) * (table.size() - 1);
    // The cap keeps i + 1 inside the table at linear 1: with 1025 entries p is 1024, i is 1023 and
    // f is 1, which returns the last entry.
    const size_t i = std::min(static_cast<size_t>(p), table.size() - 2);
    const double f = p - i;
    return table[i] + (table[i + 1] - table[i]) * f;
}

double DecodeValue(const std::vector<double> &table, double encoded)
{
    if (encoded <= table.front())
        return 0.0;
    if (encoded >= table.back())
        return 1.0;
    // The entry before the first one above encoded starts the segment, so table[i + 1] - table[i]
    // is positive. For the table 0, 0.2, 1 and encoded 0.6, i is 1, f is 0.5 and the result is 1.5
    // / 2 = 0.75.
    const size_t i = std::upper_bound(table.begin(), table.end(), encoded) - table.begin() - 1;
    const double f = (encoded - table[i]) / (table[i + 1] - table[i]);
    return (i + f) / (table.size() - 1);
}

bool EncodeTargetImage(const std::vector<std::uint8_t> &rgb, int width, int height, const TargetSpec &spec,
                       TargetImage &out, std::string &error)
{
    if (rgb.size() != static_cast<size_t>(width) * height * 3) {
        error = "target pixels do not match the image size";
        return false;
    }
    // OpenCV encodes and decodes in B, G, R order, so red and blue are swapped on the way in and
    // again on the way out.
    cv::Mat bgr(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = bgr.ptr<std::uint8_t>(y);
        const std::uint8_t *src = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
    }
    std::vector<int> params;
    if (spec.format == "jpg")
        params = {cv::IMWRITE_JPEG_QUALITY, spec.quality};
    std::vector<uchar> encoded;
    try {
        if (!cv::imencode("." + spec.format, bgr, encoded, params)) {
            error = "the target image could not be encoded";
            return false;
        }
        // JPEG changes pixel values, so the pixels handed out must be the decoded ones, not the
        // input.
        const cv::Mat decoded = cv::imdecode(encoded, cv::IMREAD_COLOR);
        // The copy below reads width x height pixels of three bytes, so size and type must match
        // first.
        if (decoded.empty() || decoded.cols != width || decoded.rows != height || decoded.type() != CV_8UC3) {
            error = "the target image could not be decoded again";
            return false;
        }
        out.file.assign(encoded.begin(), encoded.end());
        out.rgb.resize(rgb.size());
        for (int y = 0; y < height; ++y) {
            const std::uint8_t *row = decoded.ptr<std::uint8_t>(y);
            std::uint8_t *dst = out.rgb.data() + static_cast<size_t>(y) * width * 3;
            for (int x = 0; x < width; ++x) {
                dst[3 * x] = row[3 * x + 2];
                dst[3 * x + 1] = row[3 * x + 1];
                dst[3 * x + 2] = row[3 * x];
            }
        }
    } catch (const cv::Exception &e) {
        // imencode throws for an extension it has no encoder for; this turns that into an ordinary
        // failure.
        error = std::string("target image: ") + e.what();
        return false;
    }
    return true;
}

} // namespace synthcap
