// The analyser's frame work against vectorised references, run by hand: a 3840 x 2160 12-bit
// compact RAW frame loaded into samples and display pictures against a numpy unpack plus
// cv::cvtColor (grey to BGRA); a full-frame region histogram against cv::calcHist; the noise
// statistics of a 1000 x 1000 region against numpy; a 4K YUV frame loaded and converted against
// cv::cvtColor. Prints each with the ratio reference / ours (above 1: ours is faster).
#include "BenchUsage.h"
#include "agent/TbxRAWAgent.h"
#include "capture/TbxCapRAWInst.h"
#include "stats/TbxRawStatDlg.h"
#include "yuv/TbxYuvFrameReader.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace TbxFrame;

namespace {

constexpr int WIDTH = 3840;
constexpr int HEIGHT = 2160;
constexpr int ROUNDS = 10;
constexpr int ALIGN = 32; // no table loaded

double BestMs(const std::function<void()> &run, int rounds = ROUNDS)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

// The numpy reference's own best time in ms; negative when it did not run.
double NumpyMs(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(FRAME_BENCH_SCRIPT)} + arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("ms")).toDouble(-1);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Words(const std::vector<quint16> &samples)
{
    QByteArray bytes(int(samples.size() * 2), '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<quint16>(samples[i], reinterpret_cast<uchar *>(bytes.data()) + 2 * i);
    return bytes;
}

// Lines of 12-bit samples packed two in three bytes, padded to the alignment.
QByteArray Pack12(const std::vector<quint16> &samples, int width, int height, int stride)
{
    QByteArray packed(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        uchar *line = reinterpret_cast<uchar *>(packed.data()) + y * stride;
        for (int x = 0; x + 1 < width; x += 2) {
            const quint16 a = samples[size_t(y) * width + x];
            const quint16 b = samples[size_t(y) * width + x + 1];
            uchar *p = line + x / 2 * 3;
            p[0] = uchar(a & 0xff);
            p[1] = uchar((a >> 8) | ((b & 15) << 4));
            p[2] = uchar(b >> 4);
        }
    }
    return packed;
}

// A board package: the 152-byte header and the 16-bit samples as lines of width x 2 bytes.
QByteArray Package(const std::vector<quint16> &samples, int width, int height)
{
    QByteArray package(int(TbxCapRAWInst::HEAD_SIZE), '\0');
    uchar *head = reinterpret_cast<uchar *>(package.data());
    qToLittleEndian<quint32>(quint32(width), head);
    qToLittleEndian<quint32>(quint32(height), head + 4);
    qToLittleEndian<quint32>(quint32(width * 2), head + 8);
    qToLittleEndian<quint32>(3, head + 12);
    return package + Words(samples);
}

void Report(const char *what, double ours, double reference)
{
    if (reference <= 0)
        std::printf("%-44s %9.2f ms   reference did not run\n", what, ours);
    else
        std::printf("%-44s %9.2f ms   reference %9.2f ms   ratio %6.2f\n", what, ours, reference, reference / ours);
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The analyser's frame work against vectorised references."))
        return 0;
    QApplication app(argc, argv);
    QTemporaryDir folder;
    std::mt19937 random(7);
    std::vector<quint16> samples(size_t(WIDTH) * HEIGHT);
    for (quint16 &s : samples)
        s = quint16(random() & 0xfff);

    // RAW load: compact 12 bits.
    const int stride = (WIDTH * 12 / 8 + ALIGN - 1) / ALIGN * ALIGN;
    const QString rawPath = folder.filePath(QStringLiteral("bench_3840x2160_12bits_RGGB_0.raw"));
    if (!WriteFile(rawPath, Pack12(samples, WIDTH, HEIGHT, stride)))
        return 1;
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    RawFrameInfoS info;
    info.width = WIDTH;
    info.height = HEIGHT;
    info.bits = 12;
    info.compact = true;
    agent->SetRawInfo(info);
    const double loadMs = BestMs([&] { agent->LoadFrame(1, rawPath); });
    cv::Mat grey(HEIGHT, WIDTH, CV_8UC1);
    for (size_t i = 0; i < samples.size(); ++i)
        grey.data[i] = uchar(samples[i] >> 4);
    cv::Mat bgra;
    const double cvGreyMs = BestMs([&] { cv::cvtColor(grey, bgra, cv::COLOR_GRAY2BGRA); });
    const double numpyUnpackMs = NumpyMs({QStringLiteral("unpack"), rawPath, QStringLiteral("--size"),
                                          QString::number(WIDTH), QString::number(HEIGHT), QStringLiteral("--stride"),
                                          QString::number(stride)});
    Report("RAW 4K 12-bit compact load", loadMs, numpyUnpackMs < 0 ? -1 : numpyUnpackMs + cvGreyMs);

    // Full-frame histogram of the frame held.
    TbxRawStatDlg statistics;
    const double histogramMs = BestMs([&] { statistics.Calculate(0, 0, WIDTH, HEIGHT); }, 3);
    const cv::Mat words(HEIGHT, WIDTH, CV_16UC1, samples.data());
    cv::Mat hist;
    const int channels[] = {0};
    const int bins[] = {65536};
    const float range[] = {0, 65536};
    const float *ranges[] = {range};
    const double cvHistMs = BestMs([&] { cv::calcHist(&words, 1, channels, cv::Mat(), hist, 1, bins, ranges); });
    Report("Full-frame histogram (five channels)", histogramMs, cvHistMs);

    // Noise statistics of a 1000 x 1000 region of a 16-bit pair.
    std::vector<quint16> second(samples.size());
    for (quint16 &s : second)
        s = quint16(random() & 0xfff);
    agent->SetOnline(true);
    agent->SetDebugMode(true);
    TbxCapRAWInst &inst = agent->GetCaptureInst();
    inst.ClearFrames();
    for (const std::vector<quint16> *frame : {&samples, &second}) {
        const QByteArray package = Package(*frame, WIDTH, HEIGHT);
        inst.AddFrame(reinterpret_cast<const uchar *>(package.constData()), quint32(package.size()));
    }
    agent->OnRawCaptureNotify(CAP_RESULT_SUCCESS);
    RawRoiResultS roi;
    roi.left = 100;
    roi.top = 100;
    roi.right = 1100;
    roi.bottom = 1100;
    const double noiseMs = BestMs([&] { agent->CalcRoiResult(roi); });
    const QString first16 = folder.filePath(QStringLiteral("p.raw"));
    const QString second16 = folder.filePath(QStringLiteral("q.raw"));
    const bool written = WriteFile(first16, Words(samples)) && WriteFile(second16, Words(second));
    const double numpyNoiseMs = written ? NumpyMs({QStringLiteral("noise"), first16, second16, QStringLiteral("--size"),
                                                   QString::number(WIDTH), QString::number(HEIGHT), QStringLiteral("--region"),
                                                   QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("1100"),
                                                   QStringLiteral("1100")})
                                        : -1;
    Report("Noise statistics, 1000 x 1000 region", noiseMs, numpyNoiseMs);

    // YUV: a 4K 8-bit 4:2:0 semi-planar frame loaded and converted.
    std::vector<uchar> yuv(size_t(WIDTH) * HEIGHT * 3 / 2);
    for (uchar &b : yuv)
        b = uchar(random());
    const QString yuvPath = folder.filePath(QStringLiteral("bench_3840x2160_8bits_420sp_linear.yuv"));
    if (!WriteFile(yuvPath, QByteArray(reinterpret_cast<const char *>(yuv.data()), int(yuv.size()))))
        return 1;
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
    reader->ParseFileName(yuvPath);
    reader->LoadFrame(1, yuvPath);
    const double yuvMs = BestMs([&] { reader->LoadFrame(1, QString()); });
    const cv::Mat nv21(HEIGHT * 3 / 2, WIDTH, CV_8UC1, yuv.data());
    cv::Mat bgr;
    const double cvYuvMs = BestMs([&] { cv::cvtColor(nv21, bgr, cv::COLOR_YUV2BGR_NV21); });
    Report("YUV 4K 4:2:0 load and conversion", yuvMs, cvYuvMs);
    return 0;
}
