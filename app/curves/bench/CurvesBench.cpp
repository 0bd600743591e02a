// The cubic curve generator against scipy's CubicHermiteSpline on the same knots and inputs,
// and the chart paint of two 6279-point curves against one drawPolyline of the same points. The
// curve's values are checked against scipy's first (exit 1 when they disagree).
#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveGenerators.h"
#include "curves/TbxCurveModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QProcess>
#include <QTemporaryDir>
#include "BenchCheck.h"
#include "BenchPairs.h"
#include "OrbNumericLocale.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Values are thousandths, so x 250 means the input 0.25 and slope 1200 a gradient of 1.2. The
// timing, the paint scene and the scipy check in main share this set; changing it here but not in
// the script makes that check compare two different curves.
CubicCurveParams BenchParams()
{
    // The knots of cubic_scipy_bench.py, in thousandths.
    CubicCurveParams params{};
    const uint32_t x[5] = {0, 250, 500, 750, 1000};
    const uint32_t y[5] = {0, 350, 600, 820, 1000};
    const uint32_t slope[5] = {1200, 1000, 900, 800, 0};
    for (int i = 0; i < 5; ++i) {
        params.x[i] = x[i];
        params.y[i] = y[i];
        params.slope[i] = slope[i];
    }
    return params;
}

void GenerateCubic(benchmark::State &state)
{
    const CubicCurveParams params = BenchParams();
    std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE);
    // A trial call before the loop turns rejected parameters into a reported error; otherwise the
    // loop would time a call that builds no curve. The buffer is allocated once outside the loop,
    // so its allocation is not measured.
    if (GenerateCubicCurve(params, out.data()) != 0) {
        state.SkipWithError("the benchmark curve is rejected");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(GenerateCubicCurve(params, out.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(GenerateCubic)->Unit(benchmark::kMicrosecond);

// A 1200 x 600 chart with two curves of 6279 points each.
struct PaintScene
{
    // Builds everything the two paint benchmarks need before their loops start, so none of it is
    // timed. The argument chooses whether the chart gets a background picture; imagePath stays
    // empty when it does not.
    explicit PaintScene(bool background)
    {
        coordinates.FromString(QStringLiteral("0,1,0,1,8,8,Input,Output,2,2,1"));
        look.FromString(QStringLiteral("6279,0,4,1,RED,2,CIRCLE_SOLID,BLUE"));
        std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE);
        GenerateCubicCurve(BenchParams(), out.data());
        for (int c = 0; c < 2; ++c) {
            curves[c].SetModel(&look);
            curves[c].current = true;
            // The output holds arrays of CUBIC_CURVE_SAMPLES values one after another, inputs
            // first and curve values second, so point j pairs entry j with entry 6279 + j. Halving
            // the second curve keeps the two from coinciding.
            for (int j = 0; j < CUBIC_CURVE_SAMPLES; ++j)
                curves[c].points.push_back({out[size_t(j)], out[size_t(CUBIC_CURVE_SAMPLES + j)] * (c ? 0.5 : 1.0), 0, 0});
            curves[c].SetKeyPoints(4, false, true);
            chart.AddCurve(&curves[c]);
        }
        chart.coordinateModel = &coordinates;
        chart.resize(1200, 600);
        // The size has to be set before this, because the polylines below are computed from the
        // chart's geometry.
        chart.ResetChartRect();
        if (background) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor(40, 80, 120));
            imagePath = folder.filePath(QStringLiteral("background.png"));
            // The chart takes its background as a file path, so the picture is written to the
            // temporary folder, which exists as long as the scene does.
            image.save(imagePath);
            chart.backgroundImage = imagePath;
        }
        for (int c = 0; c < 2; ++c) {
            QPolygon polygon;
            for (const TbxCurvePoint &point : curves[c].points) {
                // A point without a widget position is left out of the polyline instead of being
                // added at a made-up place.
                if (const auto at = chart.GetGeometry().WidgetPosOf(coordinates, QPointF(point.x, point.y)))
                    polygon << *at;
            }
            polylines.push_back(polygon);
        }
    }

    // The chart and the curves are given the addresses of these objects. Members are destroyed in
    // reverse order, so the chart goes before the curves, and the curves before the two models.
    TbxCoordinateModel coordinates;
    TbxCurveModel look;
    TbxCurve curves[2];
    TbxCurveCtrl chart;
    QTemporaryDir folder;
    QString imagePath;
    std::vector<QPolygon> polylines;
};

void PaintChart(benchmark::State &state)
{
    PaintScene scene(state.range(0) != 0);
    // Taking the chart's own size means that both benchmarks fill the same number of pixels
    // without scaling.
    QImage target(scene.chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scene.chart.render(&target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the same points as two polylines (one per curve) into an image of that size,
// with the background image drawn first where the chart has one.
void PaintPolyline(benchmark::State &state)
{
    PaintScene scene(state.range(0) != 0);
    QImage target(scene.chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The picture is loaded from its file in each iteration, so reading and decoding count in
        // the measured time, as does scaling 640 x 480 to the plot rectangle.
        if (!scene.imagePath.isEmpty())
            painter.drawImage(scene.chart.GetGeometry().plot, QImage(scene.imagePath));
        painter.setPen(QPen(Qt::red, 2));
        for (const QPolygon &polygon : scene.polylines)
            painter.drawPolyline(polygon);
        painter.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintPolyline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set earlier.
    // It lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes after the QApplication constructor, which on Unix sets the C locale from the
    // environment; a locale with a decimal comma would change how C functions read and print
    // numbers.
    OrbNumericLocale::KeepC();
    bool help = false;
    for (int i = 1; i < argc; ++i)
        help = help || std::strcmp(argv[i], "--help") == 0;

    // scipy's time and values first: our curve's outputs are checked against them before timing.
    // Ours evaluates the chip's fixed-point record (quantised coefficients, 20-bit integer
    // outputs): a few tens of output units (1 / 1048575 each) apart from scipy's doubles.
    double scipyUs = NAN;
    QByteArray scipyError;
    if (!help) {
        QProcess scipy;
        scipy.start(QStringLiteral(CURVES_PYTHON), {QStringLiteral(CURVES_SCIPY_BENCH)});
        // A failed start, a run over 120 seconds and a non-zero exit code all end in an empty
        // list, which skips the comparison without failing the benchmark. Trimming drops the final
        // newline, which would otherwise give an empty last line.
        const QList<QByteArray> lines = scipy.waitForFinished(120000) && scipy.exitCode() == 0
                                            ? scipy.readAllStandardOutput().trimmed().split('\n')
                                            : QList<QByteArray>();
        scipyError = scipy.readAllStandardError();
        // The first line is the time in microseconds and each later line one curve value. The
        // emptiness test comes first because front() needs an element.
        bool ok = !lines.isEmpty() && PeerNumber(lines.front().constData(), "scipy's time", scipyUs);
        // With no lines the size would be -1, which as size_t is huge; max keeps it at 0.
        std::vector<double> theirs(size_t(std::max(0, int(lines.size()) - 1)));
        for (int i = 1; ok && i < lines.size(); ++i)
            ok = PeerNumber(lines[i].constData(), "scipy's curve values", theirs[size_t(i - 1)]);
        if (ok) {
            std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE);
            // The count is compared before the values, so LargestDifference never runs over arrays
            // of different lengths. The limit 4e-5 is about 42 output units (4e-5 * 1048575).
            if (GenerateCubicCurve(BenchParams(), out.data()) != 0 || theirs.size() != size_t(CUBIC_CURVE_SAMPLES) ||
                !BenchCheck("cubic curve values against scipy's CubicHermiteSpline",
                            LargestDifference(out.data() + CUBIC_CURVE_SAMPLES, theirs.data(), theirs.size()), 4e-5))
                return 1;
        } else {
            // The time may have been read before a later line failed to parse, so it is cleared
            // here; NAN marks it as unusable for the ratio below.
            scipyUs = NAN;
        }
    }

    BenchPairReporter reporter;
    if (!RunBenchmarksInto(argc, argv, reporter))
        return 1;
    reporter.PrintRatios({{"chart paint, two 6279-point curves (the peer draws the curves only)", "PaintChart", "two drawPolyline", "PaintPolyline"}});
    const double oursMs = reporter.MeanMs("GenerateCubic");
    // The mean is in milliseconds and scipy's time in microseconds, hence the factor 1000. With
    // 0.05 ms against 100 us the ratio is 2.00; above 1 ours is faster.
    if (std::isfinite(scipyUs) && oursMs > 0)
        std::printf("cubic curve, build and 6279 evaluations: ours %.1f us, scipy CubicHermiteSpline %.1f us, ratio %.2f\n",
                    1000.0 * oursMs, scipyUs, scipyUs / (1000.0 * oursMs));
    else if (!help)
        std::printf("scipy benchmark not run: %s\n", scipyError.constData());
    return 0;
}
