// The analyser window: its ways and settings, the local RAW and YUV files with their navigation
// offscreen, the online dumps and the noise-data preparation against the emulated board.
#include "FrameBoardSupport.h"
#include "FrameTestKit.h"

#include "DialogAnswers.h"
#include "MessageParts.h"
#include "TestWait.h"

#include "agent/TbxRAWAgent.h"
#include "window/TbxFrameAnalyserDlg.h"
#include "yuv/TbxYuvFrameReader.h"

#include "util/INIAgent.h"
#include "util/TbxFormFit.h"
#include "widgets/ImageViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimerEvent>

#include <memory>
#include <string>

using namespace TbxFrame;

namespace {

// The tests append the mode or the opened path to this in brackets. A local file way with no file
// open shows it bare.
const QString kTitle = QStringLiteral("Tbx RAW YUV Analyzer");

// The default "none" comes back for a key that is not in the settings, so a missing entry differs
// from every value the window stores.
QString Stored(const char *key)
{
    return INIAgent::ReadIni(QStringLiteral("RAW YUV Analyzer"), QString::fromLatin1(key), QStringLiteral("none"), 1,
                             QString());
}

// Called before Open(), since the tests expect a newly built window to take up what is stored
// here. A window that is already open is not told of the change.
void Store(const char *key, const QString &value)
{
    INIAgent::WriteIni(QStringLiteral("RAW YUV Analyzer"), QString::fromLatin1(key), value, QString());
}

// The lookup needs both the object name and the type to match. EXPECT_NE records a failure without
// ending the test, and most callers dereference the result at once, so a renamed control has to be
// renamed here too.
template <typename T>
T *Control(QWidget &window, const char *name)
{
    T *control = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The texts come in tab order, so comparing the list checks the number of pages and their order
// along with their names.
QStringList Tabs(QWidget &window)
{
    QTabWidget *tabs = Control<QTabWidget>(window, "tabWidget");
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    return names;
}

QString Status(QWidget &window) { return Control<QLabel>(window, "labStatusBar")->text(); }

// The event carries the window's own timer id and sendEvent returns only after the handler has
// run. A test therefore decides when a tick happens and can look at its effect on the next line.
void Tick(TbxFrameAnalyserDlg &window)
{
    QTimerEvent event(window.TimerId());
    QCoreApplication::sendEvent(&window, &event);
}

// Counts over all packets the emulated board has recorded, other commands left out. The result is
// a running total, so after a second dump a test expects 2, not 1.
int Captures(const EmulatorLink &link)
{
    int count = 0;
    for (const EmulatorPacket &packet : link.board.Packets())
        count += packet.command == EmulatorRawCapture::COMMAND ? 1 : 0;
    return count;
}

// QLineEdit::setText does not emit editingFinished, which Qt sends on Enter or when the focus
// leaves. Without emitting it here the window would never act on the new text.
void Type(QWidget &window, const char *box, const QString &text)
{
    QLineEdit *edit = Control<QLineEdit>(window, box);
    edit->setText(text);
    emit edit->editingFinished();
}

// Each test gets the emulated board of the base fixture, a window it opens itself and scripted
// answers to dialogs. The RAW agent is a singleton that outlives both window and test, so SetUp
// gives it a known format and TearDown clears the flags a window may have set on it.
class Window : public FrameBoardTest
{
protected:
    void SetUp() override
    {
        FrameBoardTest::SetUp();
        // Files are read without an offset, lines unpadded, unless a test says otherwise.
        RawFrameInfoS plain;
        // One frame in this format is 120 x 120 x 1 = 14400 bytes, the size the files of RawFile()
        // are made of.
        plain.width = 120;
        plain.height = 120;
        plain.bits = 8;
        ASSERT_TRUE(TbxRAWAgent::GetInstance()->SetRawInfo(plain));
    }
    void TearDown() override
    {
        // The window goes first, while the agent and the board link it works with are still up.
        // The base fixture is torn down last for the same reason.
        window.reset();
        TbxRAWAgent::GetInstance()->SetOnline(false);
        TbxRAWAgent::GetInstance()->SetDebugMode(false);
        FrameBoardTest::TearDown();
    }
    TbxFrameAnalyserDlg &Open()
    {
        // The new window is built before the assignment destroys the previous one, so for a moment
        // both exist. A reference returned by an earlier Open() is dead after this line.
        window = std::make_unique<TbxFrameAnalyserDlg>();
        return *window;
    }
    // The online debug way on a table without the noise coefficients, one frame on the board.
    TbxFrameAnalyserDlg &OpenDebugWithoutCoefficients()
    {
        // With this table a preparation can start and dump, but finds no coefficients to read, so
        // it ends in its error box.
        FrameTableSpec noCoefficients;
        noCoefficients.coefficients = false;
        LoadTable(noCoefficients);
        raw->SetFrames({BoardFrame(120, 120, 0, 0, PatternSamples(120, 120, 8, 1))});
        Store("AnalyzeWay", QStringLiteral("3"));
        return Open();
    }
    // A 120 x 120 8-bit RGGB file of frames, frame f holding f + 1 everywhere.
    QString RawFile(const QString &name, int frames)
    {
        // Frame f counts from 0 and holds f + 1, so the pixel value equals the frame number shown
        // in the window: the frame at "4/6" holds 4. A wrong offset into the file shows up as a
        // wrong value.
        std::vector<quint16> samples;
        for (int f = 0; f < frames; ++f)
            samples.insert(samples.end(), 120 * 120, quint16(f + 1));
        const QString path = work.FilePath(name);
        EXPECT_TRUE(WriteSamples(path, samples, 8));
        return path;
    }

    // Stands in for the user at message boxes and dialogs, which would otherwise wait for input,
    // and keeps the texts of the boxes. Declared before the window, it is also destroyed after it.
    DialogAnswers answers;
    std::unique_ptr<TbxFrameAnalyserDlg> window;
};

} // namespace

TEST_F(Window, WithoutSettingsItOpensInOnlineAnalysingAndDumpsNothing)
{
    TbxFrameAnalyserDlg &w = Open();
    EXPECT_EQ(w.windowTitle(), kTitle + QStringLiteral(" - [Online Mode]"));
    EXPECT_EQ(Tabs(w), QStringList({QStringLiteral("RAW Merge"), QStringLiteral("RAW Components")}));
    EXPECT_EQ(Control<QComboBox>(w, "cbDepth")->currentText(), QStringLiteral("8bits"));
    EXPECT_FALSE(Control<QCheckBox>(w, "chkDumpRaw")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(w, "rbOnLineAnalazing")->isChecked());
    // These controls belong to the three other ways, apart from the dump check box tested next,
    // which is the one online analysing uses.
    for (const char *name : {"btnRawOpen", "btnRawUp", "edRawFrameIndex", "btnYuvOPen", "btnYuvDown", "btnPreparData", "cbBits"})
        EXPECT_FALSE(Control<QWidget>(w, name)->isEnabled()) << name;
    EXPECT_TRUE(Control<QWidget>(w, "chkDumpRaw")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(w, "edRawFrameIndex")->text(), QStringLiteral("0 / 0"));
    EXPECT_EQ(Control<QLineEdit>(w, "edYuvFrameIndex")->text(), QStringLiteral("0 / 0"));
    // The window is made visible before the tick because a hidden one does not dump either. Only
    // this way does the zero below show that the unchecked box holds the capture back.
    w.show();
    Tick(w);
    EXPECT_EQ(Captures(link), 0);
}

TEST_F(Window, StoredDepthsOutsideTheListChooseEightBits)
{
    // "3" is kept while "4" falls back to 0, which marks the end of the list. A negative number
    // and a text that is no number take the same fallback.
    const struct {
        const char *stored;
        int index;
    } cases[] = {{"4", 0}, {"-1", 0}, {"x", 0}, {"3", 3}, {"1", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        Store("Depth", QString::fromLatin1(c.stored));
        TbxFrameAnalyserDlg &w = Open();
        EXPECT_EQ(Control<QComboBox>(w, "cbDepth")->currentIndex(), c.index);
    }
    // The references of the loop are out of scope, so the last window is reached through the
    // fixture. It opened at index 1, and the step to 2 is a real change; a combo box sends no
    // change signal when the index stays the same.
    Control<QComboBox>(*window, "cbDepth")->setCurrentIndex(2);
    EXPECT_EQ(Stored("Depth"), QStringLiteral("2"));
}

TEST_F(Window, EachWayIsStoredAndTheNextWindowOpensInIt)
{
    // The order matters. With nothing stored the first window opens in way 0, and each later one
    // opens in the way of the row before, so every click switches to another way. Online analysing
    // therefore stands last instead of first.
    const struct {
        const char *radio;
        const char *stored;
        QStringList tabs;
        QString title;
        const char *enabled;
    } ways[] = {
        {"rbRawLocalFile", "1", {"RAW Merge", "RAW Components"}, kTitle, "btnRawOpen"},
        {"rbYuvLocalFile", "2", {"YUV Merge"}, kTitle, "btnYuvOPen"},
        {"rbOnLineDebug", "3", {"RAW Debug"}, kTitle + " - [Online Debug]", "btnPreparData"},
        {"rbOnLineAnalazing", "0", {"RAW Merge", "RAW Components"}, kTitle + " - [Online Mode]", "chkDumpRaw"},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.radio);
        {
            // The block ends the life of this reference before the next Open() destroys the window
            // behind it.
            TbxFrameAnalyserDlg &w = Open();
            Control<QRadioButton>(w, way.radio)->click();
            EXPECT_EQ(Stored("AnalyzeWay"), QString::fromLatin1(way.stored));
            EXPECT_EQ(Tabs(w), way.tabs);
            // The four radio buttons must exclude each other, so exactly one of them may be
            // checked after the click, whichever it was.
            int checked = 0;
            for (const char *radio : {"rbOnLineAnalazing", "rbRawLocalFile", "rbYuvLocalFile", "rbOnLineDebug"})
                checked += Control<QRadioButton>(w, radio)->isChecked() ? 1 : 0;
            EXPECT_EQ(checked, 1);
        }
        // A second window built from the settings alone has to reach the same state as the click
        // did, including the control that belongs to the way.
        TbxFrameAnalyserDlg &next = Open();
        EXPECT_EQ(next.GetAnalyzeWay(), QString::fromLatin1(way.stored).toInt());
        EXPECT_TRUE(Control<QRadioButton>(next, way.radio)->isChecked());
        EXPECT_EQ(Tabs(next), way.tabs);
        EXPECT_EQ(next.windowTitle(), way.title);
        EXPECT_TRUE(Control<QWidget>(next, way.enabled)->isEnabled());
    }
    // An unknown stored way opens as online debug.
    Store("AnalyzeWay", QStringLiteral("7"));
    TbxFrameAnalyserDlg &w = Open();
    EXPECT_EQ(w.GetAnalyzeWay(), int(ANALYZE_WAY_ONLINE_DEBUG));
    EXPECT_EQ(Tabs(w), QStringList({QStringLiteral("RAW Debug")}));
    EXPECT_TRUE(Control<QWidget>(w, "btnPreparData")->isEnabled());
}

TEST_F(Window, StoredSettingsThatAreNoNumbersOpenWithTheirDefaultsAndAreNamed)
{
    // Each text begins like a number or is the name of one, yet none is a number as a whole: "1,5"
    // is not read as 1, nor "12abc" as 12.
    Store("AnalyzeWay", QStringLiteral("1,5"));
    Store("Depth", QStringLiteral("nan"));
    Store("ZoomSize", QStringLiteral("12abc"));
    TbxFrameAnalyserDlg &w = Open();
    EXPECT_EQ(w.GetAnalyzeWay(), int(ANALYZE_WAY_ONLINE_DEBUG));
    EXPECT_EQ(Control<QComboBox>(w, "cbDepth")->currentIndex(), 0);
    // One status line has to carry all three complaints, each with the section and key and the
    // rejected text in quotes, so the user can find the entry.
    EXPECT_TRUE(Names(Status(w), {QStringLiteral("RAW YUV Analyzer/AnalyzeWay"), QStringLiteral("\"1,5\""),
                                  QStringLiteral("RAW YUV Analyzer/Depth"), QStringLiteral("\"nan\""),
                                  QStringLiteral("RAW YUV Analyzer/ZoomSize"), QStringLiteral("\"12abc\"")}));
    // Opening with a default must not write that default back, or the text the status line
    // complains about would be gone from the settings.
    EXPECT_EQ(Stored("AnalyzeWay"), QStringLiteral("1,5")) << "nothing written";
}

// A large screen shows the merge and the debug page whole; on a small one the window fits, its
// picture view gives way and the page scrolls down inside its tab.
TEST_F(Window, ThePagesShowWholeOnALargeScreenAndScrollInsideTheirTabOnASmallOne)
{
    // The font of a Linux desktop without font settings (the offscreen platform's own is larger
    // than any desktop's).
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    // PlaceWindow gets this small widget and a screen rectangle, so both screen sizes are tried
    // without depending on the real screen of the test machine.
    QWidget shell;
    shell.setGeometry(100, 100, 300, 200);
    shell.show();
    for (const char *way : {"0", "3"}) {
        for (const QRect &screen : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1366, 768)}) {
            SCOPED_TRACE(std::string(way) + " at " + std::to_string(screen.width()));
            Store("AnalyzeWay", QString::fromLatin1(way));
            TbxFrameAnalyserDlg &w = Open();
            TbxFormFit::PlaceWindow(w, &shell, screen);
            w.show();
            // Layouts and scroll bar ranges are worked out while events are handled. Measured
            // before this call they could still hold their starting values.
            QCoreApplication::processEvents();
            EXPECT_TRUE(screen.contains(w.frameGeometry()));
            // Scrolling belongs to the page inside the tab. A scroll area around the whole window
            // would move the tab bar and the controls away with it.
            EXPECT_EQ(w.findChild<QScrollArea *>(QStringLiteral("windowScrollArea")), nullptr);
            auto *scroll = qobject_cast<QScrollArea *>(Control<QTabWidget>(w, "tabWidget")->currentWidget());
            ASSERT_NE(scroll, nullptr);
            const ImageViewer *viewer = scroll->widget()->findChild<ImageViewer *>(QStringLiteral("labImageView"));
            ASSERT_NE(viewer, nullptr);
            // A maximum of 0 means there is nothing to scroll to, so the page fits in width on
            // both screens.
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            // At 1080 lines the viewer keeps its full minimum of 661 x 681 and the page needs no
            // scrolling. At 768 lines its minimum height falls below 681, and what still does not
            // fit is reached with the vertical bar.
            if (screen.width() == 1920) {
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
                EXPECT_EQ(viewer->minimumSize(), QSize(661, 681));
            } else {
                EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
                EXPECT_LT(viewer->minimumHeight(), 681);
            }
        }
    }
}

TEST_F(Window, ALocalRawFileOpensAtItsFirstFrameAndIsBrowsedByNumber)
{
    Store("AnalyzeWay", QStringLiteral("1"));
    TbxFrameAnalyserDlg &w = Open();
    const QString path = RawFile(QStringLiteral("RAW_120x120_8bits_RGGB_0.raw"), 6);
    // The path is set before the click because the file dialog opens and closes within it. The
    // name carries size, depth and Bayer order, so no information dialog follows.
    answers.File(path);
    Control<QPushButton>(w, "btnRawOpen")->click();
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(Control<QLineEdit>(w, "edRawFrameIndex")->text(), QStringLiteral("1/6"));
    EXPECT_EQ(w.windowTitle(), kTitle + QStringLiteral(" - [%1]").arg(path));

    // The rows build on each other, each starting at the frame the row before left. Going up from
    // frame 1 is refused, "5 " goes to 5, "3/x" takes the number before the slash, and down leads
    // to 4. The next four are refused and stay at 4. After "6" going down is refused at the end,
    // and " 2 / 6" shows that blanks do no harm.
    const struct {
        const char *action; // a text typed, or "up" / "down"
        bool error;
        const char *shown;
        int value; // of the frame held
    } steps[] = {
        {"up", true, "1/6", 1},    {"5 ", false, "5/6", 5},  {"3/x", false, "3/6", 3}, {"down", false, "4/6", 4},
        {"0", true, "4/6", 4},     {"abc", true, "4/6", 4},  {"-1", true, "4/6", 4},   {"7", true, "4/6", 4},
        {"6", false, "6/6", 6},    {"down", true, "6/6", 6}, {" 2 / 6", false, "2/6", 2},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.action);
        // The list of messages grows over the whole test, so the count before the step is kept to
        // see whether exactly one box, or none, was added.
        const int boxes = answers.Messages().size();
        const QString action = QString::fromLatin1(s.action);
        if (action == QLatin1String("up"))
            Control<QPushButton>(w, "btnRawUp")->click();
        else if (action == QLatin1String("down"))
            Control<QPushButton>(w, "btnRawDown")->click();
        else
            Type(w, "edRawFrameIndex", action);
        const QStringList messages = answers.Messages();
        ASSERT_EQ(messages.size(), boxes + (s.error ? 1 : 0));
        if (s.error) {
            // A text that is no frame number adds what was typed after the message.
            EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error: Your input is wrong, please check again!")))
                << messages.last().toStdString();
        }
        EXPECT_EQ(Control<QLineEdit>(w, "edRawFrameIndex")->text(), QString::fromLatin1(s.shown));
        // The agent is asked as well as the text box. After a refused step it must still hold the
        // frame the box names, and the value tells which frame that is.
        int value = 0, channel = -1;
        TbxRAWAgent::GetInstance()->GetPixel(0, 0, value, channel);
        EXPECT_EQ(value, s.value);
    }
    // The title keeps the path when the way's radio button is clicked again, and loses it on a switch.
    Control<QRadioButton>(w, "rbRawLocalFile")->click();
    EXPECT_EQ(w.windowTitle(), kTitle + QStringLiteral(" - [%1]").arg(path));
    Control<QRadioButton>(w, "rbYuvLocalFile")->click();
    EXPECT_EQ(w.windowTitle(), kTitle);
}

TEST_F(Window, ARawFileWithoutItsFormatInTheNameNeedsTheInformationDialog)
{
    Store("AnalyzeWay", QStringLiteral("1"));
    TbxFrameAnalyserDlg &w = Open();
    const QString path = RawFile(QStringLiteral("plain.raw"), 2);
    int dialogs = 0;
    // The same counter is used by both handlers, so it stands at 1 after the rejected dialog and
    // at 2 after the accepted one. It proves that the dialog came up each time.
    answers.dialog = [&](QDialog *dialog) {
        ++dialogs;
        dialog->reject();
    };
    answers.File(path);
    Control<QPushButton>(w, "btnRawOpen")->click();
    // Rejecting the dialog counts as giving up the open: no box appears and the title stays
    // without a path.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(w.windowTitle(), kTitle);

    // Accepted with its presets (1280 x 720): the file holds no such frame.
    answers.dialog = [&](QDialog *dialog) {
        ++dialogs;
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
    answers.File(path);
    Control<QPushButton>(w, "btnRawOpen")->click();
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(answers.Messages().size(), 1);
    // The file holds 2 x 120 x 120 = 28800 bytes, while one 1280 x 720 frame of 8 bits needs
    // 921600, so there is not even a first frame to show.
    EXPECT_TRUE(answers.Messages().first().startsWith(QStringLiteral("Warning: The input file (28800 quint8s)")));
    EXPECT_EQ(w.windowTitle(), kTitle);
}

// A file that is no whole number of frames of the format it is opened in (a 1920 x 1080 frame
// read as 1280 x 720, 8 bits: 2.25 frames) shows its whole frames and names the file with both
// figures; a file of whole frames says nothing.
TEST_F(Window, AFileThatIsNoWholeNumberOfFramesIsNamedWithBothSizes)
{
    Store("AnalyzeWay", QStringLiteral("1"));
    TbxFrameAnalyserDlg &w = Open();
    // In the first row two frames take 2 x 921600 = 1843200 of the 2073600 bytes, which leaves
    // 230400. The other rows hold exactly one and three frames, and their empty remark stands for
    // no box at all.
    const struct {
        const char *name;
        int bytes;
        const char *shown;
        QString remark; // with %1 for the path
    } cases[] = {
        {"RAW_1280x720_8bits_RGGB_0.raw", 1920 * 1080, "1/2",
         QStringLiteral("Warning: %1 holds 2073600 bytes, which is not a whole number of frames of 1280 x 720, 8 bits "
                        "(921600 bytes each): 2 whole frames are read and the last 230400 bytes are left out.")},
        {"RAW_1920x1080_8bits_RGGB_0.raw", 1920 * 1080, "1/1", QString()},
        {"RAW_1280x720_8bits_RGGB_1.raw", 3 * 1280 * 720, "1/3", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = work.FilePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.bytes, char(40)));
        // Closing writes out what QFile still buffers. The window reads the file by its path right
        // after, and would otherwise see fewer bytes.
        file.close();
        const int boxes = answers.Messages().size();
        answers.File(path);
        Control<QPushButton>(w, "btnRawOpen")->click();
        EXPECT_EQ(Control<QLineEdit>(w, "edRawFrameIndex")->text(), QLatin1String(c.shown));
        // mid(boxes) cuts off the boxes of earlier rows, so an empty list here means this file was
        // opened in silence.
        EXPECT_EQ(answers.Messages().mid(boxes),
                  c.remark.isEmpty() ? QStringList() : QStringList(c.remark.arg(QDir::toNativeSeparators(path))));
    }

    // The same for a YUV file: a 160 x 120 semi-planar frame and 100 bytes.
    Control<QRadioButton>(w, "rbYuvLocalFile")->click();
    const QString yuv = work.FilePath(QStringLiteral("l_160x120_8bits_420sp_linear.yuv"));
    QFile file(yuv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A frame is 160 x 120 luma bytes and half as many for chroma, 28800 together. With the extra
    // 100 the file has 28900 bytes, one whole frame and a rest, which also tries the singular
    // wording of the message.
    file.write(QByteArray(160 * 120 * 3 / 2 + 100, char(90)));
    file.close();
    const int boxes = answers.Messages().size();
    answers.File(yuv);
    Control<QPushButton>(w, "btnYuvOPen")->click();
    EXPECT_EQ(Control<QLineEdit>(w, "edYuvFrameIndex")->text(), QStringLiteral("1/1"));
    EXPECT_EQ(answers.Messages().mid(boxes),
              QStringList(QStringLiteral("Warning: %1 holds 28900 bytes, which is not a whole number of frames of 160 x "
                                         "120, 8 bits (28800 bytes each): 1 whole frame is read and the last 100 "
                                         "bytes are left out.")
                              .arg(QDir::toNativeSeparators(yuv))));
}

TEST_F(Window, OnlyLinearSemiPlanarYuvFilesAreShown)
{
    Store("AnalyzeWay", QStringLiteral("2"));
    TbxFrameAnalyserDlg &w = Open();
    // Stepping with no file open is answered like a wrong number, and the index then reads 0 of 0.
    Control<QPushButton>(w, "btnYuvDown")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Your input is wrong, please check again!"));
    EXPECT_EQ(Control<QLineEdit>(w, "edYuvFrameIndex")->text(), QStringLiteral("0/0"));

    const QByteArray frame(160 * 120 * 3 / 2, char(90));
    const QString tiled = work.FilePath(QStringLiteral("t_160x120_8bits_420sp_64x16.yuv"));
    const QString linear = work.FilePath(QStringLiteral("l_160x120_8bits_420sp_linear.yuv"));
    // Both files hold the same two frames and differ only in the last field of their names, so the
    // refusal can come from nothing but the video type. Each QFile closes at the end of its pass.
    for (const QString &path : {tiled, linear}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(frame + frame);
    }
    answers.File(tiled);
    Control<QPushButton>(w, "btnYuvOPen")->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Only support display yuv which pixel format is sp420 and video type is linear!"));
    EXPECT_EQ(w.windowTitle(), kTitle);

    answers.File(linear);
    // Two boxes are already in the list, from the step without a file and from the tiled file. An
    // unchanged count shows that the linear file added none.
    const int boxes = answers.Messages().size();
    Control<QPushButton>(w, "btnYuvOPen")->click();
    EXPECT_EQ(answers.Messages().size(), boxes);
    EXPECT_EQ(Control<QLineEdit>(w, "edYuvFrameIndex")->text(), QStringLiteral("1/2"));
    EXPECT_EQ(w.windowTitle(), kTitle + QStringLiteral(" - [%1]").arg(linear));
    Control<QPushButton>(w, "btnYuvDown")->click();
    EXPECT_EQ(Control<QLineEdit>(w, "edYuvFrameIndex")->text(), QStringLiteral("2/2"));
    EXPECT_FALSE(TbxYuvFrameReader::GetInstance()->GetImage().isNull());
}

TEST_F(Window, OnlineDumpsOnePerTickWhileVisibleNeverTwoAtATime)
{
    LoadTable();
    // The pause of 150 ms keeps the first capture running while the test sends its second tick.
    EmulatorCaptureFaults slow;
    slow.pauseBefore = 0;
    slow.pauseMs = 150;
    raw->SetFaults(slow);
    raw->SetFrames({BoardFrame(120, 120, 2, 0, PatternSamples(120, 120, 12, 3))});
    TbxFrameAnalyserDlg &w = Open();
    // The box is checked while the window is still hidden. The tick that follows must not reach
    // the board, since dumping needs the window to be visible as well.
    Control<QCheckBox>(w, "chkDumpRaw")->setChecked(true);
    Tick(w);
    EXPECT_EQ(Captures(link), 0); // hidden
    w.show();
    Tick(w);
    EXPECT_EQ(Status(w), QStringLiteral("Start dumping RAW..."));
    EXPECT_TRUE(TbxRAWAgent::GetInstance()->IsCapturing());
    // This tick falls into the running capture and has to be ignored. The count of 1 further down
    // proves it.
    Tick(w);
    ASSERT_TRUE(WaitUntil([&] { return Status(w) == QStringLiteral("Dump finished."); }));
    // Waits a little longer before counting, so that a second capture sent late would still be
    // seen.
    Settle();
    EXPECT_EQ(Captures(link), 1);
    EXPECT_EQ(TbxRAWAgent::GetInstance()->GetCurrentInfo().width, 120);
    // The depth box still stands at 8 bits here, so the 12 comes from the frame the board sent,
    // not from the choice in the window.
    EXPECT_EQ(TbxRAWAgent::GetInstance()->GetCurrentInfo().bits, 12u);
    EXPECT_FALSE(w.MergePage().Viewer()->IsNull());

    // The depth chosen between dumps goes with the next one.
    Control<QComboBox>(w, "cbDepth")->setCurrentIndex(2);
    EXPECT_EQ(Stored("Depth"), QStringLiteral("2"));
    Tick(w);
    // The tick has set the capturing flag before it returns, so this wait cannot end before the
    // dump has begun.
    ASSERT_TRUE(WaitUntil([&] { return !TbxRAWAgent::GetInstance()->IsCapturing(); }));
    EXPECT_EQ(Captures(link), 2);
    // The second capture parameter carries the index of the depth box, here 2.
    EXPECT_EQ(LastCaptureParams().at(1), 2u);

    // A frame the board cuts short fails the dump; only the status tells.
    EmulatorRawFrame cut = BoardFrame(120, 120, 2, 0, PatternSamples(120, 120, 12, 4));
    cut.cut = 500;
    raw->SetFrames({cut});
    Tick(w);
    ASSERT_TRUE(WaitUntil([&] { return !TbxRAWAgent::GetInstance()->IsCapturing(); }));
    EXPECT_EQ(Status(w), QStringLiteral("Failed to dump a RAW frame from the board."));
    EXPECT_FALSE(Control<QWidget>(w, "btnPreparData")->isEnabled());
    // A failed preparation shows a box, but a failed dump does not. With a dump on each tick, a
    // board that keeps failing would put up one box after another.
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(Window, PreparingTheNoiseDataDumpsTwoFramesAndReadsTheCoefficients)
{
    LoadTable();
    // The two frames hold different patterns, and the board offers both for the one capture the
    // preparation asks for.
    raw->SetFrames({BoardFrame(120, 120, 0, 0, PatternSamples(120, 120, 8, 1), 800),
                    BoardFrame(120, 120, 0, 0, PatternSamples(120, 120, 8, 2), 800)});
    PutNoiseModel(link.board, {400, 0.001, 0.5, 0, 0, 2, 0, 1, 0, 0, 0}, 1024);
    Store("AnalyzeWay", QStringLiteral("3"));
    TbxFrameAnalyserDlg &w = Open();
    QPushButton *prepare = Control<QPushButton>(w, "btnPreparData");
    prepare->click();
    // The button is disabled as long as the preparation runs. Its return to enabled is the end the
    // tests wait for, on success and on failure.
    EXPECT_FALSE(prepare->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return prepare->isEnabled(); }));
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(Status(w), QStringLiteral("Dump finished."));
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    EXPECT_TRUE(agent->HasCoefficients());
    EXPECT_DOUBLE_EQ(agent->GetSlope(), 1.3);
    EXPECT_DOUBLE_EQ(agent->GetIntercept(), 2.0);
    EXPECT_TRUE(agent->HasDebugFrames());
    EXPECT_FALSE(w.DebugPage().findChild<ImageViewer *>(QStringLiteral("labImageView"))->IsNull());
    const std::vector<quint32> params = LastCaptureParams();
    // The size is asserted first because the next line indexes into the vector, which is undefined
    // when it is empty.
    ASSERT_GE(params.size(), 2u);
    // The first capture parameter is the number of frames, so the pair comes from a single
    // request.
    EXPECT_EQ(params[0], 2u);
}

TEST_F(Window, APreparationThatCannotStartOrReadEnablesTheButtonAgain)
{
    TbxFrameAnalyserDlg &w = OpenDebugWithoutCoefficients();
    QPushButton *prepare = Control<QPushButton>(w, "btnPreparData");
    prepare->click();
    ASSERT_TRUE(WaitUntil([&] { return prepare->isEnabled(); }));
    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("Error: Prepar the noise data failed, please try again or check board fuction!")}));

    // Lets the first preparation run out completely before the link goes, so that the second click
    // meets a closed link and nothing else.
    Settle();
    link.Close();
    prepare->click();
    // Checked without waiting: with the link closed the start fails inside the click, and the
    // button has to be usable again when click() returns. The reason goes to the status line.
    EXPECT_TRUE(prepare->isEnabled());
    EXPECT_EQ(Status(w), QStringLiteral("Communication is not ready."));
}

namespace {

// A preparation whose window was closed with the window manager ends without its box.
TEST_F(Window, APreparationEndingAfterTheWindowClosedTellsNothing)
{
    TbxFrameAnalyserDlg &w = OpenDebugWithoutCoefficients();
    w.show();
    QPushButton *prepare = Control<QPushButton>(w, "btnPreparData");
    prepare->click();
    // Makes sure the preparation is under way. Had it ended already, closing the window would
    // prove nothing.
    ASSERT_FALSE(prepare->isEnabled());
    // close() only hides this window, which the fixture owns and which stays alive. That is why
    // its button can still be watched for the end of the preparation.
    ASSERT_TRUE(w.close());
    ASSERT_TRUE(WaitUntil([&] { return prepare->isEnabled(); }));
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join('\n').toStdString();
}

} // namespace
