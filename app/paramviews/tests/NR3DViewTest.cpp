/*
 * Checks Tbx3DNRView against register tables built in memory, from binding a page to exporting and
 * importing its curve data as text. LoadPages loads a curve page and the data page it links to,
 * and SetRegPage then builds the item table, the panels and the curve selector from them. Levels
 * are set before binding, so the selector already offers them, while later changes reach the view
 * through NotifyChange. Modal dialogs are answered by a DialogScript whose steps have to be
 * queued, in the order they appear, before the call that opens them.
 */
#include "ParamViewFixture.h"
#include "TestLog.h"
#include "TestWait.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/Tbx3DNRView.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

using namespace special_fixture;

namespace {

// The defaults give 2 panels with 3 lines, so the view needs 2 * 3 = 6 set names. Pass a null
// string for lines to leave "line_num_per_set" out; an empty but non-null string would still be
// added.
Params CurveParams(const QString &panels = QStringLiteral("2"), const QString &lines = QStringLiteral("3"))
{
    // Model 1 differs from model 0 so that a test can tell which one a chart took. The number
    // after the comma in a title chooses the model: "Threshold,0" gives the title "Threshold" with
    // model 0.
    Params params = {{"Curve_num", panels},
                     {"page_3DNR", "nr data"},
                     {"curve_model0", LOOK},
                     {"coordinate_model0", AXES},
                     {"curve_model1", "9,0,3,1,RED,3,CIRCLE_SOLID,BLUE"},
                     {"coordinate_model1", "0,8,0,255,4,4,X,Y,0,0,1"},
                     {"Curve_name0.0", "Strength"},
                     {"Curve_name0.1", "Threshold,0"}};
    if (!lines.isNull())
        params.emplace_back(QStringLiteral("line_num_per_set"), lines);
    for (int k = 0; k < NR_SETS.size(); ++k)
        params.emplace_back(QStringLiteral("3dnr_set%1").arg(k), NR_SETS[k]);
    return params;
}

// Manual and Iso look items up by name, independently of the view, so they serve as the expected
// values for its item table. Row 0 of that table holds the manual items and row n the items of ISO
// level n - 1.
class NR3DViewTest : public SpecialTable
{
protected:
    // The curve page "3DNR" and the data page "NR Data" on chip.
    TbxRegPage *LoadPages(const Params &curve, const Params &data = NrDataParams(),
                          const QString &chip = QStringLiteral("KV530"), const QString &platform = QString(),
                          const QString &id = QStringLiteral("3DNR"))
    {
        // The table must be complete before Load, and the page is looked up by its id afterwards.
        // The id can differ from the type name "3DNR", which the export test uses to check the
        // offered file name.
        FixtureTable table = Structures(chip, platform);
        table.Page({id, QStringLiteral("3DNR"), {QStringLiteral("CURVES_S")}, curve});
        table.Page({QStringLiteral("NR Data"), QStringLiteral("NRDATA"), {QStringLiteral("NR_DATA_S")}, data});
        Load(table);
        return Page(id);
    }

    static TbxRegItem *Data(const QString &name) { return Item(QStringLiteral("NR Data"), name); }
    static TbxRegItem *Manual(int column) { return Data(QStringLiteral("stNrManual.") + NR_SETS[column]); }
    static TbxRegItem *Iso(int level, int column)
    {
        return Data(QStringLiteral("astNrIso[%1].%2").arg(level).arg(NR_SETS[column]));
    }

    // Levels in use and their ISO values.
    static void SetLevels(const std::vector<double> &isos)
    {
        // Sets the count without notifying, so a view that is already bound is not told about it.
        // Call this before SetRegPage, or follow a later change of the count with NotifyChange as
        // the selector test does.
        Data(QStringLiteral("u32ParamNum"))->SetValue(double(isos.size()), 0, false);
        Fill(Data(QStringLiteral("au32Iso")), isos);
    }

    static QStringList Entries(const Tbx3DNRView &view)
    {
        QStringList texts;
        for (int i = 0; i < view.GetCurveType()->count(); ++i)
            texts << view.GetCurveType()->itemText(i);
        return texts;
    }

    // Fills every item of the table with values derived from its place.
    static void FillTable(const Tbx3DNRView &view)
    {
        // Row 2, column 1, element 3 gets 2 * 37 + 11 + 15 = 100. The values are whole numbers, so
        // they pass through the text formats without rounding loss. The largest in a table of 17
        // rows and 6 columns is 592 + 55 + 80 = 727, so the modulo changes nothing there.
        const auto &rows = view.GetItemTable();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t k = 0; k < rows[r].size(); ++k) {
                for (int e = 0; e < 17; ++e)
                    rows[r][k]->SetValue(double((r * 37 + k * 11 + size_t(e) * 5) % 1000), e, false);
            }
        }
    }
};

// Queues one step that runs when the export type dialog opens. The choice is kept as a bare
// pointer, so the string has to outlive the script; the callers pass literals.
void ChooseType(DialogScript &script, const char *choice)
{
    script.Dialog([choice](QDialog *d) {
        // Passes when the Float button is either hidden or disabled; it fails only if the user
        // could both see and use it.
        EXPECT_FALSE(d->findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isEnabled()
                     && d->findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isVisible())
            << "Float is not offered";
        // This must be read before the next statement checks another button, because it tests the
        // preselected type.
        EXPECT_TRUE(d->findChild<QRadioButton *>(QStringLiteral("rbDecOrDebug"))->isChecked());
        d->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
}

} // namespace

TEST_F(NR3DViewTest, ColumnsPanelsAndLinesFollowTheParameters)
{
    {
        TbxRegPage *page = LoadPages(CurveParams());
        // The values are set before binding, as the curve points checked below are taken from the
        // items when the view is built.
        Fill(Manual(3), {9, 8, 7});
        Tbx3DNRView view;
        ASSERT_TRUE(view.SetRegPage(page));
        EXPECT_EQ(page->linkedPage, Page(QStringLiteral("NR Data")));
        // One row for the manual set plus sixteen for the ISO levels. All rows exist even though
        // no level is in use yet; the level count limits the selector, not the table.
        ASSERT_EQ(view.GetItemTable().size(), 17u);
        for (const auto &row : view.GetItemTable())
            EXPECT_EQ(row.size(), 6u);
        EXPECT_EQ(view.GetItemTable()[16][5], Iso(15, 5));
        ASSERT_EQ(view.GetPanelCount(), 2);
        // Columns are dealt out to the panels in turn: line l of panel p shows column l * panels +
        // p. For panel 1 of 2 that is 1, 3 and 5, so its second curve belongs to column 3. The
        // outer parentheses keep the commas in the braces from splitting the macro's arguments.
        EXPECT_EQ(view.GetPanel(1)->GetBoundItems(), (std::vector<TbxRegItem *>{Manual(1), Manual(3), Manual(5)}));
        const std::vector<TbxCurve *> &curves = view.GetChart(1)->GetCurves();
        ASSERT_EQ(curves.size(), 3u);
        EXPECT_EQ(curves[1]->name, NR_SETS[3]);
        EXPECT_EQ(curves[1]->points[0].y, 9);
        EXPECT_EQ(curves[1]->interpolation, TbxCurve::FOLLOW_HERMITE);
        EXPECT_EQ(view.GetChart(0)->title, QStringLiteral("Strength"));
        EXPECT_EQ(view.GetChart(1)->title, QStringLiteral("Threshold"));
        EXPECT_EQ(Entries(view), QStringList{"Manual"});
        EXPECT_EQ(view.GetPanel(1)->parentWidget()->objectName(), QStringLiteral("widget_2"));
    }

    // Without "line_num_per_set" every panel has two lines.
    {
        Tbx3DNRView two;
        ASSERT_TRUE(two.SetRegPage(LoadPages(CurveParams(QStringLiteral("2"), QString()))));
        EXPECT_EQ(two.GetLinesPerPanel(), 2);
        EXPECT_EQ(two.GetItemTable()[0].size(), 4u);
    }
    // One that is no whole number keeps them as well, and is logged.
    for (const char *lines : {"abc", "nan", "1e999", "3x", "0x", "1.5"}) {
        SCOPED_TRACE(lines);
        // Draining before the binding keeps earlier messages out of the count below, which expects
        // one message from this load. The inputs cover text, not-a-number, overflow to infinity,
        // trailing letters, a bare hex prefix and a fraction.
        DrainLog();
        Tbx3DNRView two;
        ASSERT_TRUE(two.SetRegPage(LoadPages(CurveParams(QStringLiteral("2"), QLatin1String(lines)))));
        EXPECT_EQ(two.GetLinesPerPanel(), 2);
        EXPECT_EQ(DrainLog().filter(QStringLiteral("line_num_per_set \"%1\" is not a whole number").arg(QLatin1String(lines))).size(), 1);
    }

    // A chart title naming model 1 takes it.
    Tbx3DNRView second;
    ASSERT_TRUE(second.SetRegPage(LoadPages(With(CurveParams(), QStringLiteral("Curve_name0.1"), "Thr,1"))));
    // Both values come from the texts of model 1: 255 is the upper end in "0,8,0,255" and 9 is the
    // leading point count. Model 0 would give 17 points.
    EXPECT_EQ(second.GetChart(1)->coordinateModel->yMax, 255);
    EXPECT_EQ(second.GetChart(1)->GetCurves()[0]->points.size(), 9u);
}

TEST_F(NR3DViewTest, ChipSelectsThePrefixParameters)
{
    Params data = With(With(NrDataParams(), QStringLiteral("single_id0"), QString()), QStringLiteral("multi_id0"),
                       QString());
    {
        Tbx3DNRView view;
        EXPECT_TRUE(view.SetRegPage(LoadPages(CurveParams(), data, QStringLiteral("CHIP4"))));
    }
    // With both prefix parameters missing, the box names single_id0, which is looked for first.
    // "chip4" fails although "CHIP4" binds, so the chip name is compared with regard to case.
    for (const char *chip : {"KV530", "CHIP6", "chip4"}) {
        SCOPED_TRACE(chip);
        DialogScript script;
        script.Box(QStringLiteral("Create 3DNR curve failed,cannot indexOf single_id0!"), QMessageBox::Ok);
        Tbx3DNRView view;
        EXPECT_FALSE(view.SetRegPage(LoadPages(CurveParams(), data, QLatin1String(chip))));
        EXPECT_TRUE(script.Done());
    }
}

TEST_F(NR3DViewTest, BindingFailuresNameWhatIsMissing)
{
    // Each case spoils one parameter of a set that otherwise binds. The set names are looked up
    // below "stNrManual.", hence the full name in the "no item" message. A chart's model number is
    // stricter than "line_num_per_set": a bad one makes the binding fail instead of falling back
    // to a default.
    const struct {
        const char *what;
        Params curve;
        Params data;
        QString message; // empty: fails without one
    } cases[] = {
        {"no count", With(CurveParams(), "Curve_num", QString()), NrDataParams(), "cannot indexOf Curve_num!"},
        {"count no number", With(CurveParams(), "Curve_num", "two"), NrDataParams(), "cannot indexOf Curve_num!"},
        {"no data page", With(CurveParams(), "page_3DNR", "Other"), NrDataParams(), "cannot indexOf page_3DNR!"},
        {"no count item", CurveParams(), With(NrDataParams(), "item_ParamNum", "u32None"),
         "cannot indexOf item_ParamNum!"},
        {"no ISO item", CurveParams(), With(NrDataParams(), "item_ISO", QString()), "cannot indexOf item_ISO!"},
        {"no set name", With(CurveParams(), "3dnr_set5", QString()), NrDataParams(), "cannot indexOf 3dnr_set5!"},
        {"no item", With(CurveParams(), "3dnr_set4", "au16Zz"), NrDataParams(),
         "cannot indexOf stNrManual.au16Zz!"},
        {"no title", With(CurveParams(), "Curve_name0.1", QString()), NrDataParams(), QString()},
        {"model 2 missing", With(CurveParams(), "Curve_name0.1", "Thr,2"), NrDataParams(),
         "cannot indexOf curve_model2!"},
        {"model text bad", With(CurveParams(), "coordinate_model0", "0,16"), NrDataParams(),
         "cannot indexOf coordinate_model0!"},
        {"model number no number", With(CurveParams(), "Curve_name0.1", "Thr,x"), NrDataParams(),
         "The curve model number of \"Thr,x\": \"x\" is not a whole number"},
        {"model number not finite", With(CurveParams(), "Curve_name0.1", "Thr,nan"), NrDataParams(),
         "The curve model number of \"Thr,nan\": \"nan\" is not a whole number"},
        {"model number with letters", With(CurveParams(), "Curve_name0.1", "Thr,0abc"), NrDataParams(),
         "The curve model number of \"Thr,0abc\": \"0abc\" is not a whole number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TbxRegPage *page = LoadPages(c.curve, c.data);
        DialogScript script;
        // The script gets a step only when a box is expected. For the missing title nothing is
        // queued, and the check of Unexpected proves that the view refuses the page silently.
        if (!c.message.isEmpty())
            script.Box(c.message, QMessageBox::Ok);
        Tbx3DNRView view;
        EXPECT_FALSE(view.SetRegPage(page));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
}

TEST_F(NR3DViewTest, SelectorOffersTheLevelsInUse)
{
    TbxRegPage *page = LoadPages(CurveParams());
    // The selector shows ISO values rounded to whole numbers: 200.4 becomes "ISO 200" and 399.5
    // becomes "ISO 400".
    SetLevels({100, 200.4, 399.5});
    Tbx3DNRView view;
    ASSERT_TRUE(view.SetRegPage(page));
    // Needed here because the test changes the selector and notifies items, and expects the view
    // to react. Tests that only look at the bound state or call a handler directly leave it out.
    view.InitConnections();
    EXPECT_EQ(Entries(view), (QStringList{"Manual", "ISO 100", "ISO 200", "ISO 400"}));
    EXPECT_EQ(view.GetCurveType()->currentIndex(), 0);

    // Entry 2 is structure element 1.
    Fill(Iso(1, 1), {44});
    view.GetCurveType()->setCurrentIndex(2);
    EXPECT_EQ(view.GetPanel(1)->GetBoundItems(), (std::vector<TbxRegItem *>{Iso(1, 1), Iso(1, 3), Iso(1, 5)}));
    EXPECT_EQ(view.GetChart(1)->GetCurves()[0]->points[0].y, 44);

    // The ISO values alone do not refresh the texts; the next level count change does.
    Data(QStringLiteral("au32Iso"))->SetValue(800, 0, false);
    Data(QStringLiteral("au32Iso"))->NotifyChange();
    EXPECT_EQ(view.GetCurveType()->itemText(1), QStringLiteral("ISO 100"));

    // Index 3 selected, then one level left: the new last entry is selected and bound.
    view.GetCurveType()->setCurrentIndex(3);
    // Two entries remain, so index 3 no longer exists and the selection falls to index 1. The
    // rebuild also reads the ISO value again, which is why "ISO 800" appears only now.
    Data(QStringLiteral("u32ParamNum"))->SetValue(1, 0, false);
    Data(QStringLiteral("u32ParamNum"))->NotifyChange();
    EXPECT_EQ(Entries(view), (QStringList{"Manual", "ISO 800"}));
    EXPECT_EQ(view.GetCurveType()->currentIndex(), 1);
    EXPECT_EQ(view.GetPanel(0)->GetBoundItems().front(), Iso(0, 0));

    // A level count above sixteen offers sixteen levels.
    Data(QStringLiteral("u32ParamNum"))->SetValue(20, 0, false);
    Data(QStringLiteral("u32ParamNum"))->NotifyChange();
    EXPECT_EQ(view.GetCurveType()->count(), 17);
    EXPECT_EQ(view.GetCurveType()->currentIndex(), 1) << "the selected entry stays";
    view.GetCurveType()->setCurrentIndex(16);
    EXPECT_EQ(view.GetPanel(0)->GetBoundItems().front(), Iso(15, 0));
}

TEST_F(NR3DViewTest, PlatformChoosesTheSelectorsAndFocusAndScroll)
{
    for (const char *platform : {"", "V8"}) {
        SCOPED_TRACE(platform);
        TbxRegPage *page = LoadPages(CurveParams(), NrDataParams(), QStringLiteral("KV530"), QLatin1String(platform));
        Tbx3DNRView view;
        ASSERT_TRUE(view.SetRegPage(page));
        view.resize(900, 300);
        view.show();
        // The scroll range is known only after the layout has run. A scroll bar limits its value
        // to its maximum, so with a range below 480 the position expected at the end could not be
        // reached.
        ASSERT_TRUE(WaitUntil([&view]() { return view.GetScrollArea()->verticalScrollBar()->maximum() >= 480; }));
        // The gain selector is hidden for the named platform and kept for the empty one. isHidden
        // reports the widget's own state, so the result does not depend on whether its parents are
        // on screen.
        EXPECT_EQ(view.GetPanel(0)->findChild<QComboBox *>(QStringLiteral("comGain"))->isHidden(), *platform != 0);
        EXPECT_FALSE(view.GetPanel(0)->findChild<QComboBox *>(QStringLiteral("comLine"))->isHidden());
        auto *gains = view.GetPanel(0)->findChild<QComboBox *>(QStringLiteral("comGain"));
        EXPECT_EQ(gains->count(), 3);
        EXPECT_EQ(gains->itemText(0), QStringLiteral("255"));
        EXPECT_EQ(gains->currentIndex(), 2);

        QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &click);
        view.ScrollTo(0, 500);
        EXPECT_EQ(view.GetScrollArea()->verticalScrollBar()->value(), 480);
    }
}

TEST_F(NR3DViewTest, GoldenTextOfSeventeenPoints)
{
    TbxRegPage *page = LoadPages(With(CurveParams(QStringLiteral("1"), QStringLiteral("2")), "Curve_name0.1", QString()));
    SetLevels({100});
    Tbx3DNRView view;
    ASSERT_TRUE(view.SetRegPage(page));
    const Tbx3DNRDataText &text = view.GetDataText();
    ASSERT_TRUE(text.HasLabels());
    // Eight values go on a line, so 17 values need lines of 8, 8 and 1.
    EXPECT_EQ(text.LinesPerItem(), 3);
    EXPECT_EQ(text.Labels(), (QStringList{"  -u16Sa0  ", "  -u16Sa8   ", "  -u16Sa16   ", "  -u16Sb0  ",
                                          "  -u16Sb24   ", "  -u16Sb32   "}));
    EXPECT_EQ(text.Prefixes()[0], QStringLiteral("   au16Sa"));
    EXPECT_EQ(text.Prefixes()[1], QStringLiteral("       "));

    std::vector<double> values;
    // Values are rounded to whole numbers: element 3 is 60.75 and prints as 61, element 6 is 121.5
    // and prints as 122, element 16 is 324. The two values set below override this: -3 prints as
    // 0, while 300 stays.
    for (int e = 0; e < 17; ++e)
        values.push_back(e * 20.25);
    values[1] = -3;
    values[2] = 300;
    Fill(Manual(0), values);
    const QString dec = view.FormatTable(Tbx3DNRDataText::TYPE_DEC);
    // Each value takes nine characters: a blank and eight digits.
    const QString firstLine = QStringLiteral("   au16Sa") + QStringLiteral("  -u16Sa0  ") +
                              QStringLiteral("        0") + QStringLiteral("        0") +
                              QStringLiteral("      300") + QStringLiteral("       61") +
                              QStringLiteral("       81") + QStringLiteral("      101") +
                              QStringLiteral("      122") + QStringLiteral("      142") + QStringLiteral("\n");
    EXPECT_TRUE(dec.startsWith(QStringLiteral("Manual\n") + firstLine)) << dec.toStdString();
    const QString lastLine = QStringLiteral("       ") + QStringLiteral("  -u16Sa16   ") + QStringLiteral("      324\n");
    EXPECT_TRUE(dec.contains(lastLine + QStringLiteral("\n   au16Sb  -u16Sb0  "))) << dec.toStdString();
    EXPECT_TRUE(dec.contains(QStringLiteral("\n\n\n\nISO 100\n   au16Sa")));
    EXPECT_TRUE(dec.endsWith(QStringLiteral("\n\n\n\n")));
    // Each of the 2 entries has a header line, 2 items of 3 lines with an empty line after each,
    // and 2 more empty lines: 2 * (1 + 8 + 2) = 22.
    EXPECT_EQ(dec.count(QLatin1Char('\n')), 2 * (1 + 2 * (3 + 1) + 2));

    // The same rounded values in hexadecimal: 300 is 0x012C and 61 is 0x003D.
    const QString hex = view.FormatTable(Tbx3DNRDataText::TYPE_HEX);
    EXPECT_TRUE(hex.contains(QStringLiteral("  -u16Sa0   0x0000  0x0000  0x012C  0x003D ")));

    // Exactly sixteen values a point: the third line keeps its prefix and label only.
    Tbx3DNRDataText sixteen;
    ASSERT_TRUE(sixteen.Build({QStringLiteral("stNrManual.au16Sa")}, 16));
    EXPECT_EQ(sixteen.LinesPerItem(), 3);
    // Names of eleven characters or fewer give no labels.
    EXPECT_FALSE(sixteen.Build({QStringLiteral("stNrManual."), QStringLiteral("stNrManual.x")}, 17));
    // The object held labels from the successful Build above, so this also checks that a failed
    // Build drops them.
    EXPECT_FALSE(sixteen.HasLabels());
}

TEST_F(NR3DViewTest, ExportAllThenImportAllRestoresEveryElement)
{
    TbxRegPage *page =
        LoadPages(CurveParams(), NrDataParams(), QStringLiteral("KV530"), QString(), QStringLiteral("3DNR Curves A"));
    SetLevels({100, 200, 400});
    Tbx3DNRView view;
    ASSERT_TRUE(view.SetRegPage(page));
    view.InitConnections();
    FillTable(view);
    // Kept as one flat list, row by row, so the item in row r and column k is at r * row size + k.
    std::vector<std::vector<double>> before;
    for (const auto &row : view.GetItemTable())
        for (TbxRegItem *item : row)
            before.push_back(Values(item));

    const QString path = dir.filePath(QStringLiteral("nr.txt"));
    for (const char *type : {"rbDecOrDebug", "rbHexOrStruct"}) {
        SCOPED_TRACE(type);
        {
            DialogScript script;
            ChooseType(script, type);
            script.File(path);
            script.Box(QStringLiteral("The data of this 3DNR is exported successfully."), QMessageBox::Ok);
            view.findChild<QPushButton *>(QStringLiteral("btnExportAll"))->click();
            EXPECT_TRUE(script.Done());
            // Request 0 is the type dialog and request 1 the file dialog. The offered name is the
            // page id without its blanks, followed by the type and fourteen digits.
            const QString offered = script.Requests()[1].startPath;
            EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|/)3DNRCurvesA_Data_(DEC|HEX)_\\d{14}\\.txt$")).match(offered).hasMatch())
                << offered.toStdString();
        }
        // The rows of the selector's entries are in the text.
        for (const auto &row : view.GetItemTable())
            for (TbxRegItem *item : row)
                Fill(item, std::vector<double>(17, 1));
        {
            // No type step is queued: import has to read decimal and hexadecimal text without
            // asking. The items were overwritten with 1 before, so matching values can only come
            // from the file.
            DialogScript script;
            script.File(path);
            script.Box(QStringLiteral("Successfully import the 3DNR text file."), QMessageBox::Ok);
            view.findChild<QPushButton *>(QStringLiteral("btnImportAll"))->click();
            EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        }
        size_t n = 0;
        for (size_t r = 0; r < view.GetItemTable().size(); ++r) {
            for (TbxRegItem *item : view.GetItemTable()[r]) {
                // Three levels are in use, so the file holds the manual row and three ISO rows.
                // Later rows are not compared, but n must still advance for them to stay in step
                // with the flat list.
                if (r < 4) {
                    EXPECT_EQ(Values(item), before[n]) << item->GetName().toStdString();
                }
                ++n;
            }
        }
        // Puts the whole table back before the next type is tried, including rows the file does
        // not hold. The row index is a pointer difference, which is valid only while GetItemTable
        // returns a reference to the same vector.
        for (const auto &row : view.GetItemTable())
            for (size_t k = 0; k < row.size(); ++k)
                Fill(row[k], before[size_t(&row - &view.GetItemTable()[0]) * row.size() + k]);
    }
}

TEST_F(NR3DViewTest, MalformedFilesChangeNothingOrAsk)
{
    TbxRegPage *page = LoadPages(CurveParams(QStringLiteral("1"), QStringLiteral("2")));
    SetLevels({100});
    Tbx3DNRView view;
    ASSERT_TRUE(view.SetRegPage(page));
    FillTable(view);
    const QString good = view.FormatTable(Tbx3DNRDataText::TYPE_DEC);
    const std::vector<double> manual = Values(Manual(0));

    // This is row 1, column 1, element 16, so 37 + 11 + 80 = 128, printed in the nine characters
    // of a decimal cell. Replacing its last occurrence adds a 69th value to the 2 * 2 * 17 = 68
    // expected ones.
    const QString lastValue = QStringLiteral(" %1\n").arg(int(Iso(0, 1)->GetValue(16)), 8);
    ASSERT_TRUE(good.contains(lastValue));
    QString tooMany = good;
    tooMany.replace(tooMany.lastIndexOf(lastValue), lastValue.size(), lastValue.left(lastValue.size() - 1) + " 7\n");
    // The first item starts with 0, so its first cell is hit. The replacement has the same width,
    // which leaves the rest of the line in place.
    QString badNumber = good;
    badNumber.replace(badNumber.indexOf(QStringLiteral("       0")), 8, QStringLiteral("      1z"));
    QString noHeader = good;
    noHeader.remove(QStringLiteral("ISO 100\n"));
    QString fiveEmpty = good;
    // Three line ends become eight, adding five empty lines between the entries, which the import
    // must skip.
    fiveEmpty.replace(QStringLiteral("\n\n\nISO 100"), QStringLiteral("\n\n\n\n\n\n\n\nISO 100"));

    const struct {
        const char *what;
        QString text;
        QString box; // the box shown, answered with answer
        QMessageBox::StandardButton answer;
        bool changed;
    } cases[] = {
        {"bad number", badNumber, "The text file contains invalid string!", QMessageBox::Ok, false},
        {"missing header", noHeader, "number count is not match", QMessageBox::No, false},
        {"missing header, yes", noHeader, "number count is not match", QMessageBox::Yes, true},
        {"one too many, no", tooMany, "number count is not match", QMessageBox::No, false},
        {"one too many, yes", tooMany, "number count is not match", QMessageBox::Yes, true},
        {"empty lines inside", fiveEmpty, "Successfully import", QMessageBox::Ok, true},
        {"labels only", QStringLiteral("Manual\n   au16Sa  -u16Sa0  \n"), "number count is not match",
         QMessageBox::No, false},
        {"headers only", QStringLiteral("Manual\r\nISO 100\r\n"), "Imported file is empty!", QMessageBox::Ok, false},
    };
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The value 3 marks the item as untouched: it must survive a refused import, while an
        // accepted one brings back the values saved in manual.
        Fill(Manual(0), std::vector<double>(17, 3));
        ASSERT_TRUE(WriteFile(path, c.text.toUtf8()));
        DialogScript script;
        script.File(path);
        script.Box(c.box, c.answer);
        // Answering Yes leads on to the success box, which needs its own step. Where the import
        // succeeds at once, that box is already the first step.
        if (c.changed && c.answer == QMessageBox::Yes)
            script.Box(QStringLiteral("Successfully import"), QMessageBox::Ok);
        view.OnBnClickedButtonCurveImport();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Values(Manual(0)), c.changed ? manual : std::vector<double>(17, 3));
    }

    // Only lines equal to a selector text are headers; a label holding "ISO" is data.
    QStringList headers;
    QString data;
    view.GetDataText().SplitFile(QStringLiteral("Manual\n   au16Sa  -u16Sa0   1 ISO\nISO 100 \nISO 100\n"),
                                 {QStringLiteral("Manual"), QStringLiteral("ISO 100")}, headers, data);
    EXPECT_EQ(headers, (QStringList{"Manual", "ISO 100"}));
    // The prefix and label names are cut out but their blanks stay: 3 + 2 + 3 = 8 blanks before
    // the 1. "ISO 100 " with its trailing blank is no exact match and stays data. Lines are joined
    // without a separator, so it is the leading blank of each decimal cell that keeps numbers
    // apart.
    EXPECT_EQ(data, QStringLiteral("        1 ISOISO 100 "));
}
