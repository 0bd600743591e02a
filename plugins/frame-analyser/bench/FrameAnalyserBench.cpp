// The analyser's frame work against vectorised references, run by hand: a 3840 x 2160 12-bit
// compact RAW frame loaded into samples and display pictures against a numpy unpack plus
// cv::cvtColor (grey to BGRA); a full-frame region histogram against cv::calcHist; the noise
// statistics of a 1000 x 1000 region against numpy; a 4K YUV frame loaded and converted against
// cv::cvtColor. Each work's results are first checked against the reference's (exit 1 when they
// disagree); prints each with the ratio reference / ours (above 1: ours is faster).
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "agent/TbxRAWAgent.h"
#include "capture/TbxCapRAWInst.h"
#include "stats/TbxRawStatDlg.h"
#include "yuv/TbxYuvFrameReader.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Keeps the shortest round, because interruptions by the system can only lengthen one. One-time
// costs such as a first allocation drop out the same way.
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

// The numpy reference's output: its own best time in ms ("ms", missing when it did not run) and
// its results.
QJsonObject Numpy(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(FRAME_BENCH_SCRIPT)} + arguments);
    // The script gets ten minutes. A failed start, a timeout or a non-zero exit code gives an
    // empty object, whose missing "ms" the callers turn into -1.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// An unreadable file gives an empty array, which the size test in main then rejects.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
            // The first sample's low byte comes first, the middle byte shares the first's high
            // four bits with the second's low four, and the rest of the second follows. 0xABC and
            // 0x123 become BC 3A 12.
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
    // The header starts out as zeros, so the fields not set below, among them the Bayer code that
    // AddFrame checks, stay 0.
    QByteArray package(int(TbxCapRAWInst::HEAD_SIZE), '\0');
    uchar *head = reinterpret_cast<uchar *>(package.data());
    qToLittleEndian<quint32>(quint32(width), head);
    qToLittleEndian<quint32>(quint32(height), head + 4);
    qToLittleEndian<quint32>(quint32(width * 2), head + 8);
    // Depth code 3 means 16 bits, although the samples only reach 4095. AddFrame wants a line
    // length of at least width x 2 for it, which is exactly what was written above.
    qToLittleEndian<quint32>(3, head + 12);
    return package + Words(samples);
}

// A reference of zero or less marks a peer that did not run, and no ratio is printed for it. With
// ours at 20 ms and the peer at 50 ms the ratio is 2.50.
void Report(const char *what, double ours, const char *peer, double reference)
{
    if (reference <= 0)
        std::printf("%s: ours %.2f ms, %s did not run\n", what, ours, peer);
    else
        std::printf("%s: ours %.2f ms, %s %.2f ms, ratio %.2f\n", what, ours, peer, reference, reference / ours);
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The analyser's frame work against vectorised references."))
        return 0;
    QApplication app(argc, argv);
    // Comes after the application object, since on Unix QApplication takes over the locale of the
    // environment, which can change the decimal point in numbers.
    OrbNumericLocale::KeepC();
    QTemporaryDir folder;
    // The fixed seed gives the same frames at every run, so that results can be compared between
    // runs.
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
    // The agent needs size, depth and packing before the load, because the file holds bare samples
    // without a header.
    agent->SetRawInfo(info);
    cv::Mat grey(HEIGHT, WIDTH, CV_8UC1);
    for (size_t i = 0; i < samples.size(); ++i)
        grey.data[i] = uchar(samples[i] >> 4);
    cv::Mat bgra;
    const QString unpackedPath = folder.filePath(QStringLiteral("unpacked.raw"));
    // The script both times its unpack and saves the result, which is read back below as the
    // reference for the samples.
    double numpyUnpackMs = Numpy({QStringLiteral("unpack"), rawPath, QStringLiteral("--size"), QString::number(WIDTH),
                                        QString::number(HEIGHT), QStringLiteral("--stride"), QString::number(stride),
                                        QStringLiteral("--save"), unpackedPath})
                                     .value(QStringLiteral("ms"))
                                     .toDouble(-1);
    // A time that is not finite is treated like a run that did not happen.
    if (!PeerValueFinite(numpyUnpackMs, "numpy's unpack time"))
        numpyUnpackMs = -1;
    {
        // The samples held against numpy's unpack, the display picture against cv::cvtColor's.
        if (!agent->LoadFrame(1, rawPath))
            return BenchCheck("RAW load", 1, 0, "failed loads") ? 0 : 1;
        const QByteArray unpacked = ReadFile(unpackedPath);
        std::vector<quint16> held(samples.size());
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                // If GetPixel left the value untouched, -1 would be stored as 65535. No 12-bit
                // sample reaches that, so the comparison would show it.
                int value = -1;
                int channel = 0;
                agent->GetPixel(x, y, value, channel);
                held[size_t(y) * WIDTH + x] = quint16(value);
            }
        // The samples count as checked only if numpy ran, so without it the bench stops here with
        // exit code 1. The size is compared first because LargestDifference reads as many words as
        // there are held samples.
        bool same = numpyUnpackMs > 0 && unpacked.size() == qsizetype(held.size() * 2) &&
                    BenchCheck("12-bit unpack against numpy's",
                               LargestDifference(held.data(), reinterpret_cast<const quint16 *>(unpacked.constData()), held.size()), 0);
        cv::cvtColor(grey, bgra, cv::COLOR_GRAY2BGRA);
        const QImage &picture = agent->GetRawImage();
        // Format and line length come before the pixels, since the comparison runs over the
        // picture as one block. On a little-endian machine Format_RGB32 lies in memory as B, G, R,
        // 0xff, the same as BGRA with full alpha. The earlier result stands last, so a difference
        // in the samples does not keep the picture from being compared.
        same = picture.format() == QImage::Format_RGB32 && picture.bytesPerLine() == 4 * WIDTH &&
               BenchCheck("display picture against cv::cvtColor grey to BGRA",
                          LargestDifference(picture.constBits(), bgra.ptr<uchar>(), bgra.total() * 4), 0) &&
               same;
        if (!same)
            return 1;
    }
    // Each round is a complete load from the file, whereas both peers are timed on their
    // computation alone.
    const double loadMs = BestMs([&] { agent->LoadFrame(1, rawPath); });
    const double cvGreyMs = BestMs([&] { cv::cvtColor(grey, bgra, cv::COLOR_GRAY2BGRA); });
    // Without numpy's time the sum is replaced by -1, otherwise the conversion alone would pass
    // for the whole reference.
    Report("RAW 4K 12-bit compact load (the peers unpack and convert in memory)", loadMs, "numpy unpack + cv::cvtColor", numpyUnpackMs < 0 ? -1 : numpyUnpackMs + cvGreyMs);

    // Full-frame histogram of the frame held.
    TbxRawStatDlg statistics;
    statistics.Calculate(0, 0, WIDTH, HEIGHT);
    // The matrix only points at the samples, so the vector must keep its storage and contents
    // while it is in use.
    const cv::Mat words(HEIGHT, WIDTH, CV_16UC1, samples.data());
    cv::Mat hist;
    const int channels[] = {0};
    // One bin for each 16-bit value lets the counts be compared bin by bin. The upper end of the
    // range is exclusive, hence 65536. The peer counts in floats, which are exact up to 16777216,
    // and the frame has 8294400 pixels.
    const int bins[] = {65536};
    const float range[] = {0, 65536};
    const float *ranges[] = {range};
    cv::calcHist(&words, 1, channels, cv::Mat(), hist, 1, bins, ranges);
    if (!BenchCheck("all-pixel histogram against cv::calcHist (counts)",
                    LargestDifference(statistics.Histogram(0).bins, hist.ptr<float>(), RawHistogramS::BINS), 0))
        return 1;
    const double histogramMs = BestMs([&] { statistics.Calculate(0, 0, WIDTH, HEIGHT); }, 3);
    const double cvHistMs = BestMs([&] { cv::calcHist(&words, 1, channels, cv::Mat(), hist, 1, bins, ranges); });
    Report("full-frame histogram (ours five channels, the peer all pixels only)", histogramMs, "cv::calcHist", cvHistMs);

    // Noise statistics of a 1000 x 1000 region of a 16-bit pair.
    std::vector<quint16> second(samples.size());
    for (quint16 &s : second)
        s = quint16(random() & 0xfff);
    // Stands in for a board capture: the modes are set first, then two packages go through
    // AddFrame, and the success notice follows. CalcRoiResult needs the agent's two kept debug
    // frames, so this has to come before it.
    agent->SetOnline(true);
    agent->SetDebugMode(true);
    TbxCapRAWInst &inst = agent->GetCaptureInst();
    inst.ClearFrames();
    for (const std::vector<quint16> *frame : {&samples, &second}) {
        // The package may go at the end of each round, because AddFrame unpacks it into a buffer
        // of its own.
        const QByteArray package = Package(*frame, WIDTH, HEIGHT);
        inst.AddFrame(reinterpret_cast<const uchar *>(package.constData()), quint32(package.size()));
    }
    agent->OnRawCaptureNotify(CAP_RESULT_SUCCESS);
    RawRoiResultS roi;
    roi.left = 100;
    roi.top = 100;
    // With right and bottom at 1100 the last cell starts at 1098, so the region covers pixels 100
    // to 1099, which makes 500 x 500 cells.
    roi.right = 1100;
    roi.bottom = 1100;
    const QString first16 = folder.filePath(QStringLiteral("p.raw"));
    const QString second16 = folder.filePath(QStringLiteral("q.raw"));
    // If either file cannot be written numpy is not called. The empty object then has no phases,
    // and the difference below becomes NAN.
    const bool written = WriteFile(first16, Words(samples)) && WriteFile(second16, Words(second));
    const QJsonObject numpyNoise = written ? Numpy({QStringLiteral("noise"), first16, second16, QStringLiteral("--size"),
                                                    QString::number(WIDTH), QString::number(HEIGHT), QStringLiteral("--region"),
                                                    QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("1100"),
                                                    QStringLiteral("1100")})
                                           : QJsonObject();
    double numpyNoiseMs = numpyNoise.value(QStringLiteral("ms")).toDouble(-1);
    if (!PeerValueFinite(numpyNoiseMs, "numpy's noise time"))
        numpyNoiseMs = -1;
    {
        // Ours reports in 8-bit units after the digital gain (the package has no black level):
        // numpy's figures of the 16-bit samples scaled the same way.
        agent->CalcRoiResult(roi);
        const QJsonArray phases = numpyNoise.value(QStringLiteral("result")).toArray();
        // At 16 bits CalcRoiResult divides by 2 to the power 8, hence 256. The variance takes the
        // same factor squared.
        const double scale = agent->GetDigitalGain() / 256.0;
        double difference = phases.size() == 4 ? 0.0 : NAN;
        for (int phase = 0; phase < 4 && phases.size() == 4 && !std::isnan(difference); ++phase) {
            const QJsonArray figures = phases[phase].toArray();
            const double mean = figures[0].toDouble(NAN), variance = figures[1].toDouble(NAN);
            // Numpy's figures are tested before they enter std::max, whose comparisons with a NaN
            // are false and could drop it unnoticed.
            difference = PeerValueFinite(mean, "numpy's region mean") && PeerValueFinite(variance, "numpy's region variance")
                             ? std::max({difference, std::fabs(roi.mean[phase] - mean * scale),
                                         std::fabs(roi.variance[phase] - variance * scale * scale)})
                             : NAN;
        }
        if (!BenchCheck("region mean and variance per phase against numpy's", difference, 1e-9))
            return 1;
    }
    // The same region can be reused in every round, because CalcRoiResult computes mean, variance
    // and deviation anew from the frames.
    const double noiseMs = BestMs([&] { agent->CalcRoiResult(roi); });
    Report("noise statistics, 1000 x 1000 region", noiseMs, "numpy", numpyNoiseMs);

    // YUV: a 4K 8-bit 4:2:0 semi-planar frame loaded and converted.
    std::vector<uchar> yuv(size_t(WIDTH) * HEIGHT * 3 / 2);
    for (uchar &b : yuv)
        b = uchar(random());
    const QString yuvPath = folder.filePath(QStringLiteral("bench_3840x2160_8bits_420sp_linear.yuv"));
    if (!WriteFile(yuvPath, QByteArray(reinterpret_cast<const char *>(yuv.data()), int(yuv.size()))))
        return 1;
    // BT.601 in video range, as OpenCV converts.
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
    reader->SetVideoStandard(TbxYUVData::VIDEO_STANDARD_BT601);
    reader->SetLimitedRange(true);
    // The bench passes no size to the reader; the file name carries it along with depth and
    // layout, so it is parsed before the load.
    reader->ParseFileName(yuvPath);
    // OpenCV takes both planes as one single-channel matrix of 3240 rows, the chroma in the lower
    // third.
    const cv::Mat nv21(HEIGHT * 3 / 2, WIDTH, CV_8UC1, yuv.data());
    cv::Mat bgr;
    {
        // The format is tested along with the load because the comparison below reads three bytes
        // for each pixel.
        if (!reader->LoadFrame(1, yuvPath) || reader->GetImage().format() != QImage::Format_RGB888)
            return BenchCheck("YUV load", 1, 0, "failed loads") ? 0 : 1;
        cv::Mat rgb;
        cv::cvtColor(nv21, rgb, cv::COLOR_YUV2RGB_NV21);
        double difference = 0.0;
        // Compared line by line, since QImage and cv::Mat each have their own line spacing.
        for (int y = 0; y < HEIGHT; ++y)
            difference = std::max(difference, LargestDifference(reader->GetImage().constScanLine(y), rgb.ptr<uchar>(y), 3 * WIDTH));
        // OpenCV widens the chroma of video range by 255 / 224 where ours applies the BT.601
        // coefficients as they stand: up to 0.194 x 112 levels apart at the chroma extremes.
        if (!BenchCheck("NV21 frame against cv::cvtColor", difference, 22))
            return 1;
    }
    const double yuvMs = BestMs([&] { reader->LoadFrame(1, QString()); });
    // The first round allocates bgr and the later ones write into the same buffer, so the best
    // time is that of the conversion alone.
    const double cvYuvMs = BestMs([&] { cv::cvtColor(nv21, bgr, cv::COLOR_YUV2BGR_NV21); });
    Report("YUV 4K 4:2:0 load and conversion (the peer converts only)", yuvMs, "cv::cvtColor", cvYuvMs);
    return 0;
}
