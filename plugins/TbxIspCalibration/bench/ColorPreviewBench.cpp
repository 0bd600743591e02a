// Colour preview of a 4096 x 2160 12-bit RAW (read, demosaic, gamma, pack into 32-bit RGB)
// against OpenCV's demosaicing and a lookup table on the same frame. Run by hand; the
// ratio is the quotient of the two times printed.

#include "buffers/TbxCalibRGBBuffer.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "startup/TbxCalibStartup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 2160;

// A frame of smooth 12-bit gradients written once for every run.
const QString &FramePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("bench.raw"));
        std::vector<uint16_t> samples(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                samples[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>((x * 3 + y * 5 + (x ^ y)) & 0xFFF);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(reinterpret_cast<const char *>(samples.data()), static_cast<qint64>(samples.size() * 2));
        return file;
    }();
    return path;
}

void BM_ColorPreview(benchmark::State &state)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    manager->m_rawOptions.width = kWidth;
    manager->m_rawOptions.height = kHeight;
    manager->m_rawOptions.bits = 1;
    manager->m_rawOptions.bayer = 0;
    TbxCalibRaw raw;
    raw.SetRawPath(FramePath());
    TbxCalibRGBBuffer target;
    for (auto _ : state) {
        if (!raw.MakeColorPreview(target))
            state.SkipWithError(raw.GetLastError().toUtf8().constData());
        benchmark::DoNotOptimize(target.GetData());
    }
}

void BM_OpenCvDemosaicLut(benchmark::State &state)
{
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        lut.at<uint8_t>(i) = cv::saturate_cast<uint8_t>(255.0 * (v < 0.018 ? 4.5 * v : 1.099 * std::pow(v, 0.45) - 0.099));
    }
    for (auto _ : state) {
        QFile in(FramePath());
        in.open(QIODevice::ReadOnly);
        QByteArray bytes = in.readAll();
        cv::Mat bayer(kHeight, kWidth, CV_16U, bytes.data());
        cv::Mat bgr16;
        cv::demosaicing(bayer, bgr16, cv::COLOR_BayerBG2BGR);
        cv::Mat bgr8;
        bgr16.convertTo(bgr8, CV_8U, 1.0 / 16.0);
        cv::Mat mapped;
        cv::LUT(bgr8, lut, mapped);
        cv::Mat packed;
        cv::cvtColor(mapped, packed, cv::COLOR_BGR2BGRA);
        benchmark::DoNotOptimize(packed.data);
    }
}

BENCHMARK(BM_ColorPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDemosaicLut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TbxCalibStartup startup;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
