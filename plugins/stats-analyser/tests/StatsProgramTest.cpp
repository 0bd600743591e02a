// The 3A analyser against the emulator program over TCP on each bundled table, as a user tries it
// without a board: the board holds AE statistics rendered from its test card, and a capture shows
// the card's picture with every bar in its colour and reads the statistics back as rendered.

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

    std::unique_ptr<TbxStatsAnalyser> window;
};

TEST_F(StatsOnProgram, EachBundledTableCapturesTheCardAndItsStatistics)
{
    const std::vector<int> truth = AeZoneTruth(Card());
    for (const char *chip : {"KV530", "CHIP14"}) {
        SCOPED_TRACE(chip);
        ASSERT_TRUE(TemplateTable::Load(QLatin1String(chip)));
        PutStatistics(truth);
        window = std::make_unique<TbxStatsAnalyser>();
        ASSERT_TRUE(window->InitWindow()) << window->StatusLabel()->text().toStdString();
        window->resize(1000, 700);
        window->show();
        auto *capture = window->findChild<QCheckBox *>(QStringLiteral("chkCapture"));
        capture->setChecked(true);
        QLabel *status = window->StatusLabel();
        ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Capture finished."); }, 30000))
            << status->text().toStdString();
        capture->setChecked(false);
        ASSERT_TRUE(WaitUntil([]() { return !Tbx3AAnalyzeManager::GetInstance()->IsBusy(); }, 30000));

        Tbx3AStatModel *model = Tbx3AAnalyzeManager::GetInstance()->GetStatModel();
        int wrong = 0;
        for (int row = 0; row < AE_ROWS; ++row)
            for (int column = 0; column < AE_COLUMNS; ++column)
                for (int channel = 0; channel < BAYER; ++channel)
                    wrong += model->GetAeZoneAvg(row, column, channel)
                             != truth[size_t(channel + BAYER * (column + AE_COLUMNS * row))];
        EXPECT_EQ(wrong, 0);
        auto *view = window->findChild<ImageViewer *>(QStringLiteral("viewImg"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(EmulatorTestCard::BarsSeen(view->grab().toImage()), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
        window.reset();
    }
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
