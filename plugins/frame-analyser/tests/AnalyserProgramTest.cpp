// The RAW/YUV analyser against the emulator program over TCP, as a user tries it without a board:
// online analysing with "Dump RAW" ticked shows the frames of the program's test card.

#include "EmulatorProgramBoard.h"
#include "TemplateTable.h"
#include "TestChild.h"
#include "TestWait.h"

#include "agent/TbxRAWAgent.h"
#include "capture/TbxRawCaptureManager.h"
#include "window/TbxFrameAnalyserDlg.h"

#include "model/TbxDebugManager.h"
#include "widgets/ImageViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <memory>

using namespace TbxFrame;

namespace {

class AnalyserOnProgram : public EmulatorProgramBoard
{
protected:
    void TearDown() override
    {
        window.reset();
        TbxRAWAgent::GetInstance()->SetOnline(false);
        TbxRawCaptureManager::GetInstance()->Release();
        TbxDebugManager::getInstance()->Reset();
        TbxRawCaptureManager::GetInstance()->Initialize();
        EmulatorProgramBoard::TearDown();
    }

    std::unique_ptr<TbxFrameAnalyserDlg> window;
};

TEST_F(AnalyserOnProgram, OnlineAnalysingShowsTheDumpedCard)
{
    // The bundled table names the vi pipe the dumps ask for.
    ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
    window = std::make_unique<TbxFrameAnalyserDlg>();
    Child<QComboBox>(window.get(), "cbDepth")->setCurrentIndex(2);
    Child<QCheckBox>(window.get(), "chkDumpRaw")->setChecked(true);
    window->show();
    QLabel *status = Child<QLabel>(window.get(), "labStatusBar");
    ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Dump finished."); }));
    Child<QCheckBox>(window.get(), "chkDumpRaw")->setChecked(false);
    ASSERT_TRUE(WaitUntil([]() { return !TbxRAWAgent::GetInstance()->IsCapturing(); }));

    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    EXPECT_EQ(agent->GetCurrentInfo().width, int(WIDTH));
    EXPECT_EQ(agent->GetCurrentInfo().height, int(HEIGHT));
    EXPECT_EQ(agent->GetCurrentInfo().bits, 12u);
    const EmulatorRawFrame frame = Card().RawFrame(2);
    int mismatches = 0;
    for (quint32 y = 0; y < HEIGHT; ++y) {
        for (quint32 x = 0; x < WIDTH; ++x) {
            int value = -1;
            int channel = -1;
            agent->GetPixel(int(x), int(y), value, channel);
            mismatches += value == frame.samples[size_t(y) * WIDTH + x] ? 0 : 1;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_FALSE(window->MergePage().Viewer()->IsNull());
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
