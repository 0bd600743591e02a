/*
 * Exercises the tone mapping and user curve views of the DRC page, from the sample positions and
 * curve arithmetic up to export, import and writes to an emulated board. The fixture loads a DRC
 * page, Bind attaches a view to it, and the tests then change register items or curve points and
 * compare the other side. Items and charts must stay in step in both directions: a changed item
 * redraws the curves, and an edited point is rounded into the item and drawn again from there.
 * Dialogs that a click opens are answered by a DialogScript, which has to be filled before the
 * click.
 */
#include "ParamViewFixture.h"
#include "TestWait.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveBase.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxDRCTMView.h"
#include "paramviews/TbxDRCUserView.h"
#include "paramviews/TbxSamplePositions.h"
#include "paramviews/TbxParamViewTable.h"

#include "widgets/QTableCtrlEx.h"


#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <cmath>

using namespace special_fixture;

namespace {

// Local mixing and correction LUT parameters, so that every DRC tab binds.
Params DrcPageParams()
{
    Params params = {{"ColorCorrectionLut", "au16A"}, {"LocalMixingBright", "au16B"},
                     {"LocalMixingDark", "au16C"},    {"LocalMixingBrightX", "au16D"},
                     {"LocalMixingDarkX", "au16E"},   {"coordinate_model3", AXES},
                     {"curve_model3", LOOK},          {"coordinate_model4", AXES},
                     {"curve_model4", LOOK},          {"Curve_name2.0", "LUT"}};
    for (const auto &param : DrcToneParams())
        params.push_back(param);
    // KV520 shows a cubic tab in place of local mixing. Carrying both sets lets the same page bind
    // on either chip.
    for (const auto &param : CubicParams(1, QStringLiteral("Curve_name3")))
        params.push_back(param);
    return params;
}

QStringList Repeated(int count, const QString &text)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// Counts separators plus one, so a text without a line break is one line, and a trailing break
// would count as a further line.
int Lines(const QString &text)
{
    return text.count(QLatin1Char('\n')) + 1;
}

// Answers the save-type dialog with choice and the file dialog with path.
void ExportAs(DialogScript &script, const char *choice, const QString &path)
{
    // The lambda runs when the dialog opens, after this function has returned, so choice is
    // captured by value and the text it points to must still exist then. The callers pass string
    // literals.
    script.Dialog([choice](QDialog *d) {
        d->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    script.File(path);
}

class DRCViewTest : public SpecialTable
{
protected:
    // The default chip KV530 selects row 1 of the sample positions; tests that need the row
    // starting above 1 ask for KV520.
    TbxRegPage *LoadDrc(const Params &params = DrcPageParams(), const QString &chip = QStringLiteral("KV530"),
                        const QString &platform = QString())
    {
        FixtureTable table = Structures(chip, platform);
        table.Page({QStringLiteral("DRC"), QStringLiteral("DRC"), {QStringLiteral("CURVES_S")}, params});
        Load(table);
        return Page(QStringLiteral("DRC"));
    }

    static TbxRegItem *Drc(const char *name) { return Item(QStringLiteral("DRC"), QLatin1String(name)); }

    // Called before Bind, it sets the values a view starts with; called afterwards, NotifyChange
    // after each SetValue makes the bound view follow.
    static void SetTone(int asymmetry, int pole, int stretch, int compression)
    {
        const int values[] = {asymmetry, pole, stretch, compression};
        const char *names[] = {"u8Asym", "u8Pole", "u8Stretch", "u8Compress"};
        for (int i = 0; i < 4; ++i) {
            Drc(names[i])->SetValue(values[i], 0, false);
            Drc(names[i])->NotifyChange();
        }
    }

    // Returns null if the view refuses the page, so callers assert on the result before using it.
    // Tab index and connections are set just for an accepted page.
    template <typename View>
    std::unique_ptr<View> Bind(TbxRegPage *page)
    {
        auto view = std::make_unique<View>();
        if (!view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }
};

} // namespace

TEST_F(DRCViewTest, TabsFollowTheChip)
{
    const struct {
        const char *chip;
        QStringList tabs;
    } cases[] = {
        {"KV530", {"Common Params", "Tone Mapping", "User-defined TM", "Correction LUT", "Local Mixing"}},
        {"KV520", {"Common Params", "Tone Mapping", "User-defined TM", "Correction LUT", "Cubic TM"}},
        {"CHIP6", {"Common Params", "Tone Mapping", "User-defined TM", "Correction LUT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip);
        // The parameters are the same for each chip, so a difference in the tabs can come from the
        // chip alone.
        TbxRegPage *page = LoadDrc(DrcPageParams(), QLatin1String(c.chip));
        TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        ASSERT_TRUE(base.SetRegPage(page));
        QStringList titles;
        for (int i = 0; i < base.GetTabControl()->count(); ++i)
            titles << base.GetTabControl()->tabText(i);
        EXPECT_EQ(titles, c.tabs);
        auto *tone = qobject_cast<TbxDRCTMView *>(base.GetTabWidgets()[1]);
        ASSERT_NE(tone, nullptr);
        EXPECT_EQ(tone->GetTabIndex(), 0);
        EXPECT_EQ(qobject_cast<TbxDRCUserView *>(base.GetTabWidgets()[2])->GetTabIndex(), 1);
    }

    // A page without the tone-mapping items gets no editor.
    TbxRegPage *broken = LoadDrc(With(DrcPageParams(), QStringLiteral("TM.Compress"), QStringLiteral("u8None")));
    TbxCurveBase refused(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
    EXPECT_FALSE(refused.SetRegPage(broken));
}

TEST_F(DRCViewTest, SamplePositionsByChip)
{
    // KV530 and CHIP14 use row 1. The other names tried here, a lower-case one and a null one
    // included, fall back to row 0.
    EXPECT_EQ(TbxSamplePositions::ChipRow(QStringLiteral("KV530")), 1);
    EXPECT_EQ(TbxSamplePositions::ChipRow(QStringLiteral("CHIP14")), 1);
    EXPECT_EQ(TbxSamplePositions::ChipRow(QStringLiteral("kv530")), 0);
    EXPECT_EQ(TbxSamplePositions::ChipRow(QStringLiteral("KV520")), 0);
    EXPECT_EQ(TbxSamplePositions::ChipRow(QString()), 0);
    const double *power = TbxSamplePositions::Row(0);
    // Row 0 starts slightly above 1, at about 1.000015. The NaN cases further down depend on this.
    EXPECT_NEAR(power[0], 65536.0 / 65535.0, 1e-12);
    EXPECT_NEAR(power[64], std::exp2(15.5) / 65535.0, 1e-12);
    EXPECT_NEAR(power[191], 512.0 / 65535.0, 1e-14);
    // An exact comparison: the table holds this rounded decimal, which is not the same double as
    // 1.0 / 65535.
    EXPECT_EQ(power[200], 1.52590218967e-05) << "13 significant digits";
    const double *fine = TbxSamplePositions::Row(1);
    EXPECT_EQ(fine[0], 1.0);
    EXPECT_EQ(fine[199], 17.0 / 1048576.0);
    EXPECT_EQ(fine[200], 0.0);
    // Both rows fall strictly from index 0 to the end. Code that wants x to rise from left to
    // right therefore has to walk them backwards, as the user curve does.
    for (int i = 1; i < TbxSamplePositions::COUNT; ++i) {
        EXPECT_LT(power[i], power[i - 1]) << i;
        EXPECT_LT(fine[i], fine[i - 1]) << i;
    }
    // LogScale agrees with log2(x) / 16 + 1 at both ends: 2^-16 gives 0 and 1 gives 1. For 1e-7
    // the formula would give about -0.45; such small inputs are divided by 16 instead and stay
    // positive.
    EXPECT_DOUBLE_EQ(TbxSamplePositions::LogScale(1.0 / 65536), 0.0);
    EXPECT_DOUBLE_EQ(TbxSamplePositions::LogScale(1.0), 1.0);
    EXPECT_DOUBLE_EQ(TbxSamplePositions::LogScale(1e-7), 1e-7 / 16);
    EXPECT_DOUBLE_EQ(TbxSamplePositions::InverseLogScale(TbxSamplePositions::LogScale(0.3)), 0.3);
}

TEST_F(DRCViewTest, ToneCurveShapes)
{
    // 127 and 128 are mirror twins: the same m, with the mirrored flag changing between them.
    const TbxDRCTMView::Shape below = TbxDRCTMView::ShapeOf(127);
    const TbxDRCTMView::Shape above = TbxDRCTMView::ShapeOf(128);
    EXPECT_DOUBLE_EQ(below.m, above.m);
    EXPECT_GT(below.m, 0);
    EXPECT_FALSE(below.mirrored);
    EXPECT_TRUE(above.mirrored);

    // Second pole 0: u is limited to 1 wherever 0 < l < 1.
    const double *fine = TbxSamplePositions::Row(1);
    const std::vector<double> flat = TbxDRCTMView::ToneCurve(127, 0, 100, 100, fine, TbxSamplePositions::COUNT);
    // The loop leaves out both ends, because row 1 is exactly 1 at index 0 and exactly 0 at index
    // 200, outside the open range named above.
    for (int i = 1; i < 200; ++i)
        EXPECT_EQ(flat[size_t(i)], 1.0) << i;

    // Mirrored on row 0: the first position is above 1, and a stretch of 1.5 has no real power.
    const std::vector<double> mirrored =
        TbxDRCTMView::ToneCurve(128, 128, 150, 100, TbxSamplePositions::Row(0), TbxSamplePositions::COUNT);
    // The position 65536/65535 makes 1 minus it slightly negative, about -0.000015, and std::pow
    // gives NaN for a negative base with a fractional exponent.
    EXPECT_TRUE(std::isnan(mirrored[0]));
    EXPECT_TRUE(std::isfinite(mirrored[1]));
}

TEST_F(DRCViewTest, ToneMappingDrawsBothChartsAndFollowsTheMode)
{
    TbxRegPage *page = LoadDrc(DrcPageParams(), QStringLiteral("KV530"), QStringLiteral("V8"));
    // Set before binding, so the first drawing already uses these values and can be compared with
    // the reference below.
    SetTone(60, 128, 100, 100);
    auto view = Bind<TbxDRCTMView>(page);
    ASSERT_NE(view, nullptr);
    // isHidden reports an explicit hide. isVisible would be false for each child here, since the
    // view itself is not shown.
    EXPECT_FALSE(view->findChild<QLabel *>(QStringLiteral("label"))->isHidden());
    EXPECT_FALSE(view->GetModeBox()->isHidden());
    EXPECT_EQ(view->GetModeBox()->currentText(), QStringLiteral("Log-Log"));
    EXPECT_EQ(view->GetFieldRows().size(), 4u);
    EXPECT_EQ(view->GetChart(0)->title, QStringLiteral("Tone Mapping"));

    const double *fine = TbxSamplePositions::Row(1);
    // The reference comes from the same ToneCurve function, so the comparison covers how the view
    // feeds and scales it, not the formula.
    const std::vector<double> y = TbxDRCTMView::ToneCurve(60, 128, 100, 100, fine, TbxSamplePositions::COUNT);
    // These references are read again after the mode and the item change, so a redraw has to
    // update the curve objects in place.
    const TbxCurve &linear = *view->GetCurve(0);
    const TbxCurve &log = *view->GetCurve(1);
    ASSERT_EQ(linear.points.size(), 201u);
    // This view keeps the table order: point 50 sits at fine[50], and x falls as the index rises.
    EXPECT_EQ(linear.points[50].x, fine[50]);
    EXPECT_EQ(linear.points[50].y, y[50]);
    EXPECT_DOUBLE_EQ(log.points[50].x, TbxSamplePositions::LogScale(fine[50]));
    EXPECT_DOUBLE_EQ(log.points[50].y, TbxSamplePositions::LogScale(y[50]));

    view->GetModeBox()->setCurrentIndex(1);
    EXPECT_EQ(log.points[50].y, y[50]) << "Linear-Log";

    Drc("u8Compress")->SetValue(50, 0, false);
    Drc("u8Compress")->NotifyChange();
    // Compression is an exponent in percent. At 100 the curve is y itself, so at 50 each point
    // becomes y to the power 0.5.
    EXPECT_DOUBLE_EQ(linear.points[50].y, std::pow(y[50], 0.5));

    // Another platform hides the mode row and keeps Log-Log.
    view.reset();
    // The previous view is destroyed before this load, so none is left bound to the earlier page.
    auto other = Bind<TbxDRCTMView>(LoadDrc(DrcPageParams(), QStringLiteral("KV530"), QStringLiteral("UD")));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->findChild<QLabel *>(QStringLiteral("label"))->isHidden());
    EXPECT_TRUE(other->GetModeBox()->isHidden());
    EXPECT_EQ(other->GetModeBox()->currentIndex(), 0);
}

TEST_F(DRCViewTest, ToneMappingNaNPointIsSkippedAndExportedAsZero)
{
    // KV520 takes row 0, whose first position exceeds 1. With asymmetry 128 (mirrored) and stretch
    // 150 (1.5), point 0 becomes NaN.
    TbxRegPage *page = LoadDrc(DrcPageParams(), QStringLiteral("KV520"));
    SetTone(128, 128, 150, 100);
    auto view = Bind<TbxDRCTMView>(page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(std::isnan(view->GetCurve(0)->points[0].y));
    view->resize(1000, 800);
    view->show();
    // grab renders the chart at once, so the paint code runs over the NaN point without waiting
    // for the event loop.
    EXPECT_FALSE(view->GetChart(0)->grab().isNull()) << "the chart paints past the point";

    for (const char *choice : {"rbDecOrDebug", "rbHexOrStruct"}) {
        SCOPED_TRACE(choice);
        const QString path = dir.filePath(QLatin1String(choice) + QStringLiteral(".txt"));
        DialogScript script;
        ExportAs(script, choice, path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view->findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
        EXPECT_TRUE(script.Done());
        const QString text = QString::fromUtf8(ReadFile(path));
        // The third letter tells the choices apart: D for decimal, H for hex. Point 0 is written
        // last, so its replacement zero closes the text, padded to five characters in decimal and
        // four digits in hex.
        EXPECT_TRUE(text.endsWith(choice[2] == 'D' ? QStringLiteral(",    0") : QStringLiteral(",0x0000")))
            << text.right(40).toStdString();
    }
}

TEST_F(DRCViewTest, ToneMappingTextLayout)
{
    std::vector<double> values(201, 0.5);
    values.front() = 1.0; // written last
    values.back() = 0.0;  // written first
    // Values are scaled by 65535 and rounded: 0.5 gives 32767.5 and is written as 32768. With 16
    // to a line, 201 values make 12 full lines and one of 9, so 13 in total.
    const QString dec = TbxDRCTMView::FormatText(values, 1);
    EXPECT_EQ(Lines(dec), 13);
    EXPECT_TRUE(dec.startsWith(QStringLiteral("    0,32768,"))) << dec.left(30).toStdString();
    EXPECT_TRUE(dec.endsWith(QStringLiteral(",65535")));
    const QStringList lines = dec.split(QLatin1Char('\n'));
    // A full line ends in a comma before the break and so has 16 of them. The last line has no
    // trailing comma, which is why splitting it gives exactly its 9 values.
    EXPECT_EQ(lines.first().count(QLatin1Char(',')), 16) << "16 values, then the comma";
    EXPECT_EQ(lines.last().split(QLatin1Char(',')).size(), 9);
    const QString hex = TbxDRCTMView::FormatText(values, 2);
    EXPECT_TRUE(hex.startsWith(QStringLiteral("0x0000,0x8000,")));
    EXPECT_TRUE(hex.endsWith(QStringLiteral(",0xFFFF")));
    EXPECT_TRUE(TbxDRCTMView::FormatText({0.25}, 0) == QStringLiteral("  0.250000"));
}

// Each bank has a store button and a load button, and the load button stays disabled until its own
// bank has been filled.
TEST_F(DRCViewTest, ToneMappingBanksAndUnwritableExport)
{
    auto view = Bind<TbxDRCTMView>(LoadDrc());
    ASSERT_NE(view, nullptr);
    auto *load1 = view->findChild<QPushButton *>(QStringLiteral("btnLoad1"));
    auto *load2 = view->findChild<QPushButton *>(QStringLiteral("btnLoad2"));
    EXPECT_FALSE(load1->isEnabled());
    EXPECT_FALSE(load2->isEnabled());
    SetTone(60, 128, 100, 40);
    view->findChild<QPushButton *>(QStringLiteral("btnTo2"))->click();
    EXPECT_TRUE(load2->isEnabled());
    EXPECT_FALSE(load1->isEnabled());
    // Moves the items away from the stored set, so that loading bank 2 has something to bring
    // back.
    SetTone(200, 50, 150, 80);
    const double before = view->GetCurve(0)->points[100].y;
    load2->click();
    EXPECT_EQ(Values(Drc("u8Asym")), std::vector<double>{60});
    EXPECT_EQ(Values(Drc("u8Compress")), std::vector<double>{40});
    EXPECT_NE(view->GetCurve(0)->points[100].y, before);

    DialogScript script;
    // The directory "missing" is not created, so the file cannot be opened and the error box has
    // to appear in place of the success one.
    ExportAs(script, "rbFloat", dir.filePath(QStringLiteral("missing/none.txt")));
    script.Box(QStringLiteral("Cannot save DRC TM Data to the selected file!"), QMessageBox::Ok);
    view->findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(DRCViewTest, UserCurveShowsAndStoresTheItemScale)
{
    auto view = Bind<TbxDRCUserView>(LoadDrc());
    ASSERT_NE(view, nullptr);
    TbxRegItem *tone = Drc("au16Tone");
    ASSERT_EQ(view->GetItem(), tone);
    TbxCurve &linear = *view->GetCurve(0);
    TbxCurve &log = *view->GetCurve(1);
    ASSERT_EQ(linear.points.size(), 201u);
    const double *fine = TbxSamplePositions::Row(1);
    // The user curve reverses the table: point 0 lies at fine[200], which is 0, and point 200 at
    // fine[0], which is 1. Item index and point index are the same.
    EXPECT_EQ(linear.points[0].x, fine[200]);
    EXPECT_EQ(linear.points[200].x, fine[0]);
    EXPECT_DOUBLE_EQ(log.points[100].x, TbxSamplePositions::LogScale(fine[100]));
    EXPECT_EQ(linear.fixedPoints, std::vector<int>{200});
    EXPECT_EQ(linear.interpolation, TbxCurve::FOLLOW_HERMITE);
    EXPECT_EQ(linear.constraints, 10);

    tone->SetValue(4095, 200, false);
    tone->NotifyChange();
    // The item's maximum is 4095, so 4095 shows as 1.0; LogScale maps 1 to 1, and both charts
    // agree at the top.
    EXPECT_EQ(linear.points[200].y, 1.0);
    EXPECT_EQ(log.points[200].y, 1.0);

    // Imitates a drag: the point is changed first, then the handler is called with the panel it
    // belongs to. 0.5 * 4095 is 2047.5, stored as 2048.
    linear.points[100].y = 0.5;
    view->OnValueModify(false, *view->GetPanel(0));
    EXPECT_EQ(tone->GetValue(100), 2048);
    // The other chart is redrawn from the rounded item, so it shows 2048/4095 and not the 0.5 that
    // was entered.
    EXPECT_DOUBLE_EQ(log.points[100].y, TbxSamplePositions::LogScale(2048.0 / 4095));

    // Log-Log reads a y of 0.5 back as 2^8 / 65536 of the maximum.
    log.points[60].y = 0.5;
    // 4095 / 256 is 15.996, which rounds to 16.
    view->OnValueModify(false, *view->GetPanel(1));
    EXPECT_EQ(tone->GetValue(60), 16);

    // The mode switch redraws curve 1 from the item; the next edit is read in that mode.
    view->GetPanel(1)->findChild<QComboBox *>(QStringLiteral("comMode"))->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(log.points[100].y, 2048.0 / 4095);
    log.points[60].y = 0.5;
    view->OnValueModify(false, *view->GetPanel(1));
    // The same y of 0.5 on the same point gives 16 in Log-Log and 2048 here, so reading an edit in
    // the wrong mode would store a very different value.
    EXPECT_EQ(tone->GetValue(60), 2048);

    // Reset draws the straight line through the sample positions.
    view->OnResetAll(*view->GetPanel(0));
    // On the straight line y equals x: index 0 has x = 0 and gets 0, and index 200 has x = 1 and
    // gets the full 4095.
    EXPECT_EQ(tone->GetValue(0), 0);
    EXPECT_EQ(tone->GetValue(100), std::floor(fine[100] * 4095 + 0.5));
    EXPECT_EQ(tone->GetValue(200), 4095);
    view->OnResetAll(*view->GetPanel(1));
    EXPECT_EQ(tone->GetValue(100), std::floor(fine[100] * 4095 + 0.5)) << "the log x is mapped back";
}

TEST_F(DRCViewTest, UserCurveLastPointStaysPut)
{
    auto view = Bind<TbxDRCUserView>(LoadDrc());
    ASSERT_NE(view, nullptr);
    TbxCurve &linear = *view->GetCurve(0);
    // The user cannot move the last point, but the block concerns editing alone: a change of the
    // item still moves it, as the lines below show.
    EXPECT_FALSE(linear.CanChangeKeyPoints(TbxCurve::MOVE_POINT, 200));
    Drc("au16Tone")->SetValue(1000, 200, false);
    Drc("au16Tone")->NotifyChange();
    EXPECT_DOUBLE_EQ(linear.points[200].y, 1000.0 / 4095);
}

TEST_F(DRCViewTest, UserCurveTextLayoutAndImport)
{
    const struct {
        int count;
        int lines;
        int perLine;
    } layouts[] = {{201, 13, 16}, {16, 1, 16}, {1024, 32, 32}};
    // The line length depends on the count: 16 and 201 values are set 16 to a line, 1024 values 32
    // to a line, which makes 32 lines.
    for (const auto &c : layouts) {
        SCOPED_TRACE(c.count);
        const QString text = TbxDRCUserView::FormatText(std::vector<double>(size_t(c.count), 7), 4095, 1);
        EXPECT_EQ(Lines(text), c.lines);
        // With several lines the first ends in a comma, so split returns one more, empty, part. A
        // single line has no trailing comma.
        EXPECT_EQ(text.split(QLatin1Char('\n')).first().split(QLatin1Char(',')).size(), c.perLine + (c.lines > 1));
    }
    // The input is in item units, and format 0 divides it by the maximum. The order is kept here,
    // unlike in the tone mapping text, which starts from the last value.
    EXPECT_EQ(TbxDRCUserView::FormatText({4095, 0}, 4095, 0), QStringLiteral("  1.000000,  0.000000"));
    EXPECT_EQ(TbxDRCUserView::FormatText({255.4}, 4095, 2), QStringLiteral("0x00FF"));

    auto view = Bind<TbxDRCUserView>(LoadDrc());
    ASSERT_NE(view, nullptr);
    // One entry for each of the 201 points of the item.
    QStringList values = Repeated(201, QStringLiteral("0"));
    // The two spellings are read differently: 0.5 is a fraction of the maximum and becomes 2048,
    // while 0x10 is a raw value and stays 16.
    values[0] = QStringLiteral("0.5");
    values[1] = QStringLiteral("0x10");
    const QString path = dir.filePath(QStringLiteral("user.txt"));
    ASSERT_TRUE(WriteFile(path, values.join(QLatin1Char(',')).toUtf8()));
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
    EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Drc("au16Tone")->GetValue(0), 2048);
    EXPECT_EQ(Drc("au16Tone")->GetValue(1), 16);
    EXPECT_DOUBLE_EQ(view->GetCurve(0)->points[1].y, 16.0 / 4095);

    // Export, as the panel asks for it, writes the item.
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    DialogScript save;
    ExportAs(save, "rbDecOrDebug", out);
    save.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    EXPECT_TRUE(save.Done());
    // Continues from the import above: the first two numbers are the values it stored, each padded
    // to five characters.
    EXPECT_TRUE(ReadFile(out).startsWith(" 2048,   16,    0,"));
}

TEST_F(DRCViewTest, UserCurveWithAMaximumOfZeroUsesTheChartScale)
{
    auto view = Bind<TbxDRCUserView>(LoadDrc(With(DrcPageParams(), QStringLiteral("ToneMappingValue"),
                                                  QStringLiteral("as16ToneNeg"))));
    ASSERT_NE(view, nullptr);
    TbxRegItem *negative = Drc("as16ToneNeg");
    // The case rests on this maximum: a value cannot be divided by 0 to get a 0 to 1 scale, so the
    // chart has to work in raw units.
    ASSERT_EQ(negative->GetMaxValue(0).value, 0);
    negative->SetValue(-3, 10, false);
    negative->NotifyChange();
    EXPECT_EQ(view->GetCurve(0)->points[10].y, -3) << "raw values";
    // Without scaling the point is just rounded, -7.4 to -7, and the curve is then drawn again
    // from the item.
    view->GetCurve(0)->points[10].y = -7.4;
    view->OnValueModify(false, *view->GetPanel(0));
    EXPECT_EQ(negative->GetValue(10), -7) << "a drag keeps its value";
    EXPECT_EQ(view->GetCurve(0)->points[10].y, -7);
}

// The views against the emulated board over TCP.
using DRCBoardTest = EmulatedBoard<DRCViewTest>;

// With automatic writing off, filling a bank must send nothing, while loading it must write the
// group to the board by itself.
TEST_F(DRCBoardTest, LoadSetWritesTheCompressionGroup)
{
    auto view = Bind<TbxDRCTMView>(LoadDrc());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    SetTone(10, 20, 30, 77);
    view->findChild<QPushButton *>(QStringLiteral("btnTo1"))->click();
    // Writes travel over TCP, so a count taken right after the click could be 0 merely because
    // nothing had arrived yet.
    QTest::qWait(50);
    EXPECT_EQ(Writes(0x1000), 0);
    view->findChild<QPushButton *>(QStringLiteral("btnLoad1"))->click();
    ASSERT_TRUE(WaitForWrite(0x1000));
    const QByteArray block = link.board.Register(1, 0x1000, 2000);
    // The bytes are 10, 20, 30 and 77 from SetTone, side by side in item order. Searching the
    // whole block keeps the check independent of their offset.
    EXPECT_TRUE(block.contains(QByteArray("\x0a\x14\x1e\x4d", 4))) << "the four tone bytes";
}

TEST_F(DRCBoardTest, UserImportWritesTheBoard)
{
    auto view = Bind<TbxDRCUserView>(LoadDrc());
    ASSERT_NE(view, nullptr);
    // Automatic writing is off, so the write awaited below has to come from the import itself.
    SetAutoWrite(false);
    const QString path = dir.filePath(QStringLiteral("user.txt"));
    ASSERT_TRUE(WriteFile(path, Repeated(201, QStringLiteral("0x0102")).join(QLatin1Char(',')).toUtf8()));
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(WaitForWrite(0x1000));
    const QByteArray block = link.board.Register(1, 0x1000, 2000);
    // Each 0x0102 is stored low byte first, as 02 01. Three in a row show that neighbouring
    // elements arrived, not just one.
    EXPECT_TRUE(block.contains(QByteArray("\x02\x01\x02\x01\x02\x01", 6)));
}
