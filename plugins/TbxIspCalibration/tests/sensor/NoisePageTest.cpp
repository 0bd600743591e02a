// The noise page: imports and its tables, cell edits, the checks before a run in their order,
// a pool run over a rendered flat-field series with its progress dialog, chart and exports,
// the K curve's conversion, the DCG clipping, the registry row and the board's maximum
// analogue gain against the emulated board over TCP.

#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"

#include "modules/TbxCalibModule.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/NRCalibChart.h"
#include "sensor/NRCalibManager.h"
#include "sensor/NRCalibResultCheckDlg.h"
#include "sensor/NRCalibWidget.h"
#include "sensor/SensorModules.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "NoiseTestSupport.h"
#include "TestWait.h"
#include "ThreadSignalSpy.h"
#include "WorkFolder.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "widgets/TbxChartCurve.h"
#include "util/TbxDialogSeam.h"
#include "widgets/XriteViewer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using sensorkit::Child;

NRCalibManager *Nr()
{
    return NRCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// A file that does not open gives an empty array, so a comparison with the expected text fails
// instead of the test stopping here.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// AllEnabled and the registry test walk this list. The registry test finds the imports by the
// prefix "btnImport", so a new control with that prefix is expected to follow the frame's busy
// state. The two export buttons are left out because their state depends on a result.
const char *const kAllControls[] = {"btnImportBright", "btnImportDark", "btnImportBlack", "edAgainMax",
                                    "btnAgainMax",     "edDcg",         "btnCalib",       "btnResultJudge",
                                    "btnKCurverToHeader", "tabWidgetBright", "tabWidgetDark", "tabWidgetBlack"};

class NoisePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        // A busy count left over from elsewhere would make the page refuse a run with the message
        // about another calibration, so the test stops here instead of failing later for that
        // reason.
        ASSERT_EQ(Raws()->GetBusyCount(), 0);
        page = std::make_unique<NRCalibWidget>();
    }

    void TearDown() override
    {
        // The order matters: a run still on the pool has to end, then its queued signals are
        // delivered, and then the page that receives them may go. These are EXPECT checks, so the
        // cleanup goes on even after a time-out.
        EXPECT_TRUE(Nr()->WaitIdle(60000));
        QCoreApplication::processEvents();
        page.reset();
        Nr()->SetAgainMax(0);
        Nr()->SetDcgLevel(0);
        Nr()->SetHasResult(false);
        Nr()->SetBoardWaitMs(0);
        // A test that stopped half way may have left the count raised, which would block the tests
        // after it.
        while (Raws()->GetBusyCount() > 0)
            Raws()->DecreaseBusy();
        Raws()->Reset();
    }

    TbxCalibRaw *Raw(const QString &name, int frames, int scene = TbxCalibRaw::SCENE_CHART24)
    {
        return sensorkit::AddFramesRaw(name, frames, work.Path(), scene);
    }

    // Only the given RAWs are marked in the RAW list.
    static void Mark(const QList<TbxCalibRaw *> &marked)
    {
        // Each RAW in the list gets its flag set or cleared, so marks from an earlier import do
        // not leak into the next one. The order of the argument is lost here.
        for (TbxCalibRaw *raw : Raws()->m_raws)
            raw->SetSelected(marked.contains(raw));
    }

    // Imports the way a user does, with marks in the list and then the button, so the page's own
    // tests of scene, name and duplicates take part. Unit goes past them.
    void Import(const QList<TbxCalibRaw *> &raws, const char *button)
    {
        Mark(raws);
        Click(button);
    }

    // A unit of the kind whose RAW has the frames and the ISO, its patches placed (all on one
    // rectangle unless apart).
    NRCalibUnit *Unit(qint32 kind, qint32 iso, int frames, bool apart = false)
    {
        // The counter makes the names u1, u2 and so on, which stay unique even after ClearAll has
        // dropped the units of an earlier case.
        TbxCalibRaw *raw = Raw(QStringLiteral("u%1").arg(++counter), frames);
        if (!raw)
            return nullptr;
        CALIB_ROI_S &roi = raw->GetRoi();
        // Apart, the 24 patches form four rows of six, 20 pixels from one to the next and 10 wide,
        // so they do not touch: patch 8 lies at x 40, y 20. Otherwise they share one rectangle,
        // which the page refuses as overlapping.
        for (int i = 0; i < 24; ++i)
            roi.rect[i] = apart ? QRect((i % 6) * 20, (i / 6) * 20, 10, 10) : QRect(10, 10, 20, 20);
        roi.set = true;
        // The unit goes straight into the manager and the page is not told. Callers invoke
        // OnRefreshAllDisplay before they look at the tables.
        NRCalibUnit *unit = Nr()->AddRaw(raw, kind);
        if (unit)
            unit->SetISO(iso);
        return unit;
    }

    void Click(const char *button) { Child<QPushButton>(page.get(), button)->click(); }
    QLineEdit *Edit(const char *name) const { return Child<QLineEdit>(page.get(), name); }
    QTableWidget *Table(const char *name) const { return Child<QTableWidget>(page.get(), name); }

    // A table as rows of "name/ISO/frames", "-" for a row without a unit.
    QStringList Rows(const char *name) const
    {
        QStringList rows;
        const QTableWidget *table = Table(name);
        for (int row = 0; row < table->rowCount(); ++row) {
            // Column 1 holds the name, 2 the ISO and 3 the frames. A missing name cell stands for
            // the gap in the row, and the other two cells are read only when it exists. A filled
            // row reads "b_iso200/200/16".
            const QTableWidgetItem *cell = table->item(row, 1);
            rows << (cell ? cell->text() + QLatin1Char('/') + table->item(row, 2)->text() + QLatin1Char('/')
                                + table->item(row, 3)->text()
                          : QStringLiteral("-"));
        }
        return rows;
    }

    // Changing the item's text raises the table's change signal just as a finished edit does, so
    // the page handles it as typed input. The cell has to exist, since item() gives null for an
    // empty one.
    void Type(const char *table, int row, int column, const QString &text)
    {
        Table(table)->item(row, column)->setText(text);
    }

    // The signal is emitted directly, without a mouse event, so it also reaches the page for cells
    // whose flags would not let a real click through.
    void ClickCell(const char *table, int row, int column)
    {
        QTableWidget *widget = Table(table);
        emit widget->itemClicked(widget->item(row, column));
    }

    bool AllEnabled() const
    {
        for (const char *name : kAllControls) {
            if (!Child<QWidget>(page.get(), name)->isEnabled())
                return false;
        }
        return true;
    }

    WorkFolder work;
    std::unique_ptr<NRCalibWidget> page;
    int counter = 0;
};

TEST_F(NoisePageTest, ImportsWarnAndFillTheThreeTables)
{
    DialogAnswers answers;
    // With nothing marked, the bright import asks for the chart scene while the black import,
    // which has no such condition, just reports that nothing came in.
    Click("btnImportBright");
    Click("btnImportBlack");
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Please select Raw data that marked as Color Check 24 scene.",
                                               "Warning: No Raw data was imported."}));

    TbxCalibRaw *bright = Raw(QStringLiteral("lab_Dark_iso100"), 16);
    TbxCalibRaw *flat = Raw(QStringLiteral("flat_iso200"), 16, TbxCalibRaw::SCENE_FLAT);
    TbxCalibRaw *bright200 = Raw(QStringLiteral("b_iso200"), 16);
    ASSERT_TRUE(bright && flat && bright200);
    // The name test warns but does not refuse: lab_Dark_iso100 still appears in the bright table
    // below. The scene test does refuse, and flat_iso200 is missing there.
    Import({bright, flat, bright200}, "btnImportBright");
    EXPECT_EQ(answers.Messages().mid(2),
              QStringList({"Warning: 'lab_Dark_iso100' is dark raw,you need to import bright raw,please re-select!",
                           "Warning: The Raw data 'flat_iso200' is not marked as Color Check 24 scene, it cannot be "
                           "imported."}));
    TbxCalibRaw *dark = Raw(QStringLiteral("x_BRIGHT_iso110"), 20);
    ASSERT_TRUE(dark);
    // A RAW can be imported once across the tables, so the bright one is turned away here too. Its
    // message comes first although it is passed second, since Mark keeps no order.
    Import({dark, bright}, "btnImportDark");
    EXPECT_EQ(answers.Messages().mid(4),
              QStringList({"Warning: 'lab_Dark_iso100' is already imported.",
                           "Warning: 'x_BRIGHT_iso110' is bright raw,you need to import dark raw,please re-select!"}));
    // Black frames have neither test; they fill rows of their own past the pairs.
    TbxCalibRaw *black1 = Raw(QStringLiteral("black_iso100"), 16, TbxCalibRaw::SCENE_BLACK);
    TbxCalibRaw *black2 = Raw(QStringLiteral("bright_iso400"), 16, TbxCalibRaw::SCENE_FLAT);
    TbxCalibRaw *black3 = Raw(QStringLiteral("black_iso800"), 18, TbxCalibRaw::SCENE_BLACK);
    Import({black1, black2, black3}, "btnImportBlack");
    EXPECT_EQ(answers.Messages().size(), 6);

    // The three tables have the same number of rows. Three black frames make three rows, and the
    // shorter bright and dark tables are filled up with "-". The ISO comes from the name, as in
    // b_iso200.
    EXPECT_EQ(Rows("tabWidgetBright"), QStringList({"lab_Dark_iso100/100/16", "b_iso200/200/16", "-"}));
    EXPECT_EQ(Rows("tabWidgetDark"), QStringList({"x_BRIGHT_iso110/110/20", "-", "-"}));
    EXPECT_EQ(Rows("tabWidgetBlack"),
              QStringList({"black_iso100/100/16", "bright_iso400/400/16", "black_iso800/800/18"}));
    QTableWidget *table = Table("tabWidgetDark");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Dark"));
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("Frames"));
    // The value 8 is Qt::ItemIsDropEnabled alone, so the icon cell can be neither selected nor
    // edited.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(int(table->item(row, 0)->flags()), 8) << row;

    // The delete icon of a present unit removes it; of an empty cell nothing.
    ClickCell("tabWidgetDark", 1, 0);
    EXPECT_EQ(Nr()->GetFlatUnits().size(), 3);
    // Black units are a plain list: taking out the middle one lets the last move up. With two
    // black units left, the tables shrink to two rows.
    ClickCell("tabWidgetBlack", 1, 0);
    EXPECT_EQ(Rows("tabWidgetBlack"), QStringList({"black_iso100/100/16", "black_iso800/800/18"}));
    // Bright and dark units share a row as a pair, so removing the bright one leaves a gap and row
    // 0 stays for its dark partner. Moving the others up would pair b_iso200 with the wrong dark
    // frames.
    ClickCell("tabWidgetBright", 0, 0);
    EXPECT_EQ(Rows("tabWidgetBright"), QStringList({"-", "b_iso200/200/16"}));
    EXPECT_EQ(Rows("tabWidgetDark"), QStringList({"x_BRIGHT_iso110/110/20", "-"}));
}

TEST_F(NoisePageTest, CellEditsKeepIntegersAndClicksShowTheRaw)
{
    NRCalibUnit *bright = Unit(NRCalibUnit::Bright, 100, 16);
    NRCalibUnit *dark = Unit(NRCalibUnit::Dark, 100, 16);
    ASSERT_TRUE(bright && dark);
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    DialogAnswers answers;

    // A refused text is replaced by the old ISO, so the cell and the unit stay in agreement.
    Type("tabWidgetBright", 0, 2, QStringLiteral("abc"));
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: abc data must be integer"}));
    EXPECT_EQ(Table("tabWidgetBright")->item(0, 2)->text(), QStringLiteral("100"));
    // The minus sign is refused as text, with the same message as letters, and not clipped to a
    // lower limit.
    Type("tabWidgetBright", 0, 2, QStringLiteral("-5"));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: -5 data must be integer"));
    // Twenty digits do not fit an integer type, yet they are digits: the value is held at MaxIso
    // without a message. The count of two messages further down confirms that.
    Type("tabWidgetBright", 0, 2, QStringLiteral("99999999999999999999"));
    EXPECT_EQ(bright->GetISO(), NRCalibUnit::MaxIso);
    Type("tabWidgetDark", 0, 2, QStringLiteral("250"));
    EXPECT_EQ(dark->GetISO(), 250);
    // Frames keep their range; the cell keeps the typed text until the next rebuild.
    Type("tabWidgetDark", 0, 3, QStringLiteral("1"));
    // The typed 1 is raised to 2, the lowest number of frames a unit takes, and no message says
    // so.
    EXPECT_EQ(dark->GetFrameNum(), 2);
    EXPECT_EQ(Table("tabWidgetDark")->item(0, 3)->text(), QStringLiteral("1"));
    // The name column takes no edits into the unit. The call is here to show that it also causes
    // no warning.
    Type("tabWidgetDark", 0, 1, QStringLiteral("renamed"));
    EXPECT_EQ(answers.Messages().size(), 2);

    // A name cell shows the RAW with its patches.
    ClickCell("tabWidgetDark", 0, 1);
    EXPECT_EQ(page->GetCurrentRaw(), dark->GetRaw());
    EXPECT_FALSE(Child<XriteViewer>(page.get(), "imgView")->IsNull());
    EXPECT_EQ(answers.Messages().size(), 2);

    // A patch change is written back into the shown RAW's record.
    CALIB_ROI_S &roi = dark->GetRaw()->GetRoi();
    roi.set = false;
    // The control counts in thousandths, so 40 becomes 0.04 in the record. The flag was cleared
    // just before, so finding it set proves that the slot wrote the patches back.
    QMetaObject::invokeMethod(page.get(), "OnPatchSizeXChanged", Q_ARG(int, 40));
    EXPECT_TRUE(roi.set);
    EXPECT_FLOAT_EQ(roi.patchSize.x, 0.04f);
    EXPECT_EQ(Nr()->GetPatchSizeX(), 40);
    QMetaObject::invokeMethod(page.get(), "OnClickedCheckCoarse", Q_ARG(bool, false));
    EXPECT_EQ(roi.adjustMode, 1);
    EXPECT_FALSE(Nr()->IsSelected());

    // Showing a RAW without patches writes none into it.
    roi.set = false;
    ClickCell("tabWidgetBright", 0, 1);
    EXPECT_FALSE(roi.set);
    EXPECT_EQ(page->GetCurrentRaw(), bright->GetRaw());

    // The shown RAW leaving the list is forgotten with its image.
    Nr()->RemoveRaw(bright->GetRaw());
    EXPECT_EQ(page->GetCurrentRaw(), nullptr);
    EXPECT_TRUE(Child<XriteViewer>(page.get(), "imgView")->IsNull());
}

TEST_F(NoisePageTest, ChecksRefuseARunInTheirOrder)
{
    struct UnitSpec {
        qint32 kind;
        qint32 iso;
        int frames;
    };
    const QString overlap = QStringLiteral("Error: The ROI contains overlapped ranges. Please check and try again.");
    const QString rate = QStringLiteral("Error: Frame rate should be consistent");
    const QString noBlack =
        QStringLiteral("Warning: No black raw, will goto NR calibration. Hnr calibration must have black raw!");
    const auto brightRange = [](int iso) {
        // This text starts with "Error" but does not end the checks: the overlap message follows
        // it in the cases below. The number in it is the maximum as an ISO, while the black text
        // gives a gain.
        return QStringLiteral("Error: No again of bright raw achieve again_range_max(%1), will goto NR calibration!If "
                              "want to goto HNR calibration, please check the again of the raw you input!")
            .arg(iso);
    };
    const auto blackRange = [](int gain) {
        return QStringLiteral("Warning: No again of black raw achieve again_range_max(%1), will goto NR calibration!If "
                              "want to goto HNR calibration, please check the again of the raw you input!")
            .arg(gain);
    };
    enum { B = NRCalibUnit::Bright, D = NRCalibUnit::Dark, K = NRCalibUnit::Black };
    struct Case {
        const char *what;
        const char *againMax;
        std::vector<UnitSpec> units;
        QStringList messages; // the frames text is written "frames:<unit index>"
    };
    // Units built here have their patches on one rectangle, so the overlap error closes each case
    // that gets through the other checks and marks how far it came. The bright window is the
    // maximum plus 100 and less than 200 below it: 200 passes for 100, 201 does not, and 200 fails
    // for 400. For a maximum of 100 the black limit T is 51, so 151 passes and 152 does not. Frame
    // counts come before the gain checks, as a case with 15 frames and no black unit does not
    // mention the missing black.
    const Case cases[] = {
        {"no rows", "100", {}, {"Warning: You need to import Raw data to do NR calibration."}},
        {"a row without dark", "100", {{B, 100, 16}}, {"Warning: The number of bright and dark frames should be consistent."}},
        {"every range met", "100", {{B, 100, 16}, {D, 100, 16}, {K, 151, 16}}, {overlap}},
        {"bright up to +100", "100", {{B, 200, 16}, {D, 200, 16}, {K, 100, 16}}, {overlap}},
        {"bright beyond +100", "100", {{B, 201, 16}, {D, 201, 16}, {K, 100, 16}}, {brightRange(100), overlap}},
        {"bright below -199", "400", {{B, 200, 16}, {D, 200, 16}, {K, 100, 16}}, {brightRange(400), overlap}},
        {"no black", "100", {{B, 100, 16}, {D, 100, 16}}, {noBlack, overlap}},
        {"black beyond T + 100", "100", {{B, 100, 16}, {D, 100, 16}, {K, 152, 16}}, {blackRange(1024), overlap}},
        {"a high maximum gain", "64000", {{B, 100, 16}, {D, 100, 16}, {K, 805, 16}}, {brightRange(64000), overlap}},
        {"15 bright frames", "100", {{B, 100, 15}, {D, 100, 15}}, {"Error: frames:0"}},
        {"16 and 32 bright frames", "100", {{B, 100, 16}, {D, 100, 16}, {B, 400, 32}, {D, 400, 32}}, {rate}},
        {"15 dark frames", "100", {{B, 100, 16}, {D, 100, 15}}, {"Error: frames:1"}},
        {"32 dark frames", "100", {{B, 100, 16}, {D, 100, 32}}, {rate}},
        {"15 black frames", "100", {{B, 100, 16}, {D, 100, 16}, {K, 100, 15}}, {"Warning: frames:2"}},
        {"32 black frames", "100", {{B, 100, 16}, {D, 100, 16}, {K, 100, 32}}, {rate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Units of the previous case would otherwise count in this one. Their RAWs may stay, since
        // new ones get new names.
        Nr()->ClearAll();
        std::vector<NRCalibUnit *> units;
        for (const UnitSpec &spec : c.units) {
            units.push_back(Unit(spec.kind, spec.iso, spec.frames));
            ASSERT_TRUE(units.back());
        }
        QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
        // The text alone is enough: no editingFinished follows, and the expected ranges show that
        // the click on btnCalib uses this value.
        Edit("edAgainMax")->setText(QString::fromLatin1(c.againMax));
        DialogAnswers answers;
        Click("btnCalib");
        QStringList expected;
        for (const QString &message : c.messages) {
            // The message holds the path of a RAW that does not exist when the table is written.
            // The seven characters of "frames:" are skipped and the number after them picks the
            // unit: "frames:2" is the third unit of the case.
            const int at = message.indexOf(QStringLiteral("frames:"));
            if (at < 0) {
                expected << message;
                continue;
            }
            const QString path = units[size_t(message.mid(at + 7).toInt())]->GetRawPath();
            expected << message.left(at)
                            + QStringLiteral("<%1 >:\nframes less than 16, please set correct frames.\nif the raw's max "
                                             "frames less than 16, please input bigger correct raw")
                                  .arg(path);
        }
        EXPECT_EQ(answers.Messages(), expected);
        // Each way out of the checks has to give back the busy count and the controls, or the page
        // would stay locked after a refused run.
        EXPECT_EQ(Raws()->GetBusyCount(), 0);
        EXPECT_TRUE(AllEnabled());
    }

    // A RAW without patches is shown so that they can be placed.
    Nr()->ClearAll();
    NRCalibUnit *bright = Unit(NRCalibUnit::Bright, 100, 16);
    NRCalibUnit *dark = Unit(NRCalibUnit::Dark, 100, 16);
    ASSERT_TRUE(bright && dark);
    dark->GetRaw()->GetRoi().set = false;
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    DialogAnswers answers;
    // The missing patches are the one message, although the other RAW's patches overlap and there
    // is no black unit. This check therefore ends the run before those two are reached.
    Click("btnCalib");
    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("Warning: '%1' do not have ROI set. The program will switch to this Raw data, "
                                          "please select the Color Check ROI for it.")
                               .arg(dark->GetRaw()->GetName())}));
    EXPECT_EQ(page->GetCurrentRaw(), dark->GetRaw());
    EXPECT_FALSE(dark->GetRaw()->GetRoi().set);

    // Another calibration holds the page back.
    Raws()->IncreaseBusy();
    Click("btnCalib");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Another calibration process is currently running. Please wait."));
    // A refused click neither raises nor lowers the count. Lowering it would release a calibration
    // that belongs to someone else.
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    Raws()->DecreaseBusy();
}

TEST_F(NoisePageTest, ARunOverARenderedSeriesMovesTheProgressAndDrawsTheCurve)
{
    synthcap::NoiseModel noise;
    noise.low = {0.002, 0.2, 1e-5, 0.01, 20.0};
    noise.high = noise.low;
    const std::vector<int> isos = {100, 200, 400, 800, 1600};
    const noisetest::FlatSeries series(noise, isos);
    ASSERT_TRUE(series.ok()) << series.error();
    QList<TbxCalibRaw *> files[3];
    // The three lists come back as bright, dark and black, in the order in which the imports below
    // use them.
    ASSERT_TRUE(sensorkit::AddFlatSeries(series, files[0], files[1], files[2]));
    DialogAnswers answers;
    // The check dialog is opened before the run and left open, so that its level, tested near the
    // end, has to be filled in by the finished run itself.
    Click("btnResultJudge");
    ASSERT_TRUE(page->GetResultCheckDialog());
    EXPECT_TRUE(page->GetResultCheckDialog()->isVisible());
    EXPECT_EQ(answers.Messages(), QStringList({"Error: The judge result is not ready, please Calib the NR first"}));

    Import(files[0], "btnImportBright");
    Import(files[1], "btnImportDark");
    Import(files[2], "btnImportBlack");
    // The names carry no ISO: each is typed into its row.
    for (const char *name : {"tabWidgetBright", "tabWidgetDark", "tabWidgetBlack"}) {
        QTableWidget *table = Table(name);
        ASSERT_EQ(table->rowCount(), 5) << name;
        for (int row = 0; row < 5; ++row) {
            const QString rawName = table->item(row, 1)->text();
            // The ISO is what follows the last underscore of the RAW's name, so a name ending in
            // "_400" types 400 into its row. Reading it per row keeps this independent of the
            // order of the rows.
            Type(name, row, 2, rawName.mid(rawName.lastIndexOf(QLatin1Char('_')) + 1));
        }
    }
    // The maximum equals the highest ISO of the series, so a bright unit reaches it and the run
    // gives no warning about the range.
    Edit("edAgainMax")->setText(QStringLiteral("1600"));
    EXPECT_EQ(answers.Messages().size(), 1);

    QProgressDialog *progress = page->GetProgressDialog();
    auto *bar = progress->findChild<QProgressBar *>();
    ASSERT_TRUE(bar);
    // The dialog is closed by the time the run is judged, so the values are recorded as they pass.
    // Both spies are attached before the click, as a quick run could finish unseen otherwise.
    QSignalSpy values(bar, &QProgressBar::valueChanged);
    ThreadSignalSpy finished(Nr(), SIGNAL(CalibFinished(int)));
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnSaveNRKCurve")->isEnabled() && page->HasResult());
    Click("btnCalib");
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnCalib")->isEnabled());
    EXPECT_FALSE(Table("tabWidgetBlack")->isEnabled());
    // A short run can end before the dialog is shown, so either event ends the wait.
    ASSERT_TRUE(WaitUntil([&]() { return progress->isVisible() || finished.count() > 0; }, 60000));
    // The timer and the dialog can be looked at only while the run is still going. The maximum of
    // 5 is the number of ISOs in the series.
    if (finished.isEmpty()) {
        EXPECT_TRUE(page->GetProgressTimer()->isActive());
        EXPECT_EQ(page->GetProgressTimer()->interval(), NRCalibWidget::ProgressIntervalMs);
        EXPECT_EQ(progress->maximum(), 5);
        EXPECT_EQ(progress->labelText(), QStringLiteral("iso number:5"));
    }
    // The closing message is the second one, after the refusal of the check dialog. Waiting for it
    // and not just for the signal makes sure that the page has handled the end of the run.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }, 60000));
    ASSERT_EQ(finished.count(), 1);
    ASSERT_EQ(finished.at(0).at(0).toInt(), 1) << Nr()->GetLastError().toStdString();
    // A run can succeed and still leave a text from the library. The page then shows that text as
    // a warning in place of the plain success message, so the expected text is chosen by it.
    const QString library = Nr()->GetLastError();
    EXPECT_EQ(answers.Messages().last(), library.isEmpty() ? QStringLiteral("Information: The NR calibrated successfully.")
                                                           : QStringLiteral("Waring: ") + library);
    QCoreApplication::processEvents();

    // The dialog went to its end and closed; the timer is off.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(page->GetProgressTimer()->isActive());
    QList<int> seen;
    for (const QList<QVariant> &value : values)
        seen << value.at(0).toInt();
    // The bar has to reach the number of ISOs. Intermediate values are not asked for, because they
    // depend on how the timer falls into the run.
    EXPECT_TRUE(seen.contains(5)) << seen.size();

    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_TRUE(AllEnabled());
    EXPECT_TRUE(page->HasResult());
    EXPECT_TRUE(Nr()->HasResult());
    // The export buttons are tested apart from AllEnabled, as they need a result and not just an
    // idle page.
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnSaveNRKCurve")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnExportHeader")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(page->GetResultCheckDialog(), "edLevel")->text().isEmpty());

    // The run recovered the rendered noise.
    const NRCalibCurve &curve = Nr()->GetCurve();
    // The curve may hold more points than the series has ISOs, and the loop compares the leading
    // five, which stand in rising order.
    ASSERT_GE(curve.count, 5);
    for (size_t j = 0; j < isos.size(); ++j) {
        const noisetest::IsoTruth &truth = series.truth()[j];
        SCOPED_TRACE(truth.iso);
        EXPECT_EQ(curve.iso[j], truth.iso);
        // The result is estimated from noisy frames and is compared relative to the true value: k
        // within 2 percent, b within 10. A true k of 0.5 would allow 0.49 to 0.51.
        EXPECT_NEAR(curve.k[j], truth.k8, 0.02 * truth.k8);
        EXPECT_NEAR(curve.b[j], truth.b8, 0.10 * truth.b8);
    }

    // The chart shows the run's points up to their largest ISO and k.
    const TbxChartCurve *drawn = page->GetKCurve();
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->GetKeyPtNum(), int(curve.plotPoints.size()));
    EXPECT_EQ(drawn->color, QColor(127, 0, 0));
    EXPECT_EQ(drawn->width, 3);
    // The largest ISO and k are worked out again from the plotted points, so the axes are tested
    // against the data and not against fixed numbers.
    float maxIso = 0.0f;
    float maxK = 0.0f;
    for (const auto &[iso, k] : curve.plotPoints) {
        maxIso = std::max(maxIso, float(iso));
        maxK = std::max(maxK, float(k));
    }
    const auto *chart = Child<NRCalibChart>(page.get(), "ChartCurve");
    EXPECT_EQ(chart->GetTitle(), QStringLiteral("NR K Curve"));
    EXPECT_FLOAT_EQ(chart->GetParams().xMax, maxIso);
    EXPECT_FLOAT_EQ(chart->GetParams().yMax, maxK);

    // Both headers leave through the page as the manager writes them.
    const QString kPath = work.Path() + QStringLiteral("/k.h");
    const QString calibPath = work.Path() + QStringLiteral("/calib.h");
    // The two answers are used up in the order of the clicks, so the curve goes to the first path
    // and the calibration to the second.
    answers.File(kPath).File(calibPath);
    // The folder is read before the first save, because choosing a file moves it and the second
    // dialog then starts elsewhere.
    const QString startFolder = TbxDialogSeam::StartFolder();
    Click("btnSaveNRKCurve");
    Click("btnExportHeader");
    // The requests include the message boxes too, so the save dialogs are picked out by kind
    // before their positions mean anything.
    const std::vector<TbxDialogSeam::Request> requests = TbxDialogSeam::Requests();
    std::vector<TbxDialogSeam::Request> saves;
    for (const TbxDialogSeam::Request &request : requests) {
        if (request.kind == TbxDialogSeam::SaveFileName)
            saves.push_back(request);
    }
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].title, QStringLiteral("Save Curve Info"));
    // The first save starts in the start folder, the second beside the file the first chose.
    EXPECT_EQ(saves[0].startPath, startFolder + QStringLiteral("/alg_nr_k_curve_info.h"));
    EXPECT_EQ(saves[1].title, QStringLiteral("Save Calib Info"));
    EXPECT_EQ(saves[1].startPath, work.Path() + QStringLiteral("/alg_nr_calib_info.h"));
    EXPECT_EQ(saves[1].filter, QStringLiteral(".h"));
    EXPECT_EQ(answers.Messages().mid(2), QStringList({"Information: Successfully exported NR K Curve header file.",
                                                      "Information: Successfully exported NR calibration header file."}));
    EXPECT_EQ(FileBytes(kPath), NRCalibManager::KCurveHeaderText(curve));
    EXPECT_EQ(FileBytes(calibPath), NRCalibManager::CalibHeaderText(Nr()->GetResult().coef_calib));
}

TEST_F(NoisePageTest, ExportsNeedARunAndACurveConvertsWithoutOne)
{
    DialogAnswers answers;
    // Without a result both exports stop at the message, and the zero file dialogs show that no
    // path was asked for first.
    Click("btnSaveNRKCurve");
    Click("btnExportHeader");
    const QString refusal =
        QStringLiteral("Waring: Before exporting result, you need to import RAW data. and run calibration.");
    EXPECT_EQ(answers.Messages(), QStringList({refusal, refusal}));
    EXPECT_EQ(answers.FileDialogs(), 0);

    const QString kPath = work.Path() + QStringLiteral("/k.h");
    QFile file(kPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The input is written by hand in the layout of the curve header: a count, then as many rows
    // of three values. The count of 4 has to agree with the four rows.
    file.write("#define NR_CALIB_CARVE_NUM_XXX 4\n\nfloat coef_calib[NR_CALIB_CARVE_NUM_XXX][3] = \n{\n"
               "    {100.0f, 0.2f, 0.1f}, \n    {200.0f, 0.4f, 0.3f}, \n    {400.0f, 0.8f, 0.9f}, \n"
               "    {800.0f, 1.6f, 3.0f}, \n};\n");
    file.close();
    const QString header = work.Path() + QStringLiteral("/calib.h");
    Edit("edAgainMax")->setText(QStringLiteral("6400"));
    // The conversion asks twice, first for the curve to read and then for the header to write, and
    // the answers are queued in that order.
    answers.File(kPath).File(header);
    const QString startFolder = TbxDialogSeam::StartFolder();
    Click("btnKCurverToHeader");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully convert K Curve to b header file."));
    // The page holds the maximum as an ISO and the conversion takes a gain with 1024 for ISO 100:
    // 6400 / 100 * 1024 = 65536.
    EXPECT_EQ(Nr()->GetConvertInput().again_max, 65536);
    EXPECT_EQ(FileBytes(header), NRCalibManager::CalibHeaderText(Nr()->GetConvertOutput().coef_calib));
    // The two refusals at the start are requests 0 and 1, so the open dialog is number 2 and the
    // save dialog number 3. Another message before this point would shift both.
    const TbxDialogSeam::Request open = TbxDialogSeam::Requests().at(2);
    EXPECT_EQ(open.kind, TbxDialogSeam::FileDialog);
    EXPECT_EQ(open.title, QStringLiteral("Open NR K Curve Header File"));
    EXPECT_EQ(open.startPath, startFolder);
    EXPECT_EQ(open.filter, QStringLiteral("*.h"));
    EXPECT_EQ(open.parent, page.get());
    EXPECT_EQ(TbxDialogSeam::Requests().at(3).title, QStringLiteral("Save Header File"));
    EXPECT_TRUE(AllEnabled());
    // A conversion is not a run: it leaves no result on the page, so the calibration header cannot
    // be exported after it.
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnExportHeader")->isEnabled());

    // A header that does not read asks for no output; a cancelled choice ends the action.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nothing\n");
    file.close();
    // Each of the two attempts below adds one dialog. A third would mean that an output path was
    // asked for although there was nothing to convert.
    const int dialogs = answers.FileDialogs();
    answers.File(kPath);
    Click("btnKCurverToHeader");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: Failed to read file, file's format error. It declares no NR_CALIB_CARVE_NUM_XXX count "
                             "of rows. (%1)")
                  .arg(kPath));
    answers.File(QString());
    Click("btnKCurverToHeader");
    EXPECT_EQ(answers.FileDialogs(), dialogs + 2);
    // Two refusals, one success and one read error make four, so the cancelled choice has added no
    // message.
    EXPECT_EQ(answers.Messages().size(), 4);
}

TEST_F(NoisePageTest, DcgStaysBelowTheMaximumGain)
{
    EXPECT_EQ(Edit("edDcg")->text(), QStringLiteral("0"));
    EXPECT_EQ(Edit("edAgainMax")->text(), QStringLiteral("100"));
    struct Case {
        const char *dcg;
        const char *againMax;
        const char *shown;
    };
    // The level is held from 0 to one below the maximum: 5000 with a maximum of 3200 becomes 3199,
    // and -8 becomes 0. With a maximum of 0 the lower limit wins, giving 0 and not -1.
    for (const Case c : {Case{"5000", "3200", "3199"}, Case{"-8", "3200", "0"}, Case{"800", "3200", "800"},
                         Case{"50", "0", "0"}}) {
        // The maximum has to be in its field before the DCG edit ends, since that is the moment
        // when the level is clipped against it.
        Edit("edAgainMax")->setText(QString::fromLatin1(c.againMax));
        Edit("edDcg")->setText(QString::fromLatin1(c.dcg));
        emit Edit("edDcg")->editingFinished();
        EXPECT_EQ(Edit("edDcg")->text(), QString::fromLatin1(c.shown)) << c.dcg << " " << c.againMax;
    }
    // A text that is no number is named, and the field shows the number it last took.
    DialogAnswers answers;
    Edit("edDcg")->setText(QStringLiteral("abc"));
    emit Edit("edDcg")->editingFinished();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Warning: The DCG level: \"abc\" is not a whole number from -2147483648 to 2147483647."}));
    // The number taken last is the 50 of the final case, not the 0 that was shown for it under a
    // maximum of 0.
    EXPECT_EQ(Edit("edDcg")->text(), QStringLiteral("50"));
}

TEST_F(NoisePageTest, TheRegistryRowBuildsThePageOfTheNrElement)
{
    const TbxCalibModule module = SensorModules::Nr();
    EXPECT_EQ(module.key, QStringLiteral("NR"));
    EXPECT_EQ(module.tabText, QStringLiteral("NR"));
    EXPECT_EQ(module.feature, -1);
    // The module hands out the storage base of the manager. The cast compares the same base
    // pointer and so proves that it is the shared instance and not a storage of its own.
    EXPECT_EQ(module.storage(), static_cast<CTextDataStorage *>(Nr()));
    EXPECT_EQ(module.storage()->GetName(), QStringLiteral("NR"));
    // The factory gives the page no parent, so whoever calls it owns the page. Here the unique_ptr
    // does.
    std::unique_ptr<QWidget> built(module.createPage());
    auto *other = qobject_cast<NRCalibWidget *>(built.get());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->parentWidget(), nullptr);

    // The frame's busy state moves only the imports.
    module.enableControls(page.get(), false);
    for (const char *name : kAllControls) {
        // The names decide which controls are expected to be off: the three import buttons. The
        // others stay usable, in contrast to a run, which switches off btnCalib and the tables as
        // well.
        const bool import = QByteArray(name).startsWith("btnImport");
        EXPECT_EQ(Child<QWidget>(page.get(), name)->isEnabled(), !import) << name;
    }
    module.enableControls(page.get(), true);
    EXPECT_TRUE(AllEnabled());

    // A project load clears the shown image first; a RAW leaving the list leaves the tables.
    NRCalibUnit *bright = Unit(NRCalibUnit::Bright, 100, 16);
    // The dark partner is needed for the last check: it keeps the row alive, so that the bright
    // table shows "-" after the removal and not an empty list.
    ASSERT_TRUE(bright && Unit(NRCalibUnit::Dark, 100, 16));
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    ClickCell("tabWidgetBright", 0, 1);
    auto *viewer = Child<XriteViewer>(page.get(), "imgView");
    EXPECT_FALSE(viewer->IsNull());
    // The viewer has to be emptied before the load replaces the RAW list, or it would go on
    // showing an image of the old project.
    module.beforeProjectLoad(page.get());
    EXPECT_TRUE(viewer->IsNull());
    module.removeRaw(bright->GetRaw());
    EXPECT_EQ(Rows("tabWidgetBright"), QStringList({"-"}));
    // The second page works on the same manager, so it is destroyed here, before TearDown resets
    // that manager.
    built.reset();
}

class NoisePageBoardTest : public NoisePageTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    // The base builds the page first. The communication proxy is then reset, so that no connection
    // from an earlier test is in place when the button is first clicked.
    void SetUp() override
    {
        NoisePageTest::SetUp();
        CommProxy::getInstance()->Reset();
    }

    void TearDown() override
    {
        // The link is closed while the page still exists, then the base waits for a run and
        // destroys the page. The exposure table in the debug manager goes last, after its users.
        link.Close();
        NoisePageTest::TearDown();
        TbxDebugManager::getInstance()->Reset();
    }

    EmulatorLink link;
    // This reference points into link and is bound when the fixture is built, so link has to be
    // declared before it.
    BoardEmulator &board = link.board;
};

TEST_F(NoisePageBoardTest, GetAgainMaxShowsTheBoardGainAsIso)
{
    constexpr quint32 kAddress = 0x4000;
    DialogAnswers answers;
    // Before a table is loaded the address of the gain is unknown. The click ends in an error, and
    // the field keeps its 100.
    Click("btnAgainMax");
    EXPECT_EQ(answers.Messages(), QStringList({"Error: can not find ."}));
    EXPECT_EQ(Edit("edAgainMax")->text(), QStringLiteral("100"));

    ASSERT_TRUE(sensorkit::LoadExposureTable(work.Path(), kAddress));
    QByteArray memory(12, char(0));
    // The gain lies at offset 4 of the block, low byte first. 15360 is 0x3C00, so byte 4 gets 0x00
    // and byte 5 gets 0x3C; the other bytes stay zero.
    memory[4] = char(15360 & 0xFF);
    memory[5] = char(15360 >> 8);
    board.SetRegister(1, kAddress, memory);
    ASSERT_TRUE(link.OpenNetwork());
    Click("btnAgainMax");
    // With 1024 for ISO 100, the gain 15360 is 15 times, which gives ISO 1500. It is the reverse
    // of the step that made 65536 from 6400 in the conversion.
    EXPECT_EQ(Edit("edAgainMax")->text(), QStringLiteral("1500"));
    EXPECT_EQ(answers.Messages().size(), 1);
    EXPECT_TRUE(AllEnabled());

    // A silent board ends in the time-out and leaves the value.
    Nr()->SetBoardWaitMs(300);
    // The emulator takes the request but keeps its answer back, so the wait has to run out. The
    // 300 ms set above keep that short, and TearDown sets the wait back to 0.
    board.SetHoldReplies(true);
    Click("btnAgainMax");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Wait answer from board timeout."));
    EXPECT_EQ(Edit("edAgainMax")->text(), QStringLiteral("1500"));
    EXPECT_TRUE(AllEnabled());
    // The answers are let go after the checks, so that a late reply cannot change the field while
    // it is being compared.
    board.SetHoldReplies(false);
    link.server.ReleaseHeld();
}

} // namespace
