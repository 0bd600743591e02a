// The shell settings record in the default settings file.

#include "dialogs/TbxShellSettings.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "util/INIAgent.h"

#include "WorkFolder.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kFile = QStringLiteral("./Config.ini");

// Each test works in a folder of its own: the settings file is "./Config.ini".
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.IsValid()); }
    // The communicator is shared by the whole process, so a test that selected index 1 would
    // otherwise pass it on to the next one.
    void TearDown() override { SelectBackend(0); }

    // Pairs the first interface with any index. The settings depend on the index alone, so one
    // available interface is enough for all tests.
    static void SelectBackend(unsigned index)
    {
        CommInterfaceManager::GetInstance()->ScanInterfaces();
        ASSERT_GT(CommInterfaceManager::GetInstance()->GetInterfaceCount(), 0u);
        CommInterface *first = CommInterfaceManager::GetInstance()->GetInterface(0);
        ASSERT_TRUE(Communicator::GetInstance()->SetInterface(first, index));
    }

    // The key holds group and name: "Action.1/AutoRead" is AutoRead in the section Action.1. A
    // missing key gives an empty string, which differs from "0".
    static QString Stored(const QString &key)
    {
        return QSettings(kFile, QSettings::IniFormat).value(key).toString();
    }

    WorkFolder folder;
};

TEST_F(SettingsTest, MissingFileGivesAllFlagsTrue)
{
    TbxShellSettings settings;
    // A new record has all flags false, so the true values below must come from Load().
    EXPECT_FALSE(settings.showGuide || settings.autoRead || settings.pageRead);
    settings.Load();
    EXPECT_TRUE(settings.showGuide);
    EXPECT_TRUE(settings.autoRead);
    EXPECT_TRUE(settings.pageRead);
}

TEST_F(SettingsTest, OnlyTheTextOneIsTrue)
{
    const struct {
        const char *text;
        bool flag;
    } cases[] = {{"1", true}, {"0", false}, {"true", false}, {" 1", false}, {"yes", false}};
    for (const auto &c : cases) {
        // Overwrites the same key in each round. The leading space in " 1" is enough to make the
        // flag false.
        INIAgent::WriteIni(QStringLiteral("Action.0"), QStringLiteral("AutoRead"), QLatin1String(c.text), QString());
        TbxShellSettings settings;
        settings.Load();
        EXPECT_EQ(settings.autoRead, c.flag) << c.text;
    }
}

// The read options are kept per backend index in the section Action.N, while the guide flag is
// common to all.
TEST_F(SettingsTest, ReadOptionsFollowTheSelectedBackend)
{
    INIAgent::WriteIni(QStringLiteral("Action.0"), QStringLiteral("PageRead"), QStringLiteral("0"), QString());
    SelectBackend(1);
    TbxShellSettings settings;
    settings.Load();
    // The 0 was stored for index 0; index 1 has no entry yet and gets the default, true.
    EXPECT_TRUE(settings.pageRead);

    settings.autoRead = false;
    settings.pageRead = false;
    settings.showGuide = false;
    settings.Save();
    EXPECT_EQ(Stored(QStringLiteral("Action.1/AutoRead")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("Action.1/PageRead")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("General/ShowGuideDlg")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("Action.0/PageRead")), QStringLiteral("0"));

    SelectBackend(0);
    settings.Load();
    // Action.0 never had an AutoRead entry, so Load() replaces the false held in the record with
    // the default.
    EXPECT_TRUE(settings.autoRead);
    EXPECT_FALSE(settings.pageRead);
    // Saved while index 1 was selected but still read here, because it lies in the section
    // General.
    EXPECT_FALSE(settings.showGuide);
}

} // namespace
