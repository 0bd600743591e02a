// The cubic curve generator against scipy's CubicHermiteSpline on the same knots and inputs,
// and the chart paint of two 6279-point curves against one drawPolyline of the same points.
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
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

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
    explicit PaintScene(bool background)
    {
        coordinates.FromString(QStringLiteral("0,1,0,1,8,8,Input,Output,2,2,1"));
        look.FromString(QStringLiteral("6279,0,4,1,RED,2,CIRCLE_SOLID,BLUE"));
        std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE);
        GenerateCubicCurve(BenchParams(), out.data());
        for (int c = 0; c < 2; ++c) {
            curves[c].SetModel(&look);
            curves[c].current = true;
            for (int j = 0; j < CUBIC_CURVE_SAMPLES; ++j)
                curves[c].points.push_back({out[size_t(j)], out[size_t(CUBIC_CURVE_SAMPLES + j)] * (c ? 0.5 : 1.0), 0, 0});
            curves[c].SetKeyPoints(4, false, true);
            chart.AddCurve(&curves[c]);
        }
        chart.coordinateModel = &coordinates;
        chart.resize(1200, 600);
        chart.ResetChartRect();
        if (background) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor(40, 80, 120));
            imagePath = folder.filePath(QStringLiteral("background.png"));
            image.save(imagePath);
            chart.backgroundImage = imagePath;
        }
        for (int c = 0; c < 2; ++c) {
            QPolygon polygon;
            for (const TbxCurvePoint &point : curves[c].points) {
                if (const auto at = chart.GetGeometry().WidgetPosOf(coordinates, QPointF(point.x, point.y)))
                    polygon << *at;
            }
            polylines.push_back(polygon);
        }
    }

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    QProcess scipy;
    scipy.start(QStringLiteral(CURVES_PYTHON), {QStringLiteral(CURVES_SCIPY_BENCH)});
    if (scipy.waitForFinished(120000) && scipy.exitCode() == 0)
        std::printf("scipy CubicHermiteSpline, build and 6279 evaluations: %s us\n",
                    scipy.readAllStandardOutput().trimmed().constData());
    else
        std::printf("scipy benchmark not run: %s\n", scipy.readAllStandardError().constData());
    return 0;
}
