/*
 * Loads tables, saves them and loads them again, and checks that nothing changed on the way. The
 * plain tests work on TbxXmlInstance alone and compare described documents and saved bytes. The
 * ManagerRoundTrip tests go through TbxDebugManager, where the values live in register items and
 * are written out from there, so they compare live values as well. That manager is a single shared
 * instance, and the fixture resets it after each test. The last test makes the save itself fail
 * and checks that the previous file survives.
 */
#include "FullDisk.h"
#include "TableFileTestUtil.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QMap>

using TbxComm::XML_TYPE_TBX;

namespace {

// Every item's values of the manager's pages by "page.group.item".
QMap<QString, std::vector<double>> LiveValues()
{
    // A QMap makes the comparison independent of the order in which pages and items are visited;
    // the vectors inside compare element by element and exactly.
    QMap<QString, std::vector<double>> values;
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        for (TbxRegGroup *group : page->GetGroups()) {
            for (TbxRegItem *item : group->GetItems()) {
                // Indexing creates the entry before any value is added, so an item with no values
                // still appears, with an empty vector, and its loss after a reload would be
                // noticed.
                std::vector<double> &v = values[page->GetID() + '.' + group->GetID() + '.' + item->GetName()];
                for (quint32 i = 0; i < item->GetValueNum(); ++i)
                    v.push_back(item->GetValue(i));
            }
        }
    }
    return values;
}

class ManagerRoundTrip : public ::testing::Test
{
protected:
    // gtest runs this after a failed ASSERT too, so pages left by an aborted test do not reach the
    // next one through the shared manager.
    void TearDown() override { manager->Reset(); }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TempFiles files;
};

} // namespace

// Takes two fixtures through load, save, load and save. The described documents must match after
// the first round, and the two saved files must match byte for byte.
TEST(TableRoundTrip, TheDocumentSavesEverythingItRead)
{
    TempFiles files;
    for (const char *fixture : {"sample_kv530.xml", "platform_ud_utf8.xml"}) {
        TbxXmlInstance first;
        ASSERT_TRUE(first.LoadFromFile(DataPath(fixture), 5, XML_TYPE_TBX)) << first.GetLastError();
        // A file name beyond ASCII as well.
        const QString saved = files.Path(QString::fromUtf8("表格 première.xml"));
        ASSERT_TRUE(first.SaveToFile(saved, XML_TYPE_TBX)) << first.GetLastError();

        TbxXmlInstance second;
        ASSERT_TRUE(second.LoadFromFile(saved, 5, XML_TYPE_TBX)) << second.GetLastError();
        // Checked apart from the return value, so a load that returns true but leaves a message
        // behind fails as well.
        EXPECT_TRUE(second.GetLastError().isEmpty()) << second.GetLastError();
        EXPECT_EQ(DocumentText::Describe(second), DocumentText::Describe(first)) << fixture;

        // Saving what was read back writes the same bytes.
        const QString again = files.Path(QStringLiteral("second.xml"));
        ASSERT_TRUE(second.SaveToFile(again, XML_TYPE_TBX));
        // The comparison is with the first saved file and not with the fixture, whose layout may
        // differ from what the writer produces.
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(saved)) << fixture;
    }

    // What older writers dropped is in the file: the write address, SDK dimensions, range
    // dependencies, exported structures, the "UD" platform and UTF-8 texts.
    const QByteArray sample = ReadFileBytes(files.Path(QString::fromUtf8("表格 première.xml")));
    // Both fixtures are saved under the same name, so the file now holds the later one,
    // platform_ud_utf8.xml. This is why sample_kv530.xml is loaded and saved again below.
    EXPECT_TRUE(sample.contains("<PLATFORM>UD</PLATFORM>"));
    EXPECT_TRUE(sample.contains("Caméra KV530 开发板"));
    TbxXmlInstance pub;
    ASSERT_TRUE(pub.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX));
    ASSERT_TRUE(pub.SaveToFile(files.Path(QStringLiteral("pub.xml")), XML_TYPE_TBX));
    const QByteArray text = ReadFileBytes(files.Path(QStringLiteral("pub.xml")));
    // SDK_COUNT is hexadecimal, so "3,b" means 3 and 11. The value 2.2000000000000006 is the
    // double next above 2.2; a writer using 15 significant digits would turn it into 2.2.
    for (const char *piece : {"ADDRESSW=\"0x1004\"", "SDK_COUNT=\"3,b\"", "RANGE_DEPEND=\"ISP_PUB_ATTR_S.s8Min;ISP_PUB_ATTR_S.s8Max\"",
                              "<EXPORT_STRUCTS>", "VALUE=\"2.2000000000000006\""})
        EXPECT_TRUE(text.contains(piece)) << piece;
}

TEST_F(ManagerRoundTrip, LiveValuesAreSavedExactlyAndReadBack)
{
    ASSERT_TRUE(manager->LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX)) << manager->lastError;
    ASSERT_EQ(manager->pages.size(), 3u);
    ASSERT_EQ(manager->GetLinks().size(), 2u);
    TbxRegItem *gamma = manager->QueryItem(QStringLiteral("Pub Attr.ISP_PUB_ATTR_S.dGamma"));
    TbxRegItem *ratio = manager->QueryItem(QStringLiteral("Pub Attr.ISP_WDR_ATTR_S.stCfg.fRatio"));
    ASSERT_NE(gamma, nullptr);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(gamma->GetValue(0), 2.2000000000000006);
    EXPECT_EQ(ratio->GetValue(0), 1e-07);
    const QMap<QString, std::vector<double>> before = LiveValues();
    // Saved values are left out because the manager writes them from its live items; LiveValues
    // covers them instead.
    const QStringList definitions = DocumentText::Describe(*manager->GetDocument(), false);

    const QString saved = files.Path(QStringLiteral("saved.xml"));
    ASSERT_TRUE(manager->SaveToFile(saved, XML_TYPE_TBX)) << manager->lastError;
    const QByteArray text = ReadFileBytes(saved);
    // The saved path starts at the group, without the "Pub Attr" page that QueryItem needs.
    EXPECT_TRUE(text.contains("PATH=\"ISP_PUB_ATTR_S.dGamma\" VALUE=\"2.2000000000000006\"")) << text.constData();
    EXPECT_TRUE(text.contains("PATH=\"ISP_WDR_ATTR_S.stCfg.fRatio\" VALUE=\"1e-07\""));
    // An array item is saved as one entry with its elements separated by commas.
    EXPECT_TRUE(text.contains("PATH=\"ISP_WDR_ATTR_S.stCfg.au8Lut\" VALUE=\"1,2,3\""));

    // Emptying the manager first means that the values compared below can only come from the saved
    // file.
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(saved, 5, XML_TYPE_TBX)) << manager->lastError;
    EXPECT_EQ(LiveValues(), before);
    EXPECT_EQ(DocumentText::Describe(*manager->GetDocument(), false), definitions);
    EXPECT_EQ(manager->GetLinks().size(), 2u);
}

TEST_F(ManagerRoundTrip, ATableOpenedWithoutItsValuesKeepsItsLinks)
{
    const QString saved = files.Path(QStringLiteral("saved.xml"));
    ASSERT_TRUE(manager->LoadFromFile(DataPath("sample_kv530.xml"), 1, XML_TYPE_TBX)) << manager->lastError;
    EXPECT_EQ(manager->GetLinks().size(), 2u);
    EXPECT_TRUE(manager->GetDocument()->GetLastError().isEmpty()) << manager->GetDocument()->GetLastError();
    ASSERT_TRUE(manager->SaveToFile(saved, XML_TYPE_TBX));

    TbxXmlInstance reread;
    ASSERT_TRUE(reread.LoadFromFile(saved, 5, XML_TYPE_TBX)) << reread.GetLastError();
    EXPECT_EQ(reread.GetLinks().size(), 2u);
    // The template page contributes no saved values; every item of the others does.
    EXPECT_EQ(reread.GetSaveDatas().size(), 22);
    // An item whose value is zero is written out as "0" and not dropped.
    EXPECT_EQ(reread.QuerySaveData(QStringLiteral("ISP_PUB_ATTR_S.stSnsSize.u32Width")), QStringLiteral("0"));
}

// The old table has to be placed before the disk is filled, since the save must find a file to
// replace and no room for the new one.
TEST(TableRoundTrip, ASaveOnAFullDiskFailsAndKeepsTheOldTable)
{
    TbxXmlInstance table;
    ASSERT_TRUE(table.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX)) << table.GetLastError();
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    const QByteArray old = "<TBX VERSION=\"1\"/>";
    const QString path = disk.Place(QStringLiteral("table.xml"), old);
    ASSERT_TRUE(disk.Fill());

    EXPECT_FALSE(table.SaveToFile(path, XML_TYPE_TBX));
    EXPECT_EQ(table.GetLastError(), QStringLiteral("Failed to save file."));
    EXPECT_EQ(disk.Read(QStringLiteral("table.xml")), old);
    // The folder may hold only the old table, so a failed save must not leave a partial or
    // temporary file beside it.
    EXPECT_EQ(disk.Entries(), QStringList{QStringLiteral("table.xml")});
}
