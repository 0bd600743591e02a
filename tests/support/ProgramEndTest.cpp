// The program ends wherever its main window has closed: each tool is opened from the plug-in
// list, closed through the window system, then the main window is closed through the window
// system and the session question answered each way. The program runs in a child process (this
// executable, the child test below), which must end within a bound; a closed tool's window
// must never be shown again.
#include "DialogScript.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "BoardEmulator.h"
#include "EmulatorTcpServer.h"

#include "shell/TbxMainWindow.h"
#include "shell/TbxPluginSelectCombo.h"
#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxProgram.h"
#include "shell/TbxTuningTool.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "util/INIAgent.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>
#include <tuple>

// The program's images, as its main loads them (outside a namespace, where the resource's
// initialiser is declared).
static void InitProgramResources()
{
    Q_INIT_RESOURCE(tunebench);
}

namespace {

// Longer than any start, tool and close of the program: a child still running then has hung.
constexpr int kEndBoundMs = 90000;

const char *const kToolVariable = "TB_PROGRAM_END_TOOL";
const char *const kChipVariable = "TB_PROGRAM_END_CHIP";
const char *const kAnswerVariable = "TB_PROGRAM_END_ANSWER";
const char *const kTipVariable = "TB_PROGRAM_END_TIP";
const char *const kSessionFile = "session.xml";

struct ToolCase {
    const char *name;
    const char *chip;
};

const ToolCase kTools[] = {
    {"Tbx Color Checker", "KV530"},
    {"Tbx Fish Eye Calibration Tool", "KV530"},
    {"Tbx Focus Assistant", "KV530"},
    {"Tbx Auto Focus Simulator", "KV530"},
    {"Tbx RAW YUV Analyzer", "KV530"},
    {"Tbx Capture Tool", "KV530"},
    {"Tbx I2C Editor", "KV530"},
    {"Tbx ISP Calibration Tool", "KV530"},
    {"Tbx LMF Converter", "KV530"},
    {"Tbx OSD Converter", "KV530"},
    {"Tbx RAW Utilities", "KV530"},
    {"Tbx SPI Editor", "KV530"},
    {"Tbx DIS Calibration Tool", "KV530"},
    {"Tbx DIS Debug Tool", "KV530"},
    {"Tbx 3A  Analyser", "KV530"},
    {"Tbx Depth Map Tool", "KV530"},
    {"Tbx Stitching Tool", "KV530"},
    {"Tbx YUV Utilities", "KV530"},
    {"Tbx FMU Tool", "CHIP14"},
};

// The answers to "Do you want to save this tuning session as a data file?".
const char *const kAnswers[] = {"YesAndSave", "YesAndCancel", "No", "Cancel"};

TbxMainWindow *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TbxMainWindow *>(widget))
            return window;
    }
    return nullptr;
}

QSet<QWidget *> ShownTopLevels()
{
    QSet<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown.insert(widget);
    }
    return shown;
}

// Counts the times a window is shown once it has been closed.
class ReshowCounter : public QObject
{
public:
    explicit ReshowCounter(QWidget *window) : m_window(window) { window->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            ++count;
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// Closes the window as the window system does (the title bar's close button).
void CloseThroughWindowSystem(QWidget *window)
{
    if (QWindow *handle = window->windowHandle())
        handle->close();
    else
        ADD_FAILURE() << "the window has no window of the window system";
}

void ConnectTo(quint16 port)
{
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    for (unsigned i = 0; i < manager->GetInterfaceCount(); ++i) {
        if (manager->GetInterface(i)->GetName() == QLatin1String("Network"))
            Communicator::GetInstance()->SetInterface(manager->GetInterface(i), i);
    }
    Communicator *comm = Communicator::GetInstance();
    comm->Open(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));
}

// The tool's window, opened from the plug-in list as the user opens it; null when it did not open.
QWidget *OpenFromPluginList(TbxMainWindow *window, const QString &toolName)
{
    auto *bar = window->findChild<TbxPluginsToolBar *>();
    const int index = bar ? bar->selector->findText(toolName) : -1;
    if (index <= 0) {
        ADD_FAILURE() << "the plug-in list does not offer " << toolName.toStdString();
        return nullptr;
    }
    const QSet<QWidget *> before = ShownTopLevels();
    bar->selector->setCurrentIndex(index);
    QApplication::processEvents();
    const QSet<QWidget *> opened = ShownTopLevels() - before;
    if (opened.size() != 1) {
        ADD_FAILURE() << toolName.toStdString() << " opened " << opened.size() << " windows";
        return nullptr;
    }
    return *opened.begin();
}

// The session question, answered; the export dialog saves or is cancelled.
void CloseMainWindow(TbxMainWindow *window, const QString &answer)
{
    DialogScript script;
    const QString question = QStringLiteral("save this tuning session");
    if (answer == QLatin1String("No")) {
        script.Box(question, QMessageBox::No);
    } else if (answer == QLatin1String("Cancel")) {
        script.Box(question, QMessageBox::Cancel);
    } else {
        script.Box(question, QMessageBox::Yes);
        script.File(answer == QLatin1String("YesAndSave") ? QDir::current().absoluteFilePath(QLatin1String(kSessionFile))
                                                          : QString());
    }
    CloseThroughWindowSystem(window);
    EXPECT_TRUE(script.Done()) << answer.toStdString();
    EXPECT_EQ(script.Unexpected(), 0) << answer.toStdString();
}

// Runs the program of one case in a child process and checks that it ended, within the bound,
// with every check of the child passed.
void ExpectEndingChild(const ToolCase &tool, const char *answer, bool tipAsItCloses)
{
    WorkFolder work;
    ASSERT_TRUE(work.IsValid());

    QProcess child;
    child.setWorkingDirectory(work.Path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kToolVariable), QLatin1String(tool.name));
    environment.insert(QLatin1String(kChipVariable), QLatin1String(tool.chip));
    environment.insert(QLatin1String(kAnswerVariable), QLatin1String(answer));
    if (tipAsItCloses)
        environment.insert(QLatin1String(kTipVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgramEndChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(kEndBoundMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "the program did not end:\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[       OK ] ProgramEndChild.RunsTheProgram"), std::string::npos) << output;
    EXPECT_EQ(QFileInfo::exists(work.FilePath(QLatin1String(kSessionFile))), std::string(answer) == "YesAndSave");
}

using EndCase = std::tuple<int, int>;

class ProgramEnd : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(ProgramEnd, EndsWhereverTheMainWindowHasClosed)
{
    ExpectEndingChild(kTools[std::get<0>(GetParam())], kAnswers[std::get<1>(GetParam())], false);
}

// The pointer rests on a button of the main window as it closes, and the button's tip shows
// before the loop has ended.
TEST(ProgramEndTip, EndsThoughATipShowsAsTheWindowCloses)
{
    ExpectEndingChild(kTools[0], "No", true);
}

std::string CaseName(const ::testing::TestParamInfo<EndCase> &info)
{
    std::string name = kTools[std::get<0>(info.param)].name;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + "_" + kAnswers[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(ToolsAndAnswers, ProgramEnd,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTools))),
                                            ::testing::Range(0, int(std::size(kAnswers)))),
                         CaseName);

// The program of one case, as its main runs it: run only as the child of the test above.
TEST(ProgramEndChild, RunsTheProgram)
{
    const QString toolName = qEnvironmentVariable(kToolVariable);
    const QString chip = qEnvironmentVariable(kChipVariable);
    const QString answer = qEnvironmentVariable(kAnswerVariable);
    if (toolName.isEmpty())
        GTEST_SKIP() << "the child process of ProgramEnd";

    INIAgent::WriteIni(QStringLiteral("General"), QStringLiteral("ShowGuideDlg"), QStringLiteral("0"), QString());
    BoardEmulator board;
    EmulatorTcpServer server(&board);
    ASSERT_TRUE(server.Start());
    InitProgramResources();

    QPointer<QWidget> toolWindow;
    ReshowCounter *reshows = nullptr;
    bool toolClosed = false;
    bool mainKeptOpen = true;
    bool toolStayedClosed = true;
    QTimer::singleShot(0, [&]() {
        TbxMainWindow *window = MainWindow();
        TbxTuningTool *shell = TbxTuningTool::Current();
        if (!window || !shell) {
            ADD_FAILURE() << "no main window";
            QCoreApplication::exit(-1);
            return;
        }
        ConnectTo(server.Port());
        {
            DialogScript none;
            const QString table = QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/%1/base.xml").arg(chip);
            EXPECT_TRUE(shell->session.OpenTable(table, false)) << table.toStdString();
            EXPECT_EQ(none.Unexpected(), 0);
        }
        toolWindow = OpenFromPluginList(window, toolName);
        if (!toolWindow) {
            QCoreApplication::exit(-1);
            return;
        }
        reshows = new ReshowCounter(toolWindow);
        CloseThroughWindowSystem(toolWindow);
        toolClosed = !toolWindow->isVisible();

        if (qEnvironmentVariableIsSet(kTipVariable)) {
            QMetaObject::invokeMethod(
                qApp, [window]() { QToolTip::showText(window->geometry().center(), QStringLiteral("Open")); },
                Qt::QueuedConnection);
        }
        CloseMainWindow(window, answer);
        if (answer == QLatin1String("YesAndCancel") || answer == QLatin1String("Cancel")) {
            // The close did not happen: the main window stays, the closed tool stays closed.
            QApplication::processEvents();
            mainKeptOpen = window->isVisible();
            toolStayedClosed = !toolWindow || !toolWindow->isVisible();
            CloseMainWindow(window, QStringLiteral("No"));
        }
    });

    EXPECT_EQ(TbxProgram::Run(*qApp), 0);
    EXPECT_TRUE(toolClosed);
    EXPECT_TRUE(mainKeptOpen);
    EXPECT_TRUE(toolStayedClosed);
    EXPECT_EQ(reshows ? reshows->count : -1, 0) << "the closed tool's window was shown again";
    delete reshows;
    EXPECT_EQ(MainWindow(), nullptr);
    server.Stop();
}

} // namespace
