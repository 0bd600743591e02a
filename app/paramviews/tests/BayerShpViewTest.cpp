/*
 * Tests a sharpening view with five curves, where each curve has a manual item of 17 values and an
 * ISO item of 272, 17 points by 16 levels. One helper builds the page parameters, and the fixture
 * loads a page from them and binds a view to it. The tests then fill items, move curve points or
 * press panel buttons, and compare the items with the drawn points. The item lookups go by page
 * name, so a page must be loaded before they are used. The text format is tested directly and
 * through the Save and Load buttons, whose dialogs are answered by a script queued before the
 * click.
 */
#include "ParamViewFixture.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxBayerShpView.h"
#include "paramviews/TbxManualIsoText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

using namespace special_fixture;

namespace {

// Both arrays are indexed by the same curve number k: this one gives the middle of the item names,
// KEYS the prefix of the page parameters. Curve 2 therefore has the parameter DetailCourse.M,
// which names the item au16DetailCM. Reordering one array alone would pair parameters with the
// wrong items.
const char *const CURVES[] = {"Luma", "EdgeC", "DetailC", "EdgeF", "DetailF"};
const char *const KEYS[] = {"LumaWgt", "EdgeCourse", "DetailCourse", "EdgeFine", "DetailFine"};

// A parameter set the view accepts; tests add or replace single entries to get the case they need.
// LumaWgtSwitch is left out, so the switch is off unless a test adds it.
Params SharpenParams()
{
    Params params = {{"coordinate_model0", AXES},
                     {"coordinate_model1", "0,16,0,1024,4,4,X,Y,0,0,1"},
                     {"curve_model0", LOOK}};
    // For k = 1 this adds EdgeCourse.M = au16EdgeCM, EdgeCourse.A = au16EdgeCA and Curve_name0.1 =
    // Curve 1.
    for (int k = 0; k < 5; ++k) {
        params.emplace_back(QStringLiteral("%1.M").arg(QLatin1String(KEYS[k])),
                            QStringLiteral("au16%1M").arg(QLatin1String(CURVES[k])));
        params.emplace_back(QStringLiteral("%1.A").arg(QLatin1String(KEYS[k])),
                            QStringLiteral("au16%1A").arg(QLatin1String(CURVES[k])));
        params.emplace_back(QStringLiteral("Curve_name0.%1").arg(k), QStringLiteral("Curve %1").arg(k));
    }
    return params;
}

class BayerShpViewTest : public SpecialTable
{
protected:
    // The page name given here is repeated in ManualItem and IsoItem, so the three must change
    // together.
    TbxRegPage *LoadPage(const Params &params)
    {
        FixtureTable table = Structures();
        table.Page({QStringLiteral("Bayer Sharpen"), QStringLiteral("BAYERSHP"), {QStringLiteral("SHP_S")}, params});
        Load(table);
        return Page(QStringLiteral("Bayer Sharpen"));
    }

    // One element per curve point: element i is point i.
    static TbxRegItem *ManualItem(int k)
    {
        return Item(QStringLiteral("Bayer Sharpen"), QStringLiteral("au16%1M").arg(QLatin1String(CURVES[k])));
    }
    // Elements are grouped by point, with the 16 levels side by side: point i at level l is
    // element 16 * i + l, so point 5 at level 2 is element 82.
    static TbxRegItem *IsoItem(int k)
    {
        return Item(QStringLiteral("Bayer Sharpen"), QStringLiteral("au16%1A").arg(QLatin1String(CURVES[k])));
    }

    // Reads the points the view draws, not the item, so a comparison shows whether the view
    // followed a change of the item.
    static std::vector<double> CurveY(const TbxBayerShpView &view, int k)
    {
        std::vector<double> ys;
        for (const TbxCurvePoint &point : view.GetCurve(k)->points)
            ys.push_back(point.y);
        return ys;
    }

    // A view bound to the page and connected, as the container leaves it.
    std::unique_ptr<TbxBayerShpView> Bound(const Params &params)
    {
        auto view = std::make_unique<TbxBayerShpView>();
        // A refused page is recorded as a failure but does not stop the helper, so the caller gets
        // a view in either case.
        EXPECT_TRUE(view->SetRegPage(LoadPage(params)));
        view->InitConnections();
        return view;
    }

    // The remainder keeps the values under 1000 and so inside a range that ends at 1023. With step
    // 7, element 142 is 994 and element 143 wraps to 1.
    static std::vector<double> Ramp(int count, int step)
    {
        std::vector<double> values;
        for (int i = 0; i < count; ++i)
            values.push_back(double((i * step) % 1000));
        return values;
    }
};

// Queues the answer to a dialog that opens later. The choice must be the object name of one of its
// radio buttons, and the text must live until the dialog opens, because only the pointer is
// captured; string literals do.
void Choose(DialogScript &script, const char *choice)
{
    script.Dialog([choice](QDialog *d) {
        d->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
}

} // namespace

TEST_F(BayerShpViewTest, SelectorsAndTheLumaSwitch)
{
    // A null value leaves the parameter out altogether, which is a different case from an empty
    // text. Both count as off, as does 0, while a number other than zero such as 2.5 counts as on.
    const struct {
        const char *value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"2.5", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        Params params = SharpenParams();
        if (c.value)
            params.emplace_back(QStringLiteral("LumaWgtSwitch"), QLatin1String(c.value));
        auto view = Bound(params);
        EXPECT_EQ(view->IsSwitchOn(), c.on);
        // The switch governs curve 0 alone: curve 1 keeps its ISO item and its selector in every
        // case.
        EXPECT_EQ(view->IsIsoIncluded(0), c.on);
        EXPECT_TRUE(view->IsIsoIncluded(1));
        // isHidden reports explicit hiding, so it can be asked of a view that was never shown;
        // isVisible would be false for both rows.
        EXPECT_EQ(view->GetSelectorRow(0)->isHidden(), !c.on);
        EXPECT_FALSE(view->GetSelectorRow(1)->isHidden());
    }
    // A text that is not one whole finite number refuses the page instead of counting as off:
    // 1e999 overflows a double, 12abc has a tail and 1,5 uses a comma.
    ExpectParameterTextsRefused(QStringLiteral("LumaWgtSwitch"), {"x", "nan", "inf", "1e999", "12abc", "0x", "1,5"},
                                [this](const QString &text) {
                                    TbxBayerShpView refused;
                                    return refused.SetRegPage(
                                        LoadPage(With(SharpenParams(), QStringLiteral("LumaWgtSwitch"), text)));
                                });
    {
        auto view = Bound(SharpenParams());
        QComboBox *selector = view->GetSelector(2);
        // Manual comes first, then 16 levels that double each time: entry n is ISO 100 * 2^(n-1),
        // so entry 3 is 400 and entry 16 is 3276800.
        ASSERT_EQ(selector->count(), 17);
        EXPECT_EQ(selector->itemText(0), QStringLiteral("Manual"));
        EXPECT_EQ(selector->itemText(3), QStringLiteral("ISO400"));
        EXPECT_EQ(selector->itemText(16), QStringLiteral("ISO3276800"));
        EXPECT_EQ(selector->objectName(), QStringLiteral("comEdtailCourse"));
        EXPECT_EQ(view->GetChart(3)->title, QStringLiteral("Curve 3"));
        // The charts do not share one axis model: chart 0 ends at 1023, chart 4 at 1024, the
        // fourth number of coordinate_model1.
        EXPECT_EQ(view->GetChart(0)->coordinateModel->yMax, 1023);
        EXPECT_EQ(view->GetChart(4)->coordinateModel->yMax, 1024);
        EXPECT_EQ(view->GetCurve(1)->interpolation, TbxCurve::FOLLOW_CATMULL_ROM);
        EXPECT_TRUE(view->GetPanel(1)->findChild<QGroupBox *>(QStringLiteral("groupLoadSave"))->isHidden() == false);
        EXPECT_EQ(view->GetPanel(1)->findChild<QComboBox *>(QStringLiteral("comGain"))->itemText(1),
                  QStringLiteral("1024"));
    }

    // One curve lacking either its ISO item or its manual item is enough to refuse the whole page.
    for (const char *missing : {"DetailFine.A", "EdgeCourse.M"}) {
        TbxBayerShpView refused;
        EXPECT_FALSE(refused.SetRegPage(LoadPage(With(SharpenParams(), QLatin1String(missing), QString()))));
    }
    TbxBayerShpView badModel;
    // With 5 as both the lower and the upper end, the y axis has no extent.
    EXPECT_FALSE(badModel.SetRegPage(LoadPage(With(SharpenParams(), "coordinate_model1", "0,16,5,5,4,4,X,Y,0,0,1"))));
}

TEST_F(BayerShpViewTest, IsoLevelShowsAndEditsItsElements)
{
    auto view = Bound(SharpenParams());
    Fill(IsoItem(1), Ramp(272, 3));
    Fill(ManualItem(1), Ramp(17, 10));
    // The manual item is the one on show at first, so its notification must bring the new values
    // onto the curve.
    ManualItem(1)->NotifyChange();
    EXPECT_EQ(CurveY(*view, 1), Ramp(17, 10));

    // Entry 0 is Manual, so entry 3 is level 2 and the curve takes elements 2, 18, 34 and so on up
    // to 258.
    view->GetSelector(1)->setCurrentIndex(3);
    std::vector<double> iso400;
    for (int i = 0; i < 17; ++i)
        iso400.push_back(IsoItem(1)->GetValue(quint32(16 * i + 2)));
    EXPECT_EQ(CurveY(*view, 1), iso400);
    EXPECT_EQ(view->GetShownItem(1), IsoItem(1));

    // Moving a point changes only the curve; OnValueModify stores it in the shown item, rounded to
    // a whole number, here 700.4 to 700.
    view->GetCurve(1)->points[5].y = 700.4;
    view->OnValueModify(false, *view->GetPanel(1));
    EXPECT_EQ(IsoItem(1)->GetValue(16 * 5 + 2), 700);
    // The neighbouring level of the same point keeps its 81 * 3 = 243, so an edit writes just the
    // level on show.
    EXPECT_EQ(IsoItem(1)->GetValue(16 * 5 + 1), (double((16 * 5 + 1) * 3 % 1000)));
    EXPECT_EQ(ManualItem(1)->GetValue(5), 50) << "the manual item keeps its values";

    // The fine curves switch their own curves.
    Fill(IsoItem(4), Ramp(272, 7));
    // The last entry is level 15, so point 1 comes from element 31, which holds 31 * 7 = 217.
    view->GetSelector(4)->setCurrentIndex(16);
    EXPECT_EQ(view->GetCurve(4)->points[1].y, IsoItem(4)->GetValue(16 + 15));
    view->GetSelector(3)->setCurrentIndex(1);
    EXPECT_EQ(view->GetShownItem(3), IsoItem(3));
    // Curve 2 still shows its manual item although the selectors of curves 3 and 4 have moved.
    EXPECT_EQ(view->GetShownItem(2), ManualItem(2));
}

TEST_F(BayerShpViewTest, ResetStoresTheDiagonalInManualAndAllLevels)
{
    SetAutoWrite(false);
    auto view = Bound(SharpenParams());
    Fill(IsoItem(2), std::vector<double>(272, 5));
    view->GetPanel(2)->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    for (int i = 0; i < 17; ++i) {
        // The diagonal rises by 64 a point. Point 3 is 192, and only the last point, 1024, is cut
        // to 1023.
        const double expected = std::min(64 * i, 1023);
        EXPECT_EQ(ManualItem(2)->GetValue(quint32(i)), expected) << i;
        // The reset fills all 16 levels although the selector still stands on Manual.
        for (int l = 0; l < 16; ++l)
            EXPECT_EQ(IsoItem(2)->GetValue(quint32(16 * i + l)), expected) << i << "," << l;
    }
    EXPECT_EQ(view->GetCurve(2)->points[3].y, 192);

    // With the switch off the luma reset leaves its ISO item alone.
    Fill(IsoItem(0), std::vector<double>(272, 5));
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    // The last point of the diagonal is 1023 here too, so the manual item was reset while the ISO
    // item keeps its 5.
    EXPECT_EQ(ManualItem(0)->GetValue(16), 16 * 1023 / 16);
    EXPECT_EQ(IsoItem(0)->GetValue(17), 5);
}

TEST_F(BayerShpViewTest, UndoAppliesOnlyToTheShownItem)
{
    SetAutoWrite(false);
    auto view = Bound(SharpenParams());
    // The edit goes through OnValueModify so that it is recorded; setting the point alone would
    // leave nothing to undo.
    view->GetCurve(1)->points[4].y = 400;
    view->OnValueModify(false, *view->GetPanel(1));
    ASSERT_EQ(ManualItem(1)->GetValue(4), 400);

    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(ManualItem(1)->GetValue(4), 0);
    EXPECT_EQ(view->GetCurve(1)->points[4].y, 0) << "the shown item's curve follows";
    ModifyRecorder::getInstance()->Redo();
    EXPECT_EQ(view->GetCurve(1)->points[4].y, 400);

    // The selector now shows an ISO level; an undo of the manual item moves no curve.
    Fill(IsoItem(1), std::vector<double>(272, 9));
    // Neither the fill nor the change of level adds an undo step: the next Undo still takes back
    // the manual edit.
    view->GetSelector(1)->setCurrentIndex(2);
    const std::vector<double> shown = CurveY(*view, 1);
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(ManualItem(1)->GetValue(4), 0);
    // The curve keeps the 9s of the ISO level, though the undone item belongs to the same curve.
    EXPECT_EQ(CurveY(*view, 1), shown);
}

TEST_F(BayerShpViewTest, GoldenTextOfManualAndIsoValues)
{
    // No view is needed here: the writer works on the items alone.
    TbxRegPage *page = LoadPage(SharpenParams());
    ASSERT_NE(page, nullptr);
    Fill(ManualItem(1), Ramp(17, 10));
    Fill(IsoItem(1), Ramp(272, 1));
    const TbxManualIsoTextRules rules;
    const QString text = TbxManualIsoText::Write(*ManualItem(1), IsoItem(1), TbxManualIsoText::SAVE_DEC, rules);
    // The 272 ISO values take 18 lines: 15 on the first, 16 on each of the next 16 and one on the
    // last. With the four lines before them the text has 22.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Headers, 16 manual values, the 17th with "//ISO:", labels, then 15 ISO values and 16 a line.
    ASSERT_EQ(lines.size(), 1 + 1 + 1 + 1 + 18);
    EXPECT_EQ(lines[0], QStringLiteral("//Manual:"));
    QString first;
    // Decimal values are right-aligned in ten columns, each followed by a comma.
    for (int i = 0; i < 16; ++i)
        first += QString::asprintf("%10d,", i * 10);
    EXPECT_EQ(lines[1], first);
    // The comma after the 17th manual value stands before the marker, so the ISO values continue
    // the same comma-separated list.
    EXPECT_EQ(lines[2], QStringLiteral("       160,//ISO:"));
    EXPECT_EQ(lines[3], QStringLiteral(" ISO100 ISO200 ISO400 ISO800 ISO1600 ISO3200 ISO6400 ISO12800 ISO25600 "
                                       "ISO51200 ISO102400 ISO204800 ISO409600 ISO819200 ISO1638400 ISO3276800"));
    EXPECT_EQ(lines[4].count(QLatin1Char(',')), 15);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("         0,         1,")));
    EXPECT_EQ(lines[5].count(QLatin1Char(',')), 16);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("       271"))) << "no line end after the last value";
    EXPECT_EQ(lines.last().count(QLatin1Char(',')), 0);

    // A null ISO item gives a text of the manual part alone. The second value, 10, appears as
    // 0x0000000A.
    const QString hex = TbxManualIsoText::Write(*ManualItem(1), nullptr, TbxManualIsoText::SAVE_HEX, rules);
    EXPECT_TRUE(hex.startsWith(QStringLiteral("//Manual:\n0x00000000,0x0000000A,"))) << hex.toStdString();
    EXPECT_FALSE(hex.contains(QStringLiteral("//ISO:")));
    // One line end follows the header and one the first 16 values; the 17th value ends the text
    // without one.
    EXPECT_EQ(hex.count(QLatin1Char('\n')), 2) << "17 values: 16 a line";
}

TEST_F(BayerShpViewTest, ExportAndImportRoundTrips)
{
    // Only with the switch on does curve 0 include its ISO item, which this test wants in the
    // file.
    Params params = With(SharpenParams(), QStringLiteral("LumaWgtSwitch"), QStringLiteral("1"));
    auto view = Bound(params);
    SetAutoWrite(false);
    Fill(ManualItem(0), std::vector<double>(17, 512));
    Fill(IsoItem(0), Ramp(272, 3));
    const std::vector<double> iso = Values(IsoItem(0));
    const QString path = dir.filePath(QStringLiteral("shp.txt"));
    {
        DialogScript script;
        // The script must follow the order in which the dialogs appear: format, file name, then
        // the message. That makes the file dialog request 1 below.
        Choose(script, "rbFloat");
        script.File(path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(script.Done());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|/)Bayer Sharpen_Data_LumaWgt_Float_\\d{14}\\.txt$"))
                        .match(script.Requests()[1].startPath)
                        .hasMatch())
            << script.Requests()[1].startPath.toStdString();
    }
    // Float text stores the share of the full range: 512 / 1023 = 0.500489 with six decimals in
    // ten columns.
    EXPECT_TRUE(ReadFile(path).startsWith("//Manual:\n  0.500489,  0.500489,"));
    // Both items are overwritten, so the values found after the load can only have come from the
    // file.
    Fill(ManualItem(0), std::vector<double>(17, 1));
    Fill(IsoItem(0), std::vector<double>(272, 1));
    {
        DialogScript script;
        script.File(path);
        script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    }
    // 0.500489 * 1023 is 512.0002, which has to come back as exactly 512.
    EXPECT_EQ(Values(ManualItem(0)), std::vector<double>(17, 512));
    EXPECT_EQ(Values(IsoItem(0)), iso);
    EXPECT_EQ(view->GetCurve(0)->points[3].y, 512);
}

TEST_F(BayerShpViewTest, ImportRefusesOrAsks)
{
    // The switch is off, so an import for curve 0 expects the 17 manual values and no ISO part.
    auto view = Bound(SharpenParams());
    SetAutoWrite(false);
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QString seventeen;
    // The text runs 0,3,6 up to 48 and keeps its last comma. That comma does not count as an 18th
    // value, but 99 written after it does.
    for (int i = 0; i < 17; ++i)
        seventeen += QStringLiteral("%1,").arg(i * 3);
    // A wrong count asks the user and is applied only on Yes, whereas an unreadable number or a
    // blank file is refused with a plain message.
    const struct {
        const char *what;
        QString text;
        QString box;
        QMessageBox::StandardButton answer;
        bool applied;
    } cases[] = {
        {"trailing comma", QStringLiteral("//Manual:\n") + seventeen, "Load Success!", QMessageBox::Ok, true},
        {"one too many, yes", seventeen + QStringLiteral("99"), "number count is not match", QMessageBox::Yes, true},
        {"one too many, no", seventeen + QStringLiteral("99"), "number count is not match", QMessageBox::No, false},
        {"empty value", QString(seventeen).replace(QStringLiteral(",3,"), QStringLiteral(",,")),
         "number count is not match", QMessageBox::No, false},
        {"invalid", QString(seventeen).replace(QStringLiteral(",6,"), QStringLiteral(",6e,")),
         "The text file contains invalid string!", QMessageBox::Ok, false},
        {"blank file", QStringLiteral(" \r\n//Manual:\n"), "Imported file is empty!", QMessageBox::Ok, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // 7 marks an untouched item: the file puts 2 * 3 = 6 into element 2, so the two outcomes
        // cannot be confused.
        Fill(ManualItem(0), std::vector<double>(17, 7));
        ASSERT_TRUE(WriteFile(path, c.text.toUtf8()));
        DialogScript script;
        script.File(path);
        script.Box(c.box, c.answer);
        // Going on after the question brings up a second box, so the script needs one more answer.
        if (c.applied && c.answer == QMessageBox::Yes)
            script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ManualItem(0)->GetValue(2), c.applied ? 6 : 7);
    }
}

TEST_F(BayerShpViewTest, FloatTextUsesEachItemsBound)
{
    ASSERT_NE(LoadPage(SharpenParams()), nullptr);
    TbxRegItem *free = Item(QStringLiteral("Bayer Sharpen"), QStringLiteral("au16Free"));
    ASSERT_NE(free, nullptr);
    // The bound is asked of the item, so the test holds for whatever range the item has.
    const double bound = TbxManualIsoText::Bound(*free);
    Fill(free, std::vector<double>(17, 300));
    const QString text = TbxManualIsoText::Write(*free, nullptr, TbxManualIsoText::SAVE_FLOAT, TbxManualIsoTextRules());
    EXPECT_TRUE(text.contains(QString::asprintf("%10.6f", 300 / bound))) << text.toStdString();
    std::vector<double> values;
    ASSERT_TRUE(TbxManualIsoText::Parse(TbxManualIsoText::Strip(text), *free, nullptr, TbxManualIsoTextRules(), values));
    ASSERT_EQ(values.size(), 17u);
    // Six decimals are off by at most 0.0000005 of the bound, about 0.03 for a bound of 65535, so
    // rounding to the nearest whole number restores the value.
    EXPECT_EQ(std::floor(values[0] + 0.5), 300) << "six decimals of a wide bound still round back";

    // The ISO part of a Float text goes into the ISO item's own range.
    Fill(ManualItem(1), std::vector<double>(17, 1023));
    Fill(IsoItem(1), std::vector<double>(272, 512));
    const QString both = TbxManualIsoText::Write(*ManualItem(1), IsoItem(1), TbxManualIsoText::SAVE_FLOAT, {});
    values.clear();
    ASSERT_TRUE(TbxManualIsoText::Parse(TbxManualIsoText::Strip(both), *ManualItem(1), IsoItem(1), {}, values));
    // The 17 manual values come first and the 272 ISO values after them, so index 17 is the first
    // ISO value.
    ASSERT_EQ(values.size(), 289u);
    EXPECT_EQ(std::floor(values[0] + 0.5), 1023);
    EXPECT_EQ(std::floor(values[17] + 0.5), 512);
}
