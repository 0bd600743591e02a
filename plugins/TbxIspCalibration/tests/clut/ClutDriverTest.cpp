// The calculation driver through the manager's tasks and the real colour LUT library:
// chart runs on rendered charts, free-region and HSL runs on images made here, the RGB
// table's limit, and the LUT run on each lattice.

#include "ClutTestKit.h"

#include "clut/CLUTCalibAlgorithm.h"
#include "clut/CLUTCalibManager.h"

#include "WorkFolder.h"

#include "util/PathManager.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Starts the manager's calculation tasks and checks the colour pair rows, error texts and LUT
// tables they leave behind. A test fills the manager with images, regions or rows, passes a start
// call to Run and reads the manager again once the finish signal has arrived. Rows pile up from
// run to run until they are cleared, and the LUT run takes the selected ones as its input. The
// last two tests call the algorithm class directly, without a task or a signal.
CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

class ClutDriverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { PathManager::GetInstance()->InitPaths(); }
    // Loaded again for every test, since TearDown resets the manager they are loaded into.
    void SetUp() override { Clut()->LoadGammaPresets(); }
    void TearDown() override { clutkit::ResetClut(); }

    // Runs start and returns the finish signal's state.
    bool Run(const std::function<void()> &start)
    {
        // The spy exists before start is called, so a finish signal cannot be missed, however
        // early it comes. It is new for each run, so the awaited count is 1.
        QSignalSpy finished(Clut(), SIGNAL(ClutCalibFinished(bool)));
        start();
        return clutkit::WaitForFinish(finished, 1);
    }

    // Ten coloured blocks side by side, each 20 pixels wide, on a source and a target image
    // whose colours differ by a shift; the regions are the blocks' insides.
    void MakeImages(int shift)
    {
        // The images are declared before the painters and so are destroyed after them, as QPainter
        // requires of its device.
        QImage source(200, 40, QImage::Format_RGB32), target(200, 40, QImage::Format_RGB32);
        QPainter s(&source), t(&target);
        for (int b = 0; b < 10; ++b) {
            const QColor colour(40 + 18 * b, 200 - 15 * b, 90 + 7 * b);
            s.fillRect(20 * b, 0, 20, 40, colour);
            // The last block has red 40 + 18 x 9 = 202, so a shift of 30 gives 232 and stays below
            // the cap. A capped block would differ by less than the shift.
            t.fillRect(20 * b, 0, 20, 40, QColor(std::min(255, colour.red() + shift), colour.green(), colour.blue()));
            // The region keeps 4 pixels from the block's sides and 8 from top and bottom: block 1
            // covers x 20 to 39, its region 24 to 35. No neighbouring colour gets into it. The
            // regions are appended, so a second call would double them.
            Clut()->GetSourceRegions().push_back(QRect(20 * b + 4, 8, 12, 24));
            Clut()->GetTargetRegions().push_back(QRect(20 * b + 4, 8, 12, 24));
        }
        Clut()->GetSourceImage() = source;
        Clut()->GetTargetImage() = target;
    }

    void AddRows(int count, bool selected = true)
    {
        for (int n = 0; n < count; ++n) {
            auto row = std::make_unique<CLUTRgbItem>();
            row->selected = selected;
            // The three periods differ, so the colours repeat only after 300 rows. All values stay
            // within 0 to 1: red reaches 0.82, green 0.78, and blue falls no lower than 0.22.
            row->sourceR = 0.1f + 0.03f * float(n % 25);
            row->sourceG = 0.2f + 0.02f * float(n % 30);
            row->sourceB = 0.6f - 0.02f * float(n % 20);
            row->targetR = std::min(1.0f, row->sourceR + 0.05f);
            row->targetG = row->sourceG;
            row->targetB = row->sourceB;
            // The row is moved into the manager, so it must not be touched through this pointer
            // afterwards.
            Clut()->AppendColorPair(std::move(row));
        }
    }

    WorkFolder work;
    QTemporaryDir tables;
};

TEST_F(ClutDriverTest, ChartRunsAddEighteenOrEightyOneSelectedRows)
{
    for (bool chart24 : {true, false}) {
        SCOPED_TRACE(chart24 ? "24 patches" : "140 patches");
        // TearDown runs only after the whole test, so the second chart needs its own reset to
        // start from an empty table. The reset makes it necessary to load the presets again.
        clutkit::ResetClut();
        Clut()->LoadGammaPresets();
        synthcap::Capture capture;
        ASSERT_TRUE(clutkit::PrepareChart(work.Path(), chart24, capture));
        ASSERT_TRUE(Run([chart24]() { Clut()->StartCheckerCalibration(chart24); }))
            << Clut()->GetLastError().toStdString();
        ASSERT_EQ(Clut()->ColorPairCount(), chart24 ? 18 : 81);
        for (const auto &row : Clut()->GetColorPairs()) {
            EXPECT_TRUE(row->selected);
            EXPECT_EQ(row->error, 0.0f);
            EXPECT_TRUE(row->sourceColor.isValid());
        }
    }
}

TEST_F(ClutDriverTest, AChartRunWithoutItsRawOrImageFailsBeforeTheLibrary)
{
    EXPECT_FALSE(Run([]() { Clut()->StartCheckerCalibration(true); }));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Please select a raw file to do calibration."));
    synthcap::Capture capture;
    ASSERT_TRUE(clutkit::PrepareChart(work.Path(), true, capture));
    // The raw file is in place now, so the run gets past the first check. A null QImage cannot be
    // saved, which makes the JPG step fail before any row is added.
    Clut()->GetTargetImage() = QImage();
    EXPECT_FALSE(Run([]() { Clut()->StartCheckerCalibration(true); }));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Failed to save jpg file"));
    EXPECT_EQ(Clut()->ColorPairCount(), 0);
}

TEST_F(ClutDriverTest, FreeRegionRowsStopAtTheTableLimit)
{
    MakeImages(30);
    // 995 rows leave room for five of the ten regions. The run reports failure, yet the rows that
    // fitted stay in the table.
    AddRows(995);
    EXPECT_FALSE(Run([]() { Clut()->StartPairCalibration(); }));
    EXPECT_EQ(Clut()->GetLastError(),
              QStringLiteral("The RGB DATA have overflow,some data can not be added to RGB table!"));
    ASSERT_EQ(Clut()->ColorPairCount(), 1000) << "five of the ten rows were appended";

    // Clearing the rows leaves the regions alone, so the same ten can be run again.
    Clut()->ClearColorPairs();
    ASSERT_TRUE(Run([]() { Clut()->StartPairCalibration(); })) << Clut()->GetLastError().toStdString();
    ASSERT_EQ(Clut()->ColorPairCount(), 10);
    for (const auto &row : Clut()->GetColorPairs()) {
        EXPECT_GT(row->targetR, row->sourceR) << "the target is redder";
        // 0.02 is about 5 steps of 255.
        EXPECT_NEAR(row->targetG, row->sourceG, 0.02);
        EXPECT_TRUE(row->targetColor.isValid());
    }
}

TEST_F(ClutDriverTest, HslRowsChangeOnlyWhatTheFactorsAsk)
{
    MakeImages(0);
    // Factors of 1 and a hue of 0 are neutral, so each target must come back close to its source.
    Clut()->SetLightness(1.0);
    Clut()->SetSaturation(1.0);
    Clut()->SetHue(0);
    ASSERT_TRUE(Run([]() { Clut()->StartHslCalibration(); })) << Clut()->GetLastError().toStdString();
    ASSERT_EQ(Clut()->ColorPairCount(), 10);
    for (const auto &row : Clut()->GetColorPairs()) {
        EXPECT_NEAR(row->targetR, row->sourceR, 0.01);
        EXPECT_NEAR(row->targetB, row->sourceB, 0.01);
    }
    // New rows are appended behind old ones; without this, front() would still be a row of the
    // neutral run. Lightness and hue keep their neutral values, so only saturation acts.
    Clut()->ClearColorPairs();
    Clut()->SetSaturation(1.5);
    ASSERT_TRUE(Run([]() { Clut()->StartHslCalibration(); }));
    const CLUTRgbItem &row = *Clut()->GetColorPairs().front();
    const float sourceSpread = std::max({row.sourceR, row.sourceG, row.sourceB}) - std::min({row.sourceR, row.sourceG, row.sourceB});
    const float targetSpread = std::max({row.targetR, row.targetG, row.targetB}) - std::min({row.targetR, row.targetG, row.targetB});
    EXPECT_GT(targetSpread, sourceSpread) << "more saturation spreads the channels";
}

TEST_F(ClutDriverTest, LutRunsNeedSelectedRowsAndUseTheChipsLattice)
{
    ASSERT_TRUE(clutkit::LoadTable(tables.path(), {QStringLiteral("KV530")}));
    // 99 is a marker: it must survive both refused runs below, one with no rows and one with rows
    // of which none is selected.
    Clut()->GetLut17().red_lut[1][1][1] = 99;
    EXPECT_FALSE(Run([]() { Clut()->StartLutCalibration(); }));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("There is no data to be selected!"));
    AddRows(3, false);
    EXPECT_FALSE(Run([]() { Clut()->StartLutCalibration(); }));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("The Num of seleted is zero!"));
    EXPECT_EQ(Clut()->GetLut17().red_lut[1][1][1], 99) << "no library call, no table change";

    Clut()->ClearColorPairs();
    AddRows(30);
    // The last row is left out of the run, and its error of 4 shows whether the run writes to it
    // all the same.
    Clut()->GetColorPair(29)->selected = false;
    Clut()->GetColorPair(29)->error = 4.0f;
    ASSERT_TRUE(Run([]() { Clut()->StartLutCalibration(); })) << Clut()->GetLastError().toStdString();
    EXPECT_EQ(Clut()->GetLut17().red_gain, 512);
    EXPECT_EQ(Clut()->GetLut27().red_gain, 0) << "the 27-node table is not used on this chip";
    EXPECT_EQ(Clut()->GetColorPair(29)->error, 4.0f) << "an unselected row keeps its error";
    // One error above 0 among the 29 selected rows is enough, since a row that is met exactly may
    // have 0.
    bool anyError = false;
    for (int n = 0; n < 29; ++n)
        anyError = anyError || Clut()->GetColorPair(n)->error > 0.0f;
    EXPECT_TRUE(anyError);

    // The 29 selected rows are still there, so only the chip changes; this time the result goes to
    // the 27-node table.
    ASSERT_TRUE(clutkit::LoadTable(tables.path(), {QStringLiteral("CHIP2")}));
    ASSERT_TRUE(Run([]() { Clut()->StartLutCalibration(); })) << Clut()->GetLastError().toStdString();
    EXPECT_EQ(Clut()->GetLut27().red_gain, 128);
    EXPECT_EQ(Clut()->GetLut27().blue_gain, 128);
}

TEST_F(ClutDriverTest, OutputChecksAndSwatches)
{
    const clut_colors good = {{0.1, 0.2, 0.3}};
    const clut_colors bad = {{0.1, std::numeric_limits<double>::quiet_NaN(), 0.3}};
    EXPECT_TRUE(CLUTCalibAlgorithm::HasValidOutput(good, good));
    EXPECT_FALSE(CLUTCalibAlgorithm::HasValidOutput(good, bad));
    EXPECT_FALSE(CLUTCalibAlgorithm::HasValidOutput(bad, good));

    const clut_table_i full(17, clut_int_rows(17, std::vector<int>(17, 0)));
    EXPECT_TRUE(CLUTCalibAlgorithm::CheckLutSize(full, 17));
    EXPECT_FALSE(CLUTCalibAlgorithm::CheckLutSize(full, 27));
    clut_table_i ragged = full;
    // Only one innermost row is shortened. The outer sizes are still 17, so the check has to look
    // at the length of the inner rows too.
    ragged[5][16].resize(3);
    EXPECT_FALSE(CLUTCalibAlgorithm::CheckLutSize(ragged, 17));

    EXPECT_FALSE(CLUTCalibAlgorithm::PlainColor(1.2f, 0.5f, 0.5f).isValid());
    // 0.5 x 255 is 127.5 and becomes 127: the fraction is cut off, not rounded.
    EXPECT_EQ(CLUTCalibAlgorithm::PlainColor(1.0f, 0.5f, 0.0f), QColor(255, 127, 0));
    const std::vector<double> curve = clutkit::IdentityCurve();
    EXPECT_EQ(CLUTCalibAlgorithm::ChartColor(1.2f, 0.5f, -0.1f, curve.data()), QColor(0, 127, 0))
        << "values off the curve give 0";
}

TEST_F(ClutDriverTest, APathTooLongForTheLibraryIsRefused)
{
    MakeImages(0);
    // 5 + 1100 + 4 gives 1109 bytes, above the limit of 1023. The regions and images are set, so
    // the path is what stops the call.
    const QString longPath = QStringLiteral("/tmp/") + QString(1100, QLatin1Char('a')) + QStringLiteral(".jpg");
    CLUTCalibAlgorithm::GetInstance()->CalibrateHsl(longPath);
    EXPECT_TRUE(CLUTCalibAlgorithm::GetInstance()->HasError());
    EXPECT_TRUE(CLUTCalibAlgorithm::GetInstance()->GetErrorText().startsWith(
        QStringLiteral("The file path is longer than 1023 bytes")));
    EXPECT_EQ(Clut()->ColorPairCount(), 0);
}

} // namespace
