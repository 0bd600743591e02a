// The RAW debug page offscreen: regions drawn on the debug image, their table and removal, the
// noise chart on coefficients taken from the loaded table.
#include "FrameBoardSupport.h"
#include "FrameTestKit.h"

#include "DialogAnswers.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "agent/TbxRAWAgent.h"
#include "debug/TbxRawDebugGraph.h"
#include "debug/TbxRawDebugPage.h"
#include "debug/TbxRawDebugViewer.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include "ZoneDrawing.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace TbxFrame;

namespace {

// Pixels are compared with this exactly, so it has to match the colour the zones are painted in.
const QColor kPurple(128, 0, 255);

// Gives each test a page with a held frame of 160 x 120 pixels and no regions. The agent and the
// debug manager are shared by the whole process, so what a test leaves in them has to be removed
// again in TearDown.
class DebugPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
        // Cleared here as well as in TearDown, so that regions left by other tests of the process
        // cannot shift the numbering.
        agent->GetRoiResults().clear();
        agent->SetDebugMode(true);
        std::vector<quint16> samples(160 * 120);
        // Values run from 20 to 219 and repeat every 200 pixels, which fits the 8 bits of the
        // frame.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = quint16(i % 200 + 20);
        ASSERT_TRUE(HoldFrame(160, 120, 8, 0, samples));
        agent->SetDebugMode(false);
        page.resize(949, 702);
        page.Refresh();
        // Grabbing a page that was never shown still lays it out and paints it, so the viewer has
        // its real size before drags are placed around its centre.
        page.grab();
    }
    void TearDown() override
    {
        TbxRAWAgent::GetInstance()->GetRoiResults().clear();
        TbxDebugManager::getInstance()->Reset();
    }

    // The drag of region k, in widget points.
    void DrawRegion(int k)
    {
        // Regions start 100 points apart and are 60 wide, so regions 0, 1 and 2 start at -150, -50
        // and 50 from the centre and do not overlap. Their left edges therefore tell them apart
        // after a removal.
        const QPoint start = page.Viewer()->rect().center() + QPoint(-150 + 100 * k, -60);
        DragLeft(*page.Viewer(), start, start + QPoint(60, 40));
    }
    std::vector<QString> Numbers() const
    {
        std::vector<QString> numbers;
        for (int r = 0; r < page.Table()->rowCount(); ++r)
            numbers.push_back(page.Table()->item(r, 0)->text());
        return numbers;
    }
    // Pixels of the region outlines and number boxes in the viewer.
    int PurplePixels()
    {
        const QImage shown = page.Viewer()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixelColor(x, y) == kPurple ? 1 : 0;
        }
        return count;
    }

    WorkFolder work;
    TbxRawDebugPage page;
};

} // namespace

TEST_F(DebugPage, RegionsByDragsAreNumberedAndRenumberedAfterARemoval)
{
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    // A press and release at one point is no drag and must not leave a region of no size.
    QTest::mouseClick(page.Viewer(), Qt::LeftButton, Qt::NoModifier, page.Viewer()->rect().center());
    EXPECT_TRUE(agent->GetRoiResults().empty());
    for (int k = 0; k < 3; ++k)
        DrawRegion(k);
    ASSERT_EQ(agent->GetRoiResults().size(), 3u);
    EXPECT_EQ(Numbers(), std::vector<QString>({"1", "2", "3"}));
    // Copies rather than references, because the removal below changes the list they come from.
    const RawRoiResultS second = agent->GetRoiResults()[1];
    const RawRoiResultS third = agent->GetRoiResults()[2];
    EXPECT_LT(second.left, second.right);
    EXPECT_LT(second.top, second.bottom);

    page.Table()->setCurrentCell(1, 3);
    // The signal is emitted by hand in place of a mouse click. Column 3 is the one that removes
    // its row, here the second region.
    emit page.Table()->cellClicked(1, 3);
    ASSERT_EQ(agent->GetRoiResults().size(), 2u);
    // The former third region has moved up to index 1, which proves that the clicked row went and
    // not the last one. The numbers close up to 1 and 2.
    EXPECT_EQ(agent->GetRoiResults()[1].left, third.left);
    EXPECT_EQ(Numbers(), std::vector<QString>({"1", "2"}));
    // A click on another column removes nothing.
    emit page.Table()->cellClicked(0, 1);
    EXPECT_EQ(agent->GetRoiResults().size(), 2u);

    // Checked before clearing, since the count of 0 afterwards means something only if outlines
    // were visible at first.
    EXPECT_GT(PurplePixels(), 0);
    page.findChild<QPushButton *>(QStringLiteral("btnClearAll"))->click();
    EXPECT_TRUE(agent->GetRoiResults().empty());
    EXPECT_EQ(page.Table()->rowCount(), 0);
    EXPECT_EQ(PurplePixels(), 0);
    // Clearing a list that is already empty must be harmless.
    page.findChild<QPushButton *>(QStringLiteral("btnClearAll"))->click();
    EXPECT_EQ(page.Table()->rowCount(), 0);
    // Removing from an empty list does nothing.
    emit page.Table()->cellClicked(0, 3);
    EXPECT_EQ(page.Table()->rowCount(), 0);
}

TEST_F(DebugPage, TheChartNeedsTheCoefficients)
{
    DialogAnswers answers;
    // The agent outlives the single test, so once another test has read the coefficients the
    // refusal can no longer be provoked. The outcome then depends on the order of the tests, hence
    // the skip.
    if (TbxRAWAgent::GetInstance()->HasCoefficients())
        GTEST_SKIP() << "coefficients already read in this process";
    page.findChild<QPushButton *>(QStringLiteral("btnCreateChart"))->click();
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Error: Online debug data is not ready, please check again!")}));
}

TEST_F(DebugPage, CoefficientsOfTheTableWithoutALinkAndTheChartOfTheRegions)
{
    ASSERT_TRUE(LoadFrameTable(FrameTableSpec(), work.Path()));
    // Without a capture the ISO is 0: the set for ISO at or below the threshold, k = 1, b = 0.
    TbxRegItem *coef = FrameGroup("Bin", "TBX_RAW_DEBUG_COEF_S")->QueryItem(QStringLiteral("calibration_coef"));
    // The first entry is the ISO threshold. The nines fill entries that must not be used at ISO 0:
    // if one got into the result, the slope or the intercept would miss the 1 and 0 expected
    // below.
    const double values[11] = {400, 9, 9, 9, 9, 9, 0, 1, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        coef->SetValue(values[i], i, false);
    // A stored value of 1024 has to come back as a digital gain of 1.0.
    FrameGroup("Exposure Info", "isp_exp_info")->QueryItem(QStringLiteral("isp_d_gain"))->SetValue(1024, 0, false);
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    // The spy exists before the read starts, so an early end signal is not missed.
    QSignalSpy ends(agent, &TbxRAWAgent::Tbx_RAW_DEBUG_COEF_END);
    // The return value says only that the read has started; whether it succeeded comes with the
    // signal's argument.
    ASSERT_TRUE(agent->ReadDebugCoefficients());
    ASSERT_TRUE(WaitUntil([&] { return ends.count() == 1; }));
    EXPECT_TRUE(ends.at(0).at(0).toBool());
    EXPECT_TRUE(agent->HasCoefficients());
    EXPECT_DOUBLE_EQ(agent->GetSlope(), 1.0);
    EXPECT_DOUBLE_EQ(agent->GetIntercept(), 0.0);
    EXPECT_DOUBLE_EQ(agent->GetDigitalGain(), 1.0);

    RawRoiResultS a;
    const double means[4] = {30, 80, 150, 240};
    const double variances[4] = {33, 76, 150, 300};
    for (int i = 0; i < 4; ++i) {
        a.mean[i] = means[i];
        a.variance[i] = variances[i];
        // With slope 1, intercept 0 and gain 1 the model expects a variance equal to the mean, so
        // the deviations are 3, 4, 0 and 60. Divided by the means they give the 0.1, 0.05, 0 and
        // 0.25 used below.
        a.deviation[i] = std::fabs(variances[i] - means[i]);
    }
    agent->GetRoiResults().push_back(a);
    RawRoiResultS b = a;
    // Means outside 25 .. 255 take no part in the summaries.
    b.mean[0] = 24.9;
    // Large on purpose: 100 / 24.9 is about 4 and 100 / 255.1 about 0.39, both above the expected
    // maximum of 0.25, so a phase counted by mistake would show.
    b.deviation[0] = 100;
    b.mean[1] = 255.1;
    b.deviation[1] = 100;
    agent->GetRoiResults().push_back(b);
    // Phases of a: 0.1, 0.05, 0, 0.25; of b: 0, 0.25.
    EXPECT_NEAR(agent->GetAverageDeviation(), (0.1 + 0.05 + 0 + 0.25 + 0 + 0.25) / 6, 1e-12);
    EXPECT_NEAR(agent->GetMaxDeviation(), 0.25, 1e-12);

    TbxRawDebugGraph graph;
    EXPECT_EQ(graph.VarianceRange(), 510);
    graph.resize(942, 602);
    const QImage chart = graph.grab().toImage();
    // Brings the plot area in line with the size set above, since the points below are mapped into
    // it.
    graph.CalcLayout();
    const QRect plot = graph.PlotArea();
    // All eight points must be red, including the two of b whose means are left out of the
    // summaries: they are still drawn.
    for (const RawRoiResultS &roi : agent->GetRoiResults()) {
        for (int i = 0; i < 4; ++i) {
            QPoint p;
            agent->MapToGraph(roi.mean[i], roi.variance[i], plot, p);
            SCOPED_TRACE(i);
            EXPECT_EQ(chart.pixelColor(p), QColor(255, 0, 0));
        }
    }
    // The model line through (0, 0) and (255, 255) ends at the plot's middle height.
    QPoint end;
    agent->MapToGraph(255, 255, plot, end);
    // The mapping scales by the full width, so a mean of 255 lands at left + width, one past
    // right(). The variance axis reaches 510, so 255 is half the height.
    EXPECT_EQ(end, QPoint(plot.right() + 1, plot.bottom() - plot.height() / 2));
    QPoint origin;
    agent->MapToGraph(0, 0, plot, origin);
    EXPECT_EQ(origin, QPoint(plot.left(), plot.bottom()));
    // The middle of the line: mean and variance 127.5 are half of 255 and a quarter of 510.
    EXPECT_EQ(chart.pixelColor(plot.left() + plot.width() / 2, plot.bottom() - plot.height() / 4), QColor(0, 0, 255));

    // With the coefficients in place the chart opens.
    DialogAnswers answers;
    page.findChild<QPushButton *>(QStringLiteral("btnCreateChart"))->click();
    EXPECT_TRUE(answers.Messages().isEmpty());
}

// The two missing groups fail at different moments: without the coefficients the read is refused
// at once, without the exposure info it starts and then reports failure through the end signal.
TEST_F(DebugPage, ATableWithoutTheGroupsFailsTheCoefficientRead)
{
    FrameTableSpec noCoefficients;
    noCoefficients.coefficients = false;
    ASSERT_TRUE(LoadFrameTable(noCoefficients, work.Path()));
    EXPECT_FALSE(TbxRAWAgent::GetInstance()->ReadDebugCoefficients());

    FrameTableSpec noExposure;
    noExposure.exposureInfo = false;
    ASSERT_TRUE(LoadFrameTable(noExposure, work.Path()));
    QSignalSpy ends(TbxRAWAgent::GetInstance(), &TbxRAWAgent::Tbx_RAW_DEBUG_COEF_END);
    ASSERT_TRUE(TbxRAWAgent::GetInstance()->ReadDebugCoefficients());
    ASSERT_TRUE(WaitUntil([&] { return ends.count() == 1; }));
    EXPECT_FALSE(ends.at(0).at(0).toBool());
}

TEST(ZoneDrawing, TheZoneIsMappedIntoTheImageAreaWithItsNumberBoxAtTheCorner)
{
    QImage canvas(240, 240, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // Passed by reference: the zone is drawn with 7 and the variable then holds the number for the
    // next zone.
    unsigned int number = 7;
    {
        // The block ends this painter before the second one starts, as an image can have only one
        // active painter at a time.
        QPainter painter(&canvas);
        // A 50 x 50 image shown over (100, 100) .. (199, 199).
        ZoneDrawing::DrawZoneRect(&painter, QRect(QPoint(100, 100), QPoint(199, 199)), QSize(50, 50), 10, 10, 20, 30,
                                  number);
        ZoneDrawing::DrawSelectBand(&painter, false, QPoint(0, 0), QPoint(50, 50));
    }
    EXPECT_EQ(number, 8u);
    // x' = 100 + int(10 / 50 * 100 + 0.5) = 120, right 140; y from 120 to 160.
    EXPECT_EQ(canvas.pixelColor(130, 120), kPurple);
    // The zone is doubled in size on the canvas: its right edge 20 maps to 140 and its bottom edge
    // 30 to 160. The checks touch the top, right and bottom edges, then the unfilled inside.
    EXPECT_EQ(canvas.pixelColor(140, 150), kPurple);
    EXPECT_EQ(canvas.pixelColor(130, 160), kPurple);
    EXPECT_EQ(canvas.pixelColor(130, 140), QColor(Qt::white));
    // The number box ends at the zone's corner, above and left of it.
    EXPECT_EQ(canvas.pixelColor(119, 118), kPurple);
    // Two pixels right of the box sample and past the zone's left edge, so the box does not reach
    // over the zone.
    EXPECT_EQ(canvas.pixelColor(121, 118), QColor(Qt::white));
    // No drag: no band.
    EXPECT_EQ(canvas.pixelColor(25, 0), QColor(Qt::white));
    {
        QPainter painter(&canvas);
        ZoneDrawing::DrawSelectBand(&painter, true, QPoint(0, 0), QPoint(50, 50));
    }
    // With a drag active, the top and right edges of the band are red and its inside stays as it
    // was.
    EXPECT_EQ(canvas.pixelColor(25, 0), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(50, 25), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(25, 25), QColor(Qt::white));
}
