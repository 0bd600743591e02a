// The colour checker's picture work against OpenCV on a 3840 x 2160 picture, run by hand: the
// full-frame histograms against three cv::calcHist calls, the noise figures against
// cv::meanStdDev, the frame conversion against cv::cvtColor (NV21 to BGR) and the grey crops'
// Lab round trip against two cv::cvtColor calls with the same chroma gain. Both sides work on the
// same pixels and run with the same thread limit, first one thread, then every core the process
// may run on (its processor affinity, which taskset narrows; ours on Qt's global pool, OpenCV's
// through cv::setNumThreads). Prints each time (the best of five runs)
// and the ratio OpenCV / ours, then the first call's time of each side, after checking that both
// sides agree (exit 1 when they do not).
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "graphs/WBErrorGraph.h"
#include "records/ChartImageRecord.h"
#include "records/ColorHistogramData.h"
#include "records/NoiseFigures.h"
#include "toolkit/CIEColor.h"
#include "window/BoardFrame.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QThread>
#include <QThreadPool>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 3840;
constexpr int HEIGHT = 2160;
constexpr int ROUNDS = 5;

// The first and the best time of ROUNDS runs, in milliseconds.
struct Times {
    double first = 0.0;
    double best = 1e30;
};

Times Measure(const std::function<void()> &run)
{
    Times times;
    for (int i = 0; i < ROUNDS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i == 0)
            times.first = ms;
        times.best = std::min(times.best, ms);
    }
    return times;
}

// One work on one thread limit: ours first, OpenCV second, then the other way round, so that
// neither side always meets the other's leftovers in the caches; the best of both rounds.
void Report(const char *what, int threads, const std::function<void()> &ours, const std::function<void()> &opencv)
{
    const Times a = Measure(ours);
    const Times b = Measure(opencv);
    const Times d = Measure(opencv);
    const Times c = Measure(ours);
    const double oursBest = std::min(a.best, c.best);
    const double opencvBest = std::min(b.best, d.best);
    std::printf("%-22s %2d thread%s ours %9.2f ms   OpenCV %9.2f ms   ratio %6.2f   (first calls: ours %.2f ms, "
                "OpenCV %.2f ms)\n",
                what, threads, threads == 1 ? ": " : "s:", oursBest, opencvBest, opencvBest / oursBest, a.first, b.first);
}

// The cores the process may run on: its processor affinity (which taskset sets), else every core.
int UsableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return std::max(1, QThread::idealThreadCount());
}

// Sets both sides' thread limit for a block of measurements. Our maps run on the calling thread
// and the threads the global pool lends, so the pool lends one fewer than the limit.
void SetThreads(int threads)
{
    cv::setNumThreads(threads);
    QThreadPool::globalInstance()->setMaxThreadCount(threads - 1);
}

double Decibels(double sigma)
{
    return sigma == 0.0 ? 0.0 : -20.0 * std::log10(sigma / 255.0);
}

// OpenCV's round trip of 8-bit RGB through float L*a*b* with the chroma (a*, b*) scaled by gain.
cv::Mat OpenCvChromaRoundTrip(const cv::Mat &rgb, float gain)
{
    cv::Mat unit;
    cv::Mat lab;
    cv::Mat back;
    cv::Mat bytes;
    rgb.convertTo(unit, CV_32FC3, 1.0 / 255.0);
    cv::cvtColor(unit, lab, cv::COLOR_RGB2Lab);
    cv::multiply(lab, cv::Scalar(1.0, gain, gain), lab);
    cv::cvtColor(lab, back, cv::COLOR_Lab2RGB);
    back.convertTo(bytes, CV_8UC3, 255.0);
    return bytes;
}

// Ours and OpenCV's results of each work on the benchmark's picture and frame.
bool CheckResults(const QImage &picture, const cv::Mat &rgb, BoardFrame &frame, const cv::Mat &nv21, float gain)
{
    const QRect all(QPoint(0, 0), QPoint(WIDTH, HEIGHT));
    const ColorHistogramData histograms = ColorHistogramData::Compute(picture, all);
    double histogramDifference = 0.0;
    for (int c = 0; c < 3; ++c) {
        cv::Mat hist;
        const int size = 256;
        const float range[] = {0, 256};
        const float *ranges[] = {range};
        cv::calcHist(&rgb, 1, &c, cv::Mat(), hist, 1, &size, ranges);
        histogramDifference = std::max(histogramDifference, LargestDifference(histograms.block[ColorHistogramData::Red + c].counts,
                                                                               hist.ptr<float>(), 256));
    }
    bool same = BenchCheck("red, green and blue histograms against cv::calcHist (counts)", histogramDifference, 0);

    // Ours takes the deviations from the mean truncated to a whole level and the luma of each
    // pixel truncated (OpenCV rounds it): the figures agree to a few thousandths of a decibel.
    const NoiseFigures figures = NoiseFigures::Compute(picture, all);
    cv::Scalar mean;
    cv::Scalar sigma;
    cv::meanStdDev(rgb, mean, sigma);
    double noiseDifference = 0.0;
    for (int c = 0; c < 3; ++c)
        noiseDifference = std::max(noiseDifference, std::fabs(figures.db[c] - Decibels(sigma[c])));
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    cv::meanStdDev(grey, mean, sigma);
    noiseDifference = std::max(noiseDifference, std::fabs(figures.db[3] - Decibels(sigma[0])));
    same = BenchCheck("noise figures against cv::meanStdDev (dB)", noiseDifference, 0.01) && same;

    // A different conversion by design: ours is BT.709 in full range, OpenCV's BT.601 in video
    // range (luma stretched by 255 / 219); on uniform random bytes the two differ by about 9
    // levels on average, 75 with the chroma bytes swapped: the bound catches swapped planes or
    // channels. The frame's chroma lines hold V, U pairs (NV21).
    if (!frame.Convert() || frame.image.format() != QImage::Format_RGB888)
        return BenchCheck("frame conversion", 1, 0, "failed conversions");
    cv::Mat bgr;
    cv::Mat converted;
    cv::cvtColor(nv21, bgr, cv::COLOR_YUV2BGR_NV21);
    cv::cvtColor(bgr, converted, cv::COLOR_BGR2RGB);
    std::vector<uchar> ours;
    for (int y = 0; y < HEIGHT; ++y)
        ours.insert(ours.end(), frame.image.constScanLine(y), frame.image.constScanLine(y) + 3 * WIDTH);
    same = BenchCheck("NV21 conversion against cv::cvtColor (BT.709 full range against BT.601 video range)",
                      MeanDifference(ours.data(), converted.ptr<uchar>(), ours.size()), 12, "mean difference") && same;

    // The crops' round trip itself on the whole picture. OpenCV interpolates the sRGB curve in
    // its float L*a*b* conversion; the chroma gain amplifies such differences into whole levels
    // on a few out-of-gamut colours (about 1% of the samples), so the mean difference is bound.
    const QImage rgb32 = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> trip(size_t(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        CIEColor::ChromaRoundTrip(reinterpret_cast<const uint32_t *>(rgb32.constScanLine(y)), trip.data() + size_t(y) * WIDTH,
                                  WIDTH, gain, ColorBase::CC_MODE_SRGB);
    std::vector<uchar> tripRgb(trip.size() * 3);
    for (size_t i = 0; i < trip.size(); ++i) {
        tripRgb[3 * i] = uchar(trip[i] >> 16);
        tripRgb[3 * i + 1] = uchar(trip[i] >> 8);
        tripRgb[3 * i + 2] = uchar(trip[i]);
    }
    const cv::Mat theirs = OpenCvChromaRoundTrip(rgb, gain);
    same = BenchCheck("Lab round trip with chroma gain against cv::cvtColor",
                      MeanDifference(tripRgb.data(), theirs.ptr<uchar>(), tripRgb.size()), 0.25, "mean difference") && same;
    return same;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The colour checker's picture work against OpenCV on a 3840 x 2160 picture."))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();

    std::mt19937 random(5);
    QImage picture(WIDTH, HEIGHT, QImage::Format_RGB888);
    for (int y = 0; y < HEIGHT; ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < 3 * WIDTH; ++x)
            row[x] = static_cast<uchar>(random());
    }
    const cv::Mat rgb(HEIGHT, WIDTH, CV_8UC3, picture.bits(), static_cast<size_t>(picture.bytesPerLine()));
    const QRect all(QPoint(0, 0), QPoint(WIDTH, HEIGHT));
    BoardFrame frame;
    frame.package.resize(32 + WIDTH * HEIGHT * 3 / 2);
    TbxYUVData::YUVHead head{};
    head.width = WIDTH;
    head.height = HEIGHT;
    head.lumaRowLength = WIDTH;
    head.chromaRowLength = WIDTH;
    head.pixelFormat = 3;
    std::memcpy(frame.package.data(), &head, sizeof(head));
    for (int i = 32; i < frame.package.size(); ++i)
        frame.package[i] = static_cast<char>(random());
    const cv::Mat nv21(HEIGHT * 3 / 2, WIDTH, CV_8UC1, frame.package.data() + 32);
    const float gain = 5.0f; // the crops' chroma gain

    // A pass on more threads than the process has cores would run them on fewer: one pass on
    // one thread, and one on every core when there are more.
    const int cores = UsableCores();
    std::vector<int> passes{1};
    if (cores > 1)
        passes.push_back(cores);
    const std::string limits = cores > 1 ? "1, then " + std::to_string(cores) : "1";
    std::printf("both sides on the same pixels (%d x %d) and the same thread limit (%s), the process on %d of the "
                "machine's %d cores; times are the best of %d runs, the first call beside them (at one thread the "
                "process's first)\n",
                WIDTH, HEIGHT, limits.c_str(), cores, std::max(1, QThread::idealThreadCount()), 2 * ROUNDS);
    // Six grey crops that together cover the picture.
    ChartImageRecord record;
    record.SetImage(picture);
    for (int k = 0; k < WBErrorGraph::GREY_COUNT; ++k)
        record.patches[WBErrorGraph::FIRST_GREY + k] =
            QRect(QPoint(k * WIDTH / 6, 0), QPoint((k + 1) * WIDTH / 6 - 1, HEIGHT - 1));
    WBErrorGraph graph;
    for (const int threads : passes) {
        SetThreads(threads);
        Report("histograms", threads, [&] { ColorHistogramData::Compute(picture, all); }, [&] {
            cv::Mat hist[3];
            const int size = 256;
            const float range[] = {0, 256};
            const float *ranges[] = {range};
            for (int c = 0; c < 3; ++c)
                cv::calcHist(&rgb, 1, &c, cv::Mat(), hist[c], 1, &size, ranges);
        });
        Report("noise figures", threads, [&] { NoiseFigures::Compute(picture, all); }, [&] {
            cv::Scalar mean;
            cv::Scalar sigma;
            cv::Mat grey;
            cv::meanStdDev(rgb, mean, sigma);
            cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
            cv::meanStdDev(grey, mean, sigma);
        });
        Report("frame conversion", threads, [&] { frame.Convert(); }, [&] {
            cv::Mat bgr;
            cv::cvtColor(nv21, bgr, cv::COLOR_YUV2BGR_NV21);
        });
        Report("crops' Lab round trip", threads, [&] { graph.SetData(&record, &record.image); },
               [&] { OpenCvChromaRoundTrip(rgb, gain); });
    }
    // After the times, so that the first calls above are the first of the process.
    if (!CheckResults(picture, rgb, frame, nv21, gain))
        return 1;
    return 0;
}
