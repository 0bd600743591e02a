// A 24-patch chart rendered through a known sensor response calibrated on the page with the
// real colour matrix library and its Python computation, the analysis sampled, and two
// recorded result sets written to the emulated board.

#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibWidget.h"
#include "ccm/CCMColorAnalysisDlg.h"
#include "colour/XriteSelDlg.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "IspCalibTestSupport.h"
#include "ui_CCMCalibWidget.h"

#include "ChartTruth.h"
#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "model/CommProxy.h"
#include "toolkit/CCMCalibrate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <Eigen/Dense>

namespace {

// The same address goes into the loaded CCM table, the emulator's prepared register and the
// read-back, so the three must stay equal.
constexpr quint32 kAddress = 0x3400;

// Linear sRGB to sensor RGB: rows are the sensor channels.
const synthcap::Mat3 kSensor = {0.70, 0.22, 0.06, 0.08, 0.85, 0.12, 0.03, 0.18, 0.72};

CCMCalibManager *Ccm()
{
    return CCMCalibManager::GetInstance();
}

// The nine values are stored row by row, so k / 3 is the row and k % 3 the column: k = 5 lands at
// (1, 2).
Eigen::Matrix3d ToEigen(const synthcap::Mat3 &m)
{
    Eigen::Matrix3d e;
    for (int k = 0; k < 9; ++k)
        e(k / 3, k % 3) = m[size_t(k)];
    return e;
}

// The board words hold a sign bit and a 15-bit magnitude, not two's complement. 0x804D reads as
// -(0x4D) = -77 and 0x0180 as 384; a plain cast to a signed 16-bit type would give wrong
// negatives.
qint32 FromSignMagnitude(quint16 word)
{
    return (word & 0x8000) ? -qint32(word & 0x7FFF) : qint32(word);
}

class CcmEndToEndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    // The page works on the manager singleton, so it is destroyed before that state is reset for
    // the next test.
    void TearDown() override
    {
        link.Close();
        page.reset();
        ccmkit::ResetCcm();
    }

    TbxCalibRaw *AddChartRaw() { return ccmkit::AddChartRaw(work.Path(), kSensor, capture); }

    // Mean CIEDE2000 of the truth's patches corrected with the page's result.
    double CorrectedError() const
    {
        const CCMCalibParam &p = Ccm()->GetCalibData().GetParam();
        Eigen::Matrix3d ccm;
        for (int k = 0; k < 9; ++k)
            ccm(k / 3, k % 3) = p.calcCcm[k];
        // The calculated gains hold red and blue; green is the reference and stays at 1.
        const Eigen::Vector3d gains(p.calcWbGain[0], 1.0, p.calcWbGain[1]);
        std::vector<Eigen::Vector3d> lab;
        for (const synthcap::PatchTruth &patch : capture.truth.patches) {
            const synthcap::Vec4 &m = patch.means;
            const synthcap::Vec4 &black = capture.truth.black.levels;
            // Each of the two green means loses its own black level before they are averaged,
            // which turns the four channel means into one RGB signal.
            const Eigen::Vector3d signal(m[0] - black[0], (m[1] - black[1] + m[2] - black[2]) / 2, m[3] - black[3]);
            // Dividing by the white's green signal scales white to about 1.0. The matrix is
            // linear, so the division may follow it. The result is then limited to 0 to 1 before
            // the conversion to Lab.
            const Eigen::Vector3d linear = ccm * signal.cwiseProduct(gains) / capture.truth.white.signalG;
            lab.push_back(charttruth::LabOfLight(linear.cwiseMax(0.0).cwiseMin(1.0), charttruth::Space::Srgb));
        }
        return charttruth::MeanCie2000(lab);
    }

    WorkFolder work;
    QTemporaryDir tables;
    EmulatorLink link;
    // This reference is bound to a member of link, so link has to be declared before it.
    BoardEmulator &board = link.board;
    // AddChartRaw fills this with the rendered truth, which CorrectedError reads, so a chart RAW
    // must be added first.
    synthcap::Capture capture;
    std::unique_ptr<CCMCalibWidget> page;
};

TEST_F(CcmEndToEndTest, ARenderedChartCalibratesAndReachesTheBoard)
{
    // Without a usable matrix library nothing below can be judged, so the test stops here with the
    // library's own text.
    ASSERT_TRUE(CCMCalibrate::GetInstance()->CheckCCMFunc()) << CCMCalibrate::GetInstance()->GetErrorInfo().toStdString();
    ASSERT_TRUE(ccmkit::LoadCcmTable(tables.path(), kAddress));
    // The table memory starts as 0x11 bytes, so a word that is never written still reads 0x1111.
    // The last check of the test depends on this.
    board.SetRegister(1, kAddress, QByteArray(int(ccmkit::kTableBytes), char(0x11)));
    TbxCalibRaw *raw = AddChartRaw();
    ASSERT_TRUE(raw);
    page = std::make_unique<CCMCalibWidget>();
    Ui::CCMCalibWidget &ui = *page->Form();
    DialogAnswers answers;
    int placements = 0;
    // The chart placement is confirmed as proposed and counted; other dialogs are left as they
    // are.
    answers.dialog = [&placements](QDialog *dialog) {
        if (auto *placement = qobject_cast<XriteSelDlg *>(dialog)) {
            ++placements;
            placement->OnOK();
        }
    };

    ui.btnOpen->click();
    ASSERT_TRUE(ui.btnCalib->isEnabled());
    EXPECT_EQ(Ccm()->GetCalibData().GetCurRaw(), raw);
    // The full colour difference: with the chroma-only metric the lightness leaves the fit
    // a freedom.
    ui.cbErrorMatrix->setCurrentIndex(1);
    // The success message is expected as soon as the click returns, but the corrected image and
    // the sampling of the analysis end later. That is why two waits follow before results are
    // read.
    ui.btnCalib->click();
    ASSERT_EQ(answers.Messages(), QStringList({"Information: The CCM is calibrated successfully."}));
    ASSERT_TRUE(WaitUntil([]() { return TbxCalibManager::GetInstance()->GetBusyCount() == 0; }));
    ASSERT_TRUE(WaitUntil([this]() { return !page->AnalysisDialog()->IsSampling(); }));
    EXPECT_TRUE(Ccm()->GetCalibData().IsCorrected());
    EXPECT_EQ(placements, 1) << "the first corrected image asks for the placement";
    EXPECT_TRUE(raw->GetRoi().set);

    const Eigen::Matrix3d sensor = ToEigen(kSensor);
    // For a scene colour x the balanced signal is diag(1/w) * S * x, with w = S * (1, 1, 1) the
    // response to white. The ideal matrix is the inverse of that, S^-1 * diag(w). Its rows sum to
    // 1, so white stays white.
    const Eigen::Matrix3d expected = sensor.inverse() * (sensor * Eigen::Vector3d::Ones()).asDiagonal();
    const CCMCalibParam &p = Ccm()->GetCalibData().GetParam();
    double worst = 0.0;
    for (int k = 0; k < 9; ++k)
        worst = std::max(worst, std::abs(p.calcCcm[k] - expected(k / 3, k % 3)));
    EXPECT_LT(worst, 0.02) << "calculated " << Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(p.calcCcm)
                           << "\nexpected " << expected;
    EXPECT_LT(CorrectedError(), 1.5);
    // The analysis sampled the corrected chart: the white patch is bright, the black one dark.
    const COLOR_SAMPLE_UNIT_S &record = page->AnalysisDialog()->GetRecord();
    EXPECT_GT(record.inst.patch[18].g, 0.8f);
    EXPECT_LT(record.inst.patch[23].g, 0.25f);

    // Two result sets: 6500 K in group 0, 5000 K in group 1, both checked, then applied.
    ui.btnRecordCurCalib->click();
    ui.btnRecordCurCalib->click();
    QTableWidget *table = ui.tableCCMRecord;
    ASSERT_EQ(table->rowCount(), 2);
    table->item(1, 2)->setText(QStringLiteral("5000"));
    for (int row = 0; row < 2; ++row) {
        table->item(row, 0)->setCheckState(Qt::Checked);
        // Setting the check state in code raises no click, so the signal a user's click would send
        // is emitted by hand.
        emit table->itemClicked(table->item(row, 0));
    }
    ASSERT_TRUE(link.OpenNetwork());
    // The message count is taken before the click, so the wait ends on a new message and not on
    // the earlier success text.
    const int shown = answers.Messages().size();
    ui.btnApplySelCCM->click();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully applied CCM to the board."));
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 0);
    const QByteArray memory = board.Register(1, kAddress);
    // The table count is 3 although two sets are applied: the third entry is counted but not
    // written.
    EXPECT_EQ(ccmkit::Word(memory, ccmkit::kTabNum), 3);
    EXPECT_EQ(ccmkit::Word(memory, ccmkit::EntryAt(0)), 6500);
    EXPECT_EQ(ccmkit::Word(memory, ccmkit::EntryAt(1)), 5000);
    for (int entry = 0; entry < 2; ++entry) {
        for (int row = 0; row < 3; ++row) {
            qint32 sum = 0;
            for (int column = 0; column < 3; ++column) {
                const int k = 3 * row + column;
                // An entry begins with its temperature word, followed by nine 16-bit matrix words.
                // Element 4 is therefore at 2 + 2 * 4 = 10 bytes from the entry's start.
                const qint32 value = FromSignMagnitude(ccmkit::Word(memory, ccmkit::EntryAt(entry) + 2 + 2 * quint32(k)));
                EXPECT_EQ(value, p.ccmFixed[k]) << entry << " " << k;
                // Half a step of 1/256 is about 0.002, so 0.003 admits rounding but not a value
                // that is a whole step off.
                EXPECT_NEAR(value / 256.0, p.calcCcm[k], 0.003) << entry << " " << k;
                sum += value;
            }
            // 256 is 1.0 in this fixed-point form. The sum must be exact, not merely near, or
            // white would take on a tint.
            EXPECT_EQ(sum, 256);
        }
    }
    // The third entry still holds the filler, so applying two sets did not write past them.
    EXPECT_EQ(ccmkit::Word(memory, ccmkit::EntryAt(2)), 0x1111);
}

} // namespace
