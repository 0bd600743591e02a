// The AF and detail statistics windows offscreen, on the manager's model.
#include "StatsTestSupport.h"

#include "DialogAnswers.h"

#include "dialogs/Tbx3AStatDlgAF.h"
#include "dialogs/Tbx3AStatDlgDetailStatistics.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxDebugManager.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TUNEBENCH;

namespace {

QStringList Repeat(int n, const QString &text)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}

// These tests open no link. They fill the statistics straight into the model's loaded table and
// call Refresh themselves, where true stands for a finished capture. The manager is shared by the
// whole program, so its zone choices outlive a test, and a test that depends on one sets it first
// or uses a mode whose start value is still untouched.
class StatsDialog : public ::testing::Test
{
protected:
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    void Load(const StatsFixtureSpec &spec)
    {
        ASSERT_TRUE(LoadStatsFixture(spec, dir.path()));
        manager->SetKeyStyle(spec.platform);
        ASSERT_TRUE(model->Bind());
    }

    static QStringList Values(QWidget *window, int rows)
    {
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        QStringList values;
        for (int r = 0; r < rows; ++r)
            values << (table->item(r, 1) ? table->item(r, 1)->text() : QStringLiteral("<none>"));
        return values;
    }

    QTemporaryDir dir;
    Tbx3AAnalyzeManager *manager = Tbx3AAnalyzeManager::GetInstance();
    Tbx3AStatModel *model = manager->GetStatModel();
};

// The position in the list and the stored source differ for the last entry: index 4 stores 5,
// while index 2 stores 2.
TEST_F(StatsDialog, AfEndsOfAChipWithFrontEndStatistics)
{
    Load(StatsFixtureSpec());
    Tbx3AStatDlgAF dialog;
    dialog.Init();
    auto *end = dialog.findChild<QComboBox *>(QStringLiteral("cbEnd"));
    auto *item = dialog.findChild<QComboBox *>(QStringLiteral("cbItem"));
    ASSERT_NE(end, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(end->isEnabled());
    EXPECT_EQ(end->count(), 5);
    EXPECT_EQ(model->AfInfo().source, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AF Statistics"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);

    // Created after Init, so the signals counted are those of the three choices below: two ends
    // and one item.
    QSignalSpy changes(&dialog, SIGNAL(Msg3AChange()));
    end->setCurrentIndex(4);
    EXPECT_EQ(model->AfInfo().source, 5) << "BE stores 5";
    end->setCurrentIndex(2);
    EXPECT_EQ(model->AfInfo().source, 2);
    item->setCurrentIndex(3);
    EXPECT_EQ(model->AfInfo().item, 3);
    EXPECT_EQ(changes.count(), 3);
}

// For this chip Init alone must select source 5, since the disabled list lets the user choose
// nothing else.
TEST_F(StatsDialog, AfOfAChipWithoutFrontEndStatisticsShowsTheBackEndOnly)
{
    StatsFixtureSpec spec;
    spec.codeName = QStringLiteral("CHIP3");
    Load(spec);
    Tbx3AStatDlgAF dialog;
    dialog.Init();
    auto *end = dialog.findChild<QComboBox *>(QStringLiteral("cbEnd"));
    EXPECT_EQ(end->currentText(), QStringLiteral("BE"));
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(model->AfInfo().source, 5);
}

// Follows the table through its states: empty before a capture, zeros with no zone selected, then
// the values of the zone. Each zone has six metrics, and element i holds 100 + i.
TEST_F(StatsDialog, AfValuesOfTheSelectedZone)
{
    Load(StatsFixtureSpec());
    FillStat(QStringLiteral("stAfStat.stFEAFStat.stZoneMetrics"), [](int i) { return 100 + i; });
    Tbx3AStatDlgAF dialog;
    dialog.Init();
    dialog.Refresh(false);
    EXPECT_EQ(Values(&dialog, 6), Repeat(6, QString())) << "nothing before the first capture";
    manager->SetZoneSel(BaseParam::TBX_3A_AF, -1, -1);
    dialog.Refresh(true);
    EXPECT_EQ(Values(&dialog, 6), Repeat(6, QStringLiteral("0"))) << "no zone selected";
    // Row 1, column 0 starts at element 12, two zones of six in, so the values run from 112 to
    // 117.
    manager->SetZoneSel(BaseParam::TBX_3A_AF, 1, 0);
    dialog.Refresh(false);
    EXPECT_EQ(Values(&dialog, 6), QStringList({"112", "113", "114", "115", "116", "117"}));
    auto *item = dialog.findChild<QComboBox *>(QStringLiteral("cbItem"));
    item->setCurrentIndex(5);
    EXPECT_EQ(Values(&dialog, 6).first(), QStringLiteral("112")) << "the metric choice only repaints the view";
    // The next source starts 24 elements further on, so the same zone now begins at element 36 and
    // shows 136.
    dialog.findChild<QComboBox *>(QStringLiteral("cbEnd"))->setCurrentIndex(1);
    EXPECT_EQ(Values(&dialog, 6).first(), QStringLiteral("136")) << "the source refreshes at once";
}

// Export depends on a Refresh(true) having been seen. Before it the button gives a warning, after
// it the file is written.
TEST_F(StatsDialog, AfExport)
{
    Load(StatsFixtureSpec());
    Tbx3AStatDlgAF dialog;
    dialog.Init();
    {
        // The inner scope ends these answers before the second set is made, so the messages of the
        // two clicks don't mix.
        DialogAnswers answers;
        dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
        EXPECT_EQ(answers.Messages(),
                  QStringList{QStringLiteral("Warning: No AF data is available. Please capture 3A data first.")});
    }
    dialog.Refresh(true);
    DialogAnswers answers;
    answers.File(dir.filePath(QStringLiteral("af.txt")));
    dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Information: Successfully exported AF statistics.")});
    ASSERT_FALSE(TbxDialogSeam::Requests().empty());
    // Checks the name the dialog suggests, with its 14 digits of date and time. The answer given
    // above picks af.txt instead, so the file is looked for there.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^AF_Statistice_\\d{14}\\.txt$"))
                    .match(QFileInfo(TbxDialogSeam::Requests().front().startPath).fileName())
                    .hasMatch());
    EXPECT_EQ(TbxDialogSeam::Requests().front().parent, &dialog);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("af.txt"))));
}

TEST_F(StatsDialog, DetailValuesAndChoice)
{
    StatsFixtureSpec spec;
    spec.platform = 1;
    Load(spec);
    // 2147483649 is 2^31 + 1, just over the signed 32-bit range; read as signed it would show as
    // -2147483647. It sits at element 4, the first value of zone (0, 1).
    FillStat(QStringLiteral("detailStats.ae_stats.be_zone_avg"), [](int i) { return i == 4 ? 2147483649.0 : 50 + i; });
    Tbx3AStatDlgDetailStatistics dialog;
    dialog.SetTitle(QStringLiteral("Detail AE"));
    dialog.SetMode(BaseParam::TBX_3A_DETAIL_AE);
    dialog.Init({QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"), QStringLiteral("B")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Detail AE Statistics"));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->text(),
              QStringLiteral("Export Detail AE Statistics"));
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cbISelecttem"));
    // The four names passed to Init plus a None entry at index 4.
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(4), QStringLiteral("None"));

    dialog.Refresh(false);
    EXPECT_EQ(Values(&dialog, 4), Repeat(4, QString()));
    dialog.Refresh(true);
    EXPECT_EQ(Values(&dialog, 4), QStringList({"50", "51", "52", "53"})) << "detail zones start at (0, 0)";
    // Four values make a zone, so column 1 of row 0 covers elements 4 to 7.
    manager->SetZoneSel(BaseParam::TBX_3A_DETAIL_AE, 0, 1);
    dialog.Refresh(false);
    EXPECT_EQ(Values(&dialog, 4), QStringList({"2147483649", "55", "56", "57"})) << "unsigned, never negative";

    QSignalSpy changes(&dialog, SIGNAL(Msg3AChange()));
    combo->setCurrentIndex(4);
    EXPECT_EQ(model->DetailAeInfo().item, 4) << "None";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Values(&dialog, 4).size(), 4);
}

// The title given to SetTitle appears in the messages as it is, and in the suggested file name
// with an underscore for the space.
TEST_F(StatsDialog, DetailAwbExport)
{
    StatsFixtureSpec spec;
    spec.platform = 1;
    Load(spec);
    Tbx3AStatDlgDetailStatistics dialog;
    dialog.SetTitle(QStringLiteral("Detail AWB"));
    dialog.SetMode(BaseParam::TBX_3A_DETAIL_AWB);
    dialog.Init({QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("CountAll")});
    {
        DialogAnswers answers;
        dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral(
                                          "Warning: No Detail AWB data is available. Please capture 3A data first.")});
    }
    dialog.Refresh(true);
    DialogAnswers answers;
    answers.File(dir.filePath(QStringLiteral("d.txt")));
    dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(answers.Messages(),
              QStringList{QStringLiteral("Information: Successfully exported Detail AWB statistics.")});
    ASSERT_FALSE(TbxDialogSeam::Requests().empty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Detail_AWB_Statistic_\\d{14}\\.txt$"))
                    .match(QFileInfo(TbxDialogSeam::Requests().front().startPath).fileName())
                    .hasMatch());
    // Unlike the AF window, this one opens the file dialog without a parent.
    EXPECT_EQ(TbxDialogSeam::Requests().front().parent, nullptr);
}

// Reads the start values of the AE and detail AWB selections from the shared manager, so no
// earlier test in the same run may have selected a zone in those two modes.
TEST(StatsManagerZones, SelectionsStartAndSignal)
{
    Tbx3AAnalyzeManager *manager = Tbx3AAnalyzeManager::GetInstance();
    // Starting from 5 shows that GetZoneSel really writes both values.
    int row = 5, column = 5;
    manager->GetZoneSel(BaseParam::TBX_3A_AE, row, column);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    manager->GetZoneSel(BaseParam::TBX_3A_DETAIL_AWB, row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    // A mode of -1 is out of range: reading it gives -1, and setting it below must signal nothing.
    manager->GetZoneSel(-1, row, column);
    EXPECT_EQ(row, -1);
    QSignalSpy changes(manager, SIGNAL(ZoneSelChange(int)));
    manager->SetZoneSel(-1, 1, 1);
    EXPECT_EQ(changes.count(), 0);
    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 1, 2);
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the mode whose zone changed, which is 2 for AWB.
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    manager->GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
}

} // namespace
