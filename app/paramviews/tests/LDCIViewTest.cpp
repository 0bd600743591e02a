/*
 * Tests the view that draws a low-pass curve and a positive and a negative weight curve for a
 * chosen level. A test sets register items, which notify the view, and compares the redrawn points
 * with samples computed by the same generator functions. Level 0 is the manual group and levels 1
 * to 16 are the ISO sets, so level n shows the array element n - 1. The last test checks on an
 * emulated board that loading a stored set also writes it.
 */
#include "ParamViewFixture.h"
#include "TestWait.h"

#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveGenerators.h"
#include "regview/TbxRegFieldView.h"
#include "paramviews/TbxLDCIView.h"
#include "paramviews/TbxParamViewTable.h"


#include <QComboBox>

#include <cmath>

using namespace special_fixture;

namespace {

// The LDCI structures in the platform 0 naming: the low-pass sigma, the manual weights and
// sixteen ISO sets of weights.
FixtureTable LdciTable(const QString &platform = QString())
{
    // The structures without an address serve as member types; LDCI_S alone is placed, at 0x5000.
    // A weight group is three bytes (weight, sigma, mean), positive before negative, so the manual
    // part takes six bytes after the two of the low-pass sigma.
    FixtureTable table(QStringLiteral("KV530"), platform);
    std::vector<M> weight;
    for (const char *name : {"u8Wgt", "u8Sigma", "u8Mean"})
        weight.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,255]")});
    table.Struct(QStringLiteral("HE_W_S"), QString(), weight);
    table.Struct(QStringLiteral("HE_WGT_S"), QString(),
                 {M{QStringLiteral("stHePosWgt"), QStringLiteral("HE_W_S")},
                  M{QStringLiteral("stHeNegWgt"), QStringLiteral("HE_W_S")}});
    table.Struct(QStringLiteral("HE_AUTO_S"), QString(),
                 {M{QStringLiteral("astHeWgt"), QStringLiteral("HE_WGT_S"), {16}}});
    table.Struct(QStringLiteral("LDCI_S"), QStringLiteral("0x5000"),
                 {M{QStringLiteral("u16LpfSigma"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,1023]")},
                  M{QStringLiteral("stManual"), QStringLiteral("HE_WGT_S")},
                  M{QStringLiteral("stAuto"), QStringLiteral("HE_AUTO_S")}});
    return table;
}

// There are three curves but two models: curve 0 has 9 points over 0 to 8, and both weight curves
// show 33 points over 0 to 1 as described by model 1.
Params LdciParams()
{
    return {{"GaussLPFSigma", "u16LpfSigma"},
            {"Manual.PosWgt", "stManual.stHePosWgt.u8Wgt"},
            {"Manual.PosSigma", "stManual.stHePosWgt.u8Sigma"},
            {"Manual.PosMean", "stManual.stHePosWgt.u8Mean"},
            {"Manual.NegWgt", "stManual.stHeNegWgt.u8Wgt"},
            {"Manual.NegSigma", "stManual.stHeNegWgt.u8Sigma"},
            {"Manual.NegMean", "stManual.stHeNegWgt.u8Mean"},
            {"coordinate_model0", "0,8,0,1,4,4,Tap,Weight,0,2,0.01"},
            {"curve_model0", "9,0,3,1,GREEN,3,CIRCLE_SOLID,BLUE"},
            {"coordinate_model1", "0,1,0,1,4,4,Level,Weight,2,2,0.01"},
            {"curve_model1", "33,0,5,1,GREEN,3,CIRCLE_SOLID,BLUE"},
            {"Curve_name0.0", "LPF"},
            {"Curve_name0.1", "Positive"},
            {"Curve_name0.2", "Negative"}};
}

class LDCIViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadLdci(const Params &params = LdciParams(), const QString &platform = QString())
    {
        FixtureTable table = LdciTable(platform);
        table.Page({QStringLiteral("LDCI"), QStringLiteral("LDCI"), {QStringLiteral("LDCI_S")}, params});
        Load(table);
        return Page(QStringLiteral("LDCI"));
    }

    static TbxRegItem *Ldci(const QString &name) { return Item(QStringLiteral("LDCI"), name); }

    static TbxRegItem *Iso(int set, const char *group, const char *value)
    {
        return Ldci(QStringLiteral("stAuto.astHeWgt[%1].%2.%3").arg(set).arg(QLatin1String(group), QLatin1String(value)));
    }

    // Stores the value and then notifies by hand, which is what makes a bound view redraw.
    static void Set(TbxRegItem *item, double value)
    {
        item->SetValue(value, 0, false);
        item->NotifyChange();
    }

    std::unique_ptr<TbxLDCIView> Bind(TbxRegPage *page)
    {
        auto view = std::make_unique<TbxLDCIView>();
        if (!view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }

    // The weight samples the generator gives for the group's values, over the maximum.
    static std::vector<double> Weights(double gain, double sigma, double mean, double maximum)
    {
        // The buffer matches the 33 points of curve_model1. Dividing by the item's maximum, 255 in
        // these tests, brings the samples to the chart's scale, and the view's points must equal
        // the quotients exactly.
        uint64_t samples[33] = {};
        GenerateGaussWeights(samples, 5, unsigned(gain), unsigned(sigma), int(mean));
        std::vector<double> y;
        for (uint64_t sample : samples)
            y.push_back(double(sample) / maximum);
        return y;
    }

    static std::vector<double> Ys(const TbxCurve &curve)
    {
        std::vector<double> y;
        for (const TbxCurvePoint &point : curve.points)
            y.push_back(point.y);
        return y;
    }
};

} // namespace

TEST_F(LDCIViewTest, ItemNamesByPlatform)
{
    // The pattern keeps a placeholder for the ISO index, which arg() fills in. The second argument
    // picks the value: 0 is the positive weight and 5 the negative mean, so the positive group
    // comes first.
    EXPECT_EQ(TbxLDCIView::LevelItemPattern(1, 0).arg(3), QStringLiteral("auto_attr.he_wgt[3].he_pos_wgt.wgt"));
    EXPECT_EQ(TbxLDCIView::LevelItemPattern(0, 5).arg(15), QStringLiteral("stAuto.astHeWgt[15].stHeNegWgt.u8Mean"));
    EXPECT_TRUE(TbxLDCIView::LevelItemPattern(2, 0).isEmpty());
    EXPECT_TRUE(TbxLDCIView::LevelItemPattern(3, 0).isEmpty());

    // Platform 2 names no ISO item: the page gets no tab.
    TbxRegPage *page = LoadLdci(LdciParams(), QStringLiteral("UD"));
    EXPECT_EQ(Bind(page), nullptr);
    // The tab name is still listed for this page; the refusal comes from the view's SetRegPage.
    EXPECT_EQ(TbxParamViewTable::TabNames(*page, QStringLiteral("KV530")), QStringList{"Curve"});
    EXPECT_EQ(Bind(LoadLdci(With(LdciParams(), QStringLiteral("GaussLPFSigma"), QString()))), nullptr);
    EXPECT_EQ(Bind(LoadLdci(With(LdciParams(), QStringLiteral("curve_model1"), QStringLiteral("1")))), nullptr);
}

TEST_F(LDCIViewTest, LevelsShowTheirRowsAndCurves)
{
    TbxRegPage *page = LoadLdci();
    // Set before the bind, so the first curves checked below come from the view's set-up and not
    // from a notification.
    Set(Ldci(QStringLiteral("stManual.stHePosWgt.u8Wgt")), 200);
    Set(Ldci(QStringLiteral("stManual.stHePosWgt.u8Sigma")), 40);
    Set(Ldci(QStringLiteral("stManual.stHePosWgt.u8Mean")), 128);
    Set(Iso(3, "stHePosWgt", "u8Wgt"), 100);
    Set(Iso(3, "stHePosWgt", "u8Sigma"), 20);
    Set(Iso(3, "stHePosWgt", "u8Mean"), 60);
    Set(Iso(3, "stHeNegWgt", "u8Wgt"), 50);
    Set(Iso(3, "stHeNegWgt", "u8Sigma"), 90);
    Set(Iso(3, "stHeNegWgt", "u8Mean"), 10);
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    QComboBox *levels = view->GetLevelBox();
    ASSERT_EQ(levels->count(), 17);
    EXPECT_EQ(levels->itemText(0), QStringLiteral("Manual"));
    // The ISO value doubles with the level, from 100 at level 1: level 4 is 100 * 8 = 800 and
    // level 16 is 100 * 32768 = 3276800.
    EXPECT_EQ(levels->itemText(4), QStringLiteral("ISO 800"));
    EXPECT_EQ(levels->itemText(16), QStringLiteral("ISO 3276800"));
    EXPECT_EQ(Ys(*view->GetCurve(1)), Weights(200, 40, 128, 255));
    EXPECT_EQ(view->GetCurve(1)->points[32].x, 1.0);
    EXPECT_EQ(view->GetChart(2)->title, QStringLiteral("Negative"));

    levels->setCurrentIndex(4);
    EXPECT_EQ(view->GetCurrentLevel(), 4);
    EXPECT_EQ(view->GetLevelItem(4, 0), Iso(3, "stHePosWgt", "u8Wgt"));
    EXPECT_FALSE(view->GetLevelRow(4, 2)->isHidden());
    EXPECT_TRUE(view->GetLevelRow(0, 2)->isHidden());
    EXPECT_EQ(Ys(*view->GetCurve(1)), Weights(100, 20, 60, 255));
    EXPECT_EQ(Ys(*view->GetCurve(2)), Weights(50, 90, 10, 255));

    // A change of a hidden level, as by an undo, redraws nothing.
    const std::vector<double> shown = Ys(*view->GetCurve(1));
    Set(Ldci(QStringLiteral("stManual.stHePosWgt.u8Sigma")), 5);
    EXPECT_EQ(Ys(*view->GetCurve(1)), shown);
    // The counterpart on the level in view: this change must redraw, which shows that the
    // unchanged curve above was not due to a lost notification.
    Set(Iso(3, "stHePosWgt", "u8Mean"), 200);
    EXPECT_EQ(Ys(*view->GetCurve(1)), Weights(100, 20, 200, 255));
}

TEST_F(LDCIViewTest, LowPassUsesTheLowByteAndFlatWeightsWithoutMaximum)
{
    TbxRegPage *page = LoadLdci();
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    // 300 is 0x12C, and its low byte 0x2C is 44, the sigma given to the generator below.
    Set(Ldci(QStringLiteral("u16LpfSigma")), 300);
    uint64_t taps[9] = {};
    GenerateGaussFilter(taps, 44);
    const TbxCurve &lpf = *view->GetCurve(0);
    ASSERT_EQ(lpf.points.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(lpf.points[size_t(i)].x, i);
        EXPECT_EQ(lpf.points[size_t(i)].y, double(taps[i]) / 256) << i;
    }

    TbxRegItem *weight = Ldci(QStringLiteral("stManual.stHeNegWgt.u8Wgt"));
    // The maximum is the divisor of the samples. Dividing by zero would give infinity or NaN, and
    // neither equals the 0.0 expected below. The sigma change afterwards triggers the redraw that
    // meets the new maximum.
    weight->SetMaxValue(0, 0);
    Set(Ldci(QStringLiteral("stManual.stHeNegWgt.u8Sigma")), 30);
    for (const TbxCurvePoint &point : view->GetCurve(2)->points)
        EXPECT_EQ(point.y, 0.0);
}

TEST_F(LDCIViewTest, SetsFollowTheirLevel)
{
    TbxRegPage *page = LoadLdci();
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    auto button = [&view](const char *name) { return view->findChild<QPushButton *>(QLatin1String(name)); };
    for (const char *name : {"btnLpfLoad1", "btnLpfLoad2", "btnHeposLoad1", "btnHeposLoad2", "btnHenegLoad1",
                             "btnHenegLoad2"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;

    view->GetLevelBox()->setCurrentIndex(2);
    Set(Iso(1, "stHePosWgt", "u8Wgt"), 77);
    Set(Iso(1, "stHePosWgt", "u8Mean"), 33);
    // Stores the positive group of level 2, which is ISO element 1. The low-pass set goes into the
    // other slot, so the checks can tell both the groups and the slots apart.
    button("btnHeposTo1")->click();
    button("btnLpfTo2")->click();
    EXPECT_TRUE(button("btnHeposLoad1")->isEnabled());
    view->GetLevelBox()->setCurrentIndex(3);
    EXPECT_FALSE(button("btnHeposLoad1")->isEnabled());
    EXPECT_TRUE(button("btnLpfLoad2")->isEnabled()) << "the low-pass sets are shared";
    view->GetLevelBox()->setCurrentIndex(2);
    EXPECT_TRUE(button("btnHeposLoad1")->isEnabled());
    EXPECT_FALSE(button("btnHenegLoad1")->isEnabled());

    // Overwrites the stored values, so that 77 and 33 can come back only through the load.
    Set(Iso(1, "stHePosWgt", "u8Wgt"), 1);
    Set(Iso(1, "stHePosWgt", "u8Mean"), 2);
    button("btnHeposLoad1")->click();
    EXPECT_EQ(Iso(1, "stHePosWgt", "u8Wgt")->GetValue(0), 77);
    EXPECT_EQ(Iso(1, "stHePosWgt", "u8Mean")->GetValue(0), 33);
    // The sigma of this set was left at 0 throughout, so the redrawn curve uses 0 for it.
    EXPECT_EQ(Ys(*view->GetCurve(1)), Weights(77, 0, 33, 255));
}

// The view against the emulated board over TCP.
using LDCIBoardTest = EmulatedBoard<LDCIViewTest>;

TEST_F(LDCIBoardTest, LoadSetWritesTheGroup)
{
    auto view = Bind(LoadLdci());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    // Three consecutive values, 0x5b, 0x5c and 0x5d, that are easy to find again in the board's
    // bytes. They are unchanged between storing and loading, so the load must write even when the
    // items already hold its values.
    Set(Ldci(QStringLiteral("stManual.stHeNegWgt.u8Wgt")), 91);
    Set(Ldci(QStringLiteral("stManual.stHeNegWgt.u8Sigma")), 92);
    Set(Ldci(QStringLiteral("stManual.stHeNegWgt.u8Mean")), 93);
    view->findChild<QPushButton *>(QStringLiteral("btnHenegTo2"))->click();
    view->findChild<QPushButton *>(QStringLiteral("btnHenegLoad2"))->click();
    ASSERT_TRUE(WaitForWrite(0x5000));
    // The whole group is 2 + 6 + 16 * 6 = 104 bytes, so 200 bytes cover it. Finding the three
    // bytes side by side shows that weight, sigma and mean were all written.
    EXPECT_TRUE(link.board.Register(1, 0x5000, 200).contains(QByteArray("\x5b\x5c\x5d", 3)));
}
