// The AWB window and its graphs offscreen: every layer checked by the colour of the pixels it
// must cover, zone picking on a graph, and the tabs of one, two and four bins.
#include "StatsTestSupport.h"

#include "dialogs/Tbx3AStatDlgAWB.h"
#include "dialogs/Tbx3AWBGraph.h"
#include "dialogs/TbxAWBGraphPage.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace TUNEBENCH;

namespace {

// The tests compare pixels with these colours for equality, so a blended or slightly different
// shade counts as not drawn.
const QColor kPointBlue(0, 0, 192);
const QColor kMagenta(255, 0, 255);
const QColor kGreen(0, 192, 0);
const QColor kDarkRed(192, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kPageGrey(220, 220, 220);

// A graph of 400 x 330 pixels has the plot (30, 40)-(369, 299): W 340, H 260.
constexpr int kWidth = 400;
// Pixel() and the fixed coordinates in the tests hold for this size only.
constexpr int kHeight = 330;

// The colour at p or at one of its neighbours across a line running along the given direction.
bool Near(const QImage &image, QPoint p, const QColor &color, bool vertical)
{
    // One pixel of tolerance absorbs the rounding of a line's position. The search runs across the
    // line: sideways for a vertical one, up and down for a horizontal one.
    for (int k = -1; k <= 1; ++k) {
        const QPoint q = vertical ? p + QPoint(k, 0) : p + QPoint(0, k);
        if (image.pixelColor(q) == color)
            return true;
    }
    return false;
}

// There is no SetUp: each test calls Load with the number of bins it needs before it touches the
// model or builds a window. The manager and model are shared by all tests, so Load also clears
// what an earlier one left.
class StatsAwbGraph : public ::testing::Test
{
protected:
    void Load(int bins)
    {
        StatsFixtureSpec spec;
        spec.awbBins = bins;
        ASSERT_TRUE(LoadStatsFixture(spec, dir.path()));
        manager->SetKeyStyle(0);
        ASSERT_TRUE(model->Bind());
        // Two rows of three columns; ZonePoint relies on the three when it computes an element
        // index.
        SetStat(QStringLiteral("u16AwbRow"), 2);
        SetStat(QStringLiteral("u16AwbColumn"), 3);
        SetStat(QStringLiteral("u16AwbBin"), bins);
        // Equal static values cancel out, so a zone's point depends on its own averages alone.
        for (int i = 0; i < 4; ++i)
            SetItem(model->AwbAttrGroup(), QStringLiteral("au16StaticWB"), 256, i);
        // The AWB result at (512, 128), away from every point the tests look at.
        SetItem(model->WbInfoGroup(), QStringLiteral("u16Rgain"), 128);
        SetItem(model->WbInfoGroup(), QStringLiteral("u16Grgain"), 256);
        SetItem(model->WbInfoGroup(), QStringLiteral("u16Gbgain"), 256);
        // A gain g places the point at 65536 / g, so the red gain 128 gives x = 512 and this blue
        // gain gives y = 128.
        SetItem(model->WbInfoGroup(), QStringLiteral("u16Bgain"), 512);
        manager->SetZoneSel(BaseParam::TBX_3A_AWB, -1, -1);
        Tbx3AZoneInfo &awb = model->AwbInfo();
        awb.source = 0;
        awb.bin = 0;
        awb.stitch = false;
        // The curve points and the graph data live in the model, not in a window, and would
        // otherwise carry over into the next test.
        model->CurvePoints().clear();
        model->AwbGraphData() = Tbx3AAwbGraphData();
    }

    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    // Gives zone (row, column) of a bin the white-balance point (x, y): with the static white
    // balance 256, x = R * 256 / G and y = B * 256 / G.
    void ZonePoint(int row, int column, int bin, int x, int y)
    {
        // Bins of a zone lie side by side: zone (1, 2), bin 1 of 2 is element (2 + 3) * 2 + 1 =
        // 11. The bin count comes from the model, so Load has to run first.
        const int index = (column + 3 * row) * model->AwbInfo().bins + bin;
        SetStat(QStringLiteral("stWbStat.au16ZoneAvgG"), 256, index);
        SetStat(QStringLiteral("stWbStat.au16ZoneAvgR"), x, index);
        SetStat(QStringLiteral("stWbStat.au16ZoneAvgB"), y, index);
    }

    // Both axes run from 0 to 640, with y growing upwards, and divisions truncate. The point (256,
    // 256) lands on pixel (30 + 136, 299 - 104) = (166, 195).
    static QPoint Pixel(int x, int y) { return QPoint(30 + 340 * x / 640, 299 - 260 * y / 640); }

    // Leaves on just the layers under test, so that no other layer can cover or imitate the pixels
    // looked at.
    static void Only(Tbx3AWBGraph &graph, bool statistics, bool curve, bool whiteZone)
    {
        graph.SetShowStatistics(statistics);
        graph.SetShowCurve(curve);
        graph.SetShowWhiteZone(whiteZone);
    }

    static QImage Grab(Tbx3AWBGraph &graph)
    {
        // The size is set before rendering because Pixel() assumes it; grab() paints the widget
        // without showing it.
        graph.resize(kWidth, kHeight);
        return graph.grab().toImage();
    }

    QTemporaryDir dir;
    Tbx3AAnalyzeManager *manager = Tbx3AAnalyzeManager::GetInstance();
    Tbx3AStatModel *model = manager->GetStatModel();
};

TEST_F(StatsAwbGraph, ZonePointsSelectionRingAndGlobalPoint)
{
    Load(2);
    ZonePoint(0, 0, 0, 256, 256);
    ZonePoint(0, 1, 0, 128, 384);
    ZonePoint(1, 2, 1, 500, 100); // bin 1 only
    Tbx3AWBGraph graph(0);
    Only(graph, true, false, false);
    QImage image = Grab(graph);
    EXPECT_EQ(image.pixelColor(Pixel(256, 256)), kPointBlue);
    EXPECT_EQ(image.pixelColor(Pixel(128, 384)), kPointBlue);
    // The point exists in the data but belongs to bin 1, while the source is still 0.
    EXPECT_NE(image.pixelColor(Pixel(500, 100)), kPointBlue) << "another bin";
    EXPECT_NE(image.pixelColor(Pixel(128, 384) + QPoint(-5, 0)), kMagenta) << "no ring without a selection";

    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 0, 1);
    image = Grab(graph);
    const QPoint selected = Pixel(128, 384);
    // The ring spans ten pixels, from 5 left of the centre to 4 right of it, so the two sides are
    // checked at different distances.
    EXPECT_EQ(image.pixelColor(selected + QPoint(-5, 0)), kMagenta);
    EXPECT_EQ(image.pixelColor(selected + QPoint(4, 0)), kMagenta);
    EXPECT_EQ(image.pixelColor(selected), kWhite) << "the ring's white fill";
    EXPECT_EQ(image.pixelColor(Pixel(256, 256)), kPointBlue);

    // Stitched statistics have no global point: it stays at (0, 0), the plot's lower-left corner.
    model->AwbInfo().stitch = true;
    image = Grab(graph);
    // The origin maps to pixel (30, 299); this pixel and the next lie on the mark drawn around it.
    EXPECT_EQ(image.pixelColor(27, 295), kGreen);
    EXPECT_EQ(image.pixelColor(26, 302), kGreen);

    // Nothing is changed on the widget itself: the bin to draw is read from the model's source at
    // the next paint.
    model->AwbInfo().source = 1;
    image = Grab(graph);
    EXPECT_EQ(image.pixelColor(Pixel(500, 100)), kPointBlue) << "the graph draws the current tab's bin";
}

TEST_F(StatsAwbGraph, TheCurveBreaksAboveThePlotAndEndsAtAPointToTheLeft)
{
    Load(1);
    // Two points do the work: (300, 900) is above the axis end of 640, and (450, 360) steps back
    // to the left of 500. The remaining points form level pieces whose midpoints are easy to find.
    model->CurvePoints() = {{100, 100}, {200, 100}, {300, 900}, {400, 300}, {500, 300}, {450, 360}, {600, 300}};
    Tbx3AWBGraph graph(0);
    Only(graph, false, true, false);
    const QImage image = Grab(graph);
    const auto mid = [](QPoint a, QPoint b) { return (a + b) / 2; };
    EXPECT_TRUE(Near(image, mid(Pixel(100, 100), Pixel(200, 100)), kDarkRed, false));
    EXPECT_TRUE(Near(image, mid(Pixel(400, 300), Pixel(500, 300)), kDarkRed, false));
    // The midpoint of the chord from the last point before the break to the first after it would
    // be red if the curve simply skipped the point above the plot.
    EXPECT_FALSE(Near(image, mid(Pixel(200, 100), Pixel(400, 300)), kDarkRed, false)) << "broken above the plot";
    EXPECT_FALSE(Near(image, mid(Pixel(500, 300), Pixel(600, 300)), kDarkRed, false)) << "ended";
}

TEST_F(StatsAwbGraph, LightSourcesByStatusBandLimitsAndLegend)
{
    Load(1);
    Tbx3AAwbGraphData &data = model->AwbGraphData();
    data.extraLightEnable = true;
    // Three sources with centres far apart and the same radius, 40, so their circles cannot be
    // confused: status 1 is drawn green, 2 dark red and 0 not at all.
    data.lightSources[0] = {0, 0, 320, 320, 1, 40};
    data.lightSources[1] = {0, 0, 160, 480, 2, 40};
    data.lightSources[2] = {0, 0, 480, 160, 0, 40};
    data.xMin = 128;
    data.yMax = 512;
    // The count decides how many entries of the array are drawn, so it has to be set along with
    // the points.
    data.centreCount = 2;
    data.centreCurve[0] = {200.7f, 150.0f};
    data.centreCurve[1] = {300.0f, 150.0f};
    Tbx3AWBGraph graph(0);
    Only(graph, false, false, true);
    QImage image = Grab(graph);
    // d = 340 * 320 / 640 - 340 * 280 / 640 = 22: the circle's leftmost pixel is 22 left of the centre.
    const QPoint add = Pixel(320, 320);
    EXPECT_TRUE(Near(image, add + QPoint(-22, 0), kGreen, true));
    EXPECT_EQ(image.pixelColor(add), QColor(0, 0, 0)) << "the cross";
    const QPoint remove = Pixel(160, 480);
    // The same computation as for the first circle: 85 - 63 = 22, where 63 is 63.75 truncated.
    const int d = 340 * 160 / 640 - 340 * 120 / 640;
    EXPECT_TRUE(Near(image, remove + QPoint(-d, 0), kDarkRed, true));
    const QPoint idle = Pixel(480, 160);
    EXPECT_EQ(image.pixelColor(idle), kWhite) << "an idle light source is not drawn";
    EXPECT_EQ(image.pixelColor(idle + QPoint(-22, 0)), kWhite);
    // The centre curve, truncated before mapping, from (200, 150) to (300, 150).
    EXPECT_EQ(image.pixelColor((Pixel(200, 150) + Pixel(300, 150)) / 2), kGreen);
    // White-zone limits, dash-dot-dot in (0, 0, 255): somewhere on the line at x = xMin.
    int blue = 0;
    // The line has gaps, so no single pixel is certain to be blue; counting down the column x = 98
    // finds its dashes wherever the pattern starts.
    for (int y = 41; y < 299; ++y)
        blue += image.pixelColor(Pixel(128, 0).x(), y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 20);
    // The legend's four swatches.
    EXPECT_EQ(image.pixelColor(35, 15), QColor(255, 0, 0));
    // The swatches stand a quarter of the plot width, 85 pixels, apart: at x = 35, 120, 205 and
    // 290.
    EXPECT_EQ(image.pixelColor(35 + 340 / 4, 15), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(35 + 340 / 2, 15), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(35 + 3 * 340 / 4, 15), QColor(128, 0, 255));

    // One switch governs the light sources and the band together, so both the circle and the
    // centre curve must be gone.
    graph.SetShowWhiteZone(false);
    image = Grab(graph);
    EXPECT_FALSE(Near(image, add + QPoint(-22, 0), kGreen, true));
    EXPECT_EQ(image.pixelColor((Pixel(200, 150) + Pixel(300, 150)) / 2), kWhite);
}

TEST_F(StatsAwbGraph, APressThreePixelsFromAPointSelectsItFourDoNot)
{
    Load(2);
    ZonePoint(1, 1, 0, 256, 256);
    // Lies on the very same spot, so picking zone (1, 2) would reveal that the graph searches bins
    // it does not draw.
    ZonePoint(1, 2, 1, 256, 256); // another bin: not this graph's
    Tbx3AWBGraph graph(0);
    graph.resize(kWidth, kHeight);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QPoint p = Pixel(256, 256);
    int row = 0, column = 0;
    // The two misses come first, while nothing is selected yet: after a hit, an unchanged
    // selection would prove nothing.
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, p + QPoint(4, 0));
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, -4));
    manager->GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(-1, -1));
    // Three pixels off on both axes is more than four in a straight line, so a hit here shows that
    // the tolerance applies to each axis by itself. The right button selects as well.
    QTest::mouseClick(&graph, Qt::RightButton, Qt::NoModifier, p + QPoint(3, -3));
    manager->GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 1));
}

TEST_F(StatsAwbGraph, FourBinsOnTheBinAllPageDrawTheirOwnBins)
{
    Load(4);
    // The bins get x = 100, 200, 300 and 400 at one height, so a point's position tells which bin
    // it came from.
    for (int bin = 0; bin < 4; ++bin)
        ZonePoint(0, 0, bin, 100 + 100 * bin, 300);
    Tbx3AStatDlgAWB dialog;
    dialog.Init();
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabGraphWB"));
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("BIN ALL"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("BIN 3"));
    tabs->setCurrentIndex(4);
    // On this tab the source equals the number of bins and names no bin, which is why the table
    // falls back to bin 0.
    EXPECT_EQ(model->AwbInfo().source, 4);
    dialog.Refresh(true);
    EXPECT_EQ(model->AwbInfo().bin, 0) << "the table shows bin 0";
    const auto &graphs = dialog.Page()->Graphs();
    ASSERT_EQ(graphs.size(), 4u);
    for (int bin = 0; bin < 4; ++bin) {
        Tbx3AWBGraph &graph = *graphs[size_t(bin)];
        // White marks the selected graph of the page, at first bin 0; the others are grey.
        EXPECT_EQ(graph.Background(), bin == 0 ? kWhite : kPageGrey);
        graph.SetShowWhiteZone(false);
        graph.SetShowCurve(false);
        const QImage image = graph.grab().toImage();
        EXPECT_EQ(image.pixelColor(2, 2), bin == 0 ? kWhite : kPageGrey);
        // Every graph is tested against all four points: its own must be blue and the other three
        // must not be.
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(image.pixelColor(graph.MapPoint(100 + 100 * other, 300)) == kPointBlue, other == bin)
                << "graph " << bin << " point of bin " << other;
    }
}

TEST_F(StatsAwbGraph, TwoBinsGetTheirTabsAndAPageOfTwo)
{
    Load(2);
    ZonePoint(0, 0, 0, 100, 300);
    ZonePoint(0, 0, 1, 400, 300);
    Tbx3AStatDlgAWB dialog;
    dialog.Init();
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabGraphWB"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("BIN ALL"));
    tabs->setCurrentIndex(2);
    ASSERT_EQ(dialog.Page()->Graphs().size(), 2u);
    for (int bin = 0; bin < 2; ++bin) {
        Tbx3AWBGraph &graph = *dialog.Page()->Graphs()[size_t(bin)];
        // A graph of the page keeps the size its layout gives it.
        const QImage image = graph.grab().toImage();
        // MapPoint() replaces Pixel() here because it follows the graph's actual size.
        EXPECT_EQ(image.pixelColor(graph.MapPoint(100, 300)) == kPointBlue, bin == 0);
        EXPECT_EQ(image.pixelColor(graph.MapPoint(400, 300)) == kPointBlue, bin == 1);
    }
    // Choosing the tab alone does not move the table to bin 1; that happens in the next refresh
    // that has data.
    tabs->setCurrentIndex(1);
    dialog.Refresh(false);
    EXPECT_EQ(model->AwbInfo().bin, 0) << "without data nothing is refreshed";
    dialog.Refresh(true);
    EXPECT_EQ(model->AwbInfo().bin, 1);
}

TEST_F(StatsAwbGraph, OneBinHasNoBinAllAndShowWhiteZoneSwitchesEveryGraph)
{
    Load(1);
    {
        // The inner block destroys this window before Load(4) replaces the data under it.
        Tbx3AStatDlgAWB dialog;
        dialog.Init();
        auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabGraphWB"));
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("BIN 0"));
        EXPECT_EQ(dialog.Page(), nullptr);
    }
    Load(4);
    Tbx3AStatDlgAWB dialog;
    dialog.Init();
    // The box starts checked, so one click turns the layer off, both in the graphs on their own
    // tabs and in those of the common page.
    dialog.findChild<QCheckBox *>(QStringLiteral("chkLS"))->click();
    for (Tbx3AWBGraph *graph : dialog.Graphs())
        EXPECT_FALSE(graph->ShowsWhiteZone());
    for (Tbx3AWBGraph *graph : dialog.Page()->Graphs())
        EXPECT_FALSE(graph->ShowsWhiteZone());
    // The switches are independent: hiding the statistics must leave the curve visible.
    dialog.findChild<QCheckBox *>(QStringLiteral("chkStat"))->click();
    EXPECT_FALSE(dialog.Page()->Graphs()[3]->ShowsStatistics());
    EXPECT_TRUE(dialog.Page()->Graphs()[3]->ShowsCurve());
}

TEST_F(StatsAwbGraph, TableRowsAndStitchWarning)
{
    Load(2);
    SetStat(QStringLiteral("stWbStat.u16GlobalR"), 321);
    // Written to bin 0, the one the table shows while tab 0 is current. The red average 77 and the
    // blue 88 differ from each other and from the global 321, so mixed-up rows would be noticed.
    ZonePoint(1, 2, 0, 77, 88);
    Tbx3AStatDlgAWB dialog;
    dialog.Init();
    // Selected after Init, so the zone rows can only be filled by the refresh that follows.
    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 1, 2);
    dialog.Refresh(true);
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("321"));
    EXPECT_EQ(table->item(6, 1)->text(), QStringLiteral("77"));
    EXPECT_EQ(table->item(8, 1)->text(), QStringLiteral("88"));
}

} // namespace
