/*
 * Checks how the HDR, MCF and thermo curve views bind register items named in page parameters,
 * draw them and carry edits back. A test describes a page as a list of key and text pairs, loads a
 * table with that page, and binds a view or a whole TbxCurveBase to it. The table has to be loaded
 * before an MCF view is made, because that view takes the platform from it. The first fixture
 * works on items and widgets in memory; the derived one adds edits, undo and text files against an
 * emulated board and checks which writes arrive there.
 */
#include "GammaFixture.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveBase.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "regview/TbxRegFieldView.h"
#include "paramviews/TbxHDRDEGAMMAView.h"
#include "paramviews/TbxHDROETFView.h"
#include "paramviews/TbxMCFColorRatioView.h"
#include "paramviews/TbxMCFMonoFlatView.h"
#include "paramviews/TbxMCFMonoRatioView.h"
#include "paramviews/TbxMCFView.h"
#include "paramviews/TbxSamplePositions.h"
#include "paramviews/TbxParamViewTable.h"
#include "paramviews/TbxThermoView.h"
#include "widgets/QTableCtrlEx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTest>

using namespace special_fixture;
using namespace gamma_fixture;

namespace {

// The first four numbers are the x range and the y range: 0 to 16 and 0 to 1023. BAND_AXES differs
// just in its y maximum, 500, so a test can tell from yMax which of the two models a chart was
// given.
const QString LINE_AXES = QStringLiteral("0,16,0,1023,4,4,X,Y,0,0,1");
const QString BAND_AXES = QStringLiteral("0,16,0,500,4,4,X,Y,0,0,1");

Params HdrParams(const QString &item = QStringLiteral("au16L0"))
{
    return {{"GammaLut", item}, {"coordinate_model0", LINE_AXES}, {"curve_model0", LINE_LOOK}, {"Curve_name0.0", "LUT"}};
}

// Every MCF key of both platforms, with both model pairs and the titles of all four views.
Params McfParams()
{
    Params params = {{"ADV", "au16L0"},         {"MAIN", "au16L1"},        {"UV_GAIN", "au16L0"},
                     {"LF_ALPHA", "au16L1"},    {"MF_ALPHA", "au16L2"},    {"HF_ALPHA", "au16L3"},
                     {"coordinate_model0", LINE_AXES}, {"curve_model0", LINE_LOOK},
                     {"coordinate_model1", BAND_AXES}, {"curve_model1", LINE_LOOK}};
    // The item number restarts at 1 for each prefix, so the three LF keys name au16L1 and the
    // three HF keys au16L3. au16L0 stays out of these nine keys.
    for (const char *prefix : {"M_R", "M_F", "C_R"}) {
        int i = 1;
        for (const char *band : {"LF", "MF", "HF"})
            params.emplace_back(QStringLiteral("%1_%2").arg(QLatin1String(prefix), QLatin1String(band)),
                                QStringLiteral("au16L%1").arg(i++));
    }
    for (int view = 0; view < 4; ++view) {
        // A title spells its own place: view 2, curve 0 becomes T20 under the key Curve_name2.0. A
        // view that took another view's titles would show a wrong first digit.
        for (int i = 0; i < 4; ++i)
            params.emplace_back(QStringLiteral("Curve_name%1.%2").arg(view).arg(i),
                                QStringLiteral("T%1%2").arg(view).arg(i));
    }
    return params;
}

// The default of 201 points gives an x step of 1/200 on the axis from 0 to 1; the test that asks
// for 205 points passes a longer item with it. The y axis also ends at 1 although au16Thermo is
// bounded by 1000, and the scaling tests rely on that gap.
Params ThermoParams(const QString &item = QStringLiteral("au16Thermo"), int points = 201)
{
    return {{"ThermoCurve", item},
            {"Clip", "u8Clip"},
            {"FusionRtio", "u8Fusion"},
            {"coordinate_model0", "0,1,0,1,4,4,X,Y,2,2,0.01"},
            {"curve_model0", QStringLiteral("%1,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE").arg(points)},
            {"Curve_name0.0", "Thermo"},
            {"CtrlPointsXY", "0,1"},
            {"ShowGroup", "1,0,1,1,1,1,0,0"}};
}

// Holds no state of its own. Tables, pages and items come from the base fixture, so a test may
// load several tables in a row and look its items up by name after each load.
class LutViewTest : public SpecialTable
{
protected:
    // An empty platform text selects platform 0. After a further call, Lut and Item look in the
    // newly loaded table.
    TbxRegPage *LoadPage(const QString &module, const Params &params, const QString &chip = QStringLiteral("KV530"),
                         const QString &platform = QString(), const QString &id = QStringLiteral("Page"))
    {
        Load(TableWithPage(id, module, params, chip, platform));
        return Page(id);
    }

    // Looks on the page with the default id, so tests that load under "Thermo Info" call Item with
    // that id instead.
    static TbxRegItem *Lut(const QString &name) { return Item(QStringLiteral("Page"), name); }


    static QStringList TabTitles(TbxCurveBase &base)
    {
        QStringList titles;
        for (int i = 0; i < base.GetTabControl()->count(); ++i)
            titles << base.GetTabControl()->tabText(i);
        return titles;
    }
};

} // namespace

TEST_F(LutViewTest, HdrTablesDifferInTheirPanelMode)
{
    {
        auto degamma = BindView<TbxHDRDEGAMMAView>(LoadPage(QStringLiteral("HDRDEGAMMA"), HdrParams()));
        ASSERT_NE(degamma, nullptr);
        EXPECT_EQ(degamma->objectName(), QStringLiteral("TbxHDRDEGAMMAView"));
        // The mode group is what sets the two HDR views apart: shown here, hidden for HDROETF
        // below.
        EXPECT_FALSE(degamma->GetPanel(0)->findChild<QGroupBox *>(QStringLiteral("groupMode"))->isHidden());
        EXPECT_NE(degamma->findChild<QGridLayout *>(QStringLiteral("gridLayout3")), nullptr);
        EXPECT_EQ(degamma->findChild<QGridLayout *>(QStringLiteral("gridLayout"))->spacing(), 8);
        EXPECT_EQ(degamma->GetCurve(0)->points.size(), 17u);
        EXPECT_EQ(degamma->GetChart(0)->title, QStringLiteral("LUT"));
        EXPECT_EQ(degamma->GetPanel(0)->GetBoundItems(), std::vector<TbxRegItem *>{Lut("au16L0")});
    }
    {
        auto oetf = BindView<TbxHDROETFView>(LoadPage(QStringLiteral("HDROETF"), HdrParams(QStringLiteral("au16Short"))));
        ASSERT_NE(oetf, nullptr);
        EXPECT_EQ(oetf->objectName(), QStringLiteral("TbxHDROETFView"));
        EXPECT_TRUE(oetf->GetPanel(0)->findChild<QGroupBox *>(QStringLiteral("groupMode"))->isHidden());
        EXPECT_NE(oetf->findChild<QGridLayout *>(QStringLiteral("gridLayout2")), nullptr);
        // The model asks for 17 points but au16Short has 9 values, so the curve stops at 9. The
        // step still comes from the model, 16 / (17 - 1) = 1, which puts point 8 at x 8; nine
        // points spread over the whole axis would put it at 16.
        EXPECT_EQ(oetf->GetCurve(0)->points.size(), 9u) << "an item shorter than the model";
        EXPECT_EQ(oetf->GetCurve(0)->points[8].x, 8) << "spaced as the model's 17 points";
    }
    TbxHDROETFView missing;
    EXPECT_FALSE(missing.SetRegPage(LoadPage(QStringLiteral("HDROETF"), With(HdrParams(), "GammaLut", QString()))));

    for (const char *module : {"HDRDEGAMMA", "HDROETF"}) {
        // The base asks this callback for the views of a page and places them behind its own
        // Common Params tab. Going through TbxParamViewTable::Create checks that the module name
        // leads to a view that accepts the page.
        TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        ASSERT_TRUE(base.SetRegPage(LoadPage(QLatin1String(module), HdrParams())));
        EXPECT_EQ(TabTitles(base), (QStringList{"Common Params", "Curve"})) << module;
    }
}

TEST_F(LutViewTest, McfCurvesByPlatform)
{
    {
        TbxRegPage *page = LoadPage(QStringLiteral("MCF"), McfParams());
        TbxMCFView alpha;
        ASSERT_TRUE(alpha.SetRegPage(page));
        EXPECT_EQ(alpha.GetPlatform(), 0);
        ASSERT_EQ(alpha.GetCurveCount(), 2);
        // Platform 0 reads the keys ADV and MAIN, which McfParams points at au16L0 and au16L1. The
        // keys of the other platform are present too, so a view that took the wrong set would show
        // four curves.
        EXPECT_EQ(alpha.GetItem(0), Lut(QStringLiteral("au16L0")));
        EXPECT_EQ(alpha.GetItem(1), Lut(QStringLiteral("au16L1")));
        EXPECT_EQ(alpha.GetChart(1)->coordinateModel->yMax, 1023) << "both on the first axes";
        EXPECT_EQ(alpha.GetChart(1)->title, QStringLiteral("T01"));
        EXPECT_EQ(alpha.objectName(), QStringLiteral("TbxMCFView"));
        EXPECT_EQ(alpha.GetPanel(1)->parentWidget()->objectName(), QStringLiteral("widget"));
        TbxMCFMonoRatioView ratio;
        EXPECT_FALSE(ratio.SetRegPage(page)) << "the third key is empty on platform 0";
    }
    {
        TbxRegPage *page = LoadPage(QStringLiteral("MCF"), McfParams(), QStringLiteral("KV530"), QStringLiteral("V8"));
        TbxMCFView alpha;
        ASSERT_TRUE(alpha.SetRegPage(page));
        ASSERT_EQ(alpha.GetCurveCount(), 4);
        // On V8 the keys are UV_GAIN and then the three alpha bands, au16L0 to au16L3. Curve 0
        // uses model pair 0 with y up to 1023, and the other three share pair 1 with y up to 500.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(alpha.GetItem(i), Lut(QStringLiteral("au16L%1").arg(i)));
            EXPECT_EQ(alpha.GetChart(i)->coordinateModel->yMax, i == 0 ? 1023 : 500);
            EXPECT_EQ(alpha.GetCurve(i)->interpolation, TbxCurve::FOLLOW_CATMULL_ROM);
        }
        // The band views have no gain curve in front, so index 0 is already LF and index 2 is HF.
        // Titles follow the view's own number: T20 belongs to view 2, T31 to view 3.
        TbxMCFMonoFlatView flat;
        ASSERT_TRUE(flat.SetRegPage(page));
        EXPECT_EQ(flat.GetItem(2), Lut(QStringLiteral("au16L3")));
        EXPECT_EQ(flat.GetChart(0)->title, QStringLiteral("T20"));
        EXPECT_EQ(flat.GetChart(2)->coordinateModel->yMax, 500);
        TbxMCFColorRatioView color;
        ASSERT_TRUE(color.SetRegPage(page));
        EXPECT_EQ(color.GetChart(1)->title, QStringLiteral("T31"));
    }
    // The platform is read when the view is made, from the table loaded then.
    TbxRegPage *banded = LoadPage(QStringLiteral("MCF"), With(McfParams(), "coordinate_model1", QString()),
                                  QStringLiteral("KV530"), QStringLiteral("V8"));
    // Three of the four curves need model pair 1 here, so an empty coordinate_model1 refuses the
    // whole view, although the parameters of the first curve are complete.
    EXPECT_FALSE(TbxMCFView().SetRegPage(banded));
    TbxRegPage *other = LoadPage(QStringLiteral("MCF"), McfParams(), QStringLiteral("KV530"), QStringLiteral("UD"));
    EXPECT_FALSE(TbxMCFView().SetRegPage(other)) << "platform 2 names no items";
}

TEST_F(LutViewTest, McfTabsFollowTheChip)
{
    {
        TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        ASSERT_TRUE(base.SetRegPage(LoadPage(QStringLiteral("MCF"), McfParams(), QStringLiteral("KV530"),
                                             QStringLiteral("V8"))));
        EXPECT_EQ(TabTitles(base), (QStringList{"Common Params", "Alpha", "MonoRatio", "MonoFlat", "ColorRatio"}));
        EXPECT_NE(qobject_cast<TbxMCFColorRatioView *>(base.GetTabWidgets()[4]), nullptr);
    }
    {
        TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        // Platform and parameters are the same as above; the chip name alone cuts the MCF page
        // down to the alpha view. With AI3DNR below, the same chip still gets the mono ratio view.
        ASSERT_TRUE(base.SetRegPage(LoadPage(QStringLiteral("MCF"), McfParams(), QStringLiteral("KV520"),
                                             QStringLiteral("V8"))));
        EXPECT_EQ(TabTitles(base), (QStringList{"Common Params", "Alpha"}));
    }
    {
        TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        ASSERT_TRUE(base.SetRegPage(LoadPage(QStringLiteral("AI3DNR"), McfParams(), QStringLiteral("KV520"),
                                             QStringLiteral("V8"))));
        EXPECT_EQ(TabTitles(base), (QStringList{"Common Params", "Curve"}));
        EXPECT_NE(qobject_cast<TbxMCFMonoRatioView *>(base.GetTabWidgets()[1]), nullptr);
    }
    // On platform 0 the AI3DNR view refuses the page: it gets no curve tab.
    TbxRegPage *page = LoadPage(QStringLiteral("AI3DNR"), McfParams());
    // Being listed by name does not mean that the view accepts the page. That shows up at binding,
    // and a base left without a curve tab returns false itself.
    EXPECT_EQ(TbxParamViewTable::TabNames(*page, QStringLiteral("KV530")), QStringList{"Curve"});
    TbxCurveBase refused(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
    EXPECT_FALSE(refused.SetRegPage(page));
}

TEST_F(LutViewTest, ThermoInfoPositionsByChip)
{
    // The positions differ by chip at their ends. KV530 runs exactly from 0 to 1; the other two
    // begin at 1/65535 and end a step past 1, at about 1.0000153. The gap is about 1.5e-5, so the
    // tolerance below must stay far smaller to tell the chips apart.
    const struct {
        const char *chip;
        double first;
        double last;
    } cases[] = {
        {"KV530", 0.0, 1.0},
        {"KV520", 1.0 / 65535, 65536.0 / 65535},
        {"CHIPX", 1.0 / 65535, 65536.0 / 65535},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip);
        auto view = BindView<TbxThermoView>(LoadPage(QStringLiteral("THERMO"), ThermoParams(), QLatin1String(c.chip),
                                                 QString(), QStringLiteral("Thermo Info")));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsThermoInfo());
        const std::vector<TbxCurvePoint> &points = view->GetCurve()->points;
        ASSERT_EQ(points.size(), 201u);
        EXPECT_NEAR(points[0].x, c.first, 1e-12);
        EXPECT_NEAR(points[200].x, c.last, 1e-12);
        EXPECT_TRUE(view->GetPanel()->GetBoundItems().empty()) << "the view takes the item back";
    }

    // A longer curve keeps the x of the points beyond the table.
    auto view = BindView<TbxThermoView>(LoadPage(QStringLiteral("THERMO"), ThermoParams("au16ThermoLong", 205),
                                             QStringLiteral("KV530"), QString(), QStringLiteral("Thermo Info")));
    ASSERT_NE(view, nullptr);
    const std::vector<TbxCurvePoint> &points = view->GetCurve()->points;
    ASSERT_EQ(points.size(), 205u);
    // Even spacing would put point 200 of 205 at 200/204, about 0.980, but the position table sets
    // it to 1. That table covers the points 0 to 200, so point 203 keeps the model's 203/204.
    EXPECT_EQ(points[200].x, 1.0);
    EXPECT_NEAR(points[203].x, 203.0 / 204, 1e-12);
}

TEST_F(LutViewTest, ThermoInfoScalesAfterTheFirstChange)
{
    {
        TbxRegPage *page =
            LoadPage(QStringLiteral("THERMO"), ThermoParams(), QStringLiteral("KV530"), QString(), QStringLiteral("Thermo Info"));
        TbxRegItem *thermo = Item(QStringLiteral("Thermo Info"), QStringLiteral("au16Thermo"));
        thermo->SetValue(500, 10, false);
        auto view = BindView<TbxThermoView>(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetCurve()->points[10].y, 500) << "raw values right after binding";
        // The division by the item's bound happens when a change notice is handled, not while
        // binding. 500 of 1000 on a chart that ends at 1 becomes 0.5.
        thermo->NotifyChange();
        EXPECT_DOUBLE_EQ(view->GetCurve()->points[10].y, 0.5) << "1000 maps to the chart's 1";
        ASSERT_NE(view->GetClipRow(), nullptr);
        EXPECT_EQ(view->GetFusionRatioRow()->GetRegItem(), Item(QStringLiteral("Thermo Info"), QStringLiteral("u8Fusion")));
    }

    // An item whose bound equals the chart's maximum is drawn as it is.
    auto unit = BindView<TbxThermoView>(LoadPage(QStringLiteral("THERMO"), ThermoParams("au16ThermoUnit"),
                                             QStringLiteral("KV530"), QString(), QStringLiteral("Thermo Info")));
    ASSERT_NE(unit, nullptr);
    TbxRegItem *plain = Item(QStringLiteral("Thermo Info"), QStringLiteral("au16ThermoUnit"));
    plain->SetValue(1, 7, false);
    plain->NotifyChange();
    EXPECT_EQ(unit->GetCurve()->points[7].y, 1);
}

TEST_F(LutViewTest, ThermoKeyFlagsAndPanelMode)
{
    // The first flag lets points move along x, the second along y. Both at 0 also set the key
    // point limits to 0, the fixed column. A text without two flags falls back to x 0 and y 1, so
    // a lone "1" is not taken as the x flag.
    const struct {
        const char *flags;
        quint8 x;
        quint8 y;
        bool fixed;
    } cases[] = {{"0,0", 0, 0, true}, {"1,0", 1, 0, false}, {"0,1", 0, 1, false}, {"", 0, 1, false}, {"1", 0, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        auto view = BindView<TbxThermoView>(
            LoadPage(QStringLiteral("THERMO"), With(ThermoParams(), "CtrlPointsXY", QLatin1String(c.flags))));
        ASSERT_NE(view, nullptr);
        const TbxCurve &curve = *view->GetCurve();
        EXPECT_EQ(curve.points[0].xMovable, c.x);
        EXPECT_EQ(curve.points[200].yMovable, c.y);
        EXPECT_EQ(curve.maxKeyPoints == 0 && curve.minKeyPoints == 0, c.fixed);
        EXPECT_EQ(curve.interpolation, TbxCurve::FOLLOW_HERMITE);
    }

    // Flags that are no whole numbers refuse the page, naming the parameter and the flag.
    const struct {
        // The second member is the flag that the message must quote. In the last case the comma
        // announces two flags, so the empty second one is refused, whereas the wholly empty text
        // above falls back to the defaults.
        const char *flags;
        const char *refused;
    } refusals[] = {{"abc,1", "abc"}, {"1,nan", "nan"}, {"inf,0", "inf"},   {"1e999,0", "1e999"},
                    {"12abc,0", "12abc"}, {"0x,1", "0x"}, {"1.5,0", "1.5"}, {"0,", ""}};
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.flags);
        // Made anew for each case and before binding, which raises the message, so the count below
        // belongs to this page alone.
        DialogAnswers answers;
        EXPECT_EQ(BindView<TbxThermoView>(
                      LoadPage(QStringLiteral("THERMO"), With(ThermoParams(), "CtrlPointsXY", QLatin1String(c.flags)))),
                  nullptr);
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(answers.Messages()[0].contains(
            QStringLiteral("The page parameter CtrlPointsXY: \"%1\" is not a whole number").arg(QLatin1String(c.refused))))
            << answers.Messages()[0].toStdString();
    }

    // A page that is not "Thermo Info", even by case only, leaves the item with the panel.
    {
        // An empty Clip costs the view just that one row; the page still binds and the fusion row
        // stays.
        auto view = BindView<TbxThermoView>(
            LoadPage(QStringLiteral("THERMO"), With(ThermoParams(), "Clip", QString()), QStringLiteral("KV530"), QString(),
                     QStringLiteral("thermo info")));
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->IsThermoInfo());
        EXPECT_EQ(view->GetPanel()->GetBoundItems(), std::vector<TbxRegItem *>{view->GetItem()});
        // The positions are the model's own here: 200 steps from 0 to 1, so point 100 lies at 0.5.
        EXPECT_DOUBLE_EQ(view->GetCurve()->points[200].x, 1.0);
        EXPECT_DOUBLE_EQ(view->GetCurve()->points[100].x, 0.5);
        EXPECT_EQ(view->GetClipRow(), nullptr);
        EXPECT_NE(view->GetFusionRatioRow(), nullptr);
        EXPECT_TRUE(view->GetPanel()->findChild<QGroupBox *>(QStringLiteral("groupReset"))->isHidden() == false);
        EXPECT_TRUE(view->GetPanel()->findChild<QGroupBox *>(QStringLiteral("groupMode"))->isHidden());
    }

    TbxThermoView missing;
    EXPECT_FALSE(missing.SetRegPage(LoadPage(QStringLiteral("THERMO"), With(ThermoParams(), "ThermoCurve", "x"))));
}

// The views against the emulated board over TCP.
class LutBoardTest : public EmulatedBoard<LutViewTest>
{
protected:
    // A drag edit written with auto-write, its undo, and the panel's text round trip.
    void EditUndoAndRoundTrip(TbxCurveSet *panel, TbxRegItem *item)
    {
        SetAutoWrite(true);
        const std::vector<double> before = Values(item);
        // Changing the point alters just the drawn curve. OnValueModify carries it into the item,
        // makes the undo record and, with auto-write on, leads to the write awaited below.
        panel->GetCurrentCurve()->points[4].y = 321;
        panel->OnValueModify(false);
        ASSERT_TRUE(WaitForWrite(GAMMA_ADDRESS));
        EXPECT_EQ(item->GetValue(4), 321);
        ModifyRecorder::getInstance()->Undo();
        EXPECT_EQ(Values(item), before);
        EXPECT_EQ(panel->GetCurrentCurve()->points[4].y, before[4]);

        Fill(item, {7, 8, 9});
        const std::vector<double> saved = Values(item);
        const QString path = dir.filePath(QStringLiteral("curve.txt"));
        // The script lists the answers in the order in which the dialogs open. It has to be
        // complete before the click, which runs through them all before it returns.
        DialogScript save;
        ExportAs(save, "rbDecOrDebug", path);
        save.Box(QStringLiteral("Successfully saved the text file."), QMessageBox::Ok);
        panel->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(save.Done());
        // Clearing the three values makes sure that the last comparison sees what the import read
        // and not what was left in the item.
        Fill(item, {0, 0, 0});
        DialogScript load;
        load.File(path);
        load.Box(QStringLiteral("Successfully imported the text file."), QMessageBox::Ok);
        panel->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        ASSERT_TRUE(load.Done());
        EXPECT_EQ(Values(item), saved);
    }
};

TEST_F(LutBoardTest, HdrDegammaEditsUndoesAndRoundTrips)
{
    auto view = BindView<TbxHDRDEGAMMAView>(LoadPage(QStringLiteral("HDRDEGAMMA"), HdrParams()));
    ASSERT_NE(view, nullptr);
    EditUndoAndRoundTrip(view->GetPanel(0), Lut(QStringLiteral("au16L0")));
}

TEST_F(LutBoardTest, McfBandEditsUndoesAndRoundTrips)
{
    auto view = BindView<TbxMCFView>(LoadPage(QStringLiteral("MCF"), McfParams(), QStringLiteral("KV530"), QStringLiteral("V8")));
    ASSERT_NE(view, nullptr);
    EditUndoAndRoundTrip(view->GetPanel(2), Lut(QStringLiteral("au16L2")));
}

TEST_F(LutBoardTest, ThermoPageEditsUndoesAndRoundTrips)
{
    // The default page id is not "Thermo Info", so the panel keeps the item and the curve holds
    // raw values: the edit to 321 is stored as 321 although the chart ends at 1.
    auto view = BindView<TbxThermoView>(LoadPage(QStringLiteral("THERMO"), ThermoParams()));
    ASSERT_NE(view, nullptr);
    EditUndoAndRoundTrip(view->GetPanel(), view->GetItem());
}

TEST_F(LutBoardTest, ThermoInfoImportSetsTheItemOnly)
{
    auto view = BindView<TbxThermoView>(LoadPage(QStringLiteral("THERMO"), ThermoParams(), QStringLiteral("KV530"),
                                             QString(), QStringLiteral("Thermo Info")));
    ASSERT_NE(view, nullptr);
    // Switched on so that the absence of a write at the end is due to the import and not to a
    // disabled auto-write.
    SetAutoWrite(true);
    QStringList values;
    for (int i = 0; i < 201; ++i)
        values << QStringLiteral("0");
    values[0] = QStringLiteral("0.0025"); // 2.5 of the bound 1000
    values[5] = QStringLiteral("640");
    const QString path = dir.filePath(QStringLiteral("thermo.txt"));
    ASSERT_TRUE(WriteFile(path, values.join(QLatin1Char(',')).toUtf8()));
    DialogScript load;
    load.File(path);
    // On "Thermo Info" the load button ends in this box and not in the one that
    // EditUndoAndRoundTrip expects, since the view has taken the item from the panel and handles
    // the import itself.
    load.Box(QStringLiteral("Load successfully!"), QMessageBox::Ok);
    view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
    ASSERT_TRUE(load.Done()) << load.BoxTexts().join(QLatin1Char('|')).toStdString();
    TbxRegItem *thermo = view->GetItem();
    // Text with a decimal point is a fraction of the bound: 0.0025 * 1000 = 2.5, stored as 3. A
    // whole number such as 640 is stored as it stands.
    EXPECT_EQ(thermo->GetValue(0), 3) << "halves round upwards";
    EXPECT_EQ(thermo->GetValue(5), 640);
    EXPECT_DOUBLE_EQ(view->GetCurve()->points[5].y, 0.64) << "drawn scaled";
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 0) << "no undo record";

    const QString out = dir.filePath(QStringLiteral("thermo_out.txt"));
    DialogScript save;
    ExportAs(save, "rbDecOrDebug", out);
    save.Box(QStringLiteral("Successfully saved the text file."), QMessageBox::Ok);
    view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    ASSERT_TRUE(save.Done());
    const QStringList exported = QString::fromUtf8(ReadFile(out)).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'))
                                     .split(QLatin1Char(','));
    ASSERT_GE(exported.size(), 6);
    EXPECT_EQ(exported[0], QStringLiteral("3"));
    EXPECT_EQ(exported[5], QStringLiteral("640"));

    // A write would arrive over TCP some time after the click has returned, so counting at once
    // could pass too early.
    QTest::qWait(200);
    EXPECT_EQ(Writes(GAMMA_ADDRESS), 0) << "nothing goes to the board";
}
