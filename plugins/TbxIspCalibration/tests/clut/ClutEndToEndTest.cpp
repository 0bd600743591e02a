// A rendered 24-patch chart calibrated on the page with the real colour LUT library: the
// chart's colour pairs, the LUT, its text and its write into the emulated board; and known
// per-channel changes of the target that land in their own bank of the LUT.

#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"
#include "clut/CLUTCalibROIDlg.h"
#include "clut/CLUTCalibWidget.h"
#include "rawlist/TbxCalibManager.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "util/PathManager.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes a rendered chart through the whole calibration: colour pairs, LUT, text file and, in the
// first test, the registers of an emulated board. That test works the page's buttons and reads the
// messages they end with; the channel test starts the manager's tasks directly and makes no page.
// Both lean on the singleton manager, which holds the images, the pairs and the LUT between steps.
// The order is fixed: a table and a chart first, then the pairs, then the LUT made from them, and
// only then export or write.
CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

// Polls until no task is counted as busy, and returns false if that takes longer than the task
// limit.
bool Idle()
{
    return WaitUntil([]() { return TbxCalibManager::GetInstance()->GetBusyCount() == 0; }, clutkit::kTaskWaitMs);
}

// The largest change of the three banks of the 17-node LUT.
int LargestChange(const clut_calibrate_17v1 &lut)
{
    int largest = 0;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k)
                largest = std::max({largest, std::abs(lut.red_lut[i][j][k]), std::abs(lut.green_lut[i][j][k]),
                                    std::abs(lut.blue_lut[i][j][k])});
    return largest;
}

// The mean size of the changes of the three banks.
double MeanChange(const clut_calibrate_17v1 &lut)
{
    double sum = 0.0;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k)
                sum += std::abs(lut.red_lut[i][j][k]) + std::abs(lut.green_lut[i][j][k]) + std::abs(lut.blue_lut[i][j][k]);
    // Each bank has 17 x 17 x 17 = 4913 entries, so the sum is divided by 14739.
    return sum / (3.0 * 17 * 17 * 17);
}

class ClutEndToEndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EmulatorLink::Prepare();
        PathManager::GetInstance()->InitPaths();
    }
    void TearDown() override
    {
        // The page goes before the manager is reset, so it does not outlive the data it shows. In
        // the channel test page is null and reset() does nothing.
        link.Close();
        page.reset();
        clutkit::ResetClut();
    }

    QPushButton *Button(const char *name) { return page->findChild<QPushButton *>(QLatin1String(name)); }

    // Clicks a calculation button and waits for its end; the message it ended with. Until
    // the task's end reaches the page, nothing that changes its data can be used.
    QString Calculate(const char *button)
    {
        // Messages pile up over the test, so the old count is the index of the next one. If none
        // arrives, value() returns an empty string and the caller's comparison fails.
        const int before = answers.Messages().size();
        Button(button)->click();
        // Checked straight after the click, with no event processing in between, so the end of the
        // task cannot enable the buttons first. The comparison expects true for btnGetRaw only,
        // which stays usable during the run.
        for (const char *name : {"btnCube2lut", "btnImportRGB", "btnClearRGB", "btnCalibrateLut", "btnGetRaw"})
            EXPECT_EQ(Button(name)->isEnabled(), QByteArray(name) == "btnGetRaw") << name;
        for (const char *name : {"cbMode", "cbISPGamma", "edSmoothness"})
            EXPECT_FALSE(page->findChild<QWidget *>(QLatin1String(name))->isEnabled()) << name;
        EXPECT_TRUE(Idle());
        // A busy count of 0 does not mean that the message has been shown yet, so this needs a
        // wait of its own.
        EXPECT_TRUE(WaitUntil([&]() { return answers.Messages().size() > before; }));
        return answers.Messages().value(before);
    }

    WorkFolder work;
    QTemporaryDir tables;
    EmulatorLink link;
    DialogAnswers answers;
    synthcap::Capture capture;
    std::unique_ptr<CLUTCalibWidget> page;
};

TEST_F(ClutEndToEndTest, ARenderedChartBecomesALutOnTheBoard)
{
    clutkit::TableSpec spec;
    spec.lutElements = 6000;
    ASSERT_TRUE(clutkit::LoadTable(tables.path(), spec));
    ASSERT_TRUE(clutkit::PrepareChart(work.Path(), true, capture, true));
    // The path is kept but the image is dropped, so the page has to load the target itself through
    // its button.
    const QString target = Clut()->GetTarImagePath();
    Clut()->GetTargetImage() = QImage();
    page = std::make_unique<CLUTCalibWidget>();
    answers.dialog = [](QDialog *dialog) {
        // qobject_cast gives null for other dialog types, so only the chart region dialog is
        // accepted here, with its regions as they are.
        if (auto *regions = qobject_cast<CLUTCalibROIDlg *>(dialog))
            regions->OnOK();
    };

    Button("btnGetRaw")->click();
    // The answer has to be set before the click, because the file dialog is opened while the click
    // is handled.
    answers.File(target);
    Button("btnOpenTargetImg")->click();
    ASSERT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(Calculate("btnColorCheck24"), QStringLiteral("Information: The CLUT is calibrated successfully."));

    // The target shows what the sensor saw: every pair matches.
    ASSERT_EQ(Clut()->ColorPairCount(), 18);
    double worst = 0.0;
    for (const auto &row : Clut()->GetColorPairs())
        worst = std::max({worst, std::fabs(double(row->targetR - row->sourceR)),
                          std::fabs(double(row->targetG - row->sourceG)), std::fabs(double(row->targetB - row->sourceB))});
    // The largest difference over all pairs and channels; 0.03 is about 8 steps of 255.
    EXPECT_LT(worst, 0.03);

    ASSERT_EQ(Calculate("btnCalibrateLut"), QStringLiteral("Information: The CLUT is calibrated successfully."));
    EXPECT_LE(LargestChange(Clut()->GetLut17()), 10) << "matching pairs need no change (10 of 511)";
    // The limit above lets every node move by up to 10; the mean shows that the table as a whole
    // stays close to no change.
    EXPECT_LT(MeanChange(Clut()->GetLut17()), 1.0);
    EXPECT_EQ(Clut()->GetLut17().red_gain, 512);

    const QString text = work.FilePath(QStringLiteral("clut.txt"));
    answers.File(text);
    Button("btnSaveAsTxt")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully saved CLUT LUT data."));
    tbtest::DecodedClut decoded;
    std::string error;
    ASSERT_TRUE(tbtest::DecodeClutText(clutkit::ReadText(text), tbtest::ClutLayout::Packed17v2, tbtest::ClutForm::Plain,
                                       &decoded, &error))
        << error;
    // The text lists the nodes in one row, so node [8][8][8] is entry 8 x 289 + 8 x 17 + 8 = 2456,
    // the middle of 4913. With three equal indices the place does not depend on the order of the
    // axes. Signed turns the 10-bit field into a signed number for the comparison.
    EXPECT_EQ(clutkit::Signed(decoded.red[size_t(8 * 289 + 8 * 17 + 8)], 10), Clut()->GetLut17().red_lut[8][8][8]);

    ASSERT_TRUE(link.OpenNetwork());
    Button("btnAppyToDevice")->click();
    // The write is a task too: it is already counted when click() returns, and its result comes
    // later.
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 1);
    ASSERT_TRUE(Idle());
    // The lower-case "i" matters: the message from saving the text starts with "Information", so
    // the wait cannot end on that older one.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().last().startsWith(QStringLiteral("information")); }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("information: Successfully applied CLUT LUT to the board."));
    EXPECT_EQ(clutkit::Word32(link.board.Register(1, clutkit::kAttrAddress), 0), 1u);
    // The gain of 512 from the LUT has arrived in the board's register.
    EXPECT_EQ(clutkit::Word32(link.board.Register(1, clutkit::kAttrAddress), 1), 512u);
}

// A target brighter in one channel: the LUT raises that channel's bank most.
class ClutChannelOffsetTest : public ClutEndToEndTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ClutChannelOffsetTest, AKnownOffsetLandsInItsOwnBank)
{
    const int channel = GetParam(); // 0 red, 1 green, 2 blue
    ASSERT_TRUE(clutkit::LoadTable(tables.path(), {}));
    ASSERT_TRUE(clutkit::PrepareChart(work.Path(), true, capture, true));
    QImage &target = Clut()->GetTargetImage();
    // The loop below reads each line as QRgb values, which needs a format of 32 bits per pixel.
    target = target.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            int rgb[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            // Bright pixels rise by less than 30: 240 stops at 255.
            rgb[channel] = std::min(255, rgb[channel] + 30);
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    // One spy covers both runs, so the second wait asks for a total of 2 signals.
    QSignalSpy finished(Clut(), SIGNAL(ClutCalibFinished(bool)));
    Clut()->LoadGammaPresets();
    Clut()->StartCheckerCalibration(true);
    ASSERT_TRUE(clutkit::WaitForFinish(finished, 1)) << Clut()->GetLastError().toStdString();
    // The LUT run works on the rows the chart run has just added, so it may start only after that
    // run has finished.
    Clut()->StartLutCalibration();
    ASSERT_TRUE(clutkit::WaitForFinish(finished, 2)) << Clut()->GetLastError().toStdString();

    const QString text = work.FilePath(QStringLiteral("offset.txt"));
    // The result is read back from the exported text, so a bank written under the wrong colour
    // would show up as well.
    ASSERT_TRUE(Clut()->ExportClutText(text));
    tbtest::DecodedClut decoded;
    std::string error;
    ASSERT_TRUE(tbtest::DecodeClutText(clutkit::ReadText(text), tbtest::ClutLayout::Packed17v2, tbtest::ClutForm::Plain,
                                       &decoded, &error))
        << error;
    double sums[3] = {0, 0, 0};
    for (size_t n = 0; n < decoded.red.size(); ++n) {
        sums[0] += clutkit::Signed(decoded.red[n], 10);
        sums[1] += clutkit::Signed(decoded.green[n], 10);
        sums[2] += clutkit::Signed(decoded.blue[n], 10);
    }
    for (int c = 0; c < 3; ++c)
        sums[c] /= double(decoded.red.size());
    // The lightness of the source is kept, so the other channels give way: the changed one rises most.
    EXPECT_GT(sums[channel], 3.0);
    for (int c = 0; c < 3; ++c) {
        if (c != channel) {
            // The lead has to be more than 3 steps: with a mean of 8 in the changed bank, another
            // bank at 4.5 passes and one at 5.5 fails.
            EXPECT_GT(sums[channel], sums[c] + 3.0) << "channel " << c << " mean " << sums[c];
        }
    }
}

// Makes one test per channel, each with a fresh fixture. The board test of the base fixture is not
// repeated for them.
INSTANTIATE_TEST_SUITE_P(Channels, ClutChannelOffsetTest, ::testing::Values(0, 1, 2));

} // namespace
