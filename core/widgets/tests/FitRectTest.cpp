#include "widgets/TbxFitRect.h"
#include "widgets/XriteViewer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

TEST(FitRect, TheLargestCentredRectangleOfTheFramesProportions)
{
    struct Case {
        QSize frame;
        QRect area;
        QRect fitted;
    };
    const Case cases[] = {
        {{640, 480}, {0, 0, 800, 300}, {200, 0, 400, 300}},   // wide area: full height
        {{640, 480}, {0, 0, 300, 800}, {0, 287, 300, 225}},   // tall area: full width
        {{100, 100}, {10, 20, 50, 30}, {20, 20, 30, 30}},     // offset area keeps its origin
        {{1920, 1080}, {0, 0, 1366, 768}, {0, 0, 1366, 768}}, // same proportions to the rounding
        {{4000, 1}, {0, 0, 10, 10}, {0, 4, 10, 1}},           // never thinner than one pixel
        {{0, 480}, {0, 0, 80, 60}, {0, 0, 80, 60}},           // no frame: the area
        {{640, 480}, {0, 0, 0, 60}, {0, 0, 0, 60}},           // no area: the area
    };
    for (const Case &c : cases)
        EXPECT_EQ(AspectFitRect(c.frame, c.area), c.fitted) << c.frame.width() << "x" << c.frame.height();
}

// The chart viewer inherits the fitting: a square chart on a wide viewer is drawn square.
TEST(FitRect, TheChartViewerDrawsASquareChartSquare)
{
    QImage chart(600, 600, QImage::Format_RGB32);
    chart.fill(Qt::red);
    XriteViewer viewer;
    viewer.resize(714, 600);
    viewer.SetImage(&chart, false);
    const QImage shot = viewer.grab().toImage();
    int left = shot.width(), right = -1;
    for (int x = 0; x < shot.width(); ++x) {
        if (QColor(shot.pixel(x, 300)) == QColor(Qt::red)) {
            left = std::min(left, x);
            right = x;
        }
    }
    ASSERT_GE(right, left);
    EXPECT_NEAR(double(right - left + 1) / shot.height(), 1.0, 0.01);
}
