// The tool-bar actions and the dialogs they run, against the emulated board. This
// executable's folder holds the table templates, as the program's folder does.

#include "ShellTestSupport.h"
#include "TestChild.h"

#include "ngview/TbxRegPageNG.h"
#include "ngview/TbxRegViewNG.h"
#include "shell/TbxAboutAction.h"
#include "dialogs/TbxGuideDlg.h"
#include "shell/TbxBoardConnectAction.h"
#include "shell/TbxBoardDisconnectAction.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxFuncToolBar.h"
#include "shell/TbxMenuToolBar.h"
#include "shell/TbxNewTableAction.h"
#include "shell/TbxParaBinAction.h"
#include "shell/TbxSettingAction.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// Presses the tool-bar buttons and the buttons of the dialogs behind them, then checks the window,
// the tool and the packets that reached the emulated board. A modal dialog holds up the click that
// opens it, so a ModalAnswer is created beforehand and its callback fills and closes the dialog
// while it runs. Message boxes and file choosers are answered by a DialogScript, also prepared in
// advance. The link works through events, so its results are awaited with WaitUntil. The binary
// dialog needs both a link and an open table, and its special cases come from edited copies of the
// sample template.
void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

class ToolBarActionsTest : public ShellBoardHarness
{
protected:
    // Opens the link directly, without the connection dialog, for tests that only need a connected
    // board.
    bool Connect() { return link.OpenNetwork(SelectOnToolBar()); }
};

TEST_F(ToolBarActionsTest, NewTableSetsTheTemplateFolderAndTheLayoutPageLoads)
{
    // Both folders must have been found beside the executable, or the dialog below would have no
    // chip to offer. The current folder stays empty until a table is created.
    ASSERT_EQ(window->templateFolders, (QStringList{QStringLiteral("CHIP14"), QStringLiteral("KV530")}));
    EXPECT_TRUE(window->templateFolder.isEmpty());

    DialogScript none;
    ModalAnswer answer("TbxNewTableDlg", [](QDialog *dialog) {
        auto *chip = Child<QComboBox>(dialog, "comChip");
        // Choosing the chip also fills the list of table files, which is why "base" can be checked
        // right after.
        chip->setCurrentIndex(chip->findText(QStringLiteral("KV530")));
        // EXPECT is used because an ASSERT would return from the callback before OK is clicked and
        // leave the dialog running.
        EXPECT_EQ(Child<QComboBox>(dialog, "comXml")->currentText(), QStringLiteral("base"));
        Click(Child<QPushButton>(dialog, "btnOk"));
    });
    Click(tool->menuToolBar->newTableAction);
    ASSERT_TRUE(answer.Answered());
    ASSERT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());
    // GetAppFolder() ends with a separator, so the relative path is appended without one.
    EXPECT_EQ(window->templateFolder, window->GetAppFolder() + QStringLiteral("Templates/KV530"));
    EXPECT_EQ(tool->GetTemplateFolder(), window->templateFolder);

    // The layout file is found in the chosen template's folder.
    TbxRegPage *page = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("3DNR X"));
    ASSERT_NE(page, nullptr);
    // The page is shown first; the view then found for it must also be the tool's current view.
    tool->session.ShowPage(page, true);
    auto *view = qobject_cast<TbxRegViewNG *>(tool->session.FindView(page));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tool->currentView, view);
    EXPECT_EQ(none.Unexpected(), 0);
    // The sample layout's rows and columns give its cells room on the page.
    const QList<TbxRegPageNG *> ngPages = view->findChildren<TbxRegPageNG *>();
    // first() needs a non-empty list, hence the ASSERT.
    ASSERT_FALSE(ngPages.isEmpty());
    EXPECT_EQ(ngPages.first()->GetWidgets().size(), 6u);
    // QSize::isEmpty() is true when either side is zero or less, so each cell needs a width and a
    // height.
    for (QWidget *cell : ngPages.first()->GetWidgets())
        EXPECT_FALSE(cell->minimumSize().isEmpty());
}

TEST_F(ToolBarActionsTest, ConnectRunsTheDialogAndDisablesItsButtonAfterAccept)
{
    ASSERT_TRUE(server.Start());
    TbxConnToolBar *bar = tool->connToolBar;
    {
        // The scope ends this answer before the next one for the same dialog class is created.
        // Cancelling must leave the connect button enabled and the settings unread.
        ModalAnswer cancel("TbxConnectDlg", [](QDialog *dialog) { Click(Child<QPushButton>(dialog, "btnCancel")); });
        Click(bar->connectAction);
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_TRUE(bar->connectAction->isEnabled());
    EXPECT_FALSE(tool->settings.autoRead);

    DialogScript none;
    const quint16 port = server.Port();
    ModalAnswer answer("TbxConnectDlg", [port](QDialog *dialog) {
        auto *type = Child<QComboBox>(dialog, "comType");
        type->setCurrentIndex(type->findText(QStringLiteral("Network")));
        // The address is typed into the editable box, so it does not have to be in the list.
        Child<QComboBox>(dialog, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(dialog, "edPort")->setText(QString::number(port));
        Click(Child<QPushButton>(dialog, "btnConnect"));
    });
    Click(bar->connectAction);
    ASSERT_TRUE(answer.Answered());
    // The button goes off as soon as the dialog is accepted, before the link is up, so a second
    // attempt cannot be started meanwhile.
    EXPECT_FALSE(bar->connectAction->isEnabled());
    // The settings are read again: without stored options every flag is set.
    EXPECT_TRUE(tool->settings.autoRead);

    Communicator *comm = Communicator::GetInstance();
    // The dialog only starts the connection; the state changes while the wait pumps events, and
    // the tool bar may follow a little later.
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));
    EXPECT_TRUE(WaitUntil([bar]() { return bar->disconnectAction->isEnabled(); }));
    EXPECT_FALSE(bar->connectAction->isEnabled());
    EXPECT_EQ(none.Unexpected(), 0);
}

// Nothing listens at the address: the failure shows in a box that names the address and what to
// check, the status bar says so and the connect button is back, from either dialog.
TEST_F(ToolBarActionsTest, AConnectionThatFailsSaysSoFromTheDialogAndTheGuide)
{
    // Listening without a port number makes the system pick a free one. Once the probe is closed
    // nothing accepts there, so a connection to that port is refused at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString target = QStringLiteral("127.0.0.1:%1").arg(port);
    // Both dialogs name their fields alike, so one function fills either. The port is captured by
    // value.
    const auto fill = [port](QDialog *dialog) {
        auto *type = Child<QComboBox>(dialog, "comType");
        type->setCurrentIndex(type->findText(QStringLiteral("Network")));
        Child<QComboBox>(dialog, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(dialog, "edPort")->setText(QString::number(port));
    };
    const struct {
        const char *path;
        std::function<void()> connect;
    } cases[] = {
        {"connection dialog",
         [&] {
             // The callback may capture by reference because the click below returns only after
             // the dialog has closed.
             ModalAnswer answer("TbxConnectDlg", [&](QDialog *dialog) {
                 fill(dialog);
                 Click(Child<QPushButton>(dialog, "btnConnect"));
             });
             Click(tool->connToolBar->connectAction);
             EXPECT_TRUE(answer.Answered());
         }},
        {"start-up guide",
         [&] {
             // The guide is never run modally: it is built, filled and its OK button clicked
             // directly, so no ModalAnswer is needed and result() tells how it closed.
             TbxGuideDlg guide(nullptr);
             fill(&guide);
             Click(Child<QPushButton>(&guide, "btnOk"));
             EXPECT_EQ(guide.result(), int(QDialog::Accepted));
         }},
    };
    Communicator *comm = Communicator::GetInstance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        DialogScript script;
        // This is only the start of the expected message; the checks further down look at the rest
        // of it. The script is in place before connecting because the box may open as soon as
        // events are pumped.
        script.Box(QStringLiteral("Cannot connect to the board at %1.\n").arg(target), QMessageBox::Ok);
        c.connect();
        // The failure is reported after the dialog has closed, so the box has to be awaited.
        ASSERT_TRUE(WaitUntil([&script]() { return script.Done(); }));
        const QString text = script.Requests().back().text;
        EXPECT_TRUE(text.contains(QStringLiteral("that the address and the port are right"))) << text.toStdString();
        // The reason in words, not the socket's error code.
        EXPECT_TRUE(text.contains(QStringLiteral("(the connection was refused)"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("socket:"))) << text.toStdString();
        EXPECT_EQ(script.Requests().back().title, QStringLiteral("Error"));
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Failed to connect to %1").arg(target));
        EXPECT_EQ(comm->GetState(), Communicator::STATE_CLOSED);
        // The second case clicks through the guide, but a user would need this button again, so
        // its return is awaited in both.
        EXPECT_TRUE(WaitUntil([this]() { return tool->connToolBar->connectAction->isEnabled(); }));
        EXPECT_EQ(script.Unexpected(), 0);
    }

    // A link that opens says where it goes.
    DialogScript none;
    // After two failures the same tool must still be able to open a link.
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(WaitUntil([this]() {
        return window->statusBar()->currentMessage()
               == QStringLiteral("Connected to 127.0.0.1:%1").arg(server.Port());
    }));
    EXPECT_EQ(none.Unexpected(), 0);
}

// Needs no fixture, since both functions are called on the class without a window. Codes 0, 5 and
// 2 have words of their own, other codes give an empty text, and a reason without a socket code
// passes through unchanged.
TEST(LinkFailureText, SaysTheBackendsReasonInWordsOrLeavesItOut)
{
    const struct {
        const char *reason;
        const char *words;
    } cases[] = {
        {"Failed to connect network! socket: 0", "Nothing accepts connections at that address and port (the connection was refused)."},
        {"Failed to connect network! socket: 5", "Nothing answered at that address in time."},
        {"Failed to connect network! socket: 2", "The address was not found."},
        {"Failed to connect network! socket: -1", ""},
        {"Failed to connect network! socket: 12", ""},
        {"Failed to open the serial port!", "Failed to open the serial port!"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TbxMainWindow::ReasonInWords(QLatin1String(c.reason)), QLatin1String(c.words)) << c.reason;
        const QString text = TbxMainWindow::LinkFailureText(QStringLiteral("127.0.0.1:5555"), QStringLiteral("Network"),
                                                            QLatin1String(c.reason));
        // Even when no words are known the message still names the address, and the raw "socket"
        // text must not appear.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot connect to the board at 127.0.0.1:5555.\n"))) << c.reason;
        EXPECT_FALSE(text.contains(QStringLiteral("socket"))) << text.toStdString();
    }
}

TEST_F(ToolBarActionsTest, SettingAndAboutButtonsRunTheirDialogs)
{
    const struct {
        QWidget *button;
        const char *dialogClass;
    } cases[] = {
        {window->findChild<TbxSettingAction *>(), "ConfigDlg"},
        {window->findChild<TbxAboutAction *>(), "TbxAboutDialog"},
    };
    for (const auto &entry : cases) {
        ASSERT_NE(entry.button, nullptr) << entry.dialogClass;
        // The class name picks the dialog to answer. reject() closes it whatever buttons it has.
        ModalAnswer answer(entry.dialogClass, [](QDialog *dialog) { dialog->reject(); });
        Click(entry.button);
        EXPECT_TRUE(answer.Answered()) << entry.dialogClass;
        EXPECT_EQ(answer.ClassName(), QLatin1String(entry.dialogClass));
    }
}

TEST_F(ToolBarActionsTest, BinaryButtonGivesTheDialogTheBinPage)
{
    // The tool owns this one dialog, and the same object is shown and hidden throughout the test.
    ParaFirmDlg &dialog = tool->binaryDialog;
    // Without a link and a table the request to show it has no visible effect.
    tool->ShowBinaryDialog(true);
    EXPECT_FALSE(dialog.isVisible());

    ASSERT_TRUE(Connect());
    OpenTemplate();
    TbxParaBinAction *action = tool->funcToolBar->binAction;
    ASSERT_TRUE(action->isEnabled());
    Click(action);
    EXPECT_TRUE(dialog.isVisible());
    // The sample template's platform has the evolution version.
    ASSERT_EQ(TbxDebugManager::getInstance()->GetDevicePlatform(), 1);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbEvo")->isChecked());

    // The export reads the block that the "Bin" page names.
    const QByteArray image(4096, '\x5a');
    // The reply to command 18 has to be set before the export asks for it. Its 4096 bytes match
    // the length the template's page gives.
    board.SetScript(18, EmulatorReply::Packages({image}));
    const QString target = QDir(work.Path()).filePath(QStringLiteral("export.bin"));
    {
        DialogScript script;
        // The file chooser is answered first, the success box after the transfer, which is why the
        // script is awaited instead of checked at once.
        script.File(target).Box(QStringLiteral("Successfully exported"), QMessageBox::Ok);
        Click(Child<QPushButton>(&dialog, "btnExport"));
        ASSERT_TRUE(WaitUntil([&script]() { return script.Done(); }));
    }
    ASSERT_FALSE(board.Packets().isEmpty());
    // Earlier steps may have sent packets too, so the last one is examined.
    const EmulatorPacket asked = board.Packets().last();
    EXPECT_EQ(asked.command, 18u);
    EXPECT_EQ(asked.address, 0x3000u);
    EXPECT_EQ(asked.length, 4096u);

    // Asked for again while minimised, it comes back as a normal window.
    dialog.showMinimized();
    Click(action);
    EXPECT_FALSE(dialog.isMinimized());
    EXPECT_TRUE(dialog.isVisible());

    // Closing the table hides it; deactivating the tool closes it and the link.
    {
        DialogScript none;
        tool->session.CloseTable();
    }
    EXPECT_FALSE(dialog.isVisible());
    // Closing the table hid the dialog, so a table is opened again to have it visible when the
    // tool is deactivated.
    OpenTemplate();
    tool->ShowBinaryDialog(true);
    ASSERT_TRUE(dialog.isVisible());
    tool->Deactivate();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Communicator::GetInstance()->GetState(), Communicator::STATE_CLOSED);
}

TEST_F(ToolBarActionsTest, BinPageNumbersAreHexOrDecimalAndAbsentOnesAreZero)
{
    QFile source(TemplatePath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray table = source.readAll();
    const int begin = table.indexOf("<PARAM KEY=\"import_addr\"");
    const int end = table.indexOf("</PARAMETERS>", begin);
    // indexOf gives -1 for a missing text, and replacing at such a position would produce a wrong
    // table.
    ASSERT_TRUE(begin > 0 && end > begin);
    // The cut reaches up to the end of the parameter list, so the parameters after import_addr go
    // as well, export_len among them. One new value is hexadecimal and one decimal, to cover both
    // notations.
    table.replace(begin, end - begin,
                  "<PARAM KEY=\"import_addr\" VALUE=\"0x1000\"/><PARAM KEY=\"import_len\" VALUE=\"4096\"/>");
    const QString path = QDir(work.Path()).filePath(QStringLiteral("bin_page.xml"));
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(table);
    copy.close();

    ASSERT_TRUE(Connect());
    {
        DialogScript none;
        ASSERT_TRUE(tool->session.OpenTable(path, false));
    }
    tool->ShowBinaryDialog(true);
    ParaFirmDlg &dialog = tool->binaryDialog;
    ASSERT_TRUE(dialog.isVisible());

    // import_len 4096: a file of another size is refused, one of 4096 bytes goes to 0x1000.
    const QString small = QDir(work.Path()).filePath(QStringLiteral("small.bin"));
    const QString exact = QDir(work.Path()).filePath(QStringLiteral("exact.bin"));
    // Each file closes at the end of its pass, so its bytes are on disk before the dialog reads
    // it.
    for (const auto &file : {std::make_pair(small, 1000), std::make_pair(exact, 4096)}) {
        QFile out(file.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(file.second, '\x11'));
    }
    {
        DialogScript script;
        script.File(small).Box(QStringLiteral("The file size is not match with the length requested.\n"),
                               QMessageBox::Ok);
        Click(Child<QPushButton>(&dialog, "btnImport"));
        // The size is checked inside the click, before the board is involved, so no wait is
        // needed.
        EXPECT_TRUE(script.Done());
    }
    board.SetScript(19, EmulatorReply());
    {
        DialogScript script;
        script.File(exact).Box(QStringLiteral("Successfully imported"), QMessageBox::Ok);
        Click(Child<QPushButton>(&dialog, "btnImport"));
        // Here the success box comes only after the board has answered command 19.
        ASSERT_TRUE(WaitUntil([&script]() { return script.Done(); }));
    }
    ASSERT_FALSE(board.Packets().isEmpty());
    EXPECT_EQ(board.Packets().last().command, 19u);
    EXPECT_EQ(board.Packets().last().address, 0x1000u);
    EXPECT_EQ(board.Packets().last().length, 4096u);

    // No export_len: the export is refused before anything is asked.
    DialogScript script;
    script.Box(QStringLiteral("The length of the BIN data to export is not set.\n"), QMessageBox::Ok);
    Click(Child<QPushButton>(&dialog, "btnExport"));
    EXPECT_TRUE(script.Done());
    // A single request means the refusal came before a file chooser was opened.
    EXPECT_EQ(script.Requests().size(), 1u);
}

TEST_F(ToolBarActionsTest, BinPageNumbersThatAreNoneKeepTheDialogClosed)
{
    QFile source(TemplatePath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The original stays unchanged, so the two positions found below hold for every copy made from
    // it.
    const QByteArray original = source.readAll();
    const int begin = original.indexOf("<PARAM KEY=\"import_addr\"");
    const int end = original.indexOf("</PARAMETERS>", begin);
    ASSERT_TRUE(begin > 0 && end > begin);
    ASSERT_TRUE(Connect());
    int serial = 0;
    // The list has words that floating-point parsers accept (nan, inf, 1e999), trailing letters, a
    // prefix without digits, a comma, a minus sign, and 0x100000000, one more than 32 bits can
    // hold.
    for (const char *text : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5", "-1", "0x100000000"}) {
        SCOPED_TRACE(text);
        QByteArray table = original;
        table.replace(begin, end - begin,
                      QByteArray("<PARAM KEY=\"import_addr\" VALUE=\"0x1000\"/><PARAM KEY=\"export_len\" VALUE=\"")
                          + text + "\"/>");
        // The counter gives each pass a file name of its own, from bin_page1.xml on.
        const QString path = QDir(work.Path()).filePath(QStringLiteral("bin_page%1.xml").arg(++serial));
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(table);
        copy.close();
        {
            DialogScript none;
            ASSERT_TRUE(tool->session.OpenTable(path, false));
        }
        // Remembered to show that the refusal sends nothing to the board.
        const int packets = board.Packets().size();
        DialogScript script;
        script.Box(QStringLiteral("The parameter export_len of the page Bin: \"%1\" is not a whole number")
                       .arg(QLatin1String(text)),
                   QMessageBox::Ok);
        // One bad number is enough: import_addr is valid here, yet the dialog stays closed.
        tool->ShowBinaryDialog(true);
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(tool->binaryDialog.isVisible());
        EXPECT_EQ(board.Packets().size(), packets);
        DialogScript none;
        // The table is closed so that the next pass can open its own; the empty script stands by
        // for this step.
        tool->session.CloseTable();
    }
}

} // namespace
