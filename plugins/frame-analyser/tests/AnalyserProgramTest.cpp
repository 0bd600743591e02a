// The RAW/YUV analyser against the emulator program over TCP, as a user tries it without a board:
// online analysing with "Dump RAW" ticked shows the frames of the program's test card, and the
// capture tool's YUV file of the card shows its bars in their colours.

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
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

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

// The bytes the capture tool saves for one YUV frame: the planes as the board sends them.
QByteArray CaptureToolFile(const EmulatorYuvFrame &frame)
{
    QByteArray planes;
    for (const std::vector<quint16> *plane : {&frame.luma, &frame.chroma}) {
        for (quint16 sample : *plane)
            planes.append(char(sample));
    }
    return planes;
}

TEST_F(AnalyserOnProgram, TheCaptureToolsYuvFileShowsTheBarsInTheirColours)
{
    const QString path = work.FilePath(QStringLiteral("YUV_%1x%2_8bits_420sp_linear_1.yuv").arg(WIDTH).arg(HEIGHT));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(CaptureToolFile(Card().YuvFrame())), qint64(WIDTH * HEIGHT * 3 / 2));
    file.close();
    window = std::make_unique<TbxFrameAnalyserDlg>();
    window->resize(1200, 800);
    window->show();
    Child<QRadioButton>(window.get(), "rbYuvLocalFile")->click();
    answers.File(path);
    Child<QPushButton>(window.get(), "btnYuvOPen")->click();
    ImageViewer *viewer = window->MergePage().Viewer();
    ASSERT_FALSE(viewer->IsNull());
    EXPECT_EQ(EmulatorTestCard::BarsSeen(viewer->grab().toImage()), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
