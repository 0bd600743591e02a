/*
 * Tests the gamma and dehaze views, first on register tables in memory and then against an
 * emulated board. A test loads a table with one page under test, binds a view to it and drives it
 * through its edits, sliders or register items. The outcome is read from the bound items, the
 * curve's points and the undo recorder, and in the board tests also from the packets and register
 * bytes the board holds. Items are looked up through the loaded page, so loading comes before any
 * lookup.
 */
#include "GammaFixture.h"

#include "curves/TbxCurve.h"
#include "curves/TbxCurveBase.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveGenerators.h"
#include "curves/TbxCurveSet.h"
#include "regview/TbxRegFieldView.h"
#include "paramviews/TbxDehazeView.h"
#include "paramviews/TbxGammaView.h"
#include "paramviews/TbxParamViewTable.h"
#include "widgets/QTableCtrlEx.h"
#include "widgets/SliderSp.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace special_fixture;
using namespace gamma_fixture;

namespace {

Params GammaParams()
{
    return {{"Enable", "u8Enable"},
            {"CurveType", "u8CurveType"},
            {"GammaCurve", "au16Gamma"},
            {"coordinate_model0", "0,1024,0,4095,4,4,X,Y,0,0,1"},
            {"curve_model0", "1025,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"},
            {"Curve_name0.0", "Gamma"}};
}

// The 17 points share an x range of 0 to 255, so neighbours lie 255 / 16 = 15.9375 apart and point
// 8 falls on 127.5. The y range ends at 1023, like the range of au16Dehaze.
Params DehazeParams()
{
    return {{"DehazeCurve", "au16Dehaze"},
            {"coordinate_model0", "0,255,0,1023,4,4,X,Y,0,0,1"},
            {"curve_model0", LINE_LOOK},
            {"Curve_name0.0", "Dehaze"}};
}

// The gamma table value at input for coefficient b and slope a.
int GammaValue(int input, double a, double b)
{
    // CalcGammaKneePoint fills scale and knee, which CalcGammaCurveValue then takes, so the calls
    // keep this order. The input is four times the table index: entry 512 is checked with input
    // 2048.
    double scale = 0;
    double knee = 0;
    CalcGammaKneePoint(&scale, &knee, a, b);
    return CalcGammaCurveValue(uint16_t(input), a, b, scale, knee);
}

// Gamma() searches the page with the id "Page", the id LoadPage gives its page, and it takes the
// member name (u8Enable), not the parameter key (Enable).
class GammaViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadPage(const QString &module, const Params &params)
    {
        Load(TableWithPage(QStringLiteral("Page"), module, params));
        return Page(QStringLiteral("Page"));
    }

    static TbxRegItem *Gamma(const char *name) { return Item(QStringLiteral("Page"), QLatin1String(name)); }


    template <typename T>
    static T *Child(QWidget *view, const char *name)
    {
        return view->findChild<T *>(QLatin1String(name));
    }
};

} // namespace

TEST_F(GammaViewTest, BindsTheRowsAndTheCurve)
{
    TbxRegPage *page = LoadPage(QStringLiteral("GAMMA"), GammaParams());
    // This ramp differs from what the default controls would generate: entry 700 holds 700, while
    // a coefficient of 1 would give about 4 * 700 = 2800. It is filled in before the bind, so the
    // view meets a tuned table during its set-up.
    std::vector<double> table(1025);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = double(i % 4096);
    Fill(Gamma("au16Gamma"), table);
    auto view = BindView<TbxGammaView>(page);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("TbxGammaView"));
    EXPECT_EQ(view->GetEnableRow()->GetRegItem(), Gamma("u8Enable"));
    ASSERT_NE(view->GetCurveTypeRow(), nullptr);
    EXPECT_EQ(view->GetCurveTypeRow()->GetRegItem(), Gamma("u8CurveType"));
    auto *params = Child<QGridLayout>(view.get(), "gridParam");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->itemAtPosition(0, 0)->widget(), view->GetEnableRow());
    EXPECT_EQ(params->itemAtPosition(1, 0)->widget(), view->GetCurveTypeRow());

    const TbxCurve &curve = *view->GetCurve();
    ASSERT_EQ(curve.points.size(), 1025u);
    EXPECT_EQ(curve.points[1024].x, 1024);
    EXPECT_EQ(curve.points[700].y, 700) << "the curve keeps the table until the user generates one";
    EXPECT_EQ(curve.interpolation, TbxCurve::FOLLOW_CATMULL_ROM);
    EXPECT_EQ(curve.KeyPointCount(), 17);
    EXPECT_EQ(view->GetPanel()->GetBoundItems(), std::vector<TbxRegItem *>{Gamma("au16Gamma")});
    EXPECT_TRUE(Child<QGroupBox>(view->GetPanel(), "groupMode")->isHidden());
    EXPECT_EQ(view->GetChart()->title, QStringLiteral("Gamma"));

    // The sliders count whole steps: 100 steps of 0.01 are a coefficient of 1.00, and 4500 steps
    // of 0.001 are a slope of 4.500. The maximum of 20000 is therefore a slope of 20.
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderCoeffi")->value(), 100);
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderSlope")->value(), 4500);
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderSlope")->maximum(), 20000);
    EXPECT_EQ(Child<QLineEdit>(view.get(), "editCoeffi")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(Child<QLineEdit>(view.get(), "editSlope")->text(), QStringLiteral("4.500"));
    EXPECT_EQ(Values(Gamma("au16Gamma")), table) << "set-up generates nothing";

    auto *force = Child<QCheckBox>(view.get(), "cbForce");
    force->click();
    EXPECT_EQ(curve.constraints, TbxCurve::KEEP_Y_BETWEEN_KEYS);
    force->click();
    EXPECT_EQ(curve.constraints, 0);
}

TEST_F(GammaViewTest, RequiredItemsAndModels)
{
    {
        auto view = BindView<TbxGammaView>(LoadPage(QStringLiteral("GAMMA"), With(GammaParams(), "CurveType", QString())));
        ASSERT_NE(view, nullptr) << "the curve type is optional";
        EXPECT_EQ(view->GetCurveTypeRow(), nullptr);
        EXPECT_EQ(view->GetCurveTypeItem(), nullptr);
    }
    // One cause of refusal per list: no enable item, the enable key in lower case (keys are
    // case-sensitive), an item the group does not have, and a coordinate or curve description with
    // just two fields.
    const Params refused[] = {
        With(GammaParams(), "Enable", QString()),
        With(With(GammaParams(), "Enable", QString()), "enable", "u8Enable"),
        With(GammaParams(), "GammaCurve", "au16None"),
        With(GammaParams(), "coordinate_model0", "0,1"),
        With(GammaParams(), "curve_model0", "3,0"),
    };
    for (const Params &params : refused) {
        TbxGammaView view;
        EXPECT_FALSE(view.SetRegPage(LoadPage(QStringLiteral("GAMMA"), params)));
    }
}

TEST_F(GammaViewTest, GeneratedCurves)
{
    double scale = 0;
    double knee = 0;
    // The straight part ends near 0.018 of full scale. On a scale of 4095 that is about input 74,
    // so input 40, checked further down, still lies on the line.
    CalcGammaKneePoint(&scale, &knee, 4.5, 0.45);
    EXPECT_NEAR(knee, 0.018, 0.001);
    EXPECT_NEAR(scale, 1.099, 0.001);

    auto view = BindView<TbxGammaView>(LoadPage(QStringLiteral("GAMMA"), GammaParams()));
    ASSERT_NE(view, nullptr);
    TbxRegItem *table = Gamma("au16Gamma");
    view->ApplyGamma(4.5, 1.0);
    for (int i = 0; i <= 1024; ++i) {
        // With a coefficient of 1, entry i should equal its input 4 * i, and entry 1024 is cut
        // from 4096 to 4095. The two checks together accept a result one below the line but none
        // above it.
        const double line = std::min(4 * i, 4095);
        ASSERT_NEAR(table->GetValue(quint32(i)), line, 1) << i;
        ASSERT_LE(table->GetValue(quint32(i)), line) << i;
    }

    view->ApplyGamma(4.5, 0.45);
    // Entry 10 is input 40, and 4.5 * 40 = 180. The table holds 179, the same one-below result
    // that the loop above accepts.
    EXPECT_EQ(table->GetValue(10), 179) << "input 40 lies on the straight toe";
    EXPECT_EQ(view->GetCurve()->points[10].y, 179);
    EXPECT_EQ(table->GetValue(1024), 4095) << "x * 4 = 4096 is evaluated at 4095";
    EXPECT_EQ(table->GetValue(512), GammaValue(2048, 4.5, 0.45));
    EXPECT_GT(table->GetValue(512), 2048) << "a gamma below 1 lifts the middle";
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderCoeffi")->value(), 45);
    EXPECT_EQ(Child<QLineEdit>(view.get(), "editCoeffi")->text(), QStringLiteral("0.45"));
    EXPECT_EQ(Child<QLineEdit>(view.get(), "editSlope")->text(), QStringLiteral("4.500"));
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 2) << "one undo record a curve";
}

TEST_F(GammaViewTest, EditsAreLimited)
{
    auto view = BindView<TbxGammaView>(LoadPage(QStringLiteral("GAMMA"), GammaParams()));
    ASSERT_NE(view, nullptr);
    auto *coefficient = Child<QLineEdit>(view.get(), "editCoeffi");
    auto *slope = Child<QLineEdit>(view.get(), "editSlope");
    TbxRegItem *table = Gamma("au16Gamma");

    // A text that is no number is refused with a warning; the edit shows its slider's value again.
    {
        const double before = table->GetValue(512);
        DialogAnswers answers;
        Type(coefficient, QStringLiteral("abc"));
        // Qt converts "nan" to a double without an error, so this text covers the check for finite
        // values, while "abc" covers the failed conversion.
        Type(slope, QStringLiteral("nan"));
        EXPECT_EQ(coefficient->text(), QStringLiteral("1.00"));
        EXPECT_EQ(slope->text(), QStringLiteral("4.500"));
        EXPECT_EQ(table->GetValue(512), before);
        EXPECT_EQ(answers.Messages(), (QStringList{QStringLiteral("Warning: Coefficient: \"abc\" is not a finite number."),
                                                   QStringLiteral("Warning: Slope: \"nan\" is not a finite number.")}));
    }
    // Zero is raised to the smallest step, 0.01, at slider position 1. The table is checked
    // without a wait because finishing an edit regenerates it at once, unlike a slider move.
    Type(coefficient, QStringLiteral("0"));
    EXPECT_EQ(coefficient->text(), QStringLiteral("0.01"));
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderCoeffi")->value(), 1);
    EXPECT_EQ(table->GetValue(512), GammaValue(2048, 4.5, 0.01));

    Type(coefficient, QStringLiteral("25"));
    EXPECT_EQ(coefficient->text(), QStringLiteral("20.00"));
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderCoeffi")->value(), 2000);
    EXPECT_EQ(table->GetValue(1000), GammaValue(4000, 4.5, 20));

    Type(slope, QStringLiteral("0"));
    EXPECT_EQ(slope->text(), QStringLiteral("0.001"));
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderSlope")->value(), 1);
    Type(slope, QStringLiteral("99"));
    EXPECT_EQ(slope->text(), QStringLiteral("20.000"));
    EXPECT_EQ(Child<SliderSp>(view.get(), "sliderSlope")->value(), 20000);
    EXPECT_EQ(coefficient->text(), QStringLiteral("20.00")) << "the coefficient comes from its slider";
}

TEST_F(GammaViewTest, DehazeBindsItsCurve)
{
    {
        auto view = BindView<TbxDehazeView>(LoadPage(QStringLiteral("DEHAZE"), DehazeParams()));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QStringLiteral("TbxDehazeView"));
        EXPECT_EQ(view->GetCurve()->points.size(), 17u);
        EXPECT_EQ(view->GetCurve()->points[16].x, 255);
        EXPECT_EQ(view->GetPanel()->GetBoundItems(), std::vector<TbxRegItem *>{Gamma("au16Dehaze")});
        EXPECT_NE(Child<QGridLayout>(view.get(), "gridLayout_3"), nullptr);
    }

    TbxDehazeView missing;
    EXPECT_FALSE(missing.SetRegPage(LoadPage(QStringLiteral("DEHAZE"), With(DehazeParams(), "DehazeCurve", "x"))));
}

TEST_F(GammaViewTest, DehazeCoefficientFollowsTheSlider)
{
    auto view = BindView<TbxDehazeView>(LoadPage(QStringLiteral("DEHAZE"), DehazeParams()));
    ASSERT_NE(view, nullptr);
    auto *edit = Child<QLineEdit>(view.get(), "editCoeffi");
    auto *slider = Child<SliderSp>(view.get(), "sliderCoeffi");
    TbxRegItem *curve = Gamma("au16Dehaze");
    ASSERT_EQ(slider->value(), 45);
    // The power curve, rounded half up. At point 8 the ratio x / 255 is 0.5, so a coefficient of 3
    // gives 0.125 * 1023 = 127.875, which becomes 128.
    const auto at = [](double x, double c) { return std::floor(std::pow(x / 255, c) * 1023 + 0.5); };

    // 0.456 moves the slider from 45 to 46, so the curve ends at 0.46.
    Type(edit, QStringLiteral("0.456"));
    EXPECT_EQ(slider->value(), 46);
    EXPECT_EQ(edit->text(), QStringLiteral("0.46"));
    EXPECT_EQ(curve->GetValue(8), at(127.5, 0.46));
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 1) << "one edit, one undo record";
    // With the slider already at 46 the typed value itself applies.
    Type(edit, QStringLiteral("0.456"));
    EXPECT_EQ(curve->GetValue(8), at(127.5, 0.456));
    // Makes sure the check above can tell the two cases apart: at point 8, 0.456 gives 746 and
    // 0.46 gives 744.
    EXPECT_NE(at(127.5, 0.456), at(127.5, 0.46));

    Type(edit, QStringLiteral("25"));
    EXPECT_EQ(edit->text(), QStringLiteral("20.00"));
    EXPECT_EQ(slider->value(), 2000);
    {
        // A text that is no number is refused with a warning; the slider and the curve stay.
        DialogAnswers answers;
        const double before = curve->GetValue(8);
        Type(edit, QStringLiteral("none"));
        EXPECT_EQ(edit->text(), QStringLiteral("20.00"));
        EXPECT_EQ(slider->value(), 2000);
        EXPECT_EQ(curve->GetValue(8), before);
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Warning: Coefficient: \"none\" is not a finite number.")});
    }
    Type(edit, QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("0.01"));
    EXPECT_EQ(slider->value(), 1);

    slider->setValue(300);
    EXPECT_EQ(edit->text(), QStringLiteral("3.00"));
    EXPECT_EQ(curve->GetValue(8), at(127.5, 3.0));

    // Both ends stay fixed because 0 and 1 keep their value under a positive power. The lower
    // limit of 0.01 matters here: pow(0, 0) is 1 and would lift the first point to 1023.
    for (const char *c : {"0.01", "0.45", "1", "3.7", "20"}) {
        SCOPED_TRACE(c);
        Type(edit, QLatin1String(c));
        EXPECT_EQ(curve->GetValue(16), 1023);
        EXPECT_EQ(curve->GetValue(0), 0);
    }
}

// The views against the emulated board over TCP.
using GammaBoardTest = EmulatedBoard<GammaViewTest>;

namespace {

// Counts the packets with command 10 that start exactly at the address; one that starts further
// inside the group does not count.
int Reads(const EmulatorLink &link, quint32 address)
{
    int reads = 0;
    for (const EmulatorPacket &packet : link.board.Packets())
        reads += packet.command == 10 && packet.address == address ? 1 : 0;
    return reads;
}

} // namespace

TEST_F(GammaBoardTest, SliderDragEndsInOneRegenerationAndOneWrite)
{
    auto view = BindView<TbxGammaView>(LoadPage(QStringLiteral("GAMMA"), GammaParams()));
    ASSERT_NE(view, nullptr);
    SetAutoWrite(true);
    TbxRegItem *table = Gamma("au16Gamma");
    QSignalSpy changes(table, SIGNAL(ItemChangeNotify()));
    auto *slider = Child<SliderSp>(view.get(), "sliderCoeffi");
    // No event loop runs between these calls, so a timer cannot fire in between and the four
    // positions act as one drag that ends at 70.
    for (int position : {90, 80, 75, 70})
        slider->setValue(position);
    EXPECT_EQ(changes.count(), 0) << "nothing before the slider rests";
    ASSERT_TRUE(WaitForWrite(GAMMA_ADDRESS));
    // Waits well past the delay, so that a second regeneration or write would show in the counts
    // below.
    QTest::qWait(3 * TbxGammaView::SLIDER_DELAY_MS);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Writes(GAMMA_ADDRESS), 1);
    EXPECT_EQ(Child<QLineEdit>(view.get(), "editCoeffi")->text(), QStringLiteral("0.70"));
    EXPECT_EQ(table->GetValue(300), GammaValue(1200, 4.5, 0.7));
    // The 2050 bytes hold the 1025 gamma words. Entry 300, which is input 1200, starts at byte 2 *
    // 300 = 600.
    const QByteArray block = link.board.Register(1, GAMMA_ADDRESS, 2050);
    EXPECT_EQ(WordAt(block, 600, 2), quint32(table->GetValue(300)));
}

TEST_F(GammaBoardTest, CurveTypeChangeReadsThePageAndItsLinkedPage)
{
    TbxRegPage *page = LoadPage(QStringLiteral("GAMMA"), GammaParams());
    page->linkedPage = Page(QStringLiteral("Linked"));
    auto view = BindView<TbxGammaView>(page);
    ASSERT_NE(view, nullptr);
    // Room for the 2050 bytes of gamma words and the curve type and enable bytes behind them.
    QByteArray image(2052, '\0');
    for (int i = 0; i < 1025; ++i) {
        // Low byte first, as WordAt reads it. Entry 5 becomes 7 * 5 = 35, the value the wait below
        // looks for.
        image[2 * i] = char((7 * i) & 0xFF);
        image[2 * i + 1] = char((7 * i) >> 8);
    }
    // The board holds the same type that the test sets below, so the read brings back no new type
    // that could start another read.
    image[CURVE_TYPE_OFFSET] = 2;
    link.board.SetRegister(1, GAMMA_ADDRESS, image);
    link.board.SetRegister(1, LINK_ADDRESS, QByteArray("\x34\x12", 2));

    TbxRegItem *type = Gamma("u8CurveType");
    // Storing the value and announcing it are separate steps, so the clock can start just before
    // the notification and cover the whole delay.
    type->SetValue(2, 0, false);
    QElapsedTimer clock;
    clock.start();
    type->NotifyChange();
    QTest::qWait(TbxGammaView::CURVE_TYPE_DELAY_MS - 100);
    EXPECT_EQ(Reads(link, GAMMA_ADDRESS), 0) << "the read waits";
    TbxRegItem *linked = Item(QStringLiteral("Linked"), QStringLiteral("u16Linked"));
    // The panel follows the table read.
    ASSERT_TRUE(WaitUntil([&]() { return view->GetCurve()->points[5].y == 35 && linked->GetValue(0) == 0x1234; }));
    EXPECT_GE(clock.elapsed(), TbxGammaView::CURVE_TYPE_DELAY_MS);
    QTest::qWait(TbxGammaView::CURVE_TYPE_DELAY_MS + 100);
    EXPECT_EQ(Reads(link, GAMMA_ADDRESS), 1) << "the same type read back reads nothing more";
    EXPECT_EQ(Reads(link, LINK_ADDRESS), 1);
}

TEST_F(GammaBoardTest, WithoutCurveTypeNothingIsRead)
{
    auto view = BindView<TbxGammaView>(LoadPage(QStringLiteral("GAMMA"), With(GammaParams(), "CurveType", QString())));
    ASSERT_NE(view, nullptr);
    // The curve type is still a member of the group but is not bound. Neither its change nor that
    // of the bound enable item may start a read, and the wait runs past the delay to show it.
    for (const char *name : {"u8CurveType", "u8Enable"}) {
        Gamma(name)->SetValue(1, 0, false);
        Gamma(name)->NotifyChange();
    }
    QTest::qWait(TbxGammaView::CURVE_TYPE_DELAY_MS + 150);
    EXPECT_EQ(Reads(link, GAMMA_ADDRESS), 0);
}

TEST_F(GammaBoardTest, DehazePageOpensUntouchedAndWritesEdits)
{
    TbxRegPage *page = LoadPage(QStringLiteral("DEHAZE"), DehazeParams());
    // Switched on before the view opens, so that a write caused by the set-up would reach the
    // board and be counted.
    SetAutoWrite(true);
    std::vector<double> tuned(17);
    for (size_t i = 0; i < tuned.size(); ++i)
        tuned[i] = double(60 * i);
    Fill(Gamma("au16Dehaze"), tuned);
    // The view is opened through the tab container here, not through BindView, so the container's
    // own set-up steps are covered by the checks for an untouched table.
    TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
    ASSERT_TRUE(base.SetRegPage(page));
    ASSERT_EQ(base.GetTabControl()->count(), 2);
    EXPECT_EQ(base.GetTabControl()->tabText(1), QStringLiteral("Curve"));
    auto *view = qobject_cast<TbxDehazeView *>(base.GetTabWidgets()[1]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Child<QLineEdit>(view, "editCoeffi")->text(), QStringLiteral("0.45"));
    EXPECT_EQ(Child<SliderSp>(view, "sliderCoeffi")->value(), 45);
    QTest::qWait(200);
    EXPECT_EQ(Values(Gamma("au16Dehaze")), tuned);
    EXPECT_EQ(view->GetCurve()->points[3].y, 180);
    EXPECT_EQ(Writes(GAMMA_ADDRESS), 0);
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 0);

    Type(Child<QLineEdit>(view, "editCoeffi"), QStringLiteral("1"));
    ASSERT_TRUE(WaitForWrite(GAMMA_ADDRESS));
    // The exact result is 0.5 * 1023 = 511.5, which rounds up to 512.
    EXPECT_EQ(Gamma("au16Dehaze")->GetValue(8), std::floor(127.5 / 255 * 1023 + 0.5));
    // Offset of the dehaze words: gamma words, four bytes, nine short words.
    const QByteArray block = link.board.Register(1, GAMMA_ADDRESS, 2200);
    // The dehaze words begin at 2050 + 4 + 18 = 2072. Entry 8 lies 16 bytes further, at 2088,
    // inside the 2200 bytes fetched.
    EXPECT_EQ(WordAt(block, 2050 + 4 + 18 + 16, 2), quint32(Gamma("au16Dehaze")->GetValue(8)));
}
