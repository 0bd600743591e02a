// The connection dialog and the start-up guide: their start state from ./Config.ini,
// the address check, and connecting to the emulated board.

#include "DialogTestSupport.h"
#include "TestChild.h"
#include "TextFit.h"

#include "dialogs/ConfigDlg.h"
#include "dialogs/TbxConnectDlg.h"
#include "dialogs/TbxConnectionSettings.h"
#include "dialogs/TbxGuideDlg.h"
#include "dialogs/TbxNewTableDlg.h"

#include "util/INIAgent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// Collects the entries in box order, so that a whole list can be compared in one check.
QStringList Items(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A missing key reads as an empty text, the default handed over here, so a check for emptiness
// also covers a key that was never written.
QString Ini(const QString &group, const QString &key)
{
    return INIAgent::ReadIni(group, key, QString(), 1, QString());
}

using ConnectDialogTest = DialogShellTest;

// One settings file and the state in which the three dialogs must open on it. An index of -1 means
// that the combo box has nothing selected.
struct StartCase {
    const char *name;
    const char *ini;          // content of ./Config.ini ("[%General]" is how Qt stores the group "General"); null: no file
    int type;                 // expected index of the connection type
    QStringList addresses;    // remembered addresses listed
    const char *address;      // the address box's text
    const char *port;         // the port field
    int guideChip;            // the guide's platform and template indexes
    int guideTemplate;
    bool guideNotShow;        // "Do not show this dialog ..." checked
    int newTableChip;         // the new table dialog's platform index
};

// Opens the connection dialog, the guide and the new table dialog on each settings file and
// compares their widgets with the expected row. None of the dialogs is shown or clicked, so what
// is checked is the work of their constructors alone.
TEST_F(ConnectDialogTest, StartStateFollowsTheSettingsFile)
{
    // The rows below name back-ends and platforms by index, so their order is pinned first: type 1
    // means the serial port and platform 0 means CHIP14. A changed order stops the test here
    // instead of failing row by row.
    ASSERT_EQ(BackendIndex(QStringLiteral("Network")), 0);
    ASSERT_EQ(BackendIndex(QStringLiteral("Serial Port")), 1);
    ASSERT_EQ(window->templateFolders, (QStringList{QStringLiteral("CHIP14"), QStringLiteral("KV530")}));

    // For an address stored twice the first entry wins, hence port 1000 and not 2000, and blanks
    // around address and port are dropped. 0x10E1 is 4096 + 224 + 1 = 4321. An entry without a
    // colon is left out of the list. With Remember=0 the addresses are still listed, but the
    // address box stays empty and the guide ignores the stored platform. The new table dialog
    // selects its first platform even in rows where the guide selects none, as with ChipSel=7.
    const StartCase cases[] = {
        {"no file", nullptr, 0, {}, "", "4321", -1, -1, false, -1},
        {"type -1", "[Communication]\nCommWay=-1\n", 0, {}, "", "4321", -1, -1, false, -1},
        {"type out of range", "[Communication]\nCommWay=2\n", 0, {}, "", "4321", -1, -1, false, -1},
        {"serial type", "[Communication]\nCommWay=1\n", 1, {}, "", "4321", -1, -1, false, -1},
        {"same address twice",
         "[Communication]\nRemember=1\nNetworkSet0=10.0.0.1:1000\nNetworkSet1=10.0.0.1:2000\n"
         "NetworkSet2= 10.0.0.2 : 3000\n",
         0, {"10.0.0.1", "10.0.0.2"}, "10.0.0.1", "1000", -1, -1, false, -1},
        {"hexadecimal port",
         "[Communication]\nRemember=1\nNetworkSet0=10.0.0.3:0x10E1\n[%General]\nChipSel=0\nTempSel=0\n", 0,
         {"10.0.0.3"}, "10.0.0.3", "4321", 0, 0, false, 0},
        {"entry without colon", "[Communication]\nRemember=1\nNetworkSet0=10.0.0.4\nNetworkSet1=10.0.0.5:1111\n", 0,
         {"10.0.0.5"}, "10.0.0.5", "1111", -1, -1, false, -1},
        {"remember 0",
         "[Communication]\nRemember=0\nNetworkSet0=10.0.0.6:1234\n[%General]\nChipSel=0\nTempSel=0\n", 0,
         {"10.0.0.6"}, "", "4321", -1, -1, false, 0},
        {"chip beyond the list", "[Communication]\nRemember=1\n[%General]\nChipSel=7\nTempSel=0\n", 0, {}, "",
         "4321", -1, -1, false, 0},
        {"guide flag as a word",
         "[Communication]\nRemember=0\nNetworkSet0=10.0.0.7:1234\n[%General]\nShowGuideDlg=true\nChipSel=0\n",
         0, {"10.0.0.7"}, "", "4321", -1, -1, true, 0},
    };

    int n = 0;
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is found through the current folder, so each case gets a folder of its
        // own and cannot read the file of the case before it.
        const QString folder = work.FilePath(QStringLiteral("case%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir::setCurrent(folder));
        if (c.ini)
            WriteText(QStringLiteral("Config.ini"), c.ini);
        // The load has to follow the file: it reads the flags from the folder just entered.
        // ShowGuideDlg=true in the last row loads as false, because only the text "1" counts as
        // set, and so the guide's "do not show" box is expected to be checked.
        tool->settings.Load();
        DialogAnswers answers;

        TbxConnectDlg connect(nullptr);
        auto *type = Child<QComboBox>(&connect, "comType");
        auto *net = Child<QComboBox>(&connect, "comNet");
        EXPECT_EQ(type->currentIndex(), c.type);
        EXPECT_EQ(Items(net), c.addresses);
        EXPECT_EQ(net->currentText(), QLatin1String(c.address));
        EXPECT_EQ(Child<QLineEdit>(&connect, "edPort")->text(), QLatin1String(c.port));
        // Checked in each row, the one with Remember=0 included: the stored flag decides what is
        // filled in, not how this box starts.
        EXPECT_TRUE(Child<QCheckBox>(&connect, "cbRemember")->isChecked());
        const bool network = c.type == 0;
        // The dialog is never shown, so isVisible() would be false for all its widgets.
        // isVisibleTo() tells whether the widget would appear if the dialog did.
        EXPECT_EQ(net->isVisibleTo(&connect), network);
        EXPECT_EQ(Child<QComboBox>(&connect, "comUart")->isVisibleTo(&connect), !network);
        EXPECT_FALSE(Child<QComboBox>(&connect, "comUvc")->isVisibleTo(&connect));
        EXPECT_EQ(Child<QLabel>(&connect, "lbTpye")->text(),
                  network ? QStringLiteral("IP Address :") : QStringLiteral("Serial Port :"));

        TbxGuideDlg guide(nullptr);
        EXPECT_EQ(Child<QComboBox>(&guide, "comType")->currentIndex(), c.type);
        EXPECT_EQ(Child<QComboBox>(&guide, "comNet")->currentText(), QLatin1String(c.address));
        EXPECT_EQ(Child<QComboBox>(&guide, "comChip")->currentIndex(), c.guideChip);
        EXPECT_EQ(Child<QComboBox>(&guide, "comXml")->currentIndex(), c.guideTemplate);
        EXPECT_EQ(Child<QCheckBox>(&guide, "cbNotShow")->isChecked(), c.guideNotShow);
        EXPECT_TRUE(Child<QCheckBox>(&guide, "cbRemember")->isChecked());

        TbxNewTableDlg table(nullptr);
        EXPECT_EQ(Child<QComboBox>(&table, "comChip")->currentIndex(), c.newTableChip);
        // The selected platform has one template here, while no selection leaves the template list
        // empty.
        EXPECT_EQ(Child<QComboBox>(&table, "comXml")->count(), c.newTableChip < 0 ? 0 : 1);

        // Opening the dialogs writes nothing and, with numbers where numbers belong, tells nothing.
        EXPECT_EQ(QFile::exists(QStringLiteral("Config.ini")), c.ini != nullptr);
        EXPECT_TRUE(answers.Messages().isEmpty());
    }
}

// Puts the same unusable text into the connection type, the port, the platform and the template
// setting. Each dialog must fall back to its default for the setting and name the setting and the
// text in a warning.
TEST_F(ConnectDialogTest, SettingsThatAreNoNumbersStartFromTheirDefaultsAndAreTold)
{
    // Several of these would get past a lenient parser: "12abc" starts with a number, "0x" is a
    // prefix without digits, "1 5" holds two numbers, and "nan", "inf" and "1e999" are the
    // business of floating-point parsing.
    const char *const bad[] = {"abc", "nan", "inf", "1e999", "12abc", "0x", "1 5", "true"};
    int n = 0;
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        const QString folder = work.FilePath(QStringLiteral("bad%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir::setCurrent(folder));
        const QString value = QLatin1String(text);
        // One arg call replaces each %1 with the same text. The % of "[%General]" is left alone,
        // because a place marker needs a digit after it.
        WriteText(QStringLiteral("Config.ini"),
                  QStringLiteral("[Communication]\nCommWay=%1\nRemember=1\nNetworkSet0=10.0.0.8:%1\n"
                                 "[%General]\nChipSel=%1\nTempSel=%1\n")
                      .arg(value)
                      .toLatin1()
                      .constData());
        tool->settings.Load();
        const auto refusal = [&value](const char *field) {
            return QStringLiteral("./Config.ini, %1: \"%2\" is not a whole number").arg(QLatin1String(field), value);
        };

        // The collector has to exist before the first dialog, since the warnings come up while the
        // dialogs are being constructed. It is kept for all three dialogs, so the message count
        // below grows from 1 to 2 to 3.
        DialogAnswers answers;
        TbxConnectDlg connect(nullptr);
        EXPECT_EQ(Child<QComboBox>(&connect, "comType")->currentIndex(), 0);
        // A bad port does not discard its entry: the address is still used, and only the port
        // falls back to 4321.
        EXPECT_EQ(Child<QComboBox>(&connect, "comNet")->currentText(), QStringLiteral("10.0.0.8"));
        EXPECT_EQ(Child<QLineEdit>(&connect, "edPort")->text(), QStringLiteral("4321"));
        // Two settings are bad for this dialog, yet they are told in a single box, so the text is
        // searched for both.
        ASSERT_EQ(answers.Messages().size(), 1);
        const QString told = answers.Messages()[0];
        EXPECT_EQ(answers.Boxes()[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(told.contains(refusal("Communication/CommWay"))) << told.toStdString();
        EXPECT_TRUE(told.contains(refusal("Communication/NetworkSet0 port"))) << told.toStdString();

        TbxGuideDlg guide(nullptr);
        EXPECT_EQ(Child<QComboBox>(&guide, "comChip")->currentIndex(), -1);
        EXPECT_EQ(Child<QComboBox>(&guide, "comXml")->currentIndex(), -1);
        ASSERT_EQ(answers.Messages().size(), 2);
        // Index 1 is the guide's own message; the one at index 0 still belongs to the connection
        // dialog.
        EXPECT_TRUE(answers.Messages()[1].contains(refusal("General/ChipSel"))) << answers.Messages()[1].toStdString();

        TbxNewTableDlg table(nullptr);
        EXPECT_EQ(Child<QComboBox>(&table, "comChip")->currentIndex(), -1);
        ASSERT_EQ(answers.Messages().size(), 3);
        EXPECT_TRUE(answers.Messages()[2].contains(refusal("General/TempSel"))) << answers.Messages()[2].toStdString();
        // Telling writes nothing back.
        EXPECT_TRUE(Ini(QStringLiteral("General"), QStringLiteral("ChipSel")) == value);
    }
}

// Checks the accepted text form directly, without a dialog. A leading zero passes in a number of
// two digits ("01") but not in one of three ("001"), each number ends at 255, and blanks at either
// end are refused, not trimmed.
TEST(ConnectionSettingsTest, Ipv4PatternMatchesTheWholeText)
{
    const std::pair<const char *, bool> cases[] = {
        {"192.168.0.1", true},  {"127.0.0.1", true},   {"255.255.255.255", true}, {"01.2.3.4", true},
        {"0.0.0.0", true},      {"256.1.1.1", false},  {"001.2.3.4", false},      {"", false},
        {" 1.2.3.4", false},    {"1.2.3.4 ", false},   {"1.2.3", false},          {"1.2.3.4.5", false},
        {"1.2.3.a", false},     {"1..2.3", false},     {"300.2.3.4", false},      {"1.2.3.249", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TbxConnectionSettings::IsValidAddress(QLatin1String(c.first)), c.second) << c.first;
}

// Clicks through both dialogs with a bad address or port. The refusal must leave the communicator
// closed, with the connection type already stored but the address kept out of the history.
TEST_F(ConnectDialogTest, InvalidAddressIsRefusedAfterTheChoicesAreStored)
{
    // A port beyond 65535 would reach another port: it is refused like a bad address.
    const struct {
        const char *address;
        // Kept as text, so that an empty field can be tried too. A port has 16 bits: 65536 would
        // wrap round to 0 and 70000 to 4464.
        const char *port;
        const char *message;
    } cases[] = {
        {"256.1.1.1", "4321", "Error | The IP address is not valid!\n"},
        {"127.0.0.1", "65536", "Error | The port is not valid!\n"},
        {"127.0.0.1", "70000", "Error | The port is not valid!\n"},
        {"127.0.0.1", "", "Error | The port is not valid!\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        // Works for both dialogs because they use the same object names for address and port; only
        // the name of the button differs and is passed in.
        const auto refused = [&c](QDialog &dialog, const char *button) {
            Child<QComboBox>(&dialog, "comNet")->setEditText(QLatin1String(c.address));
            Child<QLineEdit>(&dialog, "edPort")->setText(QLatin1String(c.port));
            // The click runs the button's handler before it returns, message box included, so the
            // script must be in place beforehand.
            DialogAnswers script;
            QTest::mouseClick(Child<QPushButton>(&dialog, button), Qt::LeftButton);
            EXPECT_EQ(script.Messages(" | "), QStringList{QLatin1String(c.message)});
            // A new dialog's result is Rejected as well, so this proves that the click did not
            // accept the dialog, not that it closed it.
            EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        };
        TbxConnectDlg dialog(nullptr);
        refused(dialog, "btnConnect");
        TbxGuideDlg guide(nullptr);
        refused(guide, "btnOk");
        EXPECT_EQ(Communicator::GetInstance()->GetState(), Communicator::STATE_CLOSED);
        // The back-end index was written although the address or port was refused, which shows
        // that the choices are stored before the check.
        EXPECT_EQ(Ini(QStringLiteral("Communication"), QStringLiteral("CommWay")), QStringLiteral("0"));
        EXPECT_TRUE(Ini(QStringLiteral("Communication"), QStringLiteral("NetworkSet0")).isEmpty());
    }
}

// Connects with an address from the history and follows the result through the communicator, the
// window title, the settings file and the next dialog.
TEST_F(ConnectDialogTest, ConnectsToTheBoardAndRemembersTheAddressFirst)
{
    ASSERT_TRUE(server.Start());
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, so
        // the file is complete before the dialog reads it.
        QSettings ini(QStringLiteral("Config.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Communication/Remember"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("Communication/NetworkSet0"), QStringLiteral("10.0.0.9:1"));
        ini.setValue(QStringLiteral("Communication/NetworkSet1"), QStringLiteral("127.0.0.1:2"));
    }

    TbxConnectDlg dialog(nullptr);
    auto *net = Child<QComboBox>(&dialog, "comNet");
    ASSERT_EQ(Items(net), (QStringList{"10.0.0.9", "127.0.0.1"}));
    net->setCurrentIndex(1);
    // Replaces the stored port 2 by the one on which the emulated board is listening.
    Child<QLineEdit>(&dialog, "edPort")->setText(QString::number(server.Port()));
    DialogAnswers script;
    QTest::mouseClick(Child<QPushButton>(&dialog, "btnConnect"), Qt::LeftButton);
    EXPECT_TRUE(script.Messages(" | ").isEmpty()) << script.Messages(" | ").join('\n').toStdString();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

    Communicator *comm = Communicator::GetInstance();
    // An accepted dialog does not mean that the connection is already up, so the state is waited
    // for before anything that depends on it is checked.
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));
    EXPECT_EQ(comm->GetCurInterfaceIdx(), 0u);
    EXPECT_EQ(TbxDebugManager::getInstance()->connectionText, QStringLiteral("127.0.0.1"));
    window->show();
    // repaint() paints before it returns, unlike update(), so the title is read after the window
    // has been painted.
    window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tunebench  [127.0.0.1]"));

    const QString group = QStringLiteral("Communication");
    EXPECT_EQ(Ini(group, QStringLiteral("NetworkSet0")), QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    EXPECT_EQ(Ini(group, QStringLiteral("NetworkSet1")), QStringLiteral("10.0.0.9:1"));
    EXPECT_EQ(Ini(group, QStringLiteral("Remember")), QStringLiteral("1"));
    EXPECT_EQ(Ini(group, QStringLiteral("CommWay")), QStringLiteral("0"));

    // The next opening starts with the address just used.
    TbxConnectDlg again(nullptr);
    EXPECT_EQ(Child<QComboBox>(&again, "comNet")->currentText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Child<QLineEdit>(&again, "edPort")->text(), QString::number(server.Port()));

    // A second opening while connected is refused with the communicator's text.
    DialogAnswers refused;
    QTest::mouseClick(Child<QPushButton>(&again, "btnConnect"), Qt::LeftButton);
    ASSERT_EQ(refused.Messages(" | ").size(), 1);
    // Only the beginning is compared, so the communicator may add details after this sentence.
    EXPECT_TRUE(refused.Messages(" | ").front().startsWith(QStringLiteral("Error | Communication is still active.")));
    EXPECT_EQ(again.result(), int(QDialog::Rejected));
}

// Fills the history to its limit of twenty and connects twice to an address that is not in it,
// first with the remember box unchecked and then with it checked.
TEST_F(ConnectDialogTest, UncheckedRememberKeepsTheHistoryAndTwentyEntriesAreSaved)
{
    ASSERT_TRUE(server.Start());
    {
        QSettings ini(QStringLiteral("Config.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Communication/Remember"), QStringLiteral("1"));
        for (int i = 0; i < 20; ++i)
            ini.setValue(QStringLiteral("Communication/NetworkSet%1").arg(i), QStringLiteral("10.0.1.%1:%1").arg(i));
    }
    const QString group = QStringLiteral("Communication");
    {
        TbxConnectDlg dialog(nullptr);
        Child<QComboBox>(&dialog, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(&dialog, "edPort")->setText(QString::number(server.Port()));
        Child<QCheckBox>(&dialog, "cbRemember")->setChecked(false);
        DialogAnswers script;
        QTest::mouseClick(Child<QPushButton>(&dialog, "btnConnect"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(Ini(group, QStringLiteral("Remember")), QStringLiteral("0"));
    // The first entry is still the prepared one, so the address just used was not put into the
    // history.
    EXPECT_EQ(Ini(group, QStringLiteral("NetworkSet0")), QStringLiteral("10.0.1.0:0"));
    {
        TbxConnectDlg next(nullptr);
        // With Remember=0 stored, the next dialog opens with no address, although the history is
        // still in the file.
        EXPECT_TRUE(Child<QComboBox>(&next, "comNet")->currentText().isEmpty());
    }

    // Remembered again: the new address goes first and the oldest falls off the end.
    Communicator *comm = Communicator::GetInstance();
    // Close is called only once the connection is up, and the next dialog waits until it is down,
    // because an opening is refused while the communicator is active.
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));
    ASSERT_TRUE(comm->Close());
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
    {
        // The remember box is not touched here: it starts checked even though the last connection
        // stored 0.
        TbxConnectDlg dialog(nullptr);
        Child<QComboBox>(&dialog, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(&dialog, "edPort")->setText(QString::number(server.Port()));
        DialogAnswers script;
        QTest::mouseClick(Child<QPushButton>(&dialog, "btnConnect"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(Ini(group, QStringLiteral("NetworkSet0")), QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    EXPECT_EQ(Ini(group, QStringLiteral("NetworkSet19")), QStringLiteral("10.0.1.18:18"));
}

// Takes the guide through its whole job in one click: it connects, opens the chosen template as a
// table and stores the choices, the wish not to see the guide again among them.
TEST_F(ConnectDialogTest, GuideConnectsAndOpensTheChosenTemplate)
{
    ASSERT_TRUE(server.Start());
    TbxGuideDlg guide(nullptr);
    auto *chip = Child<QComboBox>(&guide, "comChip");
    auto *xml = Child<QComboBox>(&guide, "comXml");
    // Found by name, not by position. Changing the platform refills the template box, so the
    // template can only be chosen after this.
    chip->setCurrentIndex(chip->findText(QStringLiteral("KV530")));
    // The stored template index (none yet: -1) applies to the refilled list.
    EXPECT_EQ(xml->count(), 1);
    EXPECT_EQ(xml->currentIndex(), -1);
    xml->setCurrentIndex(0);
    // The box shows the file name without its extension, and this text is what the template's path
    // is built from.
    ASSERT_EQ(xml->currentText(), QStringLiteral("base"));
    Child<QComboBox>(&guide, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
    Child<QLineEdit>(&guide, "edPort")->setText(QString::number(server.Port()));
    Child<QCheckBox>(&guide, "cbNotShow")->setChecked(true);

    DialogAnswers script;
    QTest::mouseClick(Child<QPushButton>(&guide, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(guide.result(), int(QDialog::Accepted));
    EXPECT_TRUE(script.Messages(" | ").isEmpty()) << script.Messages(" | ").join('\n').toStdString();
    EXPECT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());
    EXPECT_EQ(tool->deviceName, QStringLiteral("base"));
    // Only the end is compared, because the application folder stands in front of it.
    EXPECT_TRUE(window->templateFolder.endsWith(QStringLiteral("Templates/KV530")));
    Communicator *comm = Communicator::GetInstance();
    EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));

    // The box says "do not show" while the setting says "show", so a checked box is stored as 0.
    EXPECT_FALSE(tool->settings.showGuide);
    EXPECT_EQ(Ini(QStringLiteral("General"), QStringLiteral("ShowGuideDlg")), QStringLiteral("0"));
    // The choices are stored as list positions: KV530 is the second platform, index 1, and "base"
    // is the only template, index 0.
    EXPECT_EQ(Ini(QStringLiteral("General"), QStringLiteral("ChipSel")), QStringLiteral("1"));
    EXPECT_EQ(Ini(QStringLiteral("General"), QStringLiteral("TempSel")), QStringLiteral("0"));
    EXPECT_EQ(Ini(QStringLiteral("Communication"), QStringLiteral("NetworkSet0")),
              QStringLiteral("127.0.0.1:%1").arg(server.Port()));
}

// Covers the two ways in which the guide ends without a table: closed by its button, and confirmed
// while a connection is already open.
TEST_F(ConnectDialogTest, GuideCloseSavesNothingAndAFailedOpenLoadsNoTable)
{
    {
        TbxGuideDlg guide(nullptr);
        Child<QCheckBox>(&guide, "cbNotShow")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(&guide, "btnClose"), Qt::LeftButton);
        EXPECT_EQ(guide.result(), int(QDialog::Rejected));
    }
    // The test started without a settings file, so its absence proves that closing wrote nothing,
    // the checked box included.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Config.ini")));
    EXPECT_TRUE(tool->settings.showGuide);

    // Connected already: the guide's own opening fails and no template is loaded.
    ASSERT_TRUE(Connect());
    TbxGuideDlg guide(nullptr);
    Child<QComboBox>(&guide, "comChip")->setCurrentIndex(0);
    Child<QComboBox>(&guide, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
    DialogAnswers script;
    QTest::mouseClick(Child<QPushButton>(&guide, "btnOk"), Qt::LeftButton);
    ASSERT_EQ(script.Messages(" | ").size(), 1);
    EXPECT_TRUE(script.Messages(" | ").front().startsWith(QStringLiteral("Error | Communication is still active.")));
    EXPECT_EQ(guide.result(), int(QDialog::Rejected));
    // The failed connection ends the guide's work, so no table is open although a platform was
    // chosen.
    EXPECT_FALSE(TbxDebugManager::getInstance()->QueryActiveInstance());
}

} // namespace

namespace {

// Also run under each font set of the window tests.
TEST_F(ConnectDialogTest, TextsOfTheDialogsHaveTheRoomTheyNeed)
{
    // The font of a Linux desktop without font settings.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    // The dialogs are created after the font is set, so that their sizes are worked out with it.
    TbxGuideDlg guide(nullptr);
    TbxConnectDlg dialog(nullptr);
    auto *notShow = Child<QCheckBox>(&guide, "cbNotShow");
    EXPECT_EQ(notShow->text(), QStringLiteral("Do not show this dialog when start Tunebench"));
    EXPECT_GE(notShow->width(), notShow->sizeHint().width());
    TbxNewTableDlg table(nullptr);
    // The casts give the braced list a single element type; with three different pointer types the
    // loop would not compile.
    for (QDialog *form : {static_cast<QDialog *>(&guide), static_cast<QDialog *>(&dialog), static_cast<QDialog *>(&table)}) {
        form->show();
        // Lets the events of showing the form run, so that the layout has its final sizes before
        // they are measured.
        QApplication::processEvents();
        EXPECT_EQ(TextFit::FormFaults(*form).join(QLatin1Char('\n')).toStdString(), "");
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            // right() is the last column inside the rectangle, hence the + 1. With contents from 0
            // to 299 and a button at x = 200, the room is 299 + 1 - 200 = 100.
            const int room = button->parentWidget()->contentsRect().right() + 1 - button->x();
            // A button must be as wide as its text asks for or, where its parent has less room
            // than that, reach at least to the parent's edge.
            EXPECT_GE(button->width(), std::min(button->sizeHint().width(), room))
                << button->objectName().toStdString();
        }
    }
    ConfigDlg config(nullptr);
    config.show();
    QApplication::processEvents();
    EXPECT_EQ(TextFit::FormFaults(config).join(QLatin1Char('\n')).toStdString(), "");
}

// Connects over a pseudo-terminal whose path is typed into the serial port box, reads a register
// through it, and then lets the guide reuse the stored path.
TEST_F(ConnectDialogTest, ATypedSerialPortPathConnectsAndIsRemembered)
{
    ASSERT_TRUE(link.pty.Start());
    const QString path = link.pty.SlavePath();
    const int serial = BackendIndex(QStringLiteral("Serial Port"));
    Communicator *comm = Communicator::GetInstance();
    {
        TbxConnectDlg dialog(nullptr);
        Child<QComboBox>(&dialog, "comType")->setCurrentIndex(serial);
        auto *uart = Child<QComboBox>(&dialog, "comUart");
        // setEditText has no effect on a box that is not editable, so the test stops here instead
        // of connecting to some other port.
        ASSERT_TRUE(uart->isEditable());
        uart->setEditText(path);
        DialogAnswers script;
        QTest::mouseClick(Child<QPushButton>(&dialog, "btnConnect"), Qt::LeftButton);
        EXPECT_TRUE(script.Messages(" | ").isEmpty()) << script.Messages(" | ").join('\n').toStdString();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));
    // The cast matches the unsigned index that the communicator returns and avoids comparing
    // signed with unsigned.
    EXPECT_EQ(comm->GetCurInterfaceIdx(), unsigned(serial));
    EXPECT_EQ(Ini(QStringLiteral("Communication"), QStringLiteral("SerialPortName")), path);

    // The board answers over the line the typed path named.
    CommRequest read(CommRequest::TYPE_READ, nullptr, false, true);
    // The register gets its content before the request is queued, as the read may be answered at
    // any time after that.
    board.SetRegister(1, 0x40, QByteArray::fromHex("0a0b0c0d"));
    read.SetCmdCode(0);
    read.SetAddress(0x40);
    read.SetValidateLength(4);
    read.SetPktType(CommRequest::PKT_SERIAL);
    ASSERT_TRUE(comm->AddRequest(&read));
    // The request lives on this function's stack and the communicator was given its address.
    // Waiting for the result alone could let the function go on while the read is still being
    // finished, so both conditions are required.
    ASSERT_TRUE(WaitUntil([&read]() { return read.GetLastResult() != CommRequest::RESULT_NOT_EXECUTED && Communicator::GetInstance()->IsReadFinished(); }));
    EXPECT_EQ(read.GetLastResult(), CommRequest::RESULT_SUCCESS);

    // The line has to be closed completely first, or the guide's own opening would be refused as
    // still active.
    ASSERT_TRUE(comm->Close());
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
    // The guide starts with the port typed last, and connects through it as well.
    TbxGuideDlg guide(nullptr);
    // Switches to the serial back-end by index, so that the port box is the one that counts for
    // the connection.
    Child<QComboBox>(&guide, "comType")->setCurrentIndex(serial);
    EXPECT_EQ(Child<QComboBox>(&guide, "comUart")->currentText(), path);
    DialogAnswers script;
    QTest::mouseClick(Child<QPushButton>(&guide, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(guide.result(), int(QDialog::Accepted));
    EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }));
}

} // namespace
