// Colour preview of a 4096 x 2160 12-bit RAW (read, demosaic, gamma, pack into 32-bit RGB)
// against OpenCV's demosaicing and a lookup table on the same frame. Run by hand; the ratio
// line gives OpenCV's time / ours.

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

#include "BenchCheck.h"
#include "BenchPairs.h"
#include "OrbNumericLocale.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 2160;

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Writes a 12-bit frame of sample(x, y) into the temporary folder; its path.
template <typename Sample>
QString WriteFrame(const char *name, Sample sample)
{
    const QString file = Folder().filePath(QLatin1String(name));
    std::vector<uint16_t> samples(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            samples[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>(sample(x, y));
    QFile out(file);
    const qint64 bytes = static_cast<qint64>(samples.size() * 2);
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char *>(samples.data()), bytes) != bytes)
        return QString(); // read back as no frame
    return file;
}

// A frame of 12-bit gradients written once for every run.
const QString &FramePath()
{
    static const QString path = WriteFrame("bench.raw", [](int x, int y) { return (x * 3 + y * 5 + (x ^ y)) & 0xFFF; });
    return path;
}

// OpenCV's preview of the frame at path: bilinear demosaic, 8 bits, the BT.709 curve, BGRA; empty
// when the file does not hold a whole frame.
cv::Mat OpenCvPreview(const QString &path, const cv::Mat &lut)
{
    QFile in(path);
    QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    if (bytes.size() != qsizetype(kWidth) * kHeight * 2)
        return cv::Mat();
    cv::Mat bayer(kHeight, kWidth, CV_16U, bytes.data());
    cv::Mat bgr16;
    cv::demosaicing(bayer, bgr16, cv::COLOR_BayerBG2BGR);
    cv::Mat bgr8;
    bgr16.convertTo(bgr8, CV_8U, 1.0 / 16.0);
    cv::Mat mapped;
    cv::LUT(bgr8, lut, mapped);
    cv::Mat packed;
    cv::cvtColor(mapped, packed, cv::COLOR_BGR2BGRA);
    return packed;
}

cv::Mat Bt709Lut()
{
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        lut.at<uint8_t>(i) = cv::saturate_cast<uint8_t>(255.0 * (v < 0.018 ? 4.5 * v : 1.099 * std::pow(v, 0.45) - 0.099));
    }
    return lut;
}

bool MakePreview(const QString &path, TbxCalibRGBBuffer &target, QString &error)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    manager->m_rawOptions.width = kWidth;
    manager->m_rawOptions.height = kHeight;
    manager->m_rawOptions.bits = 1;
    manager->m_rawOptions.bayer = 0;
    TbxCalibRaw raw;
    raw.SetRawPath(path);
    const bool made = raw.MakeColorPreview(target);
    error = raw.GetLastError();
    return made;
}

void BM_ColorPreview(benchmark::State &state)
{
    TbxCalibRGBBuffer target;
    QString error;
    for (auto _ : state) {
        if (!MakePreview(FramePath(), target, error))
            state.SkipWithError(error.toUtf8().constData());
        benchmark::DoNotOptimize(target.GetData());
    }
}

void BM_OpenCvDemosaicLut(benchmark::State &state)
{
    const cv::Mat lut = Bt709Lut();
    for (auto _ : state) {
        const cv::Mat preview = OpenCvPreview(FramePath(), lut);
        if (preview.empty()) {
            state.SkipWithError("no frame to read");
            break;
        }
        benchmark::DoNotOptimize(preview.data);
    }
}

// Both previews of smooth colour gradients (RGGB), where both demosaics give the field: the
// inner pixels must agree within a level or two.
bool CheckPreview()
{
    const QString smooth = WriteFrame("smooth.raw", [](int x, int y) {
        const int cell = (y % 2) * 2 + x % 2; // 0 R, 1 and 2 G, 3 B
        return int(std::lround(cell == 0 ? 300 + 0.5 * x : cell == 3 ? 3500 - 0.6 * y : 1000 + 0.3 * x + 0.4 * y));
    });
    TbxCalibRGBBuffer target;
    QString error;
    if (!MakePreview(smooth, target, error)) {
        std::printf("check colour preview: %s\n", qPrintable(error));
        return false;
    }
    const cv::Mat theirs = OpenCvPreview(smooth, Bt709Lut());
    if (theirs.empty()) {
        std::printf("check colour preview: OpenCV's side has no frame to read\n");
        return false;
    }
    const cv::Rect inner(2, 2, kWidth - 4, kHeight - 4);
    // The fourth byte of our pixels is unused (0), OpenCV's is an opaque alpha.
    cv::Mat ours, peer, difference;
    cv::cvtColor(cv::Mat(kHeight, kWidth, CV_8UC4, const_cast<quint8 *>(target.GetData()))(inner), ours, cv::COLOR_BGRA2BGR);
    cv::cvtColor(theirs(inner), peer, cv::COLOR_BGRA2BGR);
    cv::absdiff(ours, peer, difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    return BenchCheck("colour preview of smooth gradients against OpenCV's, inner pixels", largest, 2);
}

BENCHMARK(BM_ColorPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDemosaicLut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    TbxCalibStartup startup;
    return RunBenchmarksWithRatios(argc, argv, {{"colour preview 4096x2160", "BM_ColorPreview", "OpenCV demosaic + LUT", "BM_OpenCvDemosaicLut"}}, {}, CheckPreview);
}
