// The focus value chart rendered into images, fed by polls of the emulated board.
#include "chart/CCurve.h"
#include "chart/TbxFAFVChart.h"
#include "manager/TbxFAManager.h"

#include "FABoardTest.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TbxFAManager &Manager() { return *TbxFAManager::GetInstance(); }

const QColor BLUE(0, 0, 255);
const QColor RED(255, 0, 0);

class FAChart : public FABoardTest
{
protected:
    void SetUp() override
    {
        FABoardTest::SetUp();
        // Has to follow the base SetUp, whose Init clears the selection; with no zone selected
        // each average would be 0.
        Manager().SelectAllZones();
        chart.SetPointCount(30);
        chart.resize(640, 320);
    }

    QImage Render()
    {
        QImage image(chart.size(), QImage::Format_RGB32);
        chart.render(&image);
        return image;
    }

    // Polls a frame whose every zone has these measures.
    void Frame(quint16 h1, quint16 h2 = 0)
    {
        // Mode 1 makes the manager read the second array whatever the chip supports. All zones are
        // equal, so the average of FV1 is h1 itself, and with v2 = 0 that of FV2 is (h2 x 54) >>
        // 6.
        ASSERT_TRUE(Poll(FABlock(1, 15, 17, [=](int) { return FAZone(h1, 0, h2); })));
    }

    // The index must be below the point count, since GetPoint returns null past the end.
    double Y(unsigned index) const { return chart.GetCurve()->GetPoint(index)->y; }

    TbxFAFVChart chart;
};

TEST_F(FAChart, ANewChartLiesOnTheBottom)
{
    ASSERT_EQ(chart.GetCurve()->GetPointCount(), 30);
    const QImage image = Render();
    const QRect plot = chart.PlotRect();
    // The 640 x 320 widget less margins of 60 left, 40 top, 20 right and 40 bottom; QRect counts
    // both corners in, so the height is 241.
    EXPECT_EQ(plot, QRect(QPoint(60, 40), QPoint(620, 280)));
    for (unsigned i = 0; i < 30; ++i) {
        const CCurvePoint *point = chart.GetCurve()->GetPoint(i);
        EXPECT_EQ(point->x, double(i + 1));
        const QPoint p = chart.MapToPixel(point->x, point->y);
        EXPECT_EQ(p.y(), plot.bottom() - 1) << i;
        // Sampled 3 pixels above the point, clear of the red maximum line, which lies on the
        // bottom row while the maximum is 0.
        EXPECT_EQ(QColor(image.pixel(p.x(), p.y() - 3)), BLUE) << i;
    }
    EXPECT_EQ(chart.MapToPixel(30, 0).x(), plot.right() + 1);
    EXPECT_EQ(chart.MapToPixel(1, 100).y(), plot.top() - 2);
    EXPECT_EQ(QColor(image.pixel((plot.left() + plot.right()) / 2 + 7, plot.bottom())), RED) << "the maximum 0";
    EXPECT_EQ(chart.YLabels(), QStringList({"0", "25", "50", "75", "100"}));
    EXPECT_EQ(chart.GetMax(0), 0u);
}

TEST_F(FAChart, TheNewestAverageIsAtTheLeftAndTheMaximumIsMarked)
{
    Frame(40);
    Frame(80);
    chart.Refresh();
    // The manager lists its averages oldest first, here 40 then 80, and the curve shows them
    // reversed; places without an average yet stay at 0.
    EXPECT_EQ(Y(0), 80.0);
    EXPECT_EQ(Y(1), 40.0);
    EXPECT_EQ(Y(2), 0.0);
    EXPECT_EQ(chart.GetMax(0), 80u);
    // The ranges expected in these tests fit 5/4 of the maximum with a floor of 100: 80 gives 100,
    // 400 gives 500 and 216 gives 270.
    EXPECT_EQ(chart.GetYRange(), 100.0);
    const QImage image = Render();
    const QRect plot = chart.PlotRect();
    const QPoint newest = chart.MapToPixel(1, 80);
    EXPECT_EQ(QColor(image.pixel(newest.x(), newest.y() - 3)), BLUE) << "above the maximum line";
    // 80 / 100 x 241 is cut to 192, so the line is expected at row 280 - 192 = 88.
    const int maxY = plot.bottom() - int(80.0 / 100.0 * (plot.height()));
    EXPECT_EQ(QColor(image.pixel(plot.right() - 3, maxY)), RED);
    EXPECT_NE(QColor(image.pixel(plot.right() - 3, plot.bottom() - 2)), RED);

    Frame(400);
    chart.Refresh();
    EXPECT_EQ(chart.GetYRange(), 500.0);
    EXPECT_EQ(chart.YLabels(), QStringList({"0", "125", "250", "375", "500"}));
    EXPECT_EQ(Y(2), 40.0);
}

TEST_F(FAChart, EachSetKeepsItsMaximumAndResetStartsAgain)
{
    Frame(40, 256); // FV2 (256 x 54) >> 6 = 216
    chart.Refresh();
    // One poll yields the averages of both sets, so switching the set needs a refresh but no new
    // frame.
    Manager().SetFvSet(1);
    chart.Refresh();
    EXPECT_EQ(chart.GetMax(0), 40u);
    EXPECT_EQ(chart.GetMax(1), 216u);
    EXPECT_EQ(Y(0), 216.0);
    EXPECT_EQ(chart.GetYRange(), 270.0);
    Manager().SetFvSet(0);
    chart.Refresh();
    EXPECT_EQ(chart.GetMax(1), 216u);
    EXPECT_EQ(chart.GetYRange(), 100.0) << "the range follows the set refreshed last";

    chart.Reset();
    EXPECT_EQ(chart.GetMax(0), 0u);
    EXPECT_EQ(chart.GetMax(1), 0u);
    EXPECT_EQ(chart.GetYRange(), 100.0);
    for (unsigned i = 0; i < 30; ++i) {
        EXPECT_EQ(Y(i), 0.0);
        EXPECT_EQ(chart.GetCurve()->GetPoint(i)->x, double(i + 1));
    }
}

TEST(CCurveTest, OwnsSortsAndFindsItsPoints)
{
    CCurve curve;
    curve.AddPoint(3, 1);
    CCurvePoint *middle = curve.AddPoint(2, 5);
    // Handed over to the curve by AppendPoint, so the test does not delete it.
    auto *taken = new CCurvePoint;
    taken->x = 1;
    EXPECT_EQ(curve.AppendPoint(taken), taken);
    EXPECT_EQ(taken->curve, &curve);
    // The points went in with x = 3, 2, 1, so sorting turns their order round.
    curve.SortByX();
    EXPECT_EQ(curve.GetPoint(0), taken);
    EXPECT_EQ(curve.GetPoint(1), middle);
    EXPECT_EQ(curve.GetPoint(3), nullptr);
    curve.RemovePoint(middle);
    EXPECT_EQ(curve.GetPointCount(), 2);
    curve.SetColor(Qt::blue);
    EXPECT_EQ(curve.lineColor, curve.pointColor);
    curve.ClearPoints();
    EXPECT_EQ(curve.GetPointCount(), 0);
}

} // namespace
