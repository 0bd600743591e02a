/*
 * Tests the views that show one curve per register item: BNR, CA and the two DRC views. Most tests
 * load a page of five items with a parameter list, bind a view and check which items, models and
 * titles it took, or that it refused the list. One test covers key handling and scrolling. The
 * last one drags curve points and compares the item with the memory of an emulated board, which
 * needs the link opened in the board fixture's SetUp.
 */
#include "ParamViewFixture.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxBNRView.h"
#include "paramviews/TbxCAView.h"
#include "paramviews/TbxDRCLUT.h"
#include "paramviews/TbxDRCLocalMixingView.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace special_fixture;

namespace {

// Line(i) finds its item through this list, and the parameter lists use the same names, so the
// index says which item a curve should have.
const QStringList LINES = {"au16A", "au16B", "au16C", "au16D", "au16E"};

// Describes five curves whatever the count says, so a count of 3 shows that the view stops there.
// The count is text so that tests can pass an empty or non-numeric one.
Params BnrParams(const QString &count)
{
    Params params = {{"Curve_num", count}, {"CoringRatio", "au16A"}, {"MixGain", "au16B"}, {"FG_Y_LUT", "au16C"},
                     {"BG_Y_LUT", "au16D"}, {"MOT_MAP_Y_LUT", "au16E"}};
    for (int i = 0; i < 5; ++i) {
        // The fourth number is the upper end of the y axis and differs per curve, 1000 for curve 0
        // and 1002 for curve 2, which reveals a view that mixes up its models.
        params.emplace_back(QStringLiteral("coordinate_model%1").arg(i),
                            QStringLiteral("0,16,0,%1,4,4,X,Y,0,0,1").arg(1000 + i));
        params.emplace_back(QStringLiteral("curve_model%1").arg(i), LOOK);
        params.emplace_back(QStringLiteral("Curve_name0.%1").arg(i), QStringLiteral("Title %1").arg(i));
    }
    return params;
}

class SingleCurveViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadPage(const QString &module, const Params &params)
    {
        FixtureTable table = Structures();
        table.Page({QStringLiteral("Curves"), module, {QStringLiteral("CURVES_S")}, params});
        Load(table);
        return Page(QStringLiteral("Curves"));
    }

    // Searches the table loaded last, so it is called after LoadPage and again after each new
    // load.
    static TbxRegItem *Line(int i) { return Item(QStringLiteral("Curves"), LINES[i]); }
};

} // namespace

TEST_F(SingleCurveViewTest, BnrBindsOneCurvePerItemWithinItsCount)
{
    {
        TbxRegPage *page = LoadPage(QStringLiteral("BNR"), BnrParams(QStringLiteral("3")));
        // Filled before the page is set, because the check on point 2 of curve 1 expects the curve
        // to take the item's values while it is being bound.
        Fill(Line(1), {5, 6, 7});
        TbxBNRView view;
        ASSERT_TRUE(view.SetRegPage(page));
        ASSERT_EQ(view.GetCurveCount(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(view.GetItem(i), Line(i));
            EXPECT_EQ(view.GetPanel(i)->GetBoundItems(), std::vector<TbxRegItem *>{Line(i)});
            EXPECT_EQ(view.GetChart(i)->title, QStringLiteral("Title %1").arg(i));
            EXPECT_EQ(view.GetChart(i)->coordinateModel->yMax, 1000 + i) << "each curve has its own model";
            EXPECT_EQ(view.GetCurve(i)->points.size(), 17u);
            EXPECT_EQ(view.GetCurve(i)->interpolation, TbxCurve::FOLLOW_CATMULL_ROM);
            EXPECT_EQ(view.GetCurve(i)->KeyPointCount(), 17) << "four halving levels of 17 points";
            EXPECT_EQ(view.GetPanel(i)->parentWidget()->objectName(), QStringLiteral("widget"));
            // The window list of the item holds the view itself, not just its panel; the CA view
            // differs in this.
            const std::vector<QWidget *> &bound = Line(i)->GetBoundWindows();
            EXPECT_NE(std::find(bound.begin(), bound.end(), &view), bound.end()) << "BNR binds its items";
        }
        EXPECT_EQ(view.GetCurve(1)->points[2].y, 7);
        EXPECT_EQ(view.objectName(), QStringLiteral("TbxBNRView"));
    }

    // Five items exist, so 0 and 6 lie just outside the accepted range, and the other two cannot
    // be read as a number.
    for (const char *count : {"0", "6", "", "two"}) {
        SCOPED_TRACE(count);
        TbxRegPage *refused = LoadPage(QStringLiteral("BNR"), BnrParams(QLatin1String(count)));
        TbxBNRView other;
        EXPECT_FALSE(other.SetRegPage(refused));
    }
    // A count of 2 brings index 1 into use, so the short curve model belongs to a curve the view
    // needs. One bad model refuses the whole page.
    TbxRegPage *badModel =
        LoadPage(QStringLiteral("BNR"), With(BnrParams(QStringLiteral("2")), QStringLiteral("curve_model1"), "3,0"));
    TbxBNRView other;
    EXPECT_FALSE(other.SetRegPage(badModel));
}

TEST_F(SingleCurveViewTest, CaSharesItsModelsAndNeedsEveryItem)
{
    // Only index 0 has models, and both curves use them. The second title is left out on purpose,
    // since a missing title is no reason to refuse.
    const Params params = {{"Curve_num", "2"}, {"YRatioLut", "au16A"}, {"YSatLut", "au16B"},
                           {"coordinate_model0", AXES}, {"curve_model0", LOOK}, {"Curve_name0.0", "Ratio"}};
    {
        TbxCAView view;
        ASSERT_TRUE(view.SetRegPage(LoadPage(QStringLiteral("CA"), params)));
        EXPECT_EQ(view.GetChart(0)->coordinateModel, view.GetChart(1)->coordinateModel);
        EXPECT_EQ(view.GetCurve(0)->model, view.GetCurve(1)->model);
        EXPECT_EQ(view.GetChart(1)->title, QString()) << "an empty title is accepted";
        const std::vector<QWidget *> &bound = Line(0)->GetBoundWindows();
        EXPECT_EQ(std::find(bound.begin(), bound.end(), &view), bound.end()) << "the CA view binds no items";
    }

    {
        // Here items are resolved while the curves are being built, so a refused view can be left
        // with its first curve. Callers have to go by the return value and not by whether a curve
        // exists.
        TbxCAView missing;
        EXPECT_FALSE(
            missing.SetRegPage(LoadPage(QStringLiteral("CA"), With(params, QStringLiteral("YSatLut"), QString()))));
        EXPECT_NE(missing.GetCurve(0), nullptr) << "the first curve was built";
    }
    // The CA view has two items, so a count of 3 is refused although both items are present.
    TbxCAView three;
    EXPECT_FALSE(three.SetRegPage(LoadPage(QStringLiteral("CA"), With(params, QStringLiteral("Curve_num"), "3"))));
}

TEST_F(SingleCurveViewTest, DrcViewsTakeTheirFixedCurves)
{
    // There is no Curve_num here: the number of curves is fixed in each view, one for the LUT and
    // four for local mixing. Titles carry a group number, 2 for the LUT and 3 for local mixing, so
    // both views can read the same page.
    const Params params = {{"ColorCorrectionLut", "au16A"}, {"LocalMixingBright", "au16B"},
                           {"LocalMixingDark", "au16C"},    {"LocalMixingBrightX", "au16D"},
                           {"LocalMixingDarkX", "au16E"},   {"coordinate_model3", AXES},
                           {"curve_model3", LOOK},          {"coordinate_model4", AXES},
                           {"curve_model4", LOOK},          {"Curve_name2.0", "LUT"},
                           {"Curve_name3.2", "Bright X"}};
    {
        TbxRegPage *page = LoadPage(QStringLiteral("DRC"), params);
        TbxDRCLUT lut;
        ASSERT_TRUE(lut.SetRegPage(page));
        EXPECT_EQ(lut.GetCurveCount(), 1);
        EXPECT_EQ(lut.GetChart(0)->title, QStringLiteral("LUT"));
        EXPECT_NE(lut.findChild<QGridLayout *>(QStringLiteral("gridLayout_3")), nullptr);

        TbxDRCLocalMixingView mixing;
        ASSERT_TRUE(mixing.SetRegPage(page));
        ASSERT_EQ(mixing.GetCurveCount(), 4);
        EXPECT_EQ(mixing.GetItem(3), Line(4));
        EXPECT_EQ(mixing.GetChart(2)->title, QStringLiteral("Bright X"));
        // Charts 0 and 1 have separate axes, while curves 0 and 3 share one curve model object, so
        // changing that model affects more than one curve.
        EXPECT_NE(mixing.GetChart(0)->coordinateModel, mixing.GetChart(1)->coordinateModel);
        EXPECT_EQ(mixing.GetCurve(0)->model, mixing.GetCurve(3)->model);
        EXPECT_EQ(mixing.GetCurve(0)->interpolation, TbxCurve::FOLLOW_LINEAR);
        EXPECT_NE(mixing.findChild<QGridLayout *>(QStringLiteral("gridLayout3")), nullptr);
    }

    // The local mixing view resolves its four items before building anything.
    TbxDRCLocalMixingView missing;
    // LocalMixingDarkX is the last of the four items, so a view that built curves as it went would
    // already have the first one.
    EXPECT_FALSE(missing.SetRegPage(LoadPage(QStringLiteral("DRC"), With(params, "LocalMixingDarkX", QString()))));
    EXPECT_EQ(missing.GetCurve(0), nullptr);
}

TEST_F(SingleCurveViewTest, ViewportSwallowsKeysAndScrollsToLocatedCurves)
{
    TbxBNRView view;
    ASSERT_TRUE(view.SetRegPage(LoadPage(QStringLiteral("BNR"), BnrParams(QStringLiteral("3")))));
    view.resize(900, 300);
    view.show();
    // The scroll range is only known once the shown window has been laid out. It has to reach 480,
    // or the position checked at the end would be cut off at a smaller maximum.
    ASSERT_TRUE(WaitUntil([&view]() { return view.GetScrollArea()->verticalScrollBar()->maximum() >= 480; }));
    QWidget *viewport = view.GetScrollArea()->viewport();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Called through QObject, where eventFilter is public; the virtual call still reaches the
    // view's own filter. True stops the event, and that holds only for a key press on the
    // viewport, not for a release or another watched object.
    EXPECT_TRUE(static_cast<QObject &>(view).eventFilter(viewport, &key));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(static_cast<QObject &>(view).eventFilter(viewport, &release));
    EXPECT_FALSE(static_cast<QObject &>(view).eventFilter(&view, &key));

    view.ScrollTo(0, 500);
    // A request for 500 comes to rest at 480, not at 500.
    EXPECT_EQ(view.GetScrollArea()->verticalScrollBar()->value(), 480);
    EXPECT_EQ(view.GetScrollArea()->horizontalScrollBar()->value(), 0);
}

// The same view against the emulated board over TCP.
class SingleCurveBoard : public SingleCurveViewTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        // The base fixture goes first and the link last, and TearDown undoes this in reverse. A
        // failed ASSERT here skips the test body, but TearDown still runs.
        SingleCurveViewTest::SetUp();
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(link.OpenNetwork());
    }

    void TearDown() override
    {
        link.Close();
        CommProxy::getInstance()->Reset();
        SingleCurveViewTest::TearDown();
    }

    // Counts only packets that match both command and address, so reads and traffic for other
    // addresses do not disturb the result.
    int Writes()
    {
        int writes = 0;
        for (const EmulatorPacket &packet : link.board.Packets())
            writes += packet.command == 11 && packet.address == 0x1000 ? 1 : 0;
        return writes;
    }

    EmulatorLink link;
};

TEST_F(SingleCurveBoard, DragWritesTheItemAndWithAutoWriteTheBoard)
{
    TbxBNRView view;
    ASSERT_TRUE(view.SetRegPage(LoadPage(QStringLiteral("BNR"), BnrParams(QStringLiteral("1")))));
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    TbxCurveCtrl *chart = view.GetChart(0);
    // The chart rectangle is brought up to date after the window has been shown and its events
    // handled, because the lambda below turns curve coordinates into widget positions with it.
    chart->ResetChartRect();
    const auto at = [chart](double x, double y) {
        return *chart->GetGeometry().WidgetPosOf(*chart->coordinateModel, QPointF(x, y));
    };

    SetAutoWrite(false);
    // Hover, press, move and release follow the order of a real drag; the press has to hit point 8
    // at its starting value of 0.
    Mouse(chart, QEvent::MouseMove, Qt::NoButton, at(8, 0));
    Mouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, at(8, 0));
    Mouse(chart, QEvent::MouseMove, Qt::NoButton, at(8, 600));
    Mouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, at(8, 600));
    // One pixel covers several units of the 0 to 1000 axis, hence the tolerance of 10.
    EXPECT_NEAR(Line(0)->GetValue(8), 600, 10);
    // Gives a packet sent by mistake time to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(Writes(), 0);

    SetAutoWrite(true);
    Mouse(chart, QEvent::MouseMove, Qt::NoButton, at(4, 0));
    Mouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, at(4, 0));
    Mouse(chart, QEvent::MouseMove, Qt::NoButton, at(4, 300));
    Mouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, at(4, 300));
    ASSERT_TRUE(WaitUntil([this]() { return Writes() >= 1 && Communicator::GetInstance()->IsReadFinished(); }));
    EXPECT_NEAR(Line(0)->GetValue(4), 300, 10);
    // 17 values of two bytes make 34 bytes, low byte first, so point 4 sits in bytes 8 and 9; a
    // value of 300 would be 0x2C, 0x01. Point 8 was dragged while auto write was off and reaches
    // the board with this write, since the whole item is sent.
    const QByteArray block = link.board.Register(1, 0x1000, 34);
    EXPECT_EQ(quint8(block[8]) | quint8(block[9]) << 8, int(Line(0)->GetValue(4)));
    EXPECT_EQ(quint8(block[16]) | quint8(block[17]) << 8, int(Line(0)->GetValue(8)));
}
