// The colour-correction page's RAW preview of a 4096 x 2160 12-bit frame (file read and 3 x 3
// colour averages) against OpenCV's bilinear demosaicing and an 8-bit scaling of the same frame.
#include "colour/RawFrameFormat.h"
#include "colour/TbxAVSRAWAgent.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4096, kHeight = 2160;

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

const QString &FramePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("RAW_4096x2160_12bits_RGGB_1.raw"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(reinterpret_cast<const char *>(Frame().data()), qint64(Frame().size() * 2));
        return file;
    }();
    return path;
}

void ReadSamples(std::vector<uint16_t> &samples)
{
    QFile file(FramePath());
    file.open(QIODevice::ReadOnly);
    file.read(reinterpret_cast<char *>(samples.data()), qint64(samples.size() * 2));
}

void BM_AgentPreview(benchmark::State &state)
{
    const RawFrameFormat format{kWidth, kHeight, 1, 0};
    std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
    std::vector<uint8_t> bgr(samples.size() * 3);
    for (auto _ : state) {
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
        const cv::Mat raw(kHeight, kWidth, CV_16UC1, samples.data());
        cv::demosaicing(raw, colour, cv::COLOR_BayerRG2BGR);
        cv::convertScaleAbs(colour, bytes, 255.0 / 4095.0);
        benchmark::DoNotOptimize(bytes.data);
    }
}
BENCHMARK(BM_OpenCvDemosaicAndScale)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
