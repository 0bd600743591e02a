// The AE statistics window offscreen: tabs and jump list with and without the after-DRC
// histogram, the sources the controls choose, and the histograms against the numpy script.
#include "StatsTestSupport.h"

#include "DialogAnswers.h"
#include "TextFit.h"

#include "dialogs/Tbx3AHistogram.h"
#include "dialogs/Tbx3AStatDlgAE.h"
#include "dialogs/TbxAEChartPage.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxDebugManager.h"
#include "widgets/TbxChartRect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace TUNEBENCH;

namespace {

// Compared letter for letter with the message shown, down to its spacing.
const QString kAfterDrcWarning = QStringLiteral("Warning: Need to keep OpType is manual and HistStatAdjust is false, "
                                                "otherwise the statistics of  after drc may be abnormal.");

// Every test starts from a newly loaded fixture and a new window, but the manager and its model
// are shared by the whole run. SetUp therefore puts the selections back itself, and a test may
// change them freely.
class StatsAeDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadStatsFixture(StatsFixtureSpec(), dir.path()));
        manager->SetKeyStyle(0);
        ASSERT_TRUE(model->Bind());
        // The dialog is built after these resets, so it opens on FE0 with no zone selected,
        // whatever an earlier test left in the model.
        Tbx3AZoneInfo &ae = model->AeInfo();
        ae.source = 0;
        ae.stitch = false;
        ae.item = 0;
        ae.pipe = 0;
        manager->SetZoneSel(BaseParam::TBX_3A_AE, -1, -1);
        manager->SetAfterDrc(false);
        dialog = std::make_unique<Tbx3AStatDlgAE>();
        dialog->Init();
        // The controls are found by object name; renaming one in the dialog leaves a null pointer
        // that the tests would dereference.
        tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabHistograms"));
        jump = dialog->findChild<QComboBox *>(QStringLiteral("cbJump"));
        afterDrc = dialog->findChild<QCheckBox *>(QStringLiteral("chkAfterDrc"));
    }

    void TearDown() override
    {
        // The window goes first, while the data it was opened on is still there; only then is the
        // debug manager reset.
        dialog.reset();
        TbxDebugManager::getInstance()->Reset();
    }

    QStringList TabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }

    QStringList JumpItems() const
    {
        QStringList items;
        for (int i = 0; i < jump->count(); ++i)
            items << jump->itemText(i);
        return items;
    }

    QStringList Values(int first, int count) const
    {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        QStringList values;
        for (int r = first; r < first + count; ++r)
            values << (table->item(r, 1) ? table->item(r, 1)->text() : QStringLiteral("<none>"));
        return values;
    }

    QTemporaryDir dir;
    // Both pointers are borrowed from the singleton; the fixture owns just the dialog and the
    // temporary directory.
    Tbx3AAnalyzeManager *manager = Tbx3AAnalyzeManager::GetInstance();
    Tbx3AStatModel *model = manager->GetStatModel();
    std::unique_ptr<Tbx3AStatDlgAE> dialog;
    QTabWidget *tabs = nullptr;
    QComboBox *jump = nullptr;
    QCheckBox *afterDrc = nullptr;
};

// In tab order, which is also the numbering of the AE source: 0 to 3 for the front ends, 4 for the
// estimate, 5 for the back end.
const QStringList kSix = {"FE0 Histogram 1024", "FE1 Histogram 1024", "FE2 Histogram 1024",
                          "FE3 Histogram 1024", "BE0 Est Histogram 1024", "BE0 Histogram 1024"};

TEST_F(StatsAeDialog, SixHistogramTabsAndTheirPageAfterInit)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("AE Statistics and Histograms"));
    EXPECT_EQ(TabTitles(), kSix + QStringList{"All Histograms"});
    EXPECT_EQ(JumpItems(), kSix + QStringList({"MG", "All Histograms"}));
    EXPECT_EQ(dialog->Histograms().size(), 7u) << "the after-DRC chart is kept off the tabs";
    ASSERT_NE(dialog->ChartPage(), nullptr);
    EXPECT_EQ(dialog->ChartPage()->Histograms().size(), 7u);
    // The window has not been shown, so isVisible() would be false for every chart; isVisibleTo()
    // tells whether this one is hidden in its own right.
    EXPECT_FALSE(dialog->ChartPage()->Histograms()[6]->isVisibleTo(dialog->ChartPage()));
    auto *pipe = dialog->findChild<QComboBox *>(QStringLiteral("cbPipe"));
    EXPECT_EQ(pipe->count(), 2) << "VI_MAX_PIPE_NUM";
    // The pipe can be chosen only once stitching is on, as the select-item test shows at its end.
    EXPECT_FALSE(pipe->isEnabled());
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("cbSelectItem"))->count(), 5);
}

TEST_F(StatsAeDialog, AfterDrcInsertsAndRemovesItsTabAndJumpItemWithOneWarning)
{
    // Has to exist before the click, since the messages the window raises are read back from it.
    DialogAnswers answers;
    afterDrc->click();
    EXPECT_EQ(answers.Messages(), QStringList{kAfterDrcWarning});
    const QStringList seven = kSix + QStringList{"After DRC Histogram 1024"};
    EXPECT_EQ(TabTitles(), seven + QStringList{"All Histograms"});
    EXPECT_EQ(JumpItems(), seven + QStringList({"MG", "All Histograms"}));

    // Entry 6 is now the after-DRC histogram, and MG has moved on to 7. Without the check box,
    // entry 6 is MG although its source is still 7, so list position and source are not the same
    // number.
    jump->setCurrentIndex(6);
    EXPECT_EQ(tabs->currentIndex(), 6);
    EXPECT_EQ(model->AeInfo().source, 6);
    afterDrc->click();
    EXPECT_EQ(tabs->currentIndex(), 0) << "unchecking while its tab is current shows tab 0";
    EXPECT_EQ(jump->currentIndex(), 0);
    EXPECT_EQ(TabTitles(), kSix + QStringList{"All Histograms"});
    EXPECT_EQ(JumpItems(), kSix + QStringList({"MG", "All Histograms"}));

    // Checks the box again and visits BE, the after-DRC tab and MG, to show that none of these
    // steps brings a second warning.
    afterDrc->click();
    jump->setCurrentIndex(5);
    tabs->setCurrentIndex(6);
    jump->setCurrentIndex(7);
    EXPECT_EQ(answers.Messages().size(), 1) << "the warning is shown once per window";
    afterDrc->click();
}

TEST_F(StatsAeDialog, TheWarningComesFromTheFirstOfItsTriggers)
{
    DialogAnswers answers;
    afterDrc->setChecked(true); // programmatic: no click, no warning
    EXPECT_TRUE(answers.Messages().isEmpty());
    // Going to the BE histogram while the box is checked is a trigger too, and here it is the
    // first one.
    jump->setCurrentIndex(5);
    EXPECT_EQ(answers.Messages(), QStringList{kAfterDrcWarning});
    // click() toggles and emits clicked, unlike setChecked(). The second click checks the box
    // again, which would warn if the window had not already done so.
    afterDrc->click(); // unchecks
    afterDrc->click();
    EXPECT_EQ(answers.Messages().size(), 1);
}

TEST_F(StatsAeDialog, MgFillsTheZoneRowsAndLeavesTheTab)
{
    // Each element holds 1000 plus its own index, so a cell shows directly which element it was
    // read from.
    FillStat(QStringLiteral("stMgStat.au16ZoneAvg"), [](int i) { return 1000 + i; });
    FillStat(QStringLiteral("stAeStat.au16FEGlobalAvg"), [](int i) { return 50 + i; });
    manager->SetZoneSel(BaseParam::TBX_3A_AE, 1, 2);
    dialog->Refresh(true);
    // A tab other than the first is opened beforehand; MG has no chart of its own, so the jump
    // must leave this one current.
    tabs->setCurrentIndex(2);
    jump->setCurrentIndex(6);
    EXPECT_EQ(jump->currentText(), QStringLiteral("MG"));
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(model->AeInfo().source, 7);
    // MG zone (1, 2): element 4 * 2 + 4 * 4 * 1 + channel.
    EXPECT_EQ(Values(6, 4), QStringList({"1024", "1025", "1026", "1027"}));
    // The front-end averages were filled with 50 and up, so zeros here prove that they are not
    // shown as global values of MG.
    EXPECT_EQ(Values(1, 4), QStringList({"0", "0", "0", "0"}));
}

TEST_F(StatsAeDialog, TheThirdPageChartSelectsFe2)
{
    FillStat(QStringLiteral("stAeStat.au16FEZoneAvg"), [](int i) { return i; });
    manager->SetZoneSel(BaseParam::TBX_3A_AE, 0, 1);
    dialog->Refresh(true);
    dialog->show();
    TbxAEChartPage *page = dialog->ChartPage();
    tabs->setCurrentWidget(page);
    QTest::mouseClick(page->Histograms()[2], Qt::RightButton);
    EXPECT_EQ(page->Selected(), 0) << "a right click changes nothing";
    QTest::mouseClick(page->Histograms()[2], Qt::LeftButton);
    EXPECT_EQ(page->Selected(), 2);
    EXPECT_EQ(page->Histograms()[2]->Background(), QColor(255, 255, 255));
    EXPECT_EQ(page->Histograms()[0]->Background(), QColor(220, 220, 220));
    // Leaving the page and coming back must set the source to the chart selected on it, 2, and not
    // to the position of the page's tab, 6.
    tabs->setCurrentIndex(0);
    tabs->setCurrentWidget(page);
    EXPECT_EQ(model->AeInfo().source, 2);
    // FE2 zone (0, 1): 4 * (1 + 4 * (0 + 3 * 2)) + channel.
    EXPECT_EQ(Values(6, 4), QStringList({"100", "101", "102", "103"}));
    // Watches a chart on a tab of its own, where the click still emits the signal but passes -1 in
    // place of a chart number.
    QSignalSpy clicks(dialog->Histograms()[0], SIGNAL(ClickAeBin(int)));
    QTest::mouseClick(dialog->Histograms()[0], Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), -1) << "single-histogram charts carry no number";
    dialog->hide();
}

TEST_F(StatsAeDialog, BarsEqualTheNumpyHistogramsAndAnEmptyOneSpansZeroToOne)
{
    // A 12-bit RGGB frame whose samples cover the range unevenly.
    const int width = 64, height = 48;
    QByteArray frame;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The products modulo 13 add jumps of 300 to a plain ramp. At x = y = 1 the sample is
            // 37 + 91 + 300 = 428, written low byte first as 0xAC, 0x01.
            const quint16 sample = quint16((x * 37 + y * 91 + (x * y) % 13 * 300) % 4096);
            frame.append(char(sample & 0xff)).append(char(sample >> 8));
        }
    const QString raw = dir.filePath(QStringLiteral("frame.raw"));
    QFile file(raw);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(frame);
    file.close();
    QProcess script;
    // The script counts the same frame independently of the window. The size and bit depth passed
    // here must match the frame written above.
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(BOARD_STATS_SCRIPT), raw, "--width", QString::number(width), "--height",
                  QString::number(height), "--bits", "12", "--bayer", "0", "--ae", "3", "4", "--awb", "2", "3"});
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
    const QJsonArray histogram =
        QJsonDocument::fromJson(script.readAllStandardOutput()).object().value(QStringLiteral("histogram")).toArray();
    // Checked before the array is used: QJsonArray::at() past the end yields an undefined value,
    // which would read as 0 and make the comparison meaningless.
    ASSERT_EQ(histogram.size(), 1024);

    // FE1 holds the frame's histogram, FE0 nothing.
    FillStat(QStringLiteral("stAeStat.au32FEHist1024Value"),
             [&](int i) { return i >= 1024 && i < 2048 ? histogram.at(i - 1024).toDouble() : 0.0; });
    // The back end has one histogram, so it starts at element 0; the front ends share an array,
    // 1024 bins each, which is why FE1 begins at 1024.
    FillStat(QStringLiteral("stAeStat.au32BEHist1024Value"), [&](int i) { return histogram.at(i).toDouble(); });
    dialog->Refresh(true);
    double largest = 0;
    for (int i = 0; i < 1024; ++i) {
        const double expected = histogram.at(i).toDouble();
        largest = std::max(largest, expected);
        // The FE1 tab, the BE tab and the FE1 chart on the common page are compared bin by bin,
        // exactly, after the same conversion to float.
        ASSERT_EQ(dialog->Histograms()[1]->Bars()[size_t(i)]->value, float(expected)) << "FE1 bin " << i;
        ASSERT_EQ(dialog->Histograms()[5]->Bars()[size_t(i)]->value, float(expected)) << "BE bin " << i;
        ASSERT_EQ(dialog->ChartPage()->Histograms()[1]->Bars()[size_t(i)]->value, float(expected)) << "page bin " << i;
    }
    // The vertical scale ends at the largest bin; an empty histogram falls back to 1, which leaves
    // it a range to draw.
    EXPECT_EQ(dialog->Histograms()[1]->YMax(), float(largest));
    EXPECT_EQ(dialog->Histograms()[0]->YMax(), 1.0f) << "all bins 0";
    // Its scale's marks from 0 to 1 read apart (whole numbers read "1, 1, 0, 0, 0").
    Tbx3AHistogram &empty = *dialog->Histograms()[0];
    // Given a size so that painting lays out the scale; only faults whose text contains "twice"
    // count, which are those of repeated marks.
    empty.resize(400, 300);
    EXPECT_EQ(TextFit::PaintFaults(empty).filter(QStringLiteral("twice")).join(QLatin1Char('\n')).toStdString(),
              std::string());
    EXPECT_EQ(dialog->Histograms()[4]->YMax(), 65535.0f) << "key style 0 has no estimate item: kept";
}

TEST_F(StatsAeDialog, SelectItemRefreshesNothingAndPipeEmitsNoChange)
{
    FillStat(QStringLiteral("stAeStat.au16FEGlobalAvg"), [](int i) { return 10 + i; });
    dialog->Refresh(true);
    EXPECT_EQ(Values(1, 1), QStringList({"10"}));
    // The data changes behind the window's back: a cell that still reads 10 means no refresh took
    // place, and 90 means one did.
    FillStat(QStringLiteral("stAeStat.au16FEGlobalAvg"), [](int i) { return 90 + i; });
    QSignalSpy changes(dialog.get(), SIGNAL(Msg3AChange()));
    // Entry 4 prints no value in the zones, so the view has to be redrawn although the table stays
    // the same.
    dialog->findChild<QComboBox *>(QStringLiteral("cbSelectItem"))->setCurrentIndex(4);
    EXPECT_EQ(model->AeInfo().item, 4);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Values(1, 1), QStringList({"10"})) << "no refresh";
    dialog->findChild<QComboBox *>(QStringLiteral("cbPipe"))->setCurrentIndex(1);
    EXPECT_EQ(model->AeInfo().pipe, 1);
    EXPECT_EQ(changes.count(), 1) << "the pipe changes nothing the view draws";
    EXPECT_EQ(Values(1, 1), QStringList({"90"})) << "but refreshes";
    // Stitching both enables the pipe box and changes what the view draws, hence the second
    // signal.
    dialog->findChild<QCheckBox *>(QStringLiteral("chkStitch"))->click();
    EXPECT_TRUE(model->AeInfo().stitch);
    EXPECT_TRUE(dialog->findChild<QComboBox *>(QStringLiteral("cbPipe"))->isEnabled());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(StatsAeDialog, ExportWithoutDataWarns)
{
    DialogAnswers answers;
    // No Refresh(true) comes before this click, so the window has nothing to export and must say
    // so.
    dialog->findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(answers.Messages(),
              QStringList{QStringLiteral("Warning: No AE data is available.Please capture 3A data first.")});
}

} // namespace
