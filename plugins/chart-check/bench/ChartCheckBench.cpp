// The colour checker's picture work against OpenCV on a 3840 x 2160 picture, run by hand: the
// full-frame histograms against three cv::calcHist calls, the noise figures against
// cv::meanStdDev, the frame conversion against cv::cvtColor (NV12 to BGR) and the grey crops'
// Lab round trip against two cv::cvtColor calls. Prints each time and the ratio OpenCV / ours.
#include "BenchUsage.h"
#include "graphs/WBErrorGraph.h"
#include "records/ChartImageRecord.h"
#include "records/ColorHistogramData.h"
#include "records/NoiseFigures.h"
#include "window/BoardFrame.h"

#include <QApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

namespace {

constexpr int WIDTH = 3840;
constexpr int HEIGHT = 2160;
constexpr int ROUNDS = 5;

double BestMs(const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < ROUNDS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Report(const char *what, double ours, double opencv)
{
    std::printf("%-28s ours %9.2f ms   OpenCV %9.2f ms   ratio %6.2f\n", what, ours, opencv, opencv / ours);
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The colour checker's picture work against OpenCV on a 3840 x 2160 picture."))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::mt19937 random(5);
    QImage picture(WIDTH, HEIGHT, QImage::Format_RGB888);
    for (int y = 0; y < HEIGHT; ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < 3 * WIDTH; ++x)
            row[x] = static_cast<uchar>(random());
    }
    const cv::Mat rgb(HEIGHT, WIDTH, CV_8UC3, picture.bits(), static_cast<size_t>(picture.bytesPerLine()));
    const QRect all(QPoint(0, 0), QPoint(WIDTH, HEIGHT));

    Report("histograms", BestMs([&] { ColorHistogramData::Compute(picture, all); }), BestMs([&] {
               cv::Mat hist[3];
               const int size = 256;
               const float range[] = {0, 256};
               const float *ranges[] = {range};
               for (int c = 0; c < 3; ++c)
                   cv::calcHist(&rgb, 1, &c, cv::Mat(), hist[c], 1, &size, ranges);
           }));

    Report("noise figures", BestMs([&] { NoiseFigures::Compute(picture, all); }), BestMs([&] {
               cv::Scalar mean;
               cv::Scalar sigma;
               cv::Mat grey;
               cv::meanStdDev(rgb, mean, sigma);
               cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
               cv::meanStdDev(grey, mean, sigma);
           }));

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
    const cv::Mat nv12(HEIGHT * 3 / 2, WIDTH, CV_8UC1, frame.package.data() + 32);
    Report("frame conversion", BestMs([&] { frame.Convert(); }), BestMs([&] {
               cv::Mat bgr;
               cv::cvtColor(nv12, bgr, cv::COLOR_YUV2BGR_NV12);
           }));

    // Six grey crops that together cover the picture.
    ChartImageRecord record;
    record.SetImage(picture);
    for (int k = 0; k < WBErrorGraph::GREY_COUNT; ++k)
        record.patches[WBErrorGraph::FIRST_GREY + k] =
            QRect(QPoint(k * WIDTH / 6, 0), QPoint((k + 1) * WIDTH / 6 - 1, HEIGHT - 1));
    WBErrorGraph graph;
    cv::Mat rgbFloat;
    rgb.convertTo(rgbFloat, CV_32FC3, 1.0 / 255.0);
    Report("crops' Lab round trip", BestMs([&] { graph.SetData(&record, &record.image); }), BestMs([&] {
               cv::Mat lab;
               cv::Mat back;
               cv::cvtColor(rgbFloat, lab, cv::COLOR_RGB2Lab);
               cv::cvtColor(lab, back, cv::COLOR_Lab2RGB);
           }));
    return 0;
}
