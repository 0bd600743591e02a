// The DIS debug monitor's work on large streams: UpdatePlots at 1e5 and 1e6 points per sensor,
// and the parse, statistics and transform of 3.4 M samples per sensor against numpy's mean, std
// and cumsum on the same arrays (both results checked against numpy's first; exit 1 when they
// disagree). UpdatePlots has no peer. Run by hand; prints the best of a few rounds in ms.
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "data/TbxSensorData.h"
#include "view/TbxDISStream.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

using namespace TbxDIS;

namespace {

constexpr int kRounds = 5;

double BestMs(const std::function<void()> &run)
{
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

// A package of n samples in blocks of 10000, noisy values and time stamps 1000 apart.
QByteArray MakePackage(quint32 n)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 40.0);
    QByteArray bytes;
    bytes.reserve(int(4 * (n / 10000 + 1) + 24 * quint64(n)));
    for (quint32 first = 0; first < n; first += 10000) {
        const quint32 count = std::min<quint32>(10000, n - first);
        char word[8];
        qToLittleEndian(count, word);
        bytes.append(word, 4);
        for (int axis = 0; axis < 4; ++axis) {
            for (quint32 i = 0; i < count; ++i) {
                qToLittleEndian(qint32(axis == 3 ? 30 : 100 * axis + noise(random)), word);
                bytes.append(word, 4);
            }
        }
        for (quint32 i = 0; i < count; ++i) {
            qToLittleEndian(quint64(first + i) * 1000u, word);
            bytes.append(word, 8);
        }
    }
    return bytes;
}

QByteArray NumpyArrays(const SensorRecord &record)
{
    QByteArray bytes;
    for (const std::vector<qint32> *axis : {&record.x, &record.y, &record.z})
        bytes.append(reinterpret_cast<const char *>(axis->data()), int(axis->size() * 4));
    bytes.append(reinterpret_cast<const char *>(record.pts.data()), int(record.pts.size() * 8));
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  UpdatePlots, and the stream parse, statistics and transform; the best of a few rounds in ms."))
        return 0;
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    constexpr quint32 kSamples = 3400000;
    const QByteArray package = MakePackage(kSamples);
    const auto *bytes = reinterpret_cast<const unsigned char *>(package.constData());

    SensorRecord record;
    const double parseMs = BestMs([&]() { ParseSensorData(bytes, size_t(package.size()), record, true); });
    QTemporaryDir folder;
    const QString arrays = folder.filePath(QStringLiteral("samples.bin"));
    QFile out(arrays);
    if (!out.open(QIODevice::WriteOnly) || out.write(NumpyArrays(record)) < 0)
        return 1;
    out.close();
    // numpy first: its figures check ours before timing.
    QProcess numpy;
    const QString sums = folder.filePath(QStringLiteral("sums.bin"));
    numpy.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(STABILIZER_BENCH_SCRIPT), arrays, QString::number(kSamples), sums});
    if (!numpy.waitForFinished(600000) || numpy.exitCode() != 0) {
        std::fprintf(stderr, "numpy reference failed: %s\n", numpy.readAllStandardError().constData());
        return 1;
    }
    const QJsonObject reference = QJsonDocument::fromJson(numpy.readAllStandardOutput()).object();
    {
        // The time stamps are 1000 apart: numpy's n - 1 intervals and our n (the last one a copy of
        // the first) have the same figures.
        SensorRecord intervals = record;
        ConvertPts(intervals);
        const SensorStatistics stats = ComputeStatistics(intervals);
        const QJsonArray means = reference.value(QStringLiteral("mean")).toArray();
        const QJsonArray deviations = reference.value(QStringLiteral("deviation")).toArray();
        double difference = means.size() == 4 && deviations.size() == 4 ? 0.0 : NAN;
        for (int c = 0; c < 4 && means.size() == 4 && deviations.size() == 4 && !std::isnan(difference); ++c) {
            const double mean = means[c].toDouble(NAN), deviation = deviations[c].toDouble(NAN); // own-number: a JSON number the bench's own numpy script printed in this run
            difference = PeerValueFinite(mean, "numpy's mean") && PeerValueFinite(deviation, "numpy's deviation")
                             ? std::max({difference, std::fabs(stats.mean[size_t(c)] - mean),
                                         std::fabs(stats.deviation[size_t(c)] - deviation)})
                             : NAN;
        }
        bool same = BenchCheck("means and deviations against numpy's", difference, 1e-6);
        SensorRecord integrated = record;
        Integrate(integrated, 0.0, 0.0, 0.0);
        QFile sumsFile(sums);
        const QByteArray theirs = sumsFile.open(QIODevice::ReadOnly) ? sumsFile.readAll() : QByteArray();
        const size_t n = integrated.Count();
        if (theirs.size() != qsizetype(3 * n * 8))
            return BenchCheck("cumulative sums", 1, 0, "missing results") ? 0 : 1;
        const auto *cumsum = reinterpret_cast<const qint64 *>(theirs.constData());
        double sumDifference = 0.0;
        for (const std::vector<qint32> *axis : {&integrated.x, &integrated.y, &integrated.z}) {
            sumDifference = std::max(sumDifference, LargestDifference(axis->data(), cumsum, n));
            cumsum += n;
        }
        same = BenchCheck("integration against numpy's cumsum", sumDifference, 0) && same;
        if (!same)
            return 1;
    }
    const double statsMs = BestMs([&]() {
        SensorRecord intervals = record;
        ConvertPts(intervals);
        ComputeStatistics(intervals);
    });
    const double copyMs = BestMs([&]() { SensorRecord copy = record; });
    const double transformMs = BestMs([&]() {
        SensorRecord copy = record;
        Integrate(copy, 0.0, 0.0, 0.0);
    });

    const double numpyStats = reference.value(QStringLiteral("stats")).toDouble(NAN); // own-number: a JSON number the bench's own numpy script printed in this run
    const double numpyTransform = reference.value(QStringLiteral("transform")).toDouble(NAN); // own-number: a JSON number the bench's own numpy script printed in this run
    if (!PeerValueFinite(numpyStats, "numpy's statistics time") || !PeerValueFinite(numpyTransform, "numpy's transform time"))
        return 1;
    std::printf("3.4 M samples per sensor (one sensor):\n");
    std::printf("  parse (no peer)            %8.1f ms\n", parseMs);
    std::printf("intervals + statistics: ours %.1f ms, numpy mean/std %.1f ms, ratio %.2f\n", statsMs, numpyStats,
                numpyStats / statsMs);
    std::printf("transform (copy included, copy alone %.1f ms): ours %.1f ms, numpy cumsum %.1f ms, ratio %.2f\n", copyMs,
                transformMs, numpyTransform, numpyTransform / transformMs);

    TbxDISStream view;
    view.InitView();
    view.resize(1320, 1053);
    view.show();
    for (quint32 points : {100000u, 1000000u}) {
        for (int s = 0; s < 2; ++s) {
            SensorRecord &original = view.Original(s);
            ParseSensorData(bytes, 4 + 24 * size_t(std::min<quint32>(points, 10000)), original, true);
            while (original.Count() < points) {
                const size_t chunk = std::min<size_t>(points - original.Count(), 10000);
                ParseSensorData(bytes, 4 + 24 * chunk, original, false);
            }
            ConvertPts(original);
        }
        view.TransformData();
        const double plotMs = BestMs([&]() {
            view.UpdatePlots();
            app.processEvents();
        });
        std::printf("UpdatePlots, %7u points per sensor (no peer): %8.1f ms\n", points, plotMs);
    }
    return 0;
}
