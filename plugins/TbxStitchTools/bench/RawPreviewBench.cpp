// The colour-correction page's RAW preview of a 4096 x 2160 12-bit frame (file read and 3 x 3
// colour averages) against OpenCV's bilinear demosaicing and an 8-bit scaling of the same frame.
#include "colour/RawFrameFormat.h"
#include "colour/TbxAVSRAWAgent.h"

#include <QFile>
#include <QTemporaryDir>

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Both sides are even, so the frame is made of whole 2 x 2 colour cells. It has 4096 * 2160 =
// 8847360 samples, or 17694720 bytes at two bytes a sample.
constexpr int kWidth = 4096, kHeight = 2160;

// Built on the first call and then kept, so both benchmarks work on the same samples. The fixed
// seed repeats the noise from run to run.
const std::vector<uint16_t> &Frame()
{
    static const std::vector<uint16_t> samples = [] {
        std::vector<uint16_t> values(size_t(kWidth) * kHeight);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(0, 4095);
        for (uint16_t &value : values)
            value = uint16_t(sample(random));
        return values;
    }();
    return samples;
}

// The folder is declared before the path because the path's initialiser uses it, and it stays
// until the process ends.
const QString &FramePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("RAW_4096x2160_12bits_RGGB_1.raw"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        // The samples go out as they lie in memory, without a header, and ReadSamples takes them
        // back the same way.
        out.write(reinterpret_cast<const char *>(Frame().data()), qint64(Frame().size() * 2));
        return file;
    }();
    return path;
}

// The vector must come in with the frame's full size, since its size decides how many bytes are
// read.
void ReadSamples(std::vector<uint16_t> &samples)
{
    QFile file(FramePath());
    file.open(QIODevice::ReadOnly);
    file.read(reinterpret_cast<char *>(samples.data()), qint64(samples.size() * 2));
}

void BM_AgentPreview(benchmark::State &state)
{
    // CheckPreview renders with these same format values, so the agreement it tests holds for the
    // path timed here.
    const RawFrameFormat format{kWidth, kHeight, 1, 0};
    std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
    std::vector<uint8_t> bgr(samples.size() * 3);
    for (auto _ : state) {
        // The file is read inside the timed loop in both benchmarks, so the ratio compares the
        // same file work plus the rendering.
        ReadSamples(samples);
        TbxAVSRAWAgent::RenderPreview(samples.data(), format, bgr.data());
        benchmark::DoNotOptimize(bgr.data());
    }
}
BENCHMARK(BM_AgentPreview)->Unit(benchmark::kMillisecond);

void BM_OpenCvDemosaicAndScale(benchmark::State &state)
{
    std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
    cv::Mat colour, bytes;
    for (auto _ : state) {
        ReadSamples(samples);
        // The matrix only wraps the samples and copies nothing, so the vector has to outlive it.
        const cv::Mat raw(kHeight, kWidth, CV_16UC1, samples.data());
        cv::demosaicing(raw, colour, cv::COLOR_BayerBG2BGR); // OpenCV's name for an RGGB frame
        // Brings 12 bits down to 8: 4095 becomes 255, and 2048 becomes 127.5 and a little, rounded
        // to 128.
        cv::convertScaleAbs(colour, bytes, 255.0 / 4095.0);
        benchmark::DoNotOptimize(bytes.data);
    }
}
BENCHMARK(BM_OpenCvDemosaicAndScale)->Unit(benchmark::kMillisecond);

// Both previews of a frame of smooth colour gradients (RGGB), where a 3 x 3 average and a
// bilinear demosaic both give the field: the inner pixels must agree within a level or two.
bool CheckPreview()
{
    std::vector<uint16_t> smooth(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int cell = (y % 2) * 2 + x % 2; // 0 R, 1 and 2 G, 3 B
            // The slopes keep the field inside 12 bits, so nothing clips: red ends near 2347, blue
            // falls to about 2205 and green reaches about 3092.
            const double value = cell == 0 ? 300 + 0.5 * x : cell == 3 ? 3500 - 0.6 * y : 1000 + 0.3 * x + 0.4 * y;
            smooth[size_t(y) * kWidth + x] = uint16_t(std::lround(value));
        }
    std::vector<uint8_t> ours(smooth.size() * 3);
    TbxAVSRAWAgent::RenderPreview(smooth.data(), RawFrameFormat{kWidth, kHeight, 1, 0}, ours.data());
    cv::Mat colour, theirs;
    cv::demosaicing(cv::Mat(kHeight, kWidth, CV_16UC1, smooth.data()), colour, cv::COLOR_BayerBG2BGR);
    cv::convertScaleAbs(colour, theirs, 255.0 / 4095.0);
    // Two pixels are left out at each edge, where a 3 x 3 neighbourhood runs out of samples and
    // the two methods may fill in differently.
    const cv::Rect inner(2, 2, kWidth - 4, kHeight - 4);
    cv::Mat difference;
    cv::absdiff(cv::Mat(kHeight, kWidth, CV_8UC3, ours.data())(inner), theirs(inner), difference);
    double largest = 0;
    // Seen as one channel, because minMaxLoc does not search a colour matrix for its extremes; the
    // result is the worst difference of any colour.
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    return BenchCheck("RAW preview of smooth gradients against OpenCV's, inner pixels", largest, 2);
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"RAW preview", "BM_AgentPreview", "OpenCV demosaic + scale", "BM_OpenCvDemosaicAndScale"},
    }, {}, CheckPreview);
}
