// The white balance page and its white zone selector: the RAW import rules, the checks
// before a calculation, table edits, the mode and number display, the CbCr inputs, the
// charts as drawn, a curve calibration through the page and its board write, and the
// selector's zones.

#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"
#include "WbcaTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "wbca/AWBCalibChart.h"
#include "wbca/AWBCalibManager.h"
#include "wbca/AWBCalibUnit.h"
#include "wbca/AWBCalibWidget.h"
#include "wbca/AWBWZDlg.h"
#include "wbca/AWBWZViewer.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using sensorkit::Child;

// The register address that the board test gives both to the loaded table and to the emulated
// board. The two must agree, or the page would write to one place and the test read another.
constexpr quint32 kAddress = 0x3800;

// The manager is a singleton, so what one test leaves in it is there for the next. TearDown() puts
// the values back by hand.
AWBCalibManager *Awb()
{
    return AWBCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

class AwbPageTest : public ::testing::Test
{
protected:
    // A run left over from an earlier test would make the page refuse its calculations, so the
    // busy count must be 0. Waiting for idle and pumping the events lets late signals arrive
    // before the test body starts.
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        ASSERT_EQ(Raws()->GetBusyCount(), 0);
        page = std::make_unique<AWBCalibWidget>();
        table = Child<QTableWidget>(page.get(), "awbRawList");
        ASSERT_TRUE(Awb()->WaitIdle(30000));
        QCoreApplication::processEvents();
    }

    // The order matters: first the running calculation ends, then its queued signals are delivered
    // while the page still exists, then the page goes. The RAWs are dropped last because units
    // refer to them through GetRaw().
    void TearDown() override
    {
        EXPECT_TRUE(Awb()->WaitIdle(30000));
        QCoreApplication::processEvents();
        page.reset();
        EXPECT_TRUE(Awb()->m_units.isEmpty()) << "the page takes its units along";
        AWBCalibManager *awb = Awb();
        // These are the start values the tests count on, such as ISO100 gain 1.5 shown as "1.50".
        // A test that changes another setting of the manager has to restore it here too.
        awb->m_rGain = awb->m_bGain = 0;
        std::fill(std::begin(awb->m_curvePara), std::end(awb->m_curvePara), 0);
        awb->m_curveLength = 0;
        awb->m_mode = 0;
        awb->m_userGain = false;
        awb->m_showDecimal = 1;
        awb->m_iso100Gain = 1.5;
        awb->m_slope = 6.0;
        awb->m_lastError.clear();
        Raws()->Reset();
    }

    // Renders a chart under the named light into the work folder and adds it to the RAW list. The
    // callers import it without selecting it first, so it arrives selected.
    TbxCalibRaw *AddChart(const std::string &light)
    {
        return wbcakit::AddChartRaw(wbcakit::ChartScene(light), work.Path(), nullptr);
    }

    // Units of charts under the lights, imported through the page.
    void ImportCharts(std::initializer_list<const char *> lights)
    {
        for (const char *light : lights)
            ASSERT_TRUE(AddChart(light));
        Click("btnGetRaw");
        // The count is compared with this call's lights alone, so the helper fits a page that has
        // no units yet. Lights given twice or RAWs left selected from before would break the
        // comparison.
        ASSERT_EQ(Awb()->m_units.size(), int(lights.size()));
    }

    void Click(const char *button) { Child<QPushButton>(page.get(), button)->click(); }
    QLineEdit *Edit(const char *name) const { return Child<QLineEdit>(page.get(), name); }

    // setText() does not emit editingFinished(), so the signal is sent by hand. This also works on
    // an edit that is disabled at the moment.
    void Type(const char *name, const QString &text)
    {
        QLineEdit *edit = Edit(name);
        edit->setText(text);
        emit edit->editingFinished();
    }

    // Emits the table's signal without a mouse event, so a check box does not toggle by itself:
    // tests set its state first and then call this. The cell must have an item.
    void ClickCell(int row, int column) { emit table->itemClicked(table->item(row, column)); }

    // Imports a data file of this text through the page.
    void ImportDataText(DialogAnswers &answers, const QByteArray &text)
    {
        // The name is fixed, so each call overwrites the file of the one before. The ASSERT below
        // leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const QString path = work.Path() + QStringLiteral("/awb_data.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes the buffered text to disk before the page reads it. The path is handed to
        // the answers before the click because the file dialog is answered while the click is
        // still being handled.
        file.close();
        answers.File(path);
        Click("btnImportData");
    }

    // Whether the chart as drawn has the colour near the point (x, y) of its plot.
    static bool ShowsAt(AWBCalibChart *chart, float x, float y, const QColor &colour)
    {
        // The size comes first, since the pixel position of a value depends on it. The first grab
        // is thrown away: it lets the chart paint once at the new size before the picture and the
        // point are taken.
        chart->resize(600, 400);
        chart->grab();
        const QImage image = chart->grab().toImage();
        const QPoint at = chart->ValueToChartPoint(x, y);
        // Looks through a square of 7 by 7 pixels for exactly this colour. For a point at (100,
        // 50) that is columns 97 to 103 and rows 47 to 53, which absorbs rounding but not a marker
        // drawn elsewhere.
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                // The rectangle test comes first, as a point close to the border would otherwise
                // ask for pixels outside the image.
                if (image.rect().contains(at + QPoint(dx, dy)) && image.pixelColor(at + QPoint(dx, dy)) == colour)
                    return true;
            }
        }
        return false;
    }

    // Declared before the page, so the folder outlives it on destruction.
    WorkFolder work;
    std::unique_ptr<AWBCalibWidget> page;
    // Owned by the page and dangling once the page is reset. Columns used by the tests: 0 delete,
    // 1 name, 2 key illuminant check box, 3 weight, 4 zone selector, 5 input temperature, 6 R/G, 9
    // estimated temperature.
    QTableWidget *table = nullptr;
};

TEST_F(AwbPageTest, ImportTakesColourCheckerRawsOnce)
{
    DialogAnswers answers;
    // With an empty RAW list the click must end in a warning rather than an import.
    Click("btnGetRaw");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Please select Raw data marked as Color Check scene."));
    TbxCalibRaw *chart = AddChart("D65");
    TbxCalibRaw *black = sensorkit::AddNamedRaw(QStringLiteral("dark"), TbxCalibRaw::SCENE_BLACK);
    ASSERT_TRUE(chart && black);
    // Both RAWs are selected here. The unsuitable one gets its own warning and does not stop the
    // chart from being imported.
    Click("btnGetRaw");
    ASSERT_EQ(Awb()->m_units.size(), 1);
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: The Raw data 'dark' is not marked as Color Check scene, it cannot be imported."));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), chart->GetName());
    EXPECT_EQ(table->item(0, 5)->text(), QString::number(chart->GetTemperature()));
    // The cast to double and the format 'f' with 4 decimals repeat what the table shows, so the
    // texts can be compared exactly.
    EXPECT_EQ(table->item(0, 6)->text(), QString::number(double(Awb()->m_units.first()->GetRG()), 'f', 4));
    EXPECT_TRUE(table->isEnabled());

    // With the black RAW deselected, the chart is the single candidate, and it is a duplicate. The
    // page then names the duplicate first and reports the empty import second.
    black->SetSelected(false);
    const int shown = answers.Messages().size();
    Click("btnGetRaw");
    EXPECT_EQ(answers.Messages().mid(shown),
              QStringList({QStringLiteral("Warning: '%1' is already imported.").arg(chart->GetName()),
                           "Warning: No Raw data was imported."}));
    EXPECT_EQ(table->rowCount(), 1);

    // The frame removes the RAW: its unit and row go.
    Awb()->RemoveRaw(chart);
    // The removal goes through the manager and not through the page, so this shows that the table
    // follows the manager.
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(Awb()->m_units.isEmpty());
}

TEST_F(AwbPageTest, CalculationsCheckTheirUnitsFirst)
{
    DialogAnswers answers;
    ImportCharts({"A", "TL84"});
    // Two units are one short of the minimum of three, and both calculations refuse with the same
    // text.
    Click("btnCalibCurve");
    Click("btnCalibCrCb");
    EXPECT_EQ(answers.Messages(), QStringList({"Error: You need to add 3 images at least.",
                                               "Error: You need to add 3 images at least."}));
    ASSERT_TRUE(AddChart("D65"));
    ASSERT_TRUE(AddChart("D75"));
    // Deselects the two RAWs imported before, so that the second import takes D65 and D75 without
    // warnings about duplicates.
    for (TbxCalibRaw *raw : Raws()->m_raws)
        raw->SetSelected(raw == Raws()->m_raws.at(2) || raw == Raws()->m_raws.at(3));
    Click("btnGetRaw");
    ASSERT_EQ(Awb()->m_units.size(), 4);
    // Key illuminants on units 1, 2 and 4.
    for (int row : {0, 1})
        table->item(row, 2)->setCheckState(Qt::Checked), ClickCell(row, 2);
    // There are enough units now, but only rows 0 and 1 are checked as key illuminants. The count
    // must be exactly 3, so 2 is refused.
    Click("btnCalibCurve");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: The number of key illuminant images can only be 3."));

    // A unit of a RAW without zones, or without name.
    Awb()->m_units.at(2)->ClearZones();
    // The third key illuminant gets the click past the check above. Unit 2, which has just lost
    // its zones, is not a key illuminant and still stops the calculation.
    table->item(3, 2)->setCheckState(Qt::Checked);
    ClickCell(3, 2);
    Click("btnCalibCurve");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: One or more images have not white zones defined. Please define white zones first."));
    const QString name = Raws()->m_raws.at(1)->GetName();
    // Unit 2 still has no zones at this point, yet the missing name is what gets reported: the
    // name is checked before the zones.
    Raws()->m_raws.at(1)->SetName(QString());
    Click("btnCalibCurve");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: One or more image is not named. Please set a name for it/them first."));
    Raws()->m_raws.at(1)->SetName(name);

    // Stands in for a calibration of another page. The count is shared by the whole RAW list and
    // is taken back at once, since the run below expects it to end at 0. Unit 2 still lacks zones,
    // so the busy check comes before that one.
    Raws()->IncreaseBusy();
    Click("btnCalibCurve");
    Raws()->DecreaseBusy();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Another calibration process is currently running. Please wait."));

    // Four units of which 1, 2 and 4 are key illuminants start the calculation.
    Awb()->DeleteUnit(2);
    // The unit was deleted in the manager, so the row is taken out here to keep row and unit
    // numbers in step.
    table->removeRow(2);
    ASSERT_TRUE(AddChart("D50"));
    for (TbxCalibRaw *raw : Raws()->m_raws)
        raw->SetSelected(raw == Raws()->m_raws.last());
    Click("btnGetRaw");
    ASSERT_EQ(Awb()->m_units.size(), 4);
    // After the import the units are A, TL84, D75, D50 with A, TL84 and D75 checked. The swap
    // makes them A, TL84, D50, D75, which puts the key illuminants at 1, 2 and 4. It bypasses the
    // page, so the table has to be rebuilt.
    std::swap(Awb()->m_units[2], Awb()->m_units[3]);
    page->RebuildTable();
    QSignalSpy finished(Awb(), SIGNAL(AWBCalibFinished(bool)));
    const int shown = answers.Messages().size();
    Click("btnCalibCurve");
    // Checked straight after the click, before the event loop runs again: the page must lock its
    // controls before the click handler returns, not when the background run reports back.
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnCalibCurve")->isEnabled());
    EXPECT_FALSE(table->isEnabled());
    EXPECT_FALSE(Edit("edISO100Gain")->isEnabled());
    // Waits for the message, since the checks below need the page to have handled the end of the
    // run and not just the manager.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }, 30000));
    EXPECT_EQ(answers.Messages().mid(shown), QStringList({"Information: Calibrate Curve Success!"}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnApplyCurve")->isEnabled());
    EXPECT_EQ(Edit("edP1")->text(), QString::number(Awb()->m_curvePara[0]));
    EXPECT_EQ(table->item(0, 9)->text(), QString::number(Awb()->m_units.first()->estimatedTemperature));
    // Without this the comparison above would also hold if the run had left the estimate at 0 and
    // the table showed "0".
    EXPECT_NE(Awb()->m_units.first()->estimatedTemperature, 0);

    // The Planckian chart shows the units' balanced points.
    auto *chart = Child<AWBCalibChart>(page.get(), "chartCT");
    const AWBCalibUnit *unit = Awb()->m_units.first();
    EXPECT_TRUE(ShowsAt(chart, unit->balancedR, unit->balancedB, QColor(32, 32, 224)));

    // The CbCr limits of the coolest and warmest units.
    const int before = answers.Messages().size();
    // Needs the same units as the curve. Because of the swap, index 0 is A and index 3 is D75.
    Click("btnCalibCrCb");
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > before; }, 30000));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Calibrate CrCb Success!"));
    EXPECT_FLOAT_EQ(float(Awb()->m_coolRg), Awb()->m_units.at(0)->GetRG()); // A
    EXPECT_FLOAT_EQ(float(Awb()->m_warmBg), Awb()->m_units.at(3)->GetBG()); // D75
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnApplyCrCb")->isEnabled());
}

TEST_F(AwbPageTest, TableEditsAreCheckedAndPutBack)
{
    DialogAnswers answers;
    ImportCharts({"D65"});
    AWBCalibUnit *unit = Awb()->m_units.first();
    // A null error means the edit is accepted without a message. The last field is the value
    // expected afterwards, so a refused edit repeats the value accepted before it.
    struct Case {
        int column;
        const char *text;
        const char *error;
        qint32 stored;
    };
    // The order counts: 7 is stored first and must survive the three refused weights, and 4000
    // likewise the three refused temperatures. A weight of -1 is reported as not being an integer,
    // not as out of range.
    const Case cases[] = {
        {3, "7", nullptr, 7},
        {3, "16", "Error: The weight is out of range [0, 15].", 7},
        {3, "abc", "Error: The weight can only be an integer.", 7},
        {3, "-1", "Error: The weight can only be an integer.", 7},
        {5, "4000", nullptr, 4000},
        {5, "999", "Error: The input color temperature is out of range [1000, 20000].", 4000},
        {5, "20001", "Error: The input color temperature is out of range [1000, 20000].", 4000},
        {5, "6500.5", "Error: The input color temperature can only be an integer.", 4000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const int shown = answers.Messages().size();
        // Setting the text of an item makes the table report a change, just as typing into the
        // cell does. The page then checks it and writes the stored value back into the cell.
        table->item(0, c.column)->setText(QString::fromLatin1(c.text));
        if (c.error)
            EXPECT_EQ(answers.Messages().mid(shown), QStringList(QString::fromLatin1(c.error)));
        else
            EXPECT_EQ(answers.Messages().size(), shown);
        EXPECT_EQ(c.column == 3 ? unit->GetWeight() : unit->GetInputTemperature(), c.stored);
        EXPECT_EQ(table->item(0, c.column)->text(), QString::number(c.stored));
    }

    // The delete column removes the unit and its row.
    ClickCell(0, 0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(Awb()->m_units.isEmpty());
}

TEST_F(AwbPageTest, ModeAndNumberDisplay)
{
    DialogAnswers answers;
    auto *mode = Child<QComboBox>(page.get(), "cbMode");
    EXPECT_EQ(mode->currentText(), QStringLiteral("Auto"));
    EXPECT_FALSE(Edit("edRGain")->isEnabled());
    // Index 1 is Semi-Auto, where the user's gains apply and their edits open.
    mode->setCurrentIndex(1);
    EXPECT_TRUE(Awb()->m_userGain);
    EXPECT_TRUE(Edit("edRGain")->isEnabled());
    // False locks the gain edits even in Semi-Auto. True gives back what the mode allows.
    page->RefreshControlState(false);
    EXPECT_FALSE(Edit("edBGain")->isEnabled());
    page->RefreshControlState(true);
    EXPECT_TRUE(Edit("edBGain")->isEnabled());

    // Written past the page, so the edits show these values only once the click on the radio
    // button refreshes them.
    Awb()->m_rGain = 384;
    Awb()->m_curvePara[2] = -100;
    Child<QRadioButton>(page.get(), "rdHex")->click();
    EXPECT_EQ(Awb()->m_showDecimal, 0);
    // 384 is 256 + 128, so 0x180. For -100 the sign stands in front of the hexadecimal amount
    // 0x64, with no two's complement. The ISO100 gain stays decimal in both displays.
    EXPECT_EQ(Edit("edRGain")->text(), QStringLiteral("0x180"));
    EXPECT_EQ(Edit("edQ")->text(), QStringLiteral("-0x64"));
    EXPECT_EQ(Edit("edISO100Gain")->text(), QStringLiteral("1.50"));
    // "0x1A0" is 256 + 160 = 416. "500" has no prefix and is read as decimal although the display
    // is hexadecimal. Numbers outside 0 to 65535 are held at the nearer end.
    const std::pair<const char *, quint16> gains[] = {{"0x1A0", 416}, {"500", 500}, {"-3", 0}, {"70000", 65535}};
    for (const auto &[text, stored] : gains) {
        Type("edRGain", QString::fromLatin1(text));
        EXPECT_EQ(Awb()->m_rGain, stored) << text;
    }
    // A text that is no number keeps the gain and names the field.
    for (const char *text : {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1,5", "0x1g"}) {
        const int shown = answers.Messages().size();
        Type("edRGain", QString::fromLatin1(text));
        // 65535 is what the last entry of the gains above stored, so that list has to end with it.
        // Its display is 0xffff.
        EXPECT_EQ(Awb()->m_rGain, 65535) << text;
        EXPECT_EQ(Edit("edRGain")->text(), QStringLiteral("0xffff")) << text;
        // Exactly one message per refused text. The ASSERT also keeps last() from reading a
        // message of the previous text.
        ASSERT_EQ(answers.Messages().size(), shown + 1) << text;
        EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Warning: R Gain: \"%1\" is not").arg(QLatin1String(text))))
            << qPrintable(answers.Messages().last());
    }
    // The prefix is accepted in upper case and shown again in lower case.
    Type("edBGain", QStringLiteral("0X10"));
    EXPECT_EQ(Awb()->m_bGain, 16);
    EXPECT_EQ(Edit("edBGain")->text(), QStringLiteral("0x10"));
    Child<QRadioButton>(page.get(), "rdDec")->click();
    EXPECT_EQ(Edit("edBGain")->text(), QStringLiteral("16"));

    // A null error means no message. The stored value is the one expected after the input, whether
    // it was taken, held at a limit or refused.
    struct Input {
        const char *edit;
        const char *text;
        double stored;
        const char *error;
    };
    // Worked in order, as refused inputs expect the value before them. "300" is held at 256 and
    // "0.5" at 1; "2.5e1" stores 25, which then survives "1.2.3", the empty text and "-1e400". The
    // slope is held at 16 for "20". An empty text puts the value back silently.
    const Input inputs[] = {
        {"edISO100Gain", "300", 256.0, nullptr},
        {"edISO100Gain", "0.5", 1.0, nullptr},
        {"edISO100Gain", "0x10", 16.0, nullptr},
        {"edISO100Gain", "2.5e1", 25.0, nullptr},
        {"edISO100Gain", "1.2.3", 25.0, "Error: The input Iso100Gain has a wrong format."},
        {"edISO100Gain", "", 25.0, nullptr},
        {"edSlope", "20", 16.0, nullptr},
        {"edSlope", "3.25", 3.25, nullptr},
        {"edSlope", "x", 3.25, "Error: The input Slope has a wrong format."},
        {"edSlope", "1e999", 3.25, "Warning: Slope: \"1e999\" is not a finite number."},
        {"edISO100Gain", "-1e400", 25.0, "Warning: ISO100 Gain: \"-1e400\" is not a finite number."},
    };
    for (const Input &input : inputs) {
        SCOPED_TRACE(std::string(input.edit) + " " + input.text);
        const int shown = answers.Messages().size();
        Type(input.edit, QString::fromLatin1(input.text));
        // A comparison of contents; comparing the two char pointers would depend on where the
        // literals are stored.
        const bool slope = QByteArray(input.edit) == "edSlope";
        EXPECT_DOUBLE_EQ(slope ? Awb()->m_slope : Awb()->m_iso100Gain, input.stored);
        EXPECT_EQ(Edit(input.edit)->text(), QString::number(input.stored, 'f', 2));
        EXPECT_EQ(answers.Messages().mid(shown), input.error ? QStringList(QString::fromLatin1(input.error)) : QStringList());
    }

    // A project in Semi-Auto and hexadecimal.
    tinyxml2::XMLDocument doc;
    // The document owns the element and frees it, so it must outlive the load. The element needs
    // no place in the tree.
    tinyxml2::XMLElement *element = doc.NewElement("AWB");
    // Back to Auto first, so that Semi-Auto afterwards can only come from the load. The gain 300
    // is 256 + 44, shown as 0x12c.
    mode->setCurrentIndex(0);
    element->SetAttribute("Mode", 1);
    element->SetAttribute("ShowDecimal", 0);
    element->SetAttribute("RGain", 300);
    ASSERT_TRUE(Awb()->LoadFromXml(element));
    EXPECT_EQ(mode->currentText(), QStringLiteral("Semi-Auto"));
    EXPECT_TRUE(Awb()->m_userGain);
    EXPECT_TRUE(Child<QRadioButton>(page.get(), "rdHex")->isChecked());
    EXPECT_EQ(Edit("edRGain")->text(), QStringLiteral("0x12c"));
}

TEST_F(AwbPageTest, WhitePixelChartShowsNamedUnitsWithZonesInTheirColours)
{
    ImportCharts({"A", "D65"});
    AWBCalibUnit *key = Awb()->m_units.at(0);
    AWBCalibUnit *other = Awb()->m_units.at(1);
    // The state is set first because the click handler reads it. Key illuminants are drawn in red
    // and the other units in blue.
    table->item(0, 2)->setCheckState(Qt::Checked);
    ClickCell(0, 2);
    EXPECT_TRUE(key->IsKeyIlluminant());
    auto *chart = Child<AWBCalibChart>(page.get(), "chartWPD");
    EXPECT_TRUE(ShowsAt(chart, key->GetRG(), key->GetBG(), QColor(255, 0, 0)));
    EXPECT_TRUE(ShowsAt(chart, other->GetRG(), other->GetBG(), QColor(0, 0, 255)));
    // A unit without zones is left out.
    other->ClearZones();
    // The zones were cleared on the unit itself, so the chart has to be told. The remaining unit
    // is red, which makes blue at this point a sure sign that the unit is still drawn.
    page->RefreshWhitePixelChart();
    EXPECT_FALSE(ShowsAt(chart, other->GetMeanRG(), other->GetMeanBG(), QColor(0, 0, 255)));
}

TEST_F(AwbPageTest, DataFilesThroughThePage)
{
    DialogAnswers answers;
    Click("btnExportData");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Before exporting result, you need to import Raw data, and run calibration."));
    // One unit is enough for an export; no calibration has to run first.
    ImportCharts({"TL84"});
    const QString path = work.Path() + QStringLiteral("/awb_out.txt");
    answers.File(path);
    Click("btnExportData");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully export AWB data."));
    answers.File(path);
    Click("btnImportData");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully import AWB data."));
    // The import appends: the unit made from the RAW stays and the one read from the file follows
    // it in row 1, under the same name.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 1)->text(), Raws()->m_raws.first()->GetName());
    // A unit without RAW ignores the zone column.
    ClickCell(1, 4);
    // The earlier click must not have opened a dialog. A path that does not exist then gives an
    // error message.
    answers.File(work.Path() + QStringLiteral("/missing.txt"));
    Click("btnImportData");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to open the AWB data file for reading."));
}

TEST_F(AwbPageTest, AFailedImportKeepsThePageAsItWas)
{
    DialogAnswers answers;
    ImportCharts({"D65"});
    // Kept as a pointer, so the checks below show that the same unit object survived and was not
    // replaced by an equal one.
    AWBCalibUnit *held = Awb()->m_units.first();
    const QString tag = table->item(0, 1)->text();
    // Here the last text has a semicolon, not a comma, because a comma separates the fields of a
    // record.
    const char *const bad[] = {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1;5"};
    for (const char *ratio : bad) {
        SCOPED_TRACE(ratio);
        // A good record before the bad line is not taken either.
        ASSERT_NO_FATAL_FAILURE(ImportDataText(answers, QByteArray("RawTag = A,KI = 1,Temp = 2850,R/G = 1.5,B/G = 0.4\r\n"
                                                                   "RawTag = D65,KI = 1,Temp = 6500,R/G = ")
                                                            + ratio + ",B/G = 0.723\r\n"));
        EXPECT_TRUE(answers.Messages().last().startsWith(
            QStringLiteral("Error: %1/awb_data.txt, line 2, R/G: \"%2\" is not a").arg(work.Path(), QLatin1String(ratio))))
            << qPrintable(answers.Messages().last());
        ASSERT_EQ(Awb()->m_units.size(), 1);
        EXPECT_EQ(Awb()->m_units.first(), held);
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 1)->text(), tag);
    }
}

TEST_F(AwbPageTest, ALibraryRefusalShowsItsReason)
{
    DialogAnswers answers;
    // Three units with KI=1 pass the page's own checks without any RAW in the list, so the click
    // gets as far as the calculation library.
    ASSERT_NO_FATAL_FAILURE(ImportDataText(answers, "RawTag=A,KI=1,Temp=2850,R/G=1.6,B/G=0.4\r\n"
                                                    "RawTag=TL84,KI=1,Temp=4000,R/G=1,B/G=0.6\r\n"
                                                    "RawTag=D65,KI=1,Temp=6500,R/G=0.6,B/G=0.9\r\n"));
    ASSERT_EQ(Awb()->m_units.size(), 3);
    // The import refuses a ratio of 0; a white zone measured as 0 reaches the library.
    Awb()->m_units.at(1)->GetZones().first()->rg = 0.0f;
    const int shown = answers.Messages().size();
    Click("btnCalibCurve");
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }, 30000));
    // The library counts its lights from 1, so unit 1 of the list is light 2 in its message.
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: Calibration failed! awb_auto_calibrate error: awb_auto_calibrate: light 2 has an "
                             "R/G or B/G ratio that is not a finite number above 0"));
}

TEST_F(AwbPageTest, TheCurveReachesTheBoardThroughThePage)
{
    EmulatorLink::Prepare();
    EmulatorLink link;
    CommProxy::getInstance()->Reset();
    ASSERT_TRUE(wbcakit::LoadAwbTable(work.Path(), kAddress, QString()));
    // The filling makes a write visible: an untouched word reads 0x1111, which is 4369 and neither
    // 300 nor 200.
    link.board.SetRegister(1, kAddress, QByteArray(wbcakit::kAwbGroupBytes, char(0x11)));
    DialogAnswers answers;
    Awb()->m_rGain = 300;
    Awb()->m_bGain = 200;
    // The slot is called by name, so the test needs no calibration to enable the button. Called
    // from the same thread it runs at once, and the refusal is there when the call returns.
    QMetaObject::invokeMethod(page.get(), "OnClickApply");
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Communication is not ready."}));
    ASSERT_TRUE(link.OpenNetwork());
    QMetaObject::invokeMethod(page.get(), "OnClickApply");
    // This time the answer comes over the network, so the message has to be waited for.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully applied AWB parameters to the board."));
    // The R gain is the word at byte 0 of the group and the B gain the word at byte 6.
    EXPECT_EQ(wbcakit::Word(link.board.Register(1, kAddress), 0), 300);
    EXPECT_EQ(wbcakit::Word(link.board.Register(1, kAddress), 6), 200);
    // Command 11 is the write. From here on the board answers it with status 0xE7, which the page
    // has to report as a failure.
    link.board.SetScript(11, EmulatorReply::Status(0xE7));
    QMetaObject::invokeMethod(page.get(), "OnClickedButtonAwbcalibCrcbApply");
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 3; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to apply the AWB parameters to the board!"));
    // The connection and the loaded table are outside what the fixture's TearDown() restores, so
    // this test drops them itself.
    link.Close();
    TbxDebugManager::getInstance()->Reset();
}

TEST_F(AwbPageTest, ZoneSelectorAddsMeasuredZonesAndDeletesThem)
{
    ImportCharts({"D50"});
    AWBCalibUnit *unit = Awb()->m_units.first();
    ASSERT_EQ(unit->GetZones().size(), 4);
    // Zone 3 goes before zone 2, so that the first removal does not shift the second index. Two of
    // the chart's four zones remain.
    unit->RemoveZone(3);
    unit->RemoveZone(2);
    DialogAnswers answers;
    // Filled in while the selector is open and checked after it has closed. The value -1 for the
    // paints makes the test fail if the callback does not get that far.
    QString title;
    QStringList numbers;
    int zonesAfterDrag = 0;
    bool measured = false;
    int idlePaints = -1;
    // Installed before the click on the zone column, because that click does not return until the
    // selector has been closed.
    answers.dialog = [&](QDialog *dialog) {
        auto *selector = qobject_cast<AWBWZDlg *>(dialog);
        ASSERT_TRUE(selector);
        title = selector->windowTitle();
        selector->show();
        // The drag and the paint count need a window that is really on screen and laid out, so the
        // exposure is waited for.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(selector));
        AWBWZViewer *viewer = selector->GetViewer();
        viewer->repaint();
        EXPECT_EQ(selector->GetTable()->rowCount(), 2);
        // A drag over the image adds a zone measured like the unit measures it.
        const QPoint from = viewer->rect().center() - QPoint(30, 20);
        // The drag runs from 30 left and 20 above the centre to the opposite corner. No move event
        // is sent, so the viewer must take the end point from the release.
        const QPoint to = viewer->rect().center() + QPoint(30, 20);
        QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, to);
        zonesAfterDrag = unit->GetZones().size();
        // Looks at the last zone only if the drag added one; otherwise an older zone would be
        // compared with the new selection.
        if (zonesAfterDrag == 3) {
            const AWBWhiteZone zone = *unit->GetZones().last();
            const QRect selection = viewer->GetSel();
            EXPECT_EQ(zone.left, selection.left());
            EXPECT_EQ(zone.bottom, selection.bottom());
            float rg = 0.0f;
            float bg = 0.0f;
            unit->MeasureZone(zone, rg, bg);
            // Exact equality is right for floats here, since the same unit measures the same
            // rectangle. The test for above 0 rules out two measurements that both failed to 0.
            measured = rg == zone.rg && bg == zone.bg && rg > 0.0f;
        }
        // Deleting zone 2 of three: the rows keep their numbers 1 and 3.
        QTableWidget *zones = selector->GetTable();
        emit zones->itemClicked(zones->item(1, 0));
        EXPECT_EQ(unit->GetZones().size(), 3) << "only the last column deletes";
        // Row 1 is zone 2 and column 3 the delete column. The numbers read afterwards are 1 and 3,
        // not renumbered to 1 and 2.
        emit zones->itemClicked(zones->item(1, 3));
        for (int row = 0; row < zones->rowCount(); ++row)
            numbers << zones->item(row, 0)->text();
        // Nothing changes: nothing is painted.
        QTest::qWait(50);
        // The first 50 ms let the paints caused by the deletion finish, so that the count over the
        // next 300 ms covers an idle viewer.
        const int paints = viewer->PaintCount();
        QTest::qWait(300);
        idlePaints = viewer->PaintCount() - paints;
        // Ends the selector, which lets the click below return.
        dialog->reject();
    };
    ClickCell(0, 4);
    EXPECT_EQ(title, QStringLiteral("White Zone Selector - [%1]").arg(unit->GetName()));
    EXPECT_EQ(zonesAfterDrag, 3);
    EXPECT_TRUE(measured);
    EXPECT_EQ(numbers, QStringList({"1", "3"}));
    EXPECT_EQ(unit->GetZones().size(), 2);
    EXPECT_EQ(idlePaints, 0);
    // The selector was closed by reject, yet the zones changed in it count and the row shows the
    // new ratio: its edits act on the unit at once.
    EXPECT_EQ(table->item(0, 6)->text(), QString::number(double(unit->GetRG()), 'f', 4));

    // A RAW without name cannot open the selector.
    const QString name = unit->GetRaw()->GetName();
    unit->GetRaw()->SetName(QString());
    // No selector may open now, so the callback is taken out before the click.
    answers.dialog = nullptr;
    ClickCell(0, 4);
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Please set a name for this Raw image instance."));
    unit->GetRaw()->SetName(name);
}

} // namespace
