// The 3A analyser against the emulator program over TCP on each bundled table, as a user tries it
// without a board: the board holds AE statistics rendered from its test card, and a capture shows
// the card's picture with every bar in its colour and reads the statistics back as rendered; the
// VO source shows the board's YUV card in its colours.

#include "EmulatorProgramBoard.h"
#include "TemplateTable.h"
#include "TestWait.h"

#include "manager/Tbx3AAnalyzeManager.h"
#include "window/TbxStatsAnalyser.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "widgets/ImageViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <memory>
#include <vector>

using namespace TUNEBENCH;

namespace {

constexpr int AE_ROWS = 15;    // the templates' AE_ZONE_ROW
constexpr int AE_COLUMNS = 17; // and AE_ZONE_COLUMN
constexpr int BAYER = 4;

// The mean of each Bayer channel (R, Gr, Gb, B) of the card's 12-bit RAW frame over each AE zone,
// truncated, in the board's order: channel, then column, then row.
std::vector<int> AeZoneTruth(const EmulatorTestCard &card)
{
    const EmulatorRawFrame raw = card.RawFrame(2);
    const int width = int(card.Width());
    const int height = int(card.Height());
    std::vector<int> truth(size_t(BAYER) * AE_ROWS * AE_COLUMNS);
    for (int row = 0; row < AE_ROWS; ++row) {
        for (int column = 0; column < AE_COLUMNS; ++column) {
            qint64 sums[BAYER] = {};
            qint64 counts[BAYER] = {};
            for (int y = row * height / AE_ROWS; y < (row + 1) * height / AE_ROWS; ++y) {
                for (int x = column * width / AE_COLUMNS; x < (column + 1) * width / AE_COLUMNS; ++x) {
                    const int channel = (y % 2) * 2 + (x % 2);
                    sums[channel] += raw.samples[size_t(y) * size_t(width) + size_t(x)];
                    ++counts[channel];
                }
            }
            for (int channel = 0; channel < BAYER; ++channel)
                truth[size_t(channel + BAYER * (column + AE_COLUMNS * row))] =
                    counts[channel] ? int(sums[channel] / counts[channel]) : 0;
        }
    }
    return truth;
}

class StatsOnProgram : public EmulatorProgramBoard
{
protected:
    void TearDown() override
    {
        window.reset();
        Tbx3AAnalyzeManager::GetInstance()->Release();
        TbxDebugManager::getInstance()->Reset();
        EmulatorProgramBoard::TearDown();
    }

    // Writes the rendered statistics to the board, then clears them in the table, so that only a
    // read brings them back.
    static void PutStatistics(const std::vector<int> &truth)
    {
        TbxRegGroup *stats = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Bin"), QStringLiteral("TBX_3A_STATISTICS_S"));
        ASSERT_NE(stats, nullptr);
        TbxRegItem *zones = stats->QueryItem(QStringLiteral("stAeStat.fe_zone_avg"));
        ASSERT_NE(zones, nullptr);
        for (size_t i = 0; i < truth.size(); ++i)
            zones->SetValue(truth[i], int(i), false);
        stats->WriteGroup(nullptr);
        ASSERT_TRUE(CommProxy::getInstance()->WaitFinish(*stats, 1, 20000));
        for (size_t i = 0; i < truth.size(); ++i)
            zones->SetValue(0, int(i), false);
    }

    // Ticks Capture, waits for the one capture's end and unticks it.
    void CaptureOnce()
    {
        auto *capture = window->findChild<QCheckBox *>(QStringLiteral("chkCapture"));
        capture->setChecked(true);
        QLabel *status = window->StatusLabel();
        ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Capture finished."); }, 30000))
            << status->text().toStdString();
        capture->setChecked(false);
        ASSERT_TRUE(WaitUntil([]() { return !Tbx3AAnalyzeManager::GetInstance()->IsBusy(); }, 30000));
    }

    // The bars the view shows once the window has taken the layout the capture's end asks for
    // (the detail buttons it shows or hides).
    std::vector<int> BarsShown() const
    {
        EXPECT_TRUE(WaitForLayout(*window));
        auto *view = window->findChild<ImageViewer *>(QStringLiteral("viewImg"));
        return view ? EmulatorTestCard::BarsSeen(view->grab().toImage()) : std::vector<int>();
    }

    void OpenWindow()
    {
        window = std::make_unique<TbxStatsAnalyser>();
        ASSERT_TRUE(window->InitWindow()) << window->StatusLabel()->text().toStdString();
        window->resize(1000, 700);
        window->show();
    }

    std::unique_ptr<TbxStatsAnalyser> window;
};

const std::vector<int> ALL_BARS = {0, 1, 2, 3, 4, 5, 6, 7};

TEST_F(StatsOnProgram, EachBundledTableCapturesTheCardAndItsStatistics)
{
    const std::vector<int> truth = AeZoneTruth(Card());
    for (const char *chip : {"KV530", "CHIP14"}) {
        SCOPED_TRACE(chip);
        ASSERT_TRUE(TemplateTable::Load(QLatin1String(chip)));
        PutStatistics(truth);
        OpenWindow();
        CaptureOnce();

        Tbx3AStatModel *model = Tbx3AAnalyzeManager::GetInstance()->GetStatModel();
        int wrong = 0;
        for (int row = 0; row < AE_ROWS; ++row)
            for (int column = 0; column < AE_COLUMNS; ++column)
                for (int channel = 0; channel < BAYER; ++channel)
                    wrong += model->GetAeZoneAvg(row, column, channel)
                             != truth[size_t(channel + BAYER * (column + AE_COLUMNS * row))];
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(BarsShown(), ALL_BARS);
        window.reset();
    }
    EXPECT_EQ(answers.Messages(), QStringList());
}

// The VO source is the board's YUV frame, V before U in each chroma pair.
TEST_F(StatsOnProgram, TheVoSourceShowsTheYuvCardInItsColours)
{
    ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
    OpenWindow();
    window->findChild<QComboBox *>(QStringLiteral("cbImgSrc"))->setCurrentIndex(Tbx3AAnalyzeManager::SOURCE_VO);
    CaptureOnce();
    EXPECT_EQ(Tbx3AAnalyzeManager::GetInstance()->GetStatModel()->GetImageSource(), int(Tbx3AAnalyzeManager::SOURCE_VO));
    EXPECT_EQ(BarsShown(), ALL_BARS);
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
