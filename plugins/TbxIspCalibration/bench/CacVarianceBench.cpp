// Run by hand: the chromatic aberration page's variance overlay of a 4096 x 3000 12-bit RAW.
// The overlay prepares the frame (G interpolation), borders the G plane and marks every pixel
// whose local variance exceeds the threshold. The marking is timed against the same local
// variance in OpenCV (window sums of the absolute and squared neighbour differences from
// integral images, the integer means and their variance), which must mark the same pixels; the
// whole overlay, preparation included, is timed beside it.

#include "buffers/TbxCalibRGBBuffer.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "startup/TbxCalibStartup.h"
#include "wbca/CACCalibManager.h"

#include "BenchUsage.h"
#include "BestTime.h"
#include "GcacTestConfig.h"
#include "gcac.h"
#include "OrbNumericLocale.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 3000;
constexpr uint32_t kThreshold = 2000;

// A checker of 32-pixel squares with soft steps, 12 bits.
uint16_t Sample(int x, int y)
{
    return ((x / 32 + y / 32) & 1) ? uint16_t(3000 + (x & 7)) : uint16_t(300 + (y & 7));
}

// The library's marks: variance_cal at every pixel of the G plane bordered by two samples.
void LibraryMarks(const std::vector<uint16_t> &extended, std::vector<uint8_t> &marks)
{
    const uint16_t stride = uint16_t(kWidth + 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t mark = 0;
            variance_cal(extended.data(), uint16_t(x + 2), uint16_t(y + 2), stride, kThreshold, kThreshold, &mark);
            marks[size_t(y) * kWidth + x] = mark != 0 ? 255 : 0;
        }
    }
}

// floor(sum / 20) of non-negative integer sums held as doubles.
cv::Mat Mean20(const cv::Mat &sum)
{
    cv::Mat mean;
    sum.convertTo(mean, CV_64F, 1.0 / 20.0, -0.475); // the fraction is a multiple of 0.05
    cv::Mat whole;
    mean.convertTo(whole, CV_32S);
    whole.convertTo(mean, CV_64F);
    return mean;
}

// |floor(sq / 20) - floor(abs / 20)^2| of the windows of one direction's differences.
cv::Mat WindowVariance(const cv::Mat &differences, int windowWidth, int windowHeight)
{
    cv::Mat magnitude;
    cv::Mat(cv::abs(differences)).convertTo(magnitude, CV_64F);
    cv::Mat sums;
    cv::Mat squares;
    cv::integral(magnitude, sums, squares, CV_64F, CV_64F);
    auto window = [&](const cv::Mat &table) {
        const cv::Size size(kWidth, kHeight);
        return cv::Mat(table(cv::Rect(cv::Point(windowWidth, windowHeight), size)) -
                       table(cv::Rect(cv::Point(windowWidth, 0), size)) -
                       table(cv::Rect(cv::Point(0, windowHeight), size)) + table(cv::Rect(cv::Point(0, 0), size)));
    };
    const cv::Mat a = Mean20(window(sums));
    cv::Mat variance;
    cv::absdiff(Mean20(window(squares)), a.mul(a), variance);
    return variance;
}

// The same marks in OpenCV: differences down 4 x 5 windows and across 5 x 4 windows.
void OpenCvMarks(const cv::Mat &extended, cv::Mat &marks)
{
    cv::Mat samples;
    extended.convertTo(samples, CV_32S);
    const cv::Mat down =
        samples(cv::Rect(0, 0, kWidth + 4, kHeight + 3)) - samples(cv::Rect(0, 1, kWidth + 4, kHeight + 3));
    const cv::Mat across =
        samples(cv::Rect(0, 0, kWidth + 3, kHeight + 4)) - samples(cv::Rect(1, 0, kWidth + 3, kHeight + 4));
    const cv::Mat larger = cv::max(WindowVariance(down, 5, 4), WindowVariance(across, 4, 5));
    marks = larger > double(kThreshold);
}

TbxCalibRaw &Raw()
{
    static TbxCalibRaw raw;
    static const bool made = [] {
        RAW_OPTIONS_S options;
        options.width = kWidth;
        options.height = kHeight;
        options.bits = 1;
        options.bayer = 0;
        if (raw.CreateBuffer(options) != TbxCalibRaw::LOAD_OK)
            return false;
        TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                buffer.SetPixel(x, y, Sample(x, y));
        }
        return true;
    }();
    Q_UNUSED(made);
    return raw;
}

} // namespace

int main(int argc, char **argv)
{
    int repeats = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeats" && i + 1 < argc) {
            if (!BenchCountArgument("--repeats", argv[++i], 1, 1000, repeats))
                return 2;
        } else {
            printf("usage: %s [--repeats N]\n"
                   "Times the chromatic aberration page's variance overlay of a %d x %d RAW, and its marking\n"
                   "of the G plane against the same local variance in OpenCV; each time is the best of N\n"
                   "runs (default 3). Writes no files.\n",
                   argv[0], kWidth, kHeight);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    TbxCalibStartup startup;

    CACCalibManager *manager = CACCalibManager::GetInstance();
    manager->SetCurRaw(&Raw());
    manager->SetVarMapThd(int(kThreshold));
    TbxCalibRGBBuffer preview;
    preview.Create(kWidth, kHeight, 32);
    bool drawn = true;
    const double overlayMs =
        gcactest::BestMilliseconds([&] { drawn = drawn && manager->DrawVarianceMap(preview); }, repeats);
    if (!drawn) {
        fprintf(stderr, "the overlay failed: %s\n", manager->GetLastError().toUtf8().constData());
        return 1;
    }

    // The G plane of the overlay, bordered as it borders it.
    std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            samples[size_t(y) * kWidth + x] = Sample(x, y);
    gcac_calib_cfg cfg = gcactest::DefaultConfig(kWidth, kHeight, 0, 0, 0);
    gcac_buffer buffers = {};
    std::vector<uint16_t> extended(size_t(kWidth + 4) * (kHeight + 4));
    if (allocate_buffer(&buffers, kWidth, kHeight, kWidth + 2, kHeight + 2) != 0 ||
        gcac_interp(samples.data(), &buffers, kWidth, kHeight, &cfg) != 0 ||
        gcac_raw_extend(buffers.plane_g, extended.data(), 2, 2, kHeight, kWidth) != 0) {
        fprintf(stderr, "the preparation failed\n");
        clear_buffer(&buffers);
        return 1;
    }
    clear_buffer(&buffers);

    std::vector<uint8_t> ours(size_t(kWidth) * kHeight);
    const double oursMs = gcactest::BestMilliseconds([&] { LibraryMarks(extended, ours); }, repeats);
    const cv::Mat plane(kHeight + 4, kWidth + 4, CV_16U, extended.data());
    cv::Mat peer;
    const double peerMs = gcactest::BestMilliseconds([&] { OpenCvMarks(plane, peer); }, repeats);
    const bool same = peer.isContinuous() && std::memcmp(peer.data, ours.data(), ours.size()) == 0;
    size_t marked = 0;
    for (uint8_t mark : ours)
        marked += mark != 0 ? 1 : 0;

    printf("variance overlay %d x %d, preparation included: %.1f ms\n", kWidth, kHeight, overlayMs);
    printf("variance marks %d x %d: ours %.1f ms, OpenCV integral-image variance %.1f ms, ratio %.2f; %zu marks, %s\n",
           kWidth, kHeight, oursMs, peerMs, peerMs / oursMs, marked, same ? "identical" : "DIFFER");
    return same ? 0 : 1;
}
