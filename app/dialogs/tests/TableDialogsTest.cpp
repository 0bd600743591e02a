// The new table dialog and the preferences dialog.

#include "DialogTestSupport.h"
#include "TestChild.h"

#include "dialogs/ConfigDlg.h"
#include "dialogs/TbxNewTableDlg.h"

#include "util/INIAgent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace {

// The dialogs' stored choices are read back through this as text, so a stored index is compared
// with "1" and not with the number 1.
QString General(const char *key)
{
    return INIAgent::ReadIni(QStringLiteral("General"), QLatin1String(key), QString(), 1, QString());
}

using TableDialogsTest = DialogShellTest;

// Runs the whole path with a single click: choosing a platform fills the template list and stores
// both indices, and OK then loads the chosen template.
TEST_F(TableDialogsTest, NewTableOpensTheChosenTemplateAndRemembersTheChoice)
{
    TbxNewTableDlg dialog(nullptr);
    auto *chip = Child<QComboBox>(&dialog, "comChip");
    auto *xml = Child<QComboBox>(&dialog, "comXml");
    // Before a platform is chosen there is nothing to list, so the template box has to start
    // empty.
    EXPECT_EQ(chip->currentIndex(), -1);
    EXPECT_EQ(xml->count(), 0);

    // Setting the index emits the combo box's change signal synchronously, so the template list
    // and both stored indices can be checked on the next lines without running an event loop. They
    // are stored here, before OK is pressed.
    chip->setCurrentIndex(chip->findText(QStringLiteral("KV530")));
    EXPECT_EQ(xml->currentText(), QStringLiteral("base"));
    EXPECT_TRUE(xml->isEnabled());
    EXPECT_EQ(General("ChipSel"), QStringLiteral("1"));
    EXPECT_EQ(General("TempSel"), QStringLiteral("0"));

    // Has to exist before the click, because the messages raised while OK is handled are read from
    // it afterwards.
    DialogAnswers script;
    QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(script.Messages(" | ").isEmpty()) << script.Messages(" | ").join('\n').toStdString();
    EXPECT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());
    EXPECT_EQ(tool->deviceName, QStringLiteral("base"));
    EXPECT_EQ(window->templateFolder, window->GetAppFolder() + QStringLiteral("Templates/KV530"));
}

TEST_F(TableDialogsTest, TemplateListFollowsThePlatform)
{
    // The platform at index 0 has no templates and the one at index 1 has three, so switching
    // between them covers both the disabled and the filled list.
    window->templateFolders = QStringList{QStringLiteral("CHIP2"), QStringLiteral("KV530")};
    window->templates.insert(QStringLiteral("CHIP2"), QStringList());
    window->templates.insert(QStringLiteral("KV530"), QStringList{QStringLiteral("a.xml"), QStringLiteral("base.xml"),
                                                                  QStringLiteral("sub/c.xml")});
    tool->deviceName = QStringLiteral("base");
    INIAgent::WriteIni(QStringLiteral("General"), QStringLiteral("ChipSel"), QStringLiteral("0"), QString());
    // Index 5 lies outside both template lists. The stored values must be written before the
    // dialog is built, since the first checks already expect the platform of index 0 to be
    // restored.
    INIAgent::WriteIni(QStringLiteral("General"), QStringLiteral("TempSel"), QStringLiteral("5"), QString());

    TbxNewTableDlg dialog(nullptr);
    auto *chip = Child<QComboBox>(&dialog, "comChip");
    auto *xml = Child<QComboBox>(&dialog, "comXml");
    EXPECT_EQ(chip->currentText(), QStringLiteral("CHIP2"));
    EXPECT_EQ(xml->count(), 0);
    EXPECT_FALSE(xml->isEnabled());

    // Another platform: its templates, the last device name preselected.
    chip->setCurrentIndex(1);
    QStringList shown;
    for (int i = 0; i < xml->count(); ++i)
        shown << xml->itemText(i);
    // The extension is dropped from a plain file name but kept for a template in a subfolder:
    // "a.xml" shows as "a", while "sub/c.xml" stays whole.
    EXPECT_EQ(shown, (QStringList{"a", "base", "sub/c.xml"}));
    EXPECT_EQ(xml->currentText(), QStringLiteral("base"));
    EXPECT_TRUE(xml->isEnabled());
    EXPECT_EQ(General("ChipSel"), QStringLiteral("1"));
    // The device name "base" matches entry 1 of the list, and that index replaces the stored 5 as
    // soon as the platform changes.
    EXPECT_EQ(General("TempSel"), QStringLiteral("1"));

    // Back to the empty platform: OK closes the dialog and loads nothing.
    chip->setCurrentIndex(0);
    QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(TbxDebugManager::getInstance()->QueryActiveInstance());
}

TEST_F(TableDialogsTest, PreferencesAreStoredOnOkOnly)
{
    // The three flags differ from each other in part, so a check box bound to the wrong setting is
    // likely to show up in the checks below.
    tool->settings.showGuide = true;
    tool->settings.autoRead = false;
    tool->settings.pageRead = true;
    {
        ConfigDlg dialog(nullptr);
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbShowGuide")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(&dialog, "cbAutoRead")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbPageRead")->isChecked());
        // Changes one box and then cancels: neither the settings in memory nor the file may pick
        // up the change.
        Child<QCheckBox>(&dialog, "cbShowGuide")->setChecked(false);
        auto *box = Child<QDialogButtonBox>(&dialog, "buttonBox");
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    }
    EXPECT_TRUE(tool->settings.showGuide);
    // The path is relative, so this looks in the working directory of the test.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Config.ini")));

    ConfigDlg dialog(nullptr);
    Child<QCheckBox>(&dialog, "cbAutoRead")->setChecked(true);
    auto *box = Child<QDialogButtonBox>(&dialog, "buttonBox");
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(tool->settings.autoRead);
    const QString action = QStringLiteral("Action.0");
    EXPECT_EQ(INIAgent::ReadIni(action, QStringLiteral("AutoRead"), QString(), 1, QString()), QStringLiteral("1"));
    // Only the AutoRead box was touched, yet PageRead and ShowGuideDlg are expected in the file
    // too: OK stores every one of these three settings, and ShowGuideDlg goes to General instead
    // of Action.0.
    EXPECT_EQ(INIAgent::ReadIni(action, QStringLiteral("PageRead"), QString(), 1, QString()), QStringLiteral("1"));
    EXPECT_EQ(General("ShowGuideDlg"), QStringLiteral("1"));
}

} // namespace
