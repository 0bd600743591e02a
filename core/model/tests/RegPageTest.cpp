/*
 * Loads one fixture table with saved values for the WDR page and checks what the pages make of it:
 * structure values exported as C text, lookups of parameters, groups and items, scratch buffers
 * and the change signal. The saved values are the ones that reappear in the exported text and in
 * the item queries, so SetUp and the expected strings have to be changed together.
 */
#include "ModelTables.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QSignalSpy>

namespace {

class RegPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string saves = Save("WDR_ATTR_S.u8Mode", "1") + Save("WDR_ATTR_S.stCfg.u16Str", "300")
            + Save("WDR_ATTR_S.stCfg.au8Lut", "1,2,3");
        ASSERT_TRUE(files.Load(FixtureTable(std::string(), saves))) << qPrintable(manager->lastError);
    }
    void TearDown() override { manager->Reset(); }

    // Dereferences the query result at once, so the id must be a page of the fixture table.
    TbxRegPage &Page(const char *id) { return *manager->QueryPage(QString::fromLatin1(id)); }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TableFiles files;
};

TEST_F(RegPage, StructureExportReproducesTheDesignatedInitialiser)
{
    const QString expected = QStringLiteral("// Wdr attribute\n"
                                            "s_stAttr = {\n"
                                            "    .u8Mode = 1,\n"
                                            "    .stCfg = {\n"
                                            "        .u16Str = 300,\n"
                                            "        .au8Lut = {1,2,3}\n"
                                            "    }\n"
                                            "};\n");
    TbxRegPage &wdr = Page("WDR");
    EXPECT_TRUE(wdr.HasExportSturct());
    EXPECT_EQ(wdr.Sturct2Str(), expected);
    // Member2Str puts a comma after every element, member and block, while the full export above
    // leaves it out after the last one. The two texts therefore differ even for the same values.
    EXPECT_EQ(wdr.Member2Str(TbxStructMember{QStringLiteral("WDR_ATTR_S")}),
              QStringLiteral("    .u8Mode = 1,\n    .stCfg = {\n        .u16Str = 300,\n"
                             "        .au8Lut = {1,2,3,},\n    },\n"));
    // LNK_S belongs to the Links page, so this page has nothing to write for it.
    EXPECT_EQ(wdr.Member2Str(TbxStructMember{QStringLiteral("LNK_S")}), QString());
    EXPECT_FALSE(Page("Links").HasExportSturct());
    EXPECT_EQ(Page("Links").Sturct2Str(), QString());
}

TEST_F(RegPage, MemberTextsOpenAndCloseOneBlockPerPathPart)
{
    // Block a stays open while b closes and c opens, because both paths share that first part; w
    // has no path and returns to the outer level.
    EXPECT_EQ(Page("Nest").Member2Str(TbxStructMember{QStringLiteral("NEST_S")}),
              QStringLiteral("    .a = {\n"
                             "        .b = {\n"
                             "            .x = 0,\n"
                             "            .y = 0,\n"
                             "        },\n"
                             "        .c = {\n"
                             "            .z = 0,\n"
                             "        },\n"
                             "    },\n"
                             "    .w = 0,\n"));
}

TEST_F(RegPage, QueriesAndBuffers)
{
    TbxRegPage &wdr = Page("WDR");
    EXPECT_EQ(wdr.GetType(), 0);
    EXPECT_EQ(Page("Template").GetType(), 1);
    EXPECT_EQ(Page("Template").GetModule(), QStringLiteral("EmptyTemplate"));
    EXPECT_EQ(wdr.QueryParameter(QStringLiteral("curves")), QStringLiteral("2"));
    EXPECT_EQ(wdr.QueryParameter(QStringLiteral("none")), QString());
    EXPECT_EQ(wdr.GetContents().size(), 2u);
    EXPECT_EQ(wdr.GetGroup(1u)->GetID(), QStringLiteral("SKIP_S"));
    EXPECT_EQ(wdr.GetGroup(2u), nullptr);
    EXPECT_EQ(wdr.QueryItem(QStringLiteral("stCfg.u16Str"))->GetValue(0), 300.0);
    EXPECT_EQ(wdr.QueryItem(QStringLiteral("NOPE_S"), QStringLiteral("u8Mode")), nullptr);
    // Without a group name the search also reaches the page's second group and finds the same
    // item.
    EXPECT_EQ(wdr.QueryItem(QStringLiteral("SKIP_S"), QStringLiteral("u8S")), wdr.QueryItem(QStringLiteral("u8S")));

    wdr.AllocBuffers(64, 3);
    // A count of 3 gives six buffers, index 0 to 5. Byte 63 is the last of each and must be zero.
    for (unsigned i = 0; i < 6; ++i) {
        ASSERT_NE(wdr.GetBuffer(i), nullptr);
        EXPECT_EQ(wdr.GetBuffer(i)[63], 0);
    }
    EXPECT_EQ(wdr.GetBuffer(6), nullptr);
    // A size of 0 leaves no buffer at all, not even the earlier ones.
    wdr.AllocBuffers(0, 3);
    EXPECT_EQ(wdr.GetBuffer(0), nullptr);

    QSignalSpy changed(&wdr, SIGNAL(PageNotifyChange(TbxRegPage &)));
    wdr.NotifyChange();
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
