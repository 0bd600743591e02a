// The colour shading page and manager: light types from RAW names, the selection rules, a
// calibration of rendered lights of known strengths, the light range graph, the model
// edits, the project text and the header export in its layout.

#include "ShadingTestKit.h"

#include "AcsTestScene.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ACSCalibWidget.h"
#include "shading/ACSLightRangeGraph.h"
#include "shading/TbxACSCalibManager.h"

#include "DialogAnswers.h"
#include "TestLog.h"
#include "TestWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace shadingkit;

TbxACSCalibManager *Acs()
{
    return TbxACSCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

template <typename W>
W *Child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

// A RAW of the list made in memory with a name (and a path that is not read).
TbxCalibRaw *NamedRaw(const QString &name, int scene = TbxCalibRaw::SCENE_FLAT, int rawId = -1)
{
    auto *raw = new TbxCalibRaw();
    raw->SetName(name);
    raw->SetScene(scene);
    raw->SetSelected(true);
    raw->SetRawPath(QStringLiteral("/data/") + name + QStringLiteral(".raw"));
    // The buffer takes its size from the manager's options, so these must be set before a RAW is
    // made; the fixture sets 160 x 120.
    EXPECT_EQ(raw->CreateBuffer(Raws()->m_rawOptions), 0);
    Raws()->AddRaw(raw);
    // A negative ID means the caller does not care. A given one is set after AddRaw, so it is the
    // ID the RAW ends up with.
    if (rawId >= 0)
        raw->SetRawID(rawId);
    return raw;
}

// Each test gets a fresh page, but the page works on the manager singletons, which outlive it.
// Whatever a test changes there has to be undone in TearDown.
class ColourShadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Small frames keep the in-memory RAWs cheap. A test that loads real captures overwrites
        // these options itself.
        Raws()->m_rawOptions.width = 160;
        Raws()->m_rawOptions.height = 120;
        page = std::make_unique<ACSCalibWidget>();
        table = Child<QTableWidget>(page.get(), "tableWidget");
    }

    void TearDown() override
    {
        // The page goes first, so that clearing the managers does not drive a page that is still
        // alive.
        page.reset();
        ResetAll();
        // The model settings live in the singleton, and the test of the model edits leaves other
        // values there, such as an R min of 1.
        Acs()->SetModelArMin(-0.5f);
        Acs()->SetModelArStep(0.1f);
        Acs()->SetModelAbMin(0.0f);
        Acs()->SetModelAbStep(0.15f);
    }

    // click() runs the connected slot before it returns, but does nothing on a disabled button.
    void Import() { Child<QPushButton>(page.get(), "btnImportRaw")->click(); }

    // Gives one "name:light" text per row, such as "FLAT_D65:D65", from the name in column 2 and
    // the combo box in column 3. Both must exist in each row, since neither pointer is checked.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            const auto *light = qobject_cast<QComboBox *>(table->cellWidget(row, 3));
            rows << table->item(row, 2)->text() + QLatin1Char(':') + light->currentText();
        }
        return rows;
    }

    std::unique_ptr<ACSCalibWidget> page;
    QTableWidget *table = nullptr;
};

TEST_F(ColourShadingTest, NamesGiveLightTypesAndTheTableSortsByThem)
{
    struct Case {
        const char *name;
        int light;
    };
    // The light is a whole part of the name after an underscore, in either case: FLAT_D650 is not
    // D65, and TL84 without an underscore gives 10, shown as N. Where two parts match, the lower
    // type wins, so X_A_D65 is 1 and not 3.
    const Case cases[] = {
        {"FLAT_D65", 3}, {"FLAT_D65_2", 3}, {"flat_d65", 3}, {"FLAT_D650", 10}, {"X_A_D65", 1},
        {"lamp_10k", 9}, {"TL84", 10},      {"x_TL84", 4},   {"a_H_x", 0},      {"cwf_CWF", 6},
    };
    for (const Case &c : cases) {
        ACSCalibUnit *unit = Acs()->AddUnit(NamedRaw(QString::fromLatin1(c.name)));
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetLightType(), c.light) << c.name;
        EXPECT_TRUE(unit->IsColorSelected());
        EXPECT_FALSE(unit->IsYSelected());
    }
    // Nothing has sorted the units yet, so unit 0 is still the first one added, FLAT_D65. Adding
    // its RAW again must give null and a message, not a second unit.
    EXPECT_EQ(Acs()->AddUnit(Acs()->GetUnit(0)->GetRaw()), nullptr);
    EXPECT_EQ(Acs()->GetLastError(), QStringLiteral("'FLAT_D65' is already imported."));

    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    // The rows are ordered by light type, and equal types keep the order in which they were added,
    // as the three D65 rows and the two N rows show.
    EXPECT_EQ(Rows(), QStringList({"a_H_x:H", "X_A_D65:A", "FLAT_D65:D65", "FLAT_D65_2:D65", "flat_d65:D65",
                                   "x_TL84:TL84", "cwf_CWF:CWF", "lamp_10k:10K", "FLAT_D650:N", "TL84:N"}));
    // A new light type moves the row to its place.
    qobject_cast<QComboBox *>(table->cellWidget(8, 3))->setCurrentIndex(2);
    // Row 8 was FLAT_D650 of type N. As D50, type 2, it belongs behind A and before the first D65,
    // which is row 2. The move is waited for, as it need not be finished when setCurrentIndex
    // returns.
    ASSERT_TRUE(WaitUntil([&]() { return Rows().at(2) == QStringLiteral("FLAT_D650:D50"); }));
    // The colour mark follows its box; the delete cell removes the row.
    qobject_cast<QCheckBox *>(table->cellWidget(0, 1))->setChecked(false);
    // Rows and units share one order, so the box in row 0 belongs to unit 0.
    EXPECT_FALSE(Acs()->GetUnit(0)->IsColorSelected());
    // Column 0 is the delete cell. Row 1 holds X_A_D65, so FLAT_D650 moves up from index 2 to 1
    // and nine of the ten units remain.
    QMetaObject::invokeMethod(page.get(), "OnTableWidgetCellClicked", Q_ARG(int, 1), Q_ARG(int, 0));
    EXPECT_EQ(table->rowCount(), 9);
    EXPECT_EQ(Acs()->GetUnits().size(), 9);
    EXPECT_EQ(Acs()->GetUnit(1)->GetRaw()->GetName(), QStringLiteral("FLAT_D650"));

    // The luminance fill matches the exact-case suffixes, every one of them.
    ACSCalibUnit *both = Acs()->AddUnit(NamedRaw(QStringLiteral("y_A_D50")));
    // A new unit has no luminance mark, as checked in the loop above, so the fill would pass it
    // over without this call.
    both->SetYSelected(true);
    Acs()->GetUnit(2)->SetYSelected(true); // FLAT_D65, not reached: A and D50 fill the slots
    ASSERT_TRUE(Acs()->FillYShadingConfig());
    EXPECT_EQ(Acs()->GetConfig().y_light_type[0], 3);
    EXPECT_EQ(Acs()->GetConfig().y_light_type[1], 2);
    EXPECT_STREQ(Acs()->GetConfig().raw_path[1], "/data/y_A_D50.raw");
}

// Import works on the selected RAWs of the list. The cases build on each other: an empty list, a
// RAW of the wrong scene, a flat field, and the same flat field again.
TEST_F(ColourShadingTest, ImportTakesMarkedFlatFieldsOnly)
{
    DialogAnswers answers;
    Import();
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Please select RAW data that marked as Flat Field scene."}));
    NamedRaw(QStringLiteral("chart_D65"), TbxCalibRaw::SCENE_CHART24);
    // Messages add up over the whole test, so the check skips the one from the empty list with
    // mid(1). A refused RAW gives its own warning, and the import that ends with nothing gives a
    // second one.
    Import();
    EXPECT_EQ(answers.Messages().mid(1),
              QStringList({"Warning: The RAW data 'chart_D65' is not marked as Flat Field scene, it cannot be imported.",
                           "Warning: No RAW data was imported."}));
    NamedRaw(QStringLiteral("flat_A"));
    Import();
    // The chart RAW is still listed and selected, so these imports meet it again. That is why the
    // check below looks for one message instead of comparing the whole list.
    Import();
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_TRUE(answers.Messages().contains(QStringLiteral("Warning: 'flat_A' is already imported.")));
    // A RAW leaving the RAW list leaves the table.
    Acs()->RemoveRaw(Acs()->GetUnit(0)->GetRaw());
    // The row is gone when RemoveRaw returns, without waiting for the event loop.
    EXPECT_EQ(table->rowCount(), 0);
}

// Each case builds units with the given light types and asks the page for its verdict. A refusal
// must give exactly one message, and a pass must give none.
TEST_F(ColourShadingTest, TheSelectionRulesAsATable)
{
    struct Case {
        const char *what;
        std::vector<int> marked;   // light types with the colour mark
        std::vector<int> unmarked; // light types without it
        const char *message;       // null: the rules pass
    };
    // The texts are compared whole, so a change to the wording in the page has to be made here
    // letter by letter.
    const char *same = "Warning: Can not select the same effective LithgType At once Calibration";
    const char *required = "Warning: The select raw to calibrate litghtType must have ('A', 'D50', 'D65', 'TL84', "
                           "'D75', 'CWF')";
    const char *count = "Warning: You need to mark 7 ~ 10 effective LightType raw to calibrate.";
    // Types 1 to 6 are required, 0 and 7 to 9 are optional, and 10 is N. Most cases are built so
    // that the other rules hold: "no CWF" has eight marked lights, enough for the count, and fails
    // only because its type 6 is unmarked. "lights N do not count" has eight marks too, but only
    // six effective ones.
    const Case cases[] = {
        {"seven", {0, 1, 2, 3, 4, 5, 6}, {}, nullptr},
        {"ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, nullptr},
        {"the six required alone", {1, 2, 3, 4, 5, 6}, {}, count},
        {"two D65", {1, 2, 3, 3, 4, 5, 6}, {}, same},
        {"two D65 around an unmarked one", {1, 2, 3, 4, 5, 6, 3}, {3}, same},
        {"no CWF", {0, 1, 2, 3, 4, 5, 7, 8}, {6}, required},
        {"lights N do not count", {1, 2, 3, 4, 5, 6, 10, 10}, {}, count},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so its message list holds only what this case caused.
        DialogAnswers answers;
        // The counter runs on through both loops, which keeps the names distinct: m0 to m6 are
        // followed by u7. Such names carry no light, so the type is set by hand.
        int n = 0;
        for (int light : c.marked)
            Acs()->AddUnit(NamedRaw(QStringLiteral("m%1").arg(n++)))->SetLightType(light);
        for (int light : c.unmarked) {
            ACSCalibUnit *unit = Acs()->AddUnit(NamedRaw(QStringLiteral("u%1").arg(n++)));
            unit->SetLightType(light);
            unit->SetColorSelected(false);
        }
        // Sorting puts the units in the order a page refresh gives them, with equal light types
        // next to each other.
        Acs()->SortUnits();
        EXPECT_EQ(page->CheckColorSelection(), c.message == nullptr);
        EXPECT_EQ(answers.Messages(), c.message ? QStringList({c.message}) : QStringList());
        // The units live in the manager, so without this the next case would start with the lights
        // of this one.
        ResetAll();
    }
}

// An end-to-end run: captures are rendered from chosen model numbers, imported, calibrated in the
// background, and the numbers found must equal the chosen ones exactly. The graph is then checked
// pixel by pixel against the same result.
TEST_F(ColourShadingTest, ACalibrationOfRenderedLightsFindsTheirModelNumbers)
{
    acstest::ScratchFolder scratch;
    const acstest::AcsScene scene(640, 480, 0, scratch.Path());
    // Slot, R/G model, B/G model, vignetting.
    const std::vector<acstest::SceneLight> lights = {
        {ACS_LIGHT_H, 24, 12, 0.4},  {ACS_LIGHT_A, 20, 8, 0.5},    {ACS_LIGHT_D50, 15, 4, 0.3},
        {ACS_LIGHT_D65, 10, 0, 0.4}, {ACS_LIGHT_TL84, 5, 8, 0.35}, {ACS_LIGHT_D75, 8, 10, 0.4},
        {ACS_LIGHT_CWF, 17, 6, 0.4},
    };
    // Renders the captures that are loaded below. The returned configuration supplies the black
    // levels, which the manager has to share with the captures.
    const isp_acs_calibration_cfg reference = scene.Render(lights);
    RAW_OPTIONS_S &options = Raws()->m_rawOptions;
    options.width = 640;
    options.height = 480;
    options.bits = 2;
    options.bayer = 0;
    for (int c = 0; c < 4; ++c)
        Raws()->SetBlackLevel(c, reference.black_level[c]);
    // Indexed by slot, and the slots have the same numbers as the light types read from names:
    // flat_D65 comes from slot 3 and is imported as type 3. The import therefore needs no type set
    // by hand.
    const char *names[7] = {"H", "A", "D50", "D65", "TL84", "D75", "CWF"};
    for (const acstest::SceneLight &light : lights) {
        auto *raw = new TbxCalibRaw();
        raw->SetScene(TbxCalibRaw::SCENE_FLAT);
        ASSERT_EQ(raw->LoadFromFile(QString::fromStdString(scene.RawPath(light.slot)), options), TbxCalibRaw::LOAD_OK);
        // Path and name are set apart from the load, because the calibration finds its input by
        // the path and the import takes the light from the name.
        raw->SetRawPath(QString::fromStdString(scene.RawPath(light.slot)));
        raw->SetName(QStringLiteral("flat_%1").arg(QLatin1String(names[light.slot])));
        raw->SetSelected(true);
        Raws()->AddRaw(raw);
    }
    DialogAnswers answers;
    Import();
    ASSERT_EQ(table->rowCount(), 7);
    // There is nothing to export before a run has succeeded.
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnExportHead")->isEnabled());
    Child<QPushButton>(page.get(), "btnCalibColorShading")->click();
    // The click only starts the work. The busy count is 1 while it runs and falls back to 0 when
    // it is done, which is what the wait below watches.
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    ASSERT_TRUE(WaitUntil([&]() { return Raws()->GetBusyCount() == 0; }, 60000));
    EXPECT_EQ(answers.Messages(), QStringList({"Information: The ACS ColorShading is calibrated successfully."}));
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnExportHead")->isEnabled());
    // The R/G number is kept in y and the B/G number in x, so light A with 20 and 8 is expected at
    // x 8, y 20.
    const isp_acs_light_coordinate &coordinate = Acs()->GetLightCoordinate();
    for (const acstest::SceneLight &light : lights) {
        EXPECT_EQ(coordinate.light_coord[light.slot].y, light.rgModel) << light.slot;
        EXPECT_EQ(coordinate.light_coord[light.slot].x, light.bgModel) << light.slot;
    }
    // Slots without a capture are marked by a negative coordinate.
    for (int slot = 7; slot < 10; ++slot)
        EXPECT_LT(coordinate.light_coord[slot].x, 0) << slot;

    // The graph shows each present light where its model numbers put it, in its colour.
    auto *graph = Child<ACSLightRangeGraph>(page.get(), "lblLightRange");
    ASSERT_TRUE(graph->IsShowingPoints());
    page->resize(1200, 800);
    // The pixels are read from the laid-out widget, so the page must be shown and have its final
    // size first.
    page->show();
    ASSERT_TRUE(WaitForLayout(*page));
    ASSERT_GT(graph->width(), 600);
    ASSERT_GT(graph->height(), 600);
    const QImage image = graph->grab().toImage();
    ASSERT_EQ(image.size(), graph->size());
    int shown = 0;
    for (int k = 0; k < ACSLightRangeGraph::PointCount; ++k) {
        const QPoint point(coordinate.light_coord[k].x, coordinate.light_coord[k].y);
        // An entry counts as absent only when both coordinates are negative. Eight discs are
        // expected in the end, one more than the seven rendered lights.
        if (point.x() < 0 && point.y() < 0)
            continue;
        const int r = image.width() - 1, b = image.height() - 1;
        // The plot has a margin of 60 pixels and 24 steps each way, and y grows upwards. The
        // division is done first, so a step is a whole number of pixels: at 840 x 720, r is 839
        // and b is 719, the steps are 30 and 25, and point (8, 20) lands at 60 + 240 = 300 and 719
        // - 60 - 500 = 159.
        const QPoint centre(60 + point.x() * ((r - 119) / 24), b - 60 - point.y() * ((b - 119) / 24));
        EXPECT_EQ(graph->DiscCentre(point), centre);
        EXPECT_EQ(image.pixelColor(centre.x() - 1, centre.y() - 1).rgb(), ACSLightRangeGraph::PointColour(k).rgb()) << k;
        ++shown;
    }
    EXPECT_EQ(shown, 8);
    // After a project load the result is gone and the export with it.
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    // The refresh drops the result, not just the display, so export and points must go together.
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnExportHead")->isEnabled());
    EXPECT_FALSE(graph->IsShowingPoints());
}

// Covers two ways to fail: the calibration itself returns an error after it was started, and a
// path is refused before anything starts.
TEST_F(ColourShadingTest, AFailedRunOrAPathTooLongIsReported)
{
    // Types 0 to 6 satisfy the selection rules, so the run really starts. It then fails because
    // the files behind these made-up paths do not exist.
    for (int light = 0; light < 7; ++light)
        Acs()->AddUnit(NamedRaw(QStringLiteral("missing%1").arg(light)))->SetLightType(light);
    // The units were added straight to the manager, past the page's import, so the page is
    // refreshed before its button is used.
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    DialogAnswers answers;
    Child<QPushButton>(page.get(), "btnCalibColorShading")->click();
    // Both conditions are needed, as the busy count and the message need not change at the same
    // moment.
    ASSERT_TRUE(WaitUntil([&]() { return Raws()->GetBusyCount() == 0 && !answers.Messages().isEmpty(); }, 60000));
    EXPECT_EQ(answers.Messages(), QStringList({"Error: mpi_isp_acs_calibration error(-1)!"}));
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnExportHead")->isEnabled());

    // The path has 6 + 300 = 306 characters, more than the 255 bytes its field holds.
    Acs()->GetUnit(3)->GetRaw()->SetRawPath(QStringLiteral("/data/") + QString(300, QLatin1Char('x')));
    Child<QPushButton>(page.get(), "btnCalibColorShading")->click();
    // The count is still 0 straight after the click, which shows that the path is checked before
    // the job is queued.
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    // Only the two ends of the message are compared, which spares writing out the long path
    // between them.
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Error: The path '/data/xxx")));
    EXPECT_TRUE(answers.Messages().last().endsWith(QStringLiteral("is longer than the 255 bytes its field takes.")));
}

// The settings are limited in two places, when typed and when read from a project, and a project
// load takes either all of its content or none.
TEST_F(ColourShadingTest, ModelEditsAreClampedAndTheProjectRoundTrips)
{
    struct Case {
        const char *edit;
        const char *typed;
        const char *shown;
    };
    // The order matters. The second case types 2.5 while the value is already 1, so the edit must
    // show 1.0000 again although the value does not change. The last case relies on R min still
    // being 1.
    const Case cases[] = {{"edRMin", "3", "1.0000"},    {"edRMin", "2.5", "1.0000"},  {"edRStep", "-0.25", "0.0000"},
                          {"edBMin", "-7", "-1.0000"},  {"edBStep", "0.125", "0.1250"}, {"edRMin", "x", "1.0000"}};
    DialogAnswers answers;
    for (const Case &c : cases) {
        QLineEdit *edit = Child<QLineEdit>(page.get(), c.edit);
        edit->setText(QString::fromLatin1(c.typed));
        // setText does not emit editingFinished, so the signal that makes the page take the text
        // is sent by hand.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.edit << " " << c.typed;
    }
    // A text that is no number is named and the value kept.
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: The R min: \"x\" is not a finite number."}));

    // The IDs have gaps, so a project that stored list positions instead of IDs would be noticed.
    TbxCalibRaw *r4 = NamedRaw(QStringLiteral("p_A"), TbxCalibRaw::SCENE_FLAT, 4);
    TbxCalibRaw *r7 = NamedRaw(QStringLiteral("p_D65"), TbxCalibRaw::SCENE_FLAT, 7);
    TbxCalibRaw *r9 = NamedRaw(QStringLiteral("p_none"), TbxCalibRaw::SCENE_FLAT, 9);
    Acs()->AddUnit(r4);
    Acs()->AddUnit(r7)->SetColorSelected(false);
    Acs()->AddUnit(r9);
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("ACS");
    doc.InsertEndChild(element);
    Acs()->SaveToXml(element);
    // The four lists run in parallel, one entry per unit in unit order, and a comma also follows
    // the last entry.
    EXPECT_STREQ(element->Attribute("RawIDs"), "4,7,9,");
    EXPECT_STREQ(element->Attribute("CSel"), "1,0,1,");
    EXPECT_STREQ(element->Attribute("YSel"), "0,0,0,");
    EXPECT_STREQ(element->Attribute("LType"), "1,3,10,");

    element->SetAttribute("RMin", "2.5");
    element->SetAttribute("BStep", "-0.3");
    // ID 12 belongs to no RAW of the list. Its entries in the other three lists have to be dropped
    // with it, without shifting those of the RAWs before it.
    element->SetAttribute("RawIDs", "4,7,9,12,");
    element->SetAttribute("CSel", "0,1,1,1,");
    element->SetAttribute("YSel", "1,0,1,0,");
    element->SetAttribute("LType", "5,3,10,2,");
    // Empties the log, so that the check below sees only the lines of this load.
    DrainLog();
    ASSERT_TRUE(Acs()->LoadFromXml(element));
    // A project value out of range does not fail the load; it is limited like a typed one, and a
    // log line names it.
    EXPECT_FLOAT_EQ(Acs()->GetModelArMin(), 1.0f);
    EXPECT_FLOAT_EQ(Acs()->GetModelAbStep(), 0.0f);
    EXPECT_EQ(DrainLog(), QStringList({QStringLiteral("The project's ACS RMin 2.5 is limited to 1.\n"),
                                       QStringLiteral("The project's ACS BStep -0.3 is limited to 0.\n")}));
    ASSERT_EQ(Acs()->GetUnits().size(), 3);
    EXPECT_EQ(table->rowCount(), 3);
    QStringList units;
    for (const ACSCalibUnit *unit : Acs()->GetUnits())
        units << QStringLiteral("%1:%2%3:%4")
                     .arg(unit->GetRaw()->GetRawID())
                     .arg(unit->IsColorSelected())
                     .arg(unit->IsYSelected())
                     .arg(unit->GetLightType());
    // Each text is ID, colour mark, luminance mark and light type: "4:01:5" is RAW 4 without the
    // colour mark, with the luminance mark, as type 5. The units are sorted by type, so 7 with
    // type 3 comes before 4 with type 5.
    EXPECT_EQ(units, QStringList({"7:10:3", "4:01:5", "9:11:10"}));
    EXPECT_FALSE(Acs()->LoadFromXml(nullptr));

    // A list entry that is no number fails the load naming it; the units stay.
    element->SetAttribute("LType", "5,3,warm,2,");
    element->SetAttribute("RMin", "0.25");
    // The new RMin of 0.25 is valid in itself, and R min still keeps its 1. The lists must
    // therefore be parsed completely before the first setting is stored.
    EXPECT_FALSE(Acs()->LoadFromXml(element));
    EXPECT_FLOAT_EQ(Acs()->GetModelArMin(), 1.0f) << "no setting is taken";
    // The index in the message counts from 0, so the third entry is LType[2].
    EXPECT_TRUE(Acs()->GetLoadError().startsWith(QStringLiteral("ACS/LType[2]: \"warm\" is not a whole number")))
        << Acs()->GetLoadError().toStdString();
    EXPECT_EQ(Acs()->GetUnits().size(), 3);
}

// The header layout written out: every table in its rows, with the decimals given.
QString ExpectedAcsHeader(const isp_cmos_acs &acs)
{
    const QString i8(8, ' '), i12(12, ' ');
    // Writes a comment line with the name and a line with the value. The last member of a struct
    // passes an empty end, as no comma follows it.
    const auto item = [&](const char *name, const QString &value, const char *end = ",") {
        return i8 + "/* " + name + " */\n" + i8 + value + end + "\n";
    };
    QString t = "static const kz_isp_cmos_acs g_cmos_acs = {\n    /* acs_attr */\n    {\n";
    t += item("en", QString::number(acs.acs_attr.en));
    t += item("y_strength", QString::number(acs.acs_attr.y_strength));
    t += item("run_interval", QString::number(acs.acs_attr.run_interval));
    t += item("lock_en", QString::number(acs.acs_attr.lock_en));
    t += "    },\n    /* acs_calib_param */\n    {\n" + i8 + "/* light_index */\n" + i8 + "{\n";
    // The 64 light indices are written as two rows of 32, and a comma and a space follow the last
    // one of a row too.
    for (int row = 0; row < 2; ++row) {
        t += i12;
        for (int k = 0; k < 32; ++k)
            t += QString::number(acs.acs_calib_param.light_index[row * 32 + k]) + ", ";
        t += "\n";
    }
    t += i8 + "},\n";
    const isp_acs_calib_param &p = acs.acs_calib_param;
    t += item("model_ar_min", QString::asprintf("%.4ff", double(p.model_ar_min)));
    t += item("model_ar_step", QString::asprintf("%.4ff", double(p.model_ar_step)));
    t += item("model_ab_min", QString::asprintf("%.4ff", double(p.model_ab_min)));
    t += item("model_ab_step", QString::asprintf("%.4ff", double(p.model_ab_step)));
    t += item("light_type_g_high", QString::number(p.light_type_g_high));
    t += item("light_type_g_low", QString::number(p.light_type_g_low), "");
    t += "    },\n\n    /* acs_y_shading_lut */\n    {\n";
    // The closing text is passed in because it differs by position: the second table also has to
    // close the struct around both.
    const auto gains = [&](const char *name, const uint16_t (*g)[33], const char *close) {
        QString s = i8 + "/* " + name + " */\n" + i8 + "{\n";
        for (int i = 0; i < 33; ++i) {
            s += i12;
            // Padding to four places lines up the columns: 45 becomes two spaces and 45, while
            // 1000 fills the width.
            for (int j = 0; j < 33; ++j)
                s += QString::asprintf("%4u, ", unsigned(g[i][j]));
            s += "\n";
        }
        return s + close;
    };
    t += gains("g_param_high_ct", acs.acs_y_shading_lut.g_param_high_ct, "        },\n");
    t += gains("g_param_low_ct", acs.acs_y_shading_lut.g_param_low_ct, "        },\n    },\n");
    t += "    /* acs_color_shading_lut */\n    {\n";
    // Same layout as the gains, but with nine decimals and no padding. The last of the four maps
    // closes without a comma.
    const auto map = [&](const char *name, const float (*m)[33], const char *close) {
        QString s = i8 + "/* " + name + " */\n" + i8 + "{\n";
        for (int i = 0; i < 33; ++i) {
            s += i12;
            for (int j = 0; j < 33; ++j)
                s += QString::asprintf("%.9f, ", double(m[i][j]));
            s += "\n";
        }
        return s + close;
    };
    const isp_acs_color_shading_lut &c = acs.acs_color_shading_lut;
    t += map("avg_rg_map", c.avg_rg_map, "        },\n");
    t += map("avg_bg_map", c.avg_bg_map, "        },\n");
    t += map("prof_rg_map", c.prof_rg_map, "        },\n");
    t += map("prof_bg_map", c.prof_bg_map, "        }\n");
    return t + "    }\n};\n";
}

// Compares the whole file with the text built above, first for an all-zero result and then for a
// filled one, so that an error in layout, order or number format shows.
TEST_F(ColourShadingTest, TheHeaderExportWritesEveryTableInItsLayout)
{
    WorkFolder work;
    const QString path = work.FilePath(QStringLiteral("isp_acs_calib.h"));
    // Here the manager exports without a calibration. Only the page's button is held back until
    // there is a result.
    ASSERT_TRUE(Acs()->ExportHeadFile(path));
    QFile zero(path);
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
    const isp_cmos_acs empty{};
    EXPECT_EQ(QString::fromLatin1(zero.readAll()), ExpectedAcsHeader(empty));
    // Closed before the same path is written again by the second export.
    zero.close();

    // This is a reference, so the values below go straight into the manager's own result, which
    // the export reads.
    isp_cmos_acs &acs = Acs()->GetResult();
    acs.acs_attr = {1, 256, 2, 0};
    // Runs from -1 to 5, so negative entries are printed as well.
    for (int k = 0; k < 64; ++k)
        acs.acs_calib_param.light_index[k] = int16_t(k % 7 - 1);
    acs.acs_calib_param.model_ar_min = -0.5f;
    acs.acs_calib_param.model_ar_step = 0.1f;
    acs.acs_calib_param.model_ab_step = 0.15f;
    acs.acs_calib_param.light_type_g_high = 1;
    acs.acs_calib_param.light_type_g_low = 2;
    // The high gains run from 1000 to 1128 and always have four digits. The low ones run from 0 to
    // 1024 and so exercise the padding. The two maps not filled here stay zero.
    for (int i = 0; i < 33; ++i) {
        for (int j = 0; j < 33; ++j) {
            acs.acs_y_shading_lut.g_param_high_ct[i][j] = uint16_t(1000 + i * 3 + j);
            acs.acs_y_shading_lut.g_param_low_ct[i][j] = uint16_t(i * j);
            acs.acs_color_shading_lut.avg_rg_map[i][j] = 1.0f + 0.001f * float(i + j);
            // Gives values that need rounding: row 2 holds 0.5 / 3, printed as 0.166666672.
            acs.acs_color_shading_lut.prof_bg_map[i][j] = 0.5f / float(1 + i);
        }
    }
    ASSERT_TRUE(Acs()->ExportHeadFile(path));
    QFile filled(path);
    ASSERT_TRUE(filled.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(filled.readAll()), ExpectedAcsHeader(acs));
    // The folder does not exist, and opening a file for writing does not create it.
    EXPECT_FALSE(Acs()->ExportHeadFile(work.FilePath(QStringLiteral("missing/isp_acs_calib.h"))));
    EXPECT_EQ(Acs()->GetLastError(), QStringLiteral("Failed to open the target file for writing."));
    // Clears the manager's result through the reference, so that later tests do not find these
    // numbers.
    acs = isp_cmos_acs{};
}

} // namespace
