// The noise result check dialog: its levels, the bins by chip, the ISO ranges by mode and
// bin, the two result sources with their refusals, and an imported noise header.

#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"

#include "sensor/NRCalibManager.h"
#include "sensor/NRCalibResultCheckDlg.h"
#include "sensor/NrUnitData.h"

#include "DialogAnswers.h"
#include "FixtureTable.h"
#include "WorkFolder.h"

#include "model/TbxDebugManager.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using sensorkit::Child;

// The manager is a single instance shared by the whole test program, so what one test sets in it
// is still there for the next one unless TearDown puts it back.
NRCalibManager *Nr()
{
    return NRCalibManager::GetInstance();
}

class NoiseCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(work.IsValid()); }

    void TearDown() override
    {
        // The dialog goes before the values below are put back, so no open dialog sees them
        // change. The debug manager comes last because LoadChip may have left a chip table in it.
        dialog.reset();
        NRCalibManager *nr = Nr();
        nr->SetIsoMin(NRCalibManager::DefaultIsoMin);
        nr->SetIsoMax(NRCalibManager::DefaultIsoMax);
        nr->SetSuggestIsoMin(NRCalibManager::DefaultIsoMin);
        nr->SetSuggestIsoMax(NRCalibManager::DefaultIsoMax);
        nr->SetBinIndex(0);
        nr->SetHasResult(false);
        nr->SetNrDataLoaded(false);
        TbxDebugManager::getInstance()->Reset();
    }

    // make_unique builds the new dialog before the assignment destroys an old one. A test that
    // reopens resets the pointer first, so that two dialogs do not exist at once.
    void Open() { dialog = std::make_unique<NRCalibResultCheckDlg>(); }

    // Loads a minimal table of one structure and one page, just enough to give the debug manager a
    // chip name. A failed ASSERT here leaves this helper alone and the calling test runs on.
    void LoadChip(const QString &codeName)
    {
        FixtureTable table(codeName);
        table.Struct(QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("0x100"),
                     {{QStringLiteral("u32Width"), QStringLiteral("OSAL_U32")}});
        table.Page({QStringLiteral("Pub Attr"), QString(), {QStringLiteral("ISP_PUB_ATTR_S")}, {}});
        ASSERT_TRUE(sensorkit::LoadTable(table, work.Path(), QStringLiteral("chip.xml")));
    }

    // A noise header of a sensor whose profile reaches high ISOs.
    QString NoiseHeader()
    {
        // The file is written with the same CalibHeaderText that the export is tested against, so
        // the import reads the program's own format. An empty path reports a failed write. The
        // local QFile closes on return, so the bytes are on disk before the caller uses the path.
        double coef[NR_COEF_NUM] = {0, 0.0001, 0.05, 1e-9, 0.0002, 0.3, 0.0001, 0.05, 1e-9, 0.0002, 0.3, 204800};
        const QString path = work.Path() + QStringLiteral("/alg_nr_calib_info.h");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(NRCalibManager::CalibHeaderText(coef)) < 0)
            return QString();
        return path;
    }

    QString Text(const char *name) const { return Child<QLineEdit>(dialog.get(), name)->text(); }
    QString LabelText(const char *name) const { return Child<QLabel>(dialog.get(), name)->text(); }

    WorkFolder work;
    std::unique_ptr<NRCalibResultCheckDlg> dialog;
};

TEST_F(NoiseCheckTest, ScoresGiveTheirLevels)
{
    struct Case {
        double score;
        NrUnitData::NrRating rating;
    };
    // The limits belong to the lower level: 95.0 is already a risk and 50.0 is already
    // unsupported. NaN compares false with any number and has to end in the lowest level, not in
    // the best one.
    for (const Case c : {Case{95.5, NrUnitData::NrRatingSupport}, Case{95.0, NrUnitData::NrRatingRisk},
                         Case{50.5, NrUnitData::NrRatingRisk}, Case{50.0, NrUnitData::NrRatingNotSupport},
                         Case{std::numeric_limits<double>::quiet_NaN(), NrUnitData::NrRatingNotSupport}}) {
        EXPECT_EQ(NrUnitData::RatingOf(c.score), c.rating) << c.score;
    }
    EXPECT_EQ(NrUnitData::NrResultRatingNames[NrUnitData::NrRatingRisk], QStringLiteral("RISK"));
}

TEST_F(NoiseCheckTest, NothingToJudgeBeforeACalibrationOrAFile)
{
    Open();
    DialogAnswers answers;
    // The two calls together leave one message, so one of them stays quiet when there is no
    // result.
    dialog->UpdateSuggestion(NRCalibResultCheckDlg::SourceCalib);
    dialog->Judge(NRCalibResultCheckDlg::SourceCalib);
    EXPECT_EQ(answers.Messages(), QStringList({"Error: The judge result is not ready, please Calib the NR first"}));
    EXPECT_TRUE(Text("edLevel").isEmpty());
    EXPECT_TRUE(LabelText("labLimit").isEmpty());
    // The change of the source judges by itself through the combo box signal, with no call to
    // Judge.
    Child<QComboBox>(dialog.get(), "cbFrom")->setCurrentIndex(1);
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: The judge result is not ready, please import the NR head file first"));
}

TEST_F(NoiseCheckTest, BinsAndModesSetTheRanges)
{
    Open();
    DialogAnswers answers;
    auto *bins = Child<QComboBox>(dialog.get(), "cbBinName");
    auto *modes = Child<QComboBox>(dialog.get(), "cbMode");
    ASSERT_EQ(bins->count(), 5);
    EXPECT_EQ(bins->itemText(1), QStringLiteral("snap_hnr.bin"));
    EXPECT_EQ(Text("edMinIso"), QStringLiteral("6400"));
    EXPECT_EQ(Text("edMaxIso"), QStringLiteral("200000"));

    // The fresh dialog stood at 6400 to 200000. WDR brings 800 to 50000, and the suggested range
    // in the manager moves along with the one in the edits.
    modes->setCurrentIndex(NRCalibResultCheckDlg::ModeWdr);
    EXPECT_EQ(Text("edMinIso"), QStringLiteral("800"));
    EXPECT_EQ(Text("edMaxIso"), QStringLiteral("50000"));
    EXPECT_EQ(Nr()->GetSuggestIsoMax(), 50000);
    bins->setCurrentIndex(1);
    EXPECT_EQ(Nr()->GetBinIndex(), 1);
    // Bin 1 overrides the mode: both give 100 to 5000. WDR is already selected in the first round,
    // so that round checks what the change of the bin alone has set.
    for (int mode : {NRCalibResultCheckDlg::ModeWdr, NRCalibResultCheckDlg::ModeLinear}) {
        modes->setCurrentIndex(mode);
        EXPECT_EQ(Nr()->GetIsoMin(), 100) << mode;
        EXPECT_EQ(Nr()->GetIsoMax(), 5000) << mode;
        EXPECT_EQ(Nr()->GetSuggestIsoMin(), 100) << mode;
    }

    // Letters in an edit are named and change nothing.
    auto *minIso = Child<QLineEdit>(dialog.get(), "edMinIso");
    // setText does not emit editingFinished, so the end of the edit is signalled by hand.
    minIso->setText(QStringLiteral("low"));
    emit minIso->editingFinished();
    ASSERT_FALSE(answers.Messages().isEmpty());
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: The min ISO: \"low\" is not a whole number from -2147483648 to 2147483647."));
    EXPECT_EQ(Text("edMinIso"), QStringLiteral("100"));
    EXPECT_EQ(Nr()->GetIsoMin(), 100);
    EXPECT_EQ(Nr()->GetSuggestIsoMin(), 100);

    // On CHIP14 the list holds the AIBNR models and bin 1 keeps the mode's range.
    dialog.reset();
    LoadChip(QStringLiteral("CHIP14"));
    // The manager still holds bin 1 from the first half. It is put back to 0 before the dialog
    // opens, so that choosing bin 1 below is a real change.
    Nr()->SetBinIndex(0);
    Open();
    bins = Child<QComboBox>(dialog.get(), "cbBinName");
    ASSERT_EQ(bins->count(), 4);
    EXPECT_EQ(bins->itemText(0), QStringLiteral("aibnr_model_denoise_priority.bin"));
    bins->setCurrentIndex(1);
    EXPECT_EQ(Nr()->GetIsoMin(), 6400);
    EXPECT_EQ(Nr()->GetIsoMax(), 200000);
}

TEST_F(NoiseCheckTest, AnImportedHeaderIsJudgedWithItsSuggestion)
{
    Open();
    DialogAnswers answers;
    // A file that cannot be read: its error, no path.
    const QString empty = work.Path() + QStringLiteral("/empty.h");
    // Opening the temporary for writing creates a file of zero bytes, and it is closed again at
    // the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    answers.File(empty);
    QMetaObject::invokeMethod(dialog.get(), "OnBtnBrowseClicked");
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Error: The input NR file is empty! (%1)").arg(empty)}));
    EXPECT_TRUE(Text("edFilePath").isEmpty());

    const QString header = NoiseHeader();
    ASSERT_FALSE(header.isEmpty());
    // With its signals on, the combo box would judge at once, before a header is loaded, and add a
    // refusal to the messages. The count of one below would then fail.
    Child<QComboBox>(dialog.get(), "cbFrom")->blockSignals(true);
    Child<QComboBox>(dialog.get(), "cbFrom")->setCurrentIndex(NRCalibResultCheckDlg::SourceImportFile);
    Child<QComboBox>(dialog.get(), "cbFrom")->blockSignals(false);
    answers.File(header);
    QMetaObject::invokeMethod(dialog.get(), "OnBtnBrowseClicked");
    EXPECT_EQ(answers.Messages().size(), 1) << answers.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Text("edFilePath"), header);
    ASSERT_TRUE(Nr()->IsNrDataLoaded());
    const qint32 limit = Nr()->GetMaxRangeIso();
    ASSERT_GT(limit, 0);
    EXPECT_EQ(LabelText("labLimit"), QStringLiteral("HNR Max ISO Suggested Value: %1").arg(limit));
    // The suggestion is cut at the upper end of the mode's range: a limit of 150000 would stay as
    // it is, one of 300000 would become 200000.
    EXPECT_EQ(Nr()->GetIsoMax(), std::min(limit, 200000));
    EXPECT_EQ(Text("edMaxIso"), QString::number(Nr()->GetIsoMax()));
    // Within the suggested range the better of the two scores counts.
    const float score = std::max(Nr()->CalcScore(), dialog->GetRefScore());
    const NrUnitData::NrRating rating = NrUnitData::RatingOf(double(score));
    EXPECT_EQ(Text("edLevel"), NrUnitData::NrResultRatingNames[rating]);
    EXPECT_EQ(LabelText("labSuggestContent"), NrUnitData::NrResultRatingMessages[rating]);

    // A maximum above the suggestion is judged by its own score.
    auto *maxIso = Child<QLineEdit>(dialog.get(), "edMaxIso");
    // A maximum 1000 past the suggestion is outside the suggested range, so the reference score no
    // longer helps and CalcScore decides alone.
    maxIso->setText(QString::number(Nr()->GetSuggestIsoMax() + 1000));
    emit maxIso->editingFinished();
    EXPECT_EQ(Text("edLevel"), NrUnitData::NrResultRatingNames[NrUnitData::RatingOf(double(Nr()->CalcScore()))]);
}

} // namespace
