// The window offscreen against the emulated board over TCP: its first state, the interval rules,
// the poll timer, the zone buttons, Import AF Config and Capture Image with their messages.
#include "agent/TbxYUVAgent.h"
#include "chart/CCurve.h"
#include "chart/TbxFAFVChart.h"
#include "config/TbxFAConfigManager.h"
#include "manager/TbxFAManager.h"
#include "view/TbxFAZoneView.h"
#include "window/TbxFocusAssistDlg.h"

#include "FACaptureKit.h"

#include "EmulatorTestCard.h"

#include "DialogAnswers.h"
#include "TestWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The manager is one object for the whole process: what the window's controls write, the tests
// read back here, and the board's replies land in the same zone block.
TbxFAManager &Manager() { return *TbxFAManager::GetInstance(); }

// Adds the window to the board fixture. The tests drive it as a user would, through child widgets
// found by object name, and check the outcome in three places: the widgets, the manager and the
// emulated board.
class FAWindow : public FACaptureBoardTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the window is created after the link
        // and the board are set up and destroyed before they are taken down.
        FACaptureBoardTest::SetUp();
        window = std::make_unique<TbxFocusAssistDlg>();
        window->Initialize();
        window->show();
    }

    void TearDown() override
    {
        window.reset();
        FACaptureBoardTest::TearDown();
    }

    // Looks a widget up by object name and type, so renaming one in the window breaks the tests at
    // run time, not when compiling. A miss is recorded as a failure with the name and yields null;
    // it does not end the test.
    template <typename W>
    W *Child(const char *name) const
    {
        W *widget = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QLineEdit *Interval() const { return Child<QLineEdit>("edInterval"); }
    QSlider *Slider() const { return Child<QSlider>("sldInterval"); }
    QCheckBox *GrabAf() const { return Child<QCheckBox>("chkGrabAF"); }
    TbxFAFVChart *Chart() const { return Child<TbxFAFVChart>("chartFV"); }
    TbxFAZoneView *Canvas() const { return Child<TbxFAZoneView>("canvasView"); }

    // Setting the text from code emits no editingFinished, so the Return key follows to enter it
    // as a user would.
    void EnterInterval(const QString &text)
    {
        Interval()->setText(text);
        QTest::keyClick(Interval(), Qt::Key_Return);
    }

    // Truncating lets a test write the same name again with other contents. The file is opened
    // without text translation, so the line ends stay as given, and the QFile going out of scope
    // flushes and closes it before the caller uses the path.
    QString WriteIni(const char *text, const QString &name = QStringLiteral("af.ini"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // The colour the zone view shows near the top of the middle zone.
    QColor CanvasColour() const
    {
        QImage image(Canvas()->size(), QImage::Format_RGB32);
        Canvas()->render(&image);
        const QRect zone = Canvas()->ZoneRect(7, 8);
        // This spot keeps away from what is drawn over the frame: the grid lines on the zone's top
        // and left edges, the dot in its upper left corner and the two values at its bottom.
        return image.pixelColor(zone.center().x(), zone.top() + 4);
    }

    std::unique_ptr<TbxFocusAssistDlg> window;
};

// A captured colour passes through YUV and back, which rounds, so each channel may be off by up to
// 3: 200 accepts 197 to 203.
bool Near(const QColor &colour, int r, int g, int b)
{
    return std::abs(colour.red() - r) <= 3 && std::abs(colour.green() - g) <= 3 && std::abs(colour.blue() - b) <= 3;
}

TEST_F(FAWindow, OpensWithTheDefaultIntervalSetAndAnEmptyChart)
{
    EXPECT_EQ(Interval()->text(), QStringLiteral("100"));
    EXPECT_EQ(Slider()->value(), 100);
    EXPECT_EQ(Slider()->minimum(), 50);
    EXPECT_EQ(Slider()->maximum(), 1000);
    EXPECT_EQ(Child<QComboBox>("cbFVSet")->currentText(), QStringLiteral("FV1"));
    EXPECT_TRUE(Child<QCheckBox>("chkShowZoneFV")->isChecked());
    EXPECT_TRUE(Canvas()->IsShowZoneFv());
    EXPECT_FALSE(GrabAf()->isChecked());
    ASSERT_NE(window->PollTimer(), nullptr);
    EXPECT_FALSE(window->PollTimer()->isActive());
    // Nothing is selected at first, so the tests that need values in the chart click
    // btnSelAllZones before they poll.
    const TbxFAZoneBlock &zones = *Manager().GetZoneBlock();
    EXPECT_TRUE(std::all_of(std::begin(zones.selected), std::end(zones.selected), [](qint32 f) { return f == 0; }));
    // The curve has all its 30 points from the start, at zero, so a test can read point 0 before
    // the first poll.
    ASSERT_EQ(Chart()->GetCurve()->GetPointCount(), 30);
    for (unsigned i = 0; i < 30; ++i)
        EXPECT_EQ(Chart()->GetCurve()->GetPoint(i)->y, 0.0) << i;
    EXPECT_EQ(window->size(), QSize(1180, 790));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Tbx Focus Assistant  [")));

    // The loss of the link need not show at once, so the title is looked at repeatedly, each time
    // after a forced repaint.
    link.Close();
    EXPECT_TRUE(WaitUntil([&] {
        window->repaint();
        return window->windowTitle() == QStringLiteral("Tbx Focus Assistant  [disconnect]");
    })) << window->windowTitle().toStdString();
}

// The rows share one window and run in order. 20 is raised to 50 and 5000 lowered to 1000, the
// slider's ends; a refused text must put the stored number back into the edit.
TEST_F(FAWindow, TheIntervalIsClampedAndShownInBothControls)
{
    // Gathers the messages the window would show, and in the import test supplies the chosen file.
    DialogAnswers answers;
    // A text that is no number of milliseconds keeps the interval before it, with a message.
    const struct {
        const char *text;
        // Expected in the manager, the edit and the slider alike. The 250 of the refused rows is
        // left over from the row that enters it, so moving a row changes what the next ones must
        // expect.
        unsigned stored;
        // Null where the text is accepted, even if clamped: 4294967295 still fits 32 unsigned bits
        // and becomes 1000 without a message, while 4294967296 is one too many and is refused.
        const char *message;
    } cases[] = {
        {"20", 50, nullptr},
        {"5000", 1000, nullptr},
        {"250", 250, nullptr},
        {"abc", 250, "\"abc\" is not a whole number from 0 to 4294967295."},
        {"-1", 250, "\"-1\" is not a whole number from 0 to 4294967295."},
        {"", 250, "\"\" is not a whole number from 0 to 4294967295."},
        {"4294967296", 250, "\"4294967296\" is not a whole number from 0 to 4294967295."},
        {"4294967295", 1000, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Messages pile up over the rows, so each row compares only those that came after this
        // count.
        const int seen = answers.Messages().size();
        EnterInterval(QString::fromLatin1(c.text));
        EXPECT_EQ(Manager().GetInterval(), c.stored);
        EXPECT_EQ(Interval()->text(), QString::number(c.stored));
        EXPECT_EQ(Slider()->value(), int(c.stored));
        EXPECT_EQ(answers.Messages().mid(seen), c.message ? QStringList{QStringLiteral("Error: Interval: ") + c.message}
                                                : QStringList());
    }
    // The other direction: moving the slider must reach the manager and the edit without a Return
    // key.
    Slider()->setValue(730);
    EXPECT_EQ(Manager().GetInterval(), 730u);
    EXPECT_EQ(Interval()->text(), QStringLiteral("730"));
}

TEST_F(FAWindow, GrabAfPollsTheBoardAtTheIntervalSetWhenItWasSwitchedOn)
{
    // All 15 x 17 zones carry the same statistics, so the 100 expected in the chart is the value
    // of one zone and not a sum over 255.
    link.board.SetRegister(1, TbxFAManager::ADDRESS,
                           FABlock(1, 15, 17, [](int) { return FAZone(100, 64, 128); }));
    Child<QPushButton>("btnSelAllZones")->click();
    QTimer *timer = window->PollTimer();
    // ticks counts the timer firing, polls the reads that finished and whether they succeeded; a
    // tick alone does not show that the board answered.
    QSignalSpy ticks(timer, SIGNAL(timeout()));
    QSignalSpy polls(&Manager(), SIGNAL(FocusDataFinish(bool)));

    GrabAf()->click();
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    // Two finished polls show that the timer repeats. The long limit only bounds a failing run;
    // the wait ends as soon as the condition holds.
    ASSERT_TRUE(WaitUntil([&] { return polls.count() >= 2; }, 20000));
    EXPECT_TRUE(polls.at(0).at(0).toBool());
    EXPECT_EQ(Chart()->GetCurve()->GetPoint(0)->y, 100.0);
    EXPECT_EQ(Chart()->GetMax(0), 100u);
    EXPECT_EQ(Manager().GetZoneBlock()->fv2[0], 118u);

    // A new interval waits for the box to be switched off and on.
    EnterInterval(QStringLiteral("400"));
    EXPECT_EQ(Manager().GetInterval(), 400u);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(timer->isActive());
    GrabAf()->click();
    EXPECT_FALSE(timer->isActive());
    GrabAf()->click();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 400);
    // ticks still holds those of the first run, so the wait is for one more than now, which only
    // the restarted timer can give.
    const int seen = ticks.count();
    ASSERT_TRUE(WaitUntil([&] { return ticks.count() > seen; }, 20000));
    GrabAf()->click();
    EXPECT_FALSE(timer->isActive());
}

// Closing the window with the window manager while it polls stops the polling as unticking does.
TEST_F(FAWindow, ClosingTheWindowStopsGrabbingAf)
{
    GrabAf()->click();
    ASSERT_TRUE(window->PollTimer()->isActive());
    // Closing does not destroy the window, which the fixture's unique_ptr owns, so its timer and
    // check box can still be read afterwards.
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(window->PollTimer()->isActive());
    EXPECT_FALSE(GrabAf()->isChecked());
}

TEST_F(FAWindow, PollsWithTheLinkDownFailSilently)
{
    DialogAnswers answers;
    // With zones selected before the link goes down, a zero in the chart comes from the failed
    // polls and not from an empty selection.
    Child<QPushButton>("btnSelAllZones")->click();
    link.Close();
    QSignalSpy ticks(window->PollTimer(), SIGNAL(timeout()));
    GrabAf()->click();
    // Three ticks show that a failed poll does not stop the timer. At 100 ms a message for each
    // failure would flood the user, so the reason is only kept in GetLastError.
    ASSERT_TRUE(WaitUntil([&] { return ticks.count() >= 3; }, 20000));
    EXPECT_TRUE(window->PollTimer()->isActive());
    EXPECT_EQ(Manager().GetLastError(), QStringLiteral("Communication is not ready."));
    // A failed poll adds no entry to the recent values, not even a zero.
    EXPECT_EQ(Manager().GetRecentCount(0), 0);
    EXPECT_EQ(Chart()->GetCurve()->GetPoint(0)->y, 0.0);
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(FAWindow, TheZoneButtonsAndTheFvSetReachTheZoneBlock)
{
    link.board.SetRegister(1, TbxFAManager::ADDRESS,
                           FABlock(1, 15, 17, [](int) { return FAZone(100, 64, 128); }));
    Child<QPushButton>("btnSelAllZones")->click();
    // One poll without the timer, so the values below come from a single known read.
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Chart()->GetCurve()->GetPoint(0)->y, 100.0);

    Child<QComboBox>("cbFVSet")->setCurrentIndex(1);
    // Index 1 is the second set. The chart goes from 100 to 118 with no poll in between, so it is
    // redrawn from values already held for both sets.
    EXPECT_EQ(Manager().GetZoneBlock()->fvSet, 1);
    EXPECT_EQ(Chart()->GetCurve()->GetPoint(0)->y, 118.0);

    Child<QCheckBox>("chkShowZoneFV")->click();
    EXPECT_FALSE(Canvas()->IsShowZoneFv());

    Child<QPushButton>("btnDeselAllZones")->click();
    const TbxFAZoneBlock &zones = *Manager().GetZoneBlock();
    EXPECT_TRUE(std::all_of(std::begin(zones.selected), std::end(zones.selected), [](qint32 f) { return f == 0; }));
    EXPECT_EQ(zones.fv2[0], 118u) << "the values stay";

    Child<QPushButton>("btnResetFV")->click();
    // Unlike deselecting, the reset clears the recent values and the maxima, for the set not shown
    // as well: max1 belongs to the first set while the second is chosen.
    EXPECT_EQ(Manager().GetRecentCount(0), 0);
    EXPECT_EQ(zones.max1[0], 0u);
    EXPECT_EQ(Chart()->GetCurve()->GetPoint(0)->y, 0.0);
    EXPECT_EQ(Chart()->GetMax(1), 0u);
}

TEST_F(FAWindow, ImportAfConfigWritesTheFileToTheBoard)
{
    DialogAnswers answers;
    QPushButton *import = Child<QPushButton>("btnImportCfg");
    // The write to the board finishes later than the click, so the test waits on this signal; its
    // count also shows which attempts got as far as writing.
    QSignalSpy applied(&Manager(), SIGNAL(FocusAfCfgFinish(bool)));

    // Cancelled: nothing happens.
    answers.File(QString());
    import->click();
    EXPECT_EQ(answers.FileDialogs(), 1);
    EXPECT_TRUE(import->isEnabled());
    // An empty file name stands for a cancelled dialog, and not a single command may reach the
    // board for it.
    EXPECT_TRUE(link.Commands().isEmpty());

    const QString ini = WriteIni("[ISP_AF_CFG_S]\r\nstConfig.bEnable=1\r\nstConfig.u16Hwnd=17\r\n");
    answers.File(ini);
    import->click();
    // Request 0 was the cancelled dialog, so this one is at index 1.
    const TbxDialogSeam::Request &open = TbxDialogSeam::Requests().at(1);
    EXPECT_EQ(open.title, QStringLiteral("open"));
    EXPECT_EQ(open.filter, QStringLiteral("INI File (*.ini)"));
    EXPECT_EQ(open.fileMode, QFileDialog::ExistingFile);
    // The button stays disabled while the write is under way, which keeps a second import from
    // starting before the first has finished.
    EXPECT_FALSE(import->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return applied.count() == 1; }));
    EXPECT_TRUE(import->isEnabled());
    // The buffer must hold SIZE bytes before GetConfig fills it. The board's register has to match
    // the whole block, not just the two fields named in the file.
    QByteArray expected(TbxFAConfig::SIZE, 0);
    TbxFAConfigManager::GetInstance()->GetConfig(expected.data());
    // The 17 from the file's u16Hwnd shows that the block compared below was really loaded from
    // it.
    EXPECT_EQ(expected[4], char(17));
    EXPECT_EQ(link.board.Register(1, TbxFAManager::ADDRESS), expected);
    EXPECT_TRUE(answers.Messages().isEmpty());

    // The board refuses the write.
    link.board.QueueReply(EmulatorReply::Status(0xE3));
    answers.File(ini);
    import->click();
    ASSERT_TRUE(WaitUntil([&] { return applied.count() == 2; }));
    EXPECT_TRUE(import->isEnabled());
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Failed to apply AF config to the device!"}));

    // A file that is no AF configuration, or holds a value beyond its field, writes nothing.
    const QByteArray written = link.board.Register(1, TbxFAManager::ADDRESS);
    // Taken before the refused files, so that both the register and the number of commands can be
    // shown unchanged.
    const int commands = link.Commands().size();
    for (const char *text : {"[I2C Device Info]\r\nI2CNumber=0\r\nDevAddr=0x34\r\n",
                             "[ISP_AF_CFG_S]\r\nstConfig.bEnable=1\r\nstConfig.u16Hwnd=70000\r\n"}) {
        answers.File(WriteIni(text, QStringLiteral("refused.ini")));
        import->click();
        EXPECT_TRUE(import->isEnabled());
    }
    // Nothing is expected to happen, so there is no condition to wait for; the false one just lets
    // events run for a while, in which a stray write would show.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(link.Commands().size(), commands);
    EXPECT_EQ(link.board.Register(1, TbxFAManager::ADDRESS), written);
    const QString refused = dir.filePath(QStringLiteral("refused.ini"));
    EXPECT_EQ(answers.Messages().mid(1),
              QStringList({"Error: " + refused + ", line 1: [I2C Device Info] is not a section of an AF configuration.",
                           "Error: Failed to read arameter 'stConfig.u16Hwnd'! " + refused
                               + ", line 3, stConfig.u16Hwnd: \"70000\" is not a whole number from 0 to 65535."}));

    // A file that cannot be opened, then the link down.
    answers.File(dir.filePath(QStringLiteral("missing.ini")));
    import->click();
    // Closed only after the missing file was tried, so each of the two messages has a single
    // cause.
    link.Close();
    answers.File(ini);
    import->click();
    EXPECT_TRUE(import->isEnabled());
    EXPECT_EQ(answers.Messages().mid(3), QStringList({"Error: Failed to load the input INI file!",
                                                      "Error: Communication is not ready."}));
}

TEST_F(FAWindow, CaptureImagePutsTheFrameBehindTheZones)
{
    DialogAnswers answers;
    QPushButton *capture = Child<QPushButton>("btnCaptureImg");
    // Checked before the capture too; otherwise the match afterwards would not prove that the
    // frame was drawn.
    EXPECT_FALSE(Near(CanvasColour(), 200, 40, 40));
    yuv->SetFrames({FABandFrame(642, 24, 1928, {{200, 40, 40}}, 10)});
    capture->click();
    EXPECT_FALSE(capture->isEnabled());
    // The end of the capture and the button's return are awaited together, as the picture is
    // checked right after.
    ASSERT_TRUE(WaitUntil([&] { return !ends.empty() && capture->isEnabled(); }, 20000));
    EXPECT_EQ(ends, std::vector<bool>({true}));
    EXPECT_TRUE(Near(CanvasColour(), 200, 40, 40)) << CanvasColour().name().toStdString();
    EXPECT_TRUE(answers.Messages().isEmpty());

    // Tiles are refused with the warning; the frame stays.
    EmulatorYuvFrame tiles = FABandFrame(64, 16, 0, {{40, 180, 60}}, 8);
    tiles.compactMode = 2;
    // 64 x 16 x 3 / 2 = 1536 bytes: one of luma for each pixel and half as much again for chroma.
    tiles.block = QByteArray(64 * 16 * 3 / 2, '\x40');
    yuv->SetFrames({tiles});
    capture->click();
    ASSERT_TRUE(WaitUntil([&] { return ends.size() == 2 && capture->isEnabled(); }, 20000));
    EXPECT_EQ(answers.Messages(),
              QStringList({"Error: Failed to capture YUV image: Not support display tile16x8 yuv at this time."}));
    EXPECT_TRUE(Near(CanvasColour(), 200, 40, 40));

    // With the link down nothing happens.
    link.Close();
    capture->click();
    EXPECT_TRUE(capture->isEnabled());
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(answers.Messages().size(), 1);
}

// Checks the order and place of the colours, which a frame of one colour cannot: bars swapped,
// missing or mirrored would change the list 0 to 7. The 24 is eight bars times three.
TEST_F(FAWindow, ACapturedCardShowsItsBarsInTheirColours)
{
    DialogAnswers answers;
    QPushButton *capture = Child<QPushButton>("btnCaptureImg");
    yuv->SetFrames({EmulatorTestCard(160, 120).YuvFrame()});
    capture->click();
    ASSERT_TRUE(WaitUntil([&] { return !ends.empty() && capture->isEnabled(); }, 20000));
    QImage image(Canvas()->size(), QImage::Format_RGB32);
    Canvas()->render(&image);
    // The zone lines drawn over the frame are thinner than a third of a bar.
    EXPECT_EQ(EmulatorTestCard::BarsSeen(image, image.width() / 24), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(answers.Messages().isEmpty());
}

} // namespace
