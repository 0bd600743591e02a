/*
 * Checks how the manager loads, replaces, saves and closes a table, and how it looks up pages,
 * groups and items in it. The tests write small XML files from fixture strings, load them, and
 * compare pages, links, values and error texts. A repeated pattern is to record the open table's
 * state, load something faulty, and require that state unchanged. The load flags matter
 * throughout: 1 builds the table from its definitions, 4 applies links and saved values to it, and
 * 5 does both. The manager and the logger are single instances that outlive a test, so tables are
 * closed after each test and old log entries are drained before new ones are checked.
 */
#include "ModelTables.h"
#include "util/TbxLogger.h"
#include "ModelTestUtil.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegLink.h"
#include "model/TbxRegPage.h"

#include <QPointer>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so two unreadable
// files would compare equal. Callers therefore assert that SaveToFile succeeded before they
// compare.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TableManager : public ::testing::Test
{
protected:
    // The manager outlives the fixture, so the table is closed here. This runs before the members
    // are destroyed, so the files of the test still exist while the table closes.
    void TearDown() override { manager->Reset(); }

    TbxRegItem *Item(const char *path) { return manager->QueryItem(QString::fromLatin1(path)); }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TableFiles files;
};

TEST_F(TableManager, LoadingBuildsOnePagePerFunctionTheLinksAndAppliesSavedValues)
{
    // The list holds two special entries: LNK_S.nothing names no member and must not fail the
    // load, and u8Mode appears twice, with 1 before 2, to show which one counts.
    const std::string saves = Save("WDR_ATTR_S.u8Mode", "1") + Save("WDR_ATTR_S.stCfg.au8Lut", "1,2,3")
        + Save("ISP_PUB_ATTR_S.enMode", "1") + Save("LNK_S.nothing", "5") + Save("WDR_ATTR_S.u8Mode", "2");
    const std::string firstLink = Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B", "ACTION_TYPE_ENABLE");
    const std::string links = firstLink + Link("LNK_S.u16B", "CONDITION_TYPE_ANY", "LNK_S.u8Flag", "ACTION_TYPE_ENABLE");
    ASSERT_TRUE(files.Load(FixtureTable(links, saves))) << qPrintable(manager->lastError);

    // An assertion rather than an expectation, because the loop below indexes five pages.
    ASSERT_EQ(manager->pages.size(), 5u);
    const char *ids[] = {"Pub Attr", "WDR", "Links", "Nest", "Template"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(manager->pages[i]->GetID(), QString::fromLatin1(ids[i]));
    EXPECT_EQ(manager->GetLinks().size(), 2u);
    EXPECT_TRUE(manager->QueryActiveInstance());
    EXPECT_EQ(manager->GetDeviceCodeName(), QStringLiteral("KV530"));
    EXPECT_EQ(manager->GetSDKVersion(), QStringLiteral("V2.0.1"));
    EXPECT_EQ(manager->GetDevicePlatform(), 0);

    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 1.0) << "the first saved value of a path wins";
    EXPECT_EQ(ValuesOf(*Item("WDR.WDR_ATTR_S.stCfg.au8Lut")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Item("Pub Attr.ISP_PUB_ATTR_S.enMode")->GetValue(0), 1.0);
    // u16A starts the first link, so it is a publisher. u8Flag stands only at the receiving end of
    // the second link, so it is not.
    EXPECT_TRUE(manager->IsPublisher(*Item("Links.LNK_S.u16A")));
    EXPECT_FALSE(manager->IsPublisher(*Item("Links.LNK_S.u8Flag")));

    // A reload with flags 4 keeps the pages, rebuilds the links and applies the new file's values.
    const QPointer<TbxRegPage> first = manager->pages.front();
    // The second file holds one link instead of two and another u8Mode, so both the rebuilt links
    // and the new value show after the reload.
    const QString second = files.Write(QStringLiteral("values.xml"), FixtureTable(firstLink, Save("WDR_ATTR_S.u8Mode", "7")));
    ASSERT_TRUE(manager->LoadFromFile(second, 4, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    EXPECT_EQ(manager->pages.size(), 5u);
    ASSERT_FALSE(first.isNull()) << "the page outlives the reload";
    EXPECT_EQ(manager->pages.front(), first.data());
    EXPECT_EQ(manager->GetLinks().size(), 1u);
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 7.0);
}

TEST_F(TableManager, ASavedValueReloadThatFailsKeepsTheOpenTable)
{
    const std::string link = Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B", "ACTION_TYPE_ENABLE");
    const std::string table = FixtureTable(link, Save("WDR_ATTR_S.u8Mode", "3"));
    ASSERT_TRUE(files.Load(table)) << qPrintable(manager->lastError);
    // Saved before the failing loads, this file is the reference: the table is saved again after
    // each case and must give the same bytes, which also covers state that has no check of its
    // own.
    const QString saved = files.dir.filePath(QStringLiteral("saved.xml"));
    ASSERT_TRUE(manager->SaveToFile(saved, TbxComm::XML_TYPE_TBX));

    // The other table turns the link round and sets u8Mode to 7 instead of 3. Anything taken over
    // from it would therefore show in the value or in the publisher check.
    const std::string other = FixtureTable(
        Link("LNK_S.u16B", "CONDITION_TYPE_ANY", "LNK_S.u16A", "ACTION_TYPE_ENABLE"), Save("WDR_ATTR_S.u8Mode", "7"));
    // The first text ends five characters after the seven of the LINKS tag, so it is not
    // well-formed XML. The second is well-formed but lacks the saved values. The third has both
    // sections, but its link starts at a member that does not exist.
    const struct {
        const char *label;
        std::string text;
    } cases[] = {
        {"truncated", other.substr(0, other.find("<LINKS>") + 12)},
        {"no saved values", table.substr(0, table.find("<SAVE_DATAS>")) + "</Tbx_XML>"},
        {"a link to nothing",
         FixtureTable(Link("LNK_S.gone", "CONDITION_TYPE_ANY", "LNK_S.u16A", "ACTION_TYPE_ENABLE"),
                      Save("WDR_ATTR_S.u8Mode", "7"))},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(manager->LoadFromFile(files.Write(QStringLiteral("bad.xml"), c.text), 4, TbxComm::XML_TYPE_TBX))
            << c.label;
        EXPECT_FALSE(manager->lastError.isEmpty()) << c.label;
        EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 3.0) << c.label;
        // This stops the test when the link is gone; the publisher check after it then tells
        // whether the remaining link is still the old one.
        ASSERT_EQ(manager->GetLinks().size(), 1u) << c.label;
        EXPECT_TRUE(manager->IsPublisher(*Item("Links.LNK_S.u16A"))) << c.label;
        const QString again = files.dir.filePath(QStringLiteral("again.xml"));
        ASSERT_TRUE(manager->SaveToFile(again, TbxComm::XML_TYPE_TBX));
        EXPECT_EQ(ReadBytes(again), ReadBytes(saved)) << c.label;
    }
}

TEST_F(TableManager, FlagsWithoutDefinitionsOrSavedValuesBuildNoTable)
{
    // With flag 1 alone the table is built and the saved 9 is ignored, so the item stays at 0.
    ASSERT_TRUE(files.Load(FixtureTable(std::string(), Save("WDR_ATTR_S.u8Mode", "9")), 1));
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 0.0) << "saved values need flag 4";

    // None of these flags contains 1, so there are no definitions to build from, and after Reset
    // there is no open table that flag 4 could update.
    for (quint64 flags : {0u, 2u, 4u}) {
        manager->Reset();
        // A marker text: it has to survive the call, which shows that such a load returns false
        // without reporting an error.
        manager->lastError = QStringLiteral("before");
        const QString path = files.Write(QStringLiteral("flags.xml"), FixtureTable());
        EXPECT_FALSE(manager->LoadFromFile(path, flags, TbxComm::XML_TYPE_TBX)) << flags;
        EXPECT_TRUE(manager->pages.empty());
        EXPECT_EQ(manager->lastError, QStringLiteral("before")) << flags;
    }
}

TEST_F(TableManager, ATableWhosePagesCannotAllBeBuiltIsRefusedAndTheOpenOneStays)
{
    // The first content exists and the second does not. The page could be built in part, yet the
    // whole table has to be refused.
    const std::string bad = R"(<FUNCTION ID="Broken" TYPE="REG_API_MPI"><CONTENTS><CONTENT>LNK2_S</CONTENT>)"
                            R"(<CONTENT>NOPE_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>)";
    const QString refused = files.Write(QStringLiteral("broken.xml"), FixtureTable(std::string(), std::string(), "KV530", bad));
    EXPECT_FALSE(files.Load(FixtureTable(std::string(), std::string(), "KV530", bad)));
    EXPECT_EQ(manager->lastError, QStringLiteral("Broken cannot find NOPE_S"));
    EXPECT_TRUE(manager->pages.empty());
    EXPECT_FALSE(manager->QueryActiveInstance());

    // Over an open table: its document, pages, links and values stay as they were.
    ASSERT_TRUE(files.Load(FixtureTable(Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B", "ACTION_TYPE_HIDE"),
                                        Save("WDR_ATTR_S.u8Mode", "2"), "KV510")));
    // Pointers are recorded, not contents. Equal pointers afterwards mean that the document, pages
    // and links are the same objects and not rebuilt copies.
    const TbxXmlInstance *document = manager->GetDocument();
    const std::vector<TbxRegPage *> pages = manager->pages;
    const std::vector<TbxRegLink *> links = manager->GetLinks();
    ASSERT_FALSE(links.empty());
    // Flags 5 ask for a full replacement, so the new table has to be checked completely before the
    // open one is given up.
    EXPECT_FALSE(manager->LoadFromFile(refused, 5, TbxComm::XML_TYPE_TBX));
    EXPECT_EQ(manager->lastError, QStringLiteral("Broken cannot find NOPE_S"));
    EXPECT_EQ(manager->GetDocument(), document);
    EXPECT_EQ(manager->pages, pages);
    EXPECT_EQ(manager->GetLinks(), links);
    EXPECT_EQ(manager->GetDeviceCodeName(), QStringLiteral("KV510"));
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode"), manager->QueryItem(QStringLiteral("WDR.WDR_ATTR_S.u8Mode")));
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 2.0);
    // A file that cannot be read leaves it as well.
    EXPECT_FALSE(manager->LoadFromFile(files.dir.filePath(QStringLiteral("missing.xml")), 5, TbxComm::XML_TYPE_TBX));
    EXPECT_EQ(manager->pages, pages);
    EXPECT_EQ(manager->GetDocument(), document);
}

TEST_F(TableManager, ASecondTableReplacesTheFirst)
{
    ASSERT_TRUE(files.Load(FixtureTable(Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B", "ACTION_TYPE_HIDE"))));
    // The counts of the first table serve as the limit: each further load has to replace pages,
    // links, routes and functions, and a load that added to them would exceed these numbers.
    const size_t pageCount = manager->pages.size();
    const size_t linkCount = manager->GetLinks().size();
    const size_t routeCount = manager->GetRoutes()->size();
    const QString path = files.Write(QStringLiteral("second.xml"),
                                     FixtureTable(Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B",
                                                       "ACTION_TYPE_HIDE"), Save("WDR_ATTR_S.u8Mode", "3"), "KV510"));
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
        EXPECT_EQ(manager->pages.size(), pageCount);
        EXPECT_EQ(manager->GetLinks().size(), linkCount);
        EXPECT_EQ(manager->GetRoutes()->size(), routeCount);
        EXPECT_EQ(manager->GetDocument()->GetFunctions().size(), pageCount);
        EXPECT_EQ(manager->GetDeviceCodeName(), QStringLiteral("KV510"));
        EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 3.0);
    }
    // Saved after three loads, the table is the size of a table saved after one.
    const QString once = files.dir.filePath(QStringLiteral("once.xml"));
    const QString thrice = files.dir.filePath(QStringLiteral("thrice.xml"));
    // The table that went through the repeated loads is saved first, because Reset discards it.
    // The same file is then loaded once into an empty manager, and both results must match byte
    // for byte.
    ASSERT_TRUE(manager->SaveToFile(thrice, TbxComm::XML_TYPE_TBX));
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX));
    ASSERT_TRUE(manager->SaveToFile(once, TbxComm::XML_TYPE_TBX));
    EXPECT_EQ(ReadBytes(thrice), ReadBytes(once));
}

TEST_F(TableManager, ContentsWithoutALayoutAreNamedInTheLoadError)
{
    // The first member is a bit field of 8 bits and the second has no bit width; this mixture gets
    // no layout.
    const std::string broken = R"(<STRUCT ID="BROKEN_S"><MEMBER ID="a" TYPE="OSAL_U32" ACCESS="RW" BITS="8"/>)"
                               R"(<MEMBER ID="b" TYPE="OSAL_U16" ACCESS="RW"/></STRUCT>)";
    // Three ways to have no layout: the broken structure itself, a structure that contains it, and
    // a register group without registers. For the nested case the error names OUTER_S, the content
    // of the page, and not the inner structure.
    const struct {
        std::string structs, groups, content;
    } cases[] = {
        {broken, "", "BROKEN_S"},
        {broken + R"(<STRUCT ID="OUTER_S"><MEMBER ID="in" TYPE="BROKEN_S" ACCESS="RW"/>)"
                  R"(<MEMBER ID="c" TYPE="OSAL_U8" ACCESS="RW"/></STRUCT>)",
         "", "OUTER_S"},
        {"", R"(<GROUP ID="NO_REGS"/>)", "NO_REGS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        // A minimal table around the case: one page P with a single content. The expected message
        // consists of the page ID, the content and the reason.
        const std::string table = R"(<Tbx_XML><DEVICE/><DEFINITIONS><MACRO_DEF/><ENUM_DEF/><STRUCT_DEF>)" + c.structs
            + "</STRUCT_DEF><REG_DEF>" + c.groups + R"(</REG_DEF></DEFINITIONS><FUNCTIONS><FUNCTION ID="P" TYPE="REG_API_MPI">)"
            + "<CONTENTS><CONTENT>" + c.content + "</CONTENT></CONTENTS><PARAMETERS/></FUNCTION></FUNCTIONS></Tbx_XML>";
        EXPECT_FALSE(files.Load(table, 1));
        EXPECT_EQ(manager->lastError, QString::fromStdString("P " + c.content + " cannot be laid out"));
    }
}

TEST_F(TableManager, LookUpsFollowTheirLetterCaseRules)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    // Page IDs are found in any letter case, while the group ID on the next line has to match
    // exactly.
    EXPECT_EQ(manager->QueryPage(QStringLiteral("pub attr")), manager->pages[0]);
    EXPECT_EQ(manager->QueryGroup(QStringLiteral("isp_pub_attr_s")), nullptr);
    EXPECT_EQ(manager->QueryGroup(QStringLiteral("Links"), QStringLiteral("REGS"))->GetItems().size(), 2u);
    // The three-part look-up takes the member path as a whole, dots included, and must give the
    // same object as the single dotted path.
    EXPECT_EQ(manager->QueryItem(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"),
                                 QStringLiteral("stSnsSize.u32Width")),
              Item("Pub Attr.ISP_PUB_ATTR_S.stSnsSize.u32Width"));
    EXPECT_NE(Item("Pub Attr.ISP_PUB_ATTR_S.stSnsSize.u32Width"), nullptr);
    // A page and a group without an item name are not enough for an item, so the answer is null
    // and not the group's first item.
    EXPECT_EQ(Item("Pub Attr.ISP_PUB_ATTR_S"), nullptr);
    EXPECT_EQ(manager->QueryRegPage(QStringLiteral("template")), nullptr);
    EXPECT_EQ(manager->QueryRegPage(QStringLiteral("nest")), nullptr);
    // Links is the page that holds the register group REGS, and it is found in lower case too.
    EXPECT_EQ(manager->QueryRegPage(QStringLiteral("links")), manager->pages[2]);
    EXPECT_TRUE(manager->IsRegPageImport());
    EXPECT_EQ(Item("Links.LNK_S.u16A")->GetPath(), QStringLiteral("Links / LNK_S / u16A"));

    Item("Links.LNK_S.u16A")->SetSelected(true);
    manager->pages[2]->GetGroup(0u)->SetSelected(true);
    manager->CancelSelectAll();
    EXPECT_FALSE(Item("Links.LNK_S.u16B")->IsSelected());
    // The table is built without links here, and the call still answers true.
    EXPECT_TRUE(manager->TriggerLinks(*Item("Links.LNK_S.u16A")));
}

TEST_F(TableManager, NoTableAnswersEmptyValues)
{
    // Each query below has to cope with a missing document. Strings come back empty, pointers null
    // and feature questions false.
    manager->Reset();
    EXPECT_FALSE(manager->QueryActiveInstance());
    EXPECT_EQ(manager->GetDeviceCodeName(), QString());
    EXPECT_EQ(manager->GetRoutes(), nullptr);
    EXPECT_EQ(manager->QueryDef(QStringLiteral("LNK_S")), nullptr);
    // Saving without a table fails with a message of its own, unlike the getters, which leave no
    // error to check.
    EXPECT_FALSE(manager->SaveToFile(files.dir.filePath(QStringLiteral("none.xml")), TbxComm::XML_TYPE_TBX));
    EXPECT_EQ(manager->lastError, QStringLiteral("Load a Tbx Table first!"));
    for (int value = 0; value <= 22; ++value)
        EXPECT_FALSE(manager->IsSupport(TbxComm::TbxSupportUiTypeE(value)));
    EXPECT_FALSE(manager->IsPlugInSupport(QStringLiteral("Tbx Capture Tool")));
}

TEST_F(TableManager, ChipFeaturesAndToolsFollowTheCodeName)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    struct Feature {
        const char *chip;
        int value;
        bool supported;
    };
    // The entries cover the same feature on different chips, a code name in the wrong letter case
    // (kv530 lacks what KV530 has at 21), and the values -1 and 23, which are answered with false.
    const Feature features[] = {
        {"KV530", 21, true}, {"KV530", 22, false}, {"KV530", 9, false}, {"CHIP14", 22, true},
        {"CHIP14", 14, false}, {"kv530", 21, false}, {"CHIP6", 11, false}, {"KV510", 11, false},
        {"CHIP3", 12, true}, {"CHIP4", 12, true}, {"CHIP7", 19, true}, {"CHIP5", 0, false},
        {"KV520", 16, false}, {"category1", 0, false}, {"KV530", 23, false}, {"KV530", -1, false},
    };
    for (const Feature &f : features) {
        // Only the code name of the open document changes and nothing is loaded again, so the
        // answer has to be derived from the current name at each call.
        manager->GetDocument()->SetCodeName(QString::fromLatin1(f.chip));
        EXPECT_EQ(manager->IsSupport(TbxComm::TbxSupportUiTypeE(f.value)), f.supported) << f.chip << " " << f.value;
    }
    struct Tool {
        const char *chip;
        const char *tool;
        bool offered;
    };
    // Tool names are paired with chips that offer them and chips that do not; CHIP99 shows that a
    // chip outside the known ones gets no tool.
    const Tool tools[] = {
        {"CHIP5", "Tbx 3A  Analyser", true}, {"KV530", "Tbx 3A Analyser", false},
        {"CHIP14", "Tbx FMU Tool", true},     {"KV530", "Tbx FMU Tool", false},
        {"CHIP6", "Abx Capture Tool", false}, {"CHIP4", "Abx Capture Tool", true},
        {"CHIP99", "Tbx Capture Tool", false}, {"KV530", "tbx capture tool", false},
    };
    for (const Tool &t : tools) {
        manager->GetDocument()->SetCodeName(QString::fromLatin1(t.chip));
        EXPECT_EQ(manager->IsPlugInSupport(QString::fromLatin1(t.tool)), t.offered) << t.chip << " " << t.tool;
    }
}

TEST_F(TableManager, DialogTitlesCarryTheConnectionState)
{
    // Only the bracket at the end is replaced: "A [x] B [y]" keeps [x] and loses [y]. Outer blanks
    // are dropped, and two blanks separate the title from the state.
    const std::pair<const char *, const char *> cases[] = {
        {"Capture Tool", "Capture Tool  [disconnect]"},
        {"  Capture Tool  [127.0.0.1:5555]", "Capture Tool  [disconnect]"},
        {"A [x] B [y]", "A [x] B  [disconnect]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(manager->GetDialogTitle(QString::fromLatin1(c.first)), QString::fromLatin1(c.second));
}

TEST_F(TableManager, LegacyGroupImagesAreAppliedOnlyWhenEveryOneFits)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    TbxRegGroup *wdr = manager->QueryGroup(QStringLiteral("WDR_ATTR_S"));
    // The images below are written for eight bytes, which is 16 hexadecimal digits. A different
    // layout would make the cases meaningless, so the test stops here.
    ASSERT_EQ(wdr->GetByteSize(), 8u);
    QSignalSpy changed(wdr, SIGNAL(GroupNotifyChange()));
    // In the WDR_ATTR_S image, byte 0 is u8Mode, bytes 2 and 3 are 2C 01 (0x012C = 300), bytes 4
    // to 6 fill au8Lut, and the ff at the end belongs to no item checked here. Upper and lower
    // case digits are both read. UNKNOWN_S is passed over without failing the file.
    const QString good = files.Write(QStringLiteral("legacy.xml"),
                                     "<SAVE_V1><GROUP ID=\"WDR_ATTR_S\">01002C01010203ff</GROUP>"
                                     "<GROUP ID=\"UNKNOWN_S\">00</GROUP>"
                                     "<GROUP ID=\"LNK2_S\">0102</GROUP>"
                                     "</SAVE_V1>");
    ASSERT_TRUE(manager->LoadLegacy(good)) << qPrintable(manager->lastError);
    // The group notifies once for the whole image and not once for each item.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 1.0);
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.stCfg.u16Str")->GetValue(0), 300.0);
    EXPECT_EQ(ValuesOf(*Item("WDR.WDR_ATTR_S.stCfg.au8Lut")), (std::vector<double>{1, 2, 3}));
    // The bytes 01 02 are read low byte first, which gives 0x0201 and not 0x0102.
    EXPECT_EQ(Item("Links.LNK2_S.u16X")->GetValue(0), double(0x0201));

    // An image that does not fit its group refuses the file with its line; no group changes.
    const struct {
        const char *image;
        const char *fault;
    } unfit[] = {
        {"0102", "the value holds 4 characters, not the 16 hexadecimal digits of its 8 bytes."},
        {"01002C01010203ff00", "the value holds 18 characters, not the 16 hexadecimal digits of its 8 bytes."},
        {"01002C01010203zz", "byte 7, \"zz\", is not two hexadecimal digits."},
    };
    for (const auto &u : unfit) {
        SCOPED_TRACE(u.image);
        // LNK2_S fits and stands before the faulty group. Its 0304 must still not arrive, so all
        // images have to be checked before the first is applied. The faulty group stands on the
        // third line of the file, as the message says.
        const QString path = files.Write(QStringLiteral("unfit.xml"), std::string("<SAVE_V1>\n<GROUP ID=\"LNK2_S\">0304</GROUP>\n")
                                                                        + "<GROUP ID=\"WDR_ATTR_S\">" + u.image
                                                                        + "</GROUP>\n</SAVE_V1>");
        EXPECT_FALSE(manager->LoadLegacy(path));
        // Both texts go into one arg call, which fills the places in a single pass, so a percent
        // sign in the path cannot be taken for a place marker.
        EXPECT_EQ(manager->lastError,
                  QStringLiteral("%1, line 3, group(WDR_ATTR_S): %2").arg(path, QLatin1String(u.fault)));
        EXPECT_EQ(Item("Links.LNK2_S.u16X")->GetValue(0), double(0x0201)) << "the fitting group before it is kept";
        EXPECT_EQ(Item("WDR.WDR_ATTR_S.stCfg.u16Str")->GetValue(0), 300.0);
    }

    struct Refused {
        const char *text;
        const char *error;
    };
    // One case for each step of reading: the root element, the name of its child, the child's ID
    // and its value. The last two messages differ because the group can be named only when it has
    // an ID.
    const Refused refused[] = {
        {"<SAVE_V2/>", "The input data file's format is wrong."},
        {"<SAVE_V1><ITEM ID=\"WDR_ATTR_S\">00</ITEM></SAVE_V1>", "The input data file must have a group of data."},
        {"<SAVE_V1><GROUP>00</GROUP></SAVE_V1>", "The input data file must have ID code."},
        {"<SAVE_V1><GROUP ID=\"WDR_ATTR_S\"/></SAVE_V1>", "group(WDR_ATTR_S) must have value."},
    };
    for (const Refused &r : refused) {
        EXPECT_FALSE(manager->LoadLegacy(files.Write(QStringLiteral("refused.xml"), r.text))) << r.text;
        EXPECT_EQ(manager->lastError, QString::fromLatin1(r.error));
    }
    const QString missing = files.dir.filePath(QStringLiteral("missing.xml"));
    EXPECT_FALSE(manager->LoadLegacy(missing));
    EXPECT_TRUE(manager->lastError.startsWith(QStringLiteral("Failed to load Tbx table.\n\n ERROR: Cannot read")));
    EXPECT_TRUE(manager->lastError.endsWith(QStringLiteral("LOCATION:") + missing + QLatin1Char('\n')));
}

TEST_F(TableManager, SavedValueFilesApplyEveryValueTheyName)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    // NOPE_S.x has the form of a structure and a member but names nothing in the table. It is
    // skipped, the call still succeeds, and the value after it is applied.
    const QString path = files.Write(QStringLiteral("datas.xml"),
                                     "<SAVE_DATAS>" + Save("LNK_S.u16A", "12") + Save("NOPE_S.x", "1")
                                         + Save("LNK_S.u16B", "13") + "</SAVE_DATAS>");
    EXPECT_TRUE(manager->LoadSaveDatas(path));
    EXPECT_EQ(Item("Links.LNK_S.u16A")->GetValue(0), 12.0);
    EXPECT_EQ(Item("Links.LNK_S.u16B")->GetValue(0), 13.0);

    // A file of another root, or an element that names no item, is refused with the file or the line named.
    const QString root = files.Write(QStringLiteral("root.xml"), "<SAVE_DATA/>");
    EXPECT_FALSE(manager->LoadSaveDatas(root));
    EXPECT_TRUE(manager->lastError.contains(QStringLiteral("format is wrong"))) << qPrintable(manager->lastError);
    EXPECT_TRUE(manager->lastError.endsWith(root)) << qPrintable(manager->lastError);
    // A name without a dot cannot be split into structure and member, so it is an error and not an
    // unknown name. The valid u16C before it must not be applied either.
    EXPECT_FALSE(manager->LoadSaveDatas(
        files.Write(QStringLiteral("bad.xml"), "<SAVE_DATAS>" + Save("LNK_S.u16C", "4") + Save("nodot", "1") + "</SAVE_DATAS>")));
    EXPECT_TRUE(manager->lastError.contains(QStringLiteral("Line 1, nodot:"))) << qPrintable(manager->lastError);
    EXPECT_NE(Item("Links.LNK_S.u16C")->GetValue(0), 4.0) << "a file that fails changes nothing";
    EXPECT_FALSE(manager->LoadSaveDatas(files.Write(QStringLiteral("text.txt"), "not xml <")));
    EXPECT_TRUE(manager->lastError.startsWith(QStringLiteral("Failed to load  AI tuning data.\r\nERROR:Cannot read")));
}

TEST_F(TableManager, SavedValueFilesWithAValueThatIsNoNumberChangeNothing)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    // Known starting values, different from the 12 in the file, so that a value applied before the
    // error would show.
    ASSERT_TRUE(Item("Links.LNK_S.u16A")->FromValueString("5"));
    ASSERT_TRUE(Item("Links.LNK_S.u16B")->FromValueString("6"));
    // The texts cover words, values that are not finite, 1e999, which exceeds the range of a
    // double, numbers with a rest behind them, a hexadecimal prefix without digits, two values for
    // one element, and a blank.
    for (const char *text : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5", " "}) {
        SCOPED_TRACE(text);
        const QString path = files.Write(QStringLiteral("datas.xml"),
                                         "<SAVE_DATAS>\n" + Save("LNK_S.u16A", "12") + "\n" + Save("LNK_S.u16B", text)
                                             + "</SAVE_DATAS>");
        EXPECT_FALSE(manager->LoadSaveDatas(path));
        EXPECT_EQ(manager->lastError,
                  QStringLiteral("Failed to load  AI tuning data.\r\nERROR:Line 3, LNK_S.u16B: the VALUE \"%1\" is not 1 "
                                 "finite number(s).\r\nLOCATION:%2")
                      .arg(QLatin1String(text), path));
        EXPECT_EQ(Item("Links.LNK_S.u16A")->GetValue(0), 5.0);
        EXPECT_EQ(Item("Links.LNK_S.u16B")->GetValue(0), 6.0);
    }
}

TEST_F(TableManager, SavingKeepsTheLiveValues)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    // The values are set on the items after the load, so the saved file can hold them only if
    // saving collects from the items and does not repeat what was loaded.
    ASSERT_TRUE(Item("Links.LNK_S.au16Grid")->FromValueString("1,2,3,4"));
    ASSERT_TRUE(Item("Template.TPL_S.u8T")->FromValueString("9"));
    const QString path = files.dir.filePath(QStringLiteral("saved.xml"));
    ASSERT_TRUE(manager->SaveToFile(path, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    // Closing the table first ensures that the values checked below come from the file.
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    EXPECT_EQ(ValuesOf(*Item("Links.LNK_S.au16Grid")), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Item("Template.TPL_S.u8T")->GetValue(0), 9.0) << "EmptyTemplate pages keep their values too";
}

TEST_F(TableManager, RegisterListsImportIntoTheLoadedTable)
{
    const std::string list = "<Chip><version>1</version><name>Chip A</name><IdentificationList/>"
                             "<Module><name>AE</name><group><name>_ATTR</name><item><name>Gain</name>"
                             "<value>0x10</value><type>virtual</type><hex>16</hex><signed>unsigned</signed>"
                             "<addr>0x8000</addr><range>0~7</range><propety>rw</propety></item></group></Module>"
                             "</Chip>";
    const QString path = files.Write(QStringLiteral("list.xml"), list);

    // Without detaching, every function of kind 0 gets a page again.
    ASSERT_TRUE(files.Load(FixtureTable(Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B", "ACTION_TYPE_HIDE"))));
    ASSERT_TRUE(manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_REGLIST)) << qPrintable(manager->lastError);
    // The five open pages stay and four are added: one again for each of Pub Attr, WDR and Links,
    // and one for the imported module AE.
    EXPECT_EQ(manager->pages.size(), 9u);
    EXPECT_TRUE(manager->GetLinks().empty());

    // Detaching first leaves the pages of kind 1, and the import adds its own.
    ASSERT_TRUE(files.Load(FixtureTable()));
    // The pointer is taken before the detaching, since the page can no longer be found through the
    // manager afterwards, and it is still used below.
    TbxRegPage *links = manager->QueryPage(QStringLiteral("Links"));
    manager->ClearRegList();
    ASSERT_EQ(manager->pages.size(), 2u);
    EXPECT_EQ(manager->pages[0]->GetID(), QStringLiteral("Nest"));
    // The register group leaves the definitions, while the structure LNK_S stays known although
    // its page is detached.
    EXPECT_EQ(manager->QueryDef(QStringLiteral("REGS")), nullptr);
    EXPECT_NE(manager->QueryDef(QStringLiteral("LNK_S")), nullptr);
    EXPECT_EQ(links->QueryItem(QStringLiteral("REGS"), QStringLiteral("R1"))->GetAddress(), 0x4000u)
        << "detached pages keep their definitions";
    ASSERT_TRUE(manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_REGLIST)) << qPrintable(manager->lastError);
    // The two remaining pages, Nest and Template, and the imported one.
    ASSERT_EQ(manager->pages.size(), 3u);
    // The group ID joins the module name and the group name, AE and _ATTR. The item is found under
    // the upper-case name GAIN and keeps Gain as its display name.
    TbxRegItem *gain = manager->QueryItem(QStringLiteral("AE.AE_ATTR.GAIN"));
    ASSERT_NE(gain, nullptr);
    // 0x10 is 16. It is kept as given, although the list states the range 0~7.
    EXPECT_EQ(gain->GetValue(0), 16.0);
    EXPECT_EQ(gain->GetAddress(), 0x8000u);
    EXPECT_EQ(gain->GetDisplayName(), QStringLiteral("Gain"));
}

// The line of text at which needle starts (from 1).
int LineOf(const std::string &text, const std::string &needle)
{
    // Counts the line breaks before the match and adds one: for the text "a\nb" and the needle "b"
    // the match is at 2, one break lies before it, and the result is 2. A needle that is not found
    // gives 0, which is no valid line.
    const size_t at = text.find(needle);
    return at == std::string::npos ? 0 : int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
}

TEST_F(TableManager, ARegisterListThatCannotBeReadLeavesTheOpenTable)
{
    // Builds the same list around a given value text, so the bad and the good list differ in
    // nothing else.
    const auto list = [](const char *value) {
        return std::string("<Chip><version>1</version><name>Chip A</name><IdentificationList/>"
                           "<Module><name>AE</name><group><name>_ATTR</name><item><name>Gain</name><value>")
            + value
            + "</value><type>virtual</type><hex>16</hex><signed>unsigned</signed><addr>0x8000</addr>"
              "<range>0~7</range><propety>rw</propety></item></group></Module></Chip>";
    };
    ASSERT_TRUE(files.Load(FixtureTable()));
    manager->ClearRegList();
    // What a failed import could leave behind is recorded here: pages, functions of the document
    // and the full device name. The definition AE_ATTR is checked separately, because the value
    // fails only inside that group.
    const std::vector<TbxRegPage *> pages = manager->pages;
    const size_t functions = manager->GetDocument()->GetFunctions().size();
    const QString fullName = manager->GetDeviceFullName();
    EXPECT_FALSE(manager->LoadFromFile(files.Write(QStringLiteral("bad.xml"), list("0xZZ")), 1, TbxComm::XML_TYPE_REGLIST));
    EXPECT_FALSE(manager->lastError.isEmpty());
    EXPECT_EQ(manager->pages, pages);
    EXPECT_EQ(manager->GetDocument()->GetFunctions().size(), functions);
    EXPECT_EQ(manager->GetDeviceFullName(), fullName);
    EXPECT_EQ(manager->QueryDef(QStringLiteral("AE_ATTR")), nullptr);
    // The good list then imports under its own group ID, as into a table that never saw the other.
    ASSERT_TRUE(manager->LoadFromFile(files.Write(QStringLiteral("good.xml"), list("0x10")), 1, TbxComm::XML_TYPE_REGLIST))
        << qPrintable(manager->lastError);
    // One page more than after the detaching: the failed attempt has left none of its own.
    EXPECT_EQ(manager->pages.size(), pages.size() + 1);
    ASSERT_NE(manager->QueryDef(QStringLiteral("AE_ATTR")), nullptr);
    EXPECT_EQ(manager->QueryItem(QStringLiteral("AE.AE_ATTR.GAIN"))->GetValue(0), 16.0);
}

TEST_F(TableManager, SavedValuesThatDoNotFitTheirItemRefuseTheFileAndChangeNothing)
{
    // The starting values are 1,2,3 for the array and 1 for the enumeration, while u8Mode is not
    // set and stays 0. Each case tries to change u8Mode and one of the other two.
    ASSERT_TRUE(files.Load(FixtureTable({}, Save("WDR_ATTR_S.stCfg.au8Lut", "1,2,3") + Save("ISP_PUB_ATTR_S.enMode", "1"))));
    const struct {
        const char *path;
        const char *value;
        const char *fault;
    } cases[] = {
        {"WDR_ATTR_S.stCfg.au8Lut", "4,5,6,7", "is not 3 finite number(s)"},
        {"WDR_ATTR_S.stCfg.au8Lut", "4,5", "is not 3 finite number(s)"},
        {"WDR_ATTR_S.stCfg.au8Lut", "4,5,0x", "is not 3 finite number(s)"},
        {"ISP_PUB_ATTR_S.enMode", "5", "holds 5 (element 0), which is none of the values 0 (MODE_OFF), 1 (MODE_ON)"},
        {"ISP_PUB_ATTR_S.enMode", "0.5", "holds 0.5 (element 0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.value);
        // The valid u8Mode comes before the faulty entry. If values were applied while reading,
        // its 9 would be left behind.
        const std::string saves = "\n" + Save("WDR_ATTR_S.u8Mode", "9") + "\n" + Save(c.path, c.value) + "\n";
        const std::string text = FixtureTable({}, saves);
        const QString path = files.Write(QStringLiteral("values.xml"), text);
        // The line is counted in the complete table text, not within the saved values, because the
        // loader reports the position in the file.
        const QString where = QStringLiteral("ERROR:line %1, %2: the VALUE \"%3\" ")
                                  .arg(LineOf(text, Save(c.path, c.value)))
                                  .arg(QLatin1String(c.path), QLatin1String(c.value));
        // Flag 4 comes first because it needs the open table to show that nothing changed. The
        // turn with 5 closes the table, so only its error text is checked.
        for (quint64 flags : {quint64(4), quint64(5)}) {
            if (flags == 5) {
                manager->Reset();
                EXPECT_FALSE(manager->LoadFromFile(path, flags, TbxComm::XML_TYPE_TBX));
            } else {
                EXPECT_FALSE(manager->LoadFromFile(path, flags, TbxComm::XML_TYPE_TBX));
                EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 0.0) << "nothing of the file is taken";
                EXPECT_EQ(ValuesOf(*Item("WDR.WDR_ATTR_S.stCfg.au8Lut")), (std::vector<double>{1, 2, 3}));
                EXPECT_EQ(Item("Pub Attr.ISP_PUB_ATTR_S.enMode")->GetValue(0), 1.0);
            }
            EXPECT_TRUE(manager->lastError.contains(where + QLatin1String(c.fault))) << qPrintable(manager->lastError);
            EXPECT_TRUE(manager->lastError.endsWith(QStringLiteral("LOCATION:") + path)) << qPrintable(manager->lastError);
        }
        // The turn with flags 5 left no table open, so one is loaded again before the separate
        // file of values is tried.
        ASSERT_TRUE(files.Load(FixtureTable({}, Save("WDR_ATTR_S.stCfg.au8Lut", "1,2,3") + Save("ISP_PUB_ATTR_S.enMode", "1"))));
        EXPECT_FALSE(manager->LoadSaveDatas(files.Write(QStringLiteral("datas.xml"), "<SAVE_DATAS>" + saves + "</SAVE_DATAS>")));
        EXPECT_TRUE(manager->lastError.contains(QStringLiteral("Line 3, %1: the VALUE").arg(QLatin1String(c.path))))
            << qPrintable(manager->lastError);
        EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 0.0);
    }
}

TEST_F(TableManager, SavedValuesOutsideTheirRangeAreLimitedWithANote)
{
    std::pair<QString, OrbLogLevel> entry;
    // Takes out entries left by earlier work, so that the notes counted below come from this load
    // alone.
    while (TbxLogger::getInstance()->GetLog(entry)) {
    }
    // Two entries need a correction: u16B exceeds its maximum of 1000, and u16Dep lies below the
    // bound it takes from u16A. u16A and u16C fit and must give no note.
    const std::string saves = "\n" + Save("LNK_S.u16A", "100") + "\n" + Save("LNK_S.u16B", "2000") + "\n"
        + Save("LNK_S.u16Dep", "5") + "\n" + Save("LNK_S.u16C", "7") + "\n";
    const std::string text = FixtureTable({}, saves);
    ASSERT_TRUE(files.Load(text)) << qPrintable(manager->lastError);
    EXPECT_EQ(Item("Links.LNK_S.u16B")->GetValue(0), 1000.0);
    // The bounds follow from the saved u16A of 100: the minimum is 100 and the maximum 100 * 2 +
    // 10 = 210, so the 5 is raised to 100. The dependency must therefore see the new u16A and not
    // the earlier one.
    EXPECT_EQ(Item("Links.LNK_S.u16Dep")->GetValue(0), 100.0) << "the dependency's bounds are 100 to 210";
    EXPECT_EQ(Item("Links.LNK_S.u16C")->GetValue(0), 7.0);
    QStringList notes;
    while (TbxLogger::getInstance()->GetLog(entry)) {
        if (entry.second == ORB_LOG_WARNING)
            notes << entry.first;
    }
    // The two notes are indexed below, so the test stops here if their number differs.
    ASSERT_EQ(notes.size(), 2) << qPrintable(notes.join(QLatin1Char('\n')));
    EXPECT_TRUE(notes[0].contains(QStringLiteral(", line %1, LNK_S.u16B: 1 value(s) limited into the item's range, the "
                                                 "first element 0: 2000 given, 1000 used.")
                                      .arg(LineOf(text, Save("LNK_S.u16B", "2000")))))
        << qPrintable(notes[0]);
    EXPECT_TRUE(notes[1].contains(QStringLiteral(", line %1, LNK_S.u16Dep: element 0 limited into its range dependency: "
                                                 "5 given, 100 used.")
                                      .arg(LineOf(text, Save("LNK_S.u16Dep", "5")))))
        << qPrintable(notes[1]);
    for (const QString &note : notes)
        EXPECT_TRUE(note.startsWith(files.dir.path())) << "the note names the file";

    // A separate file of values is limited in the same way and still counts as loaded.
    ASSERT_TRUE(manager->LoadSaveDatas(files.Write(QStringLiteral("datas.xml"), "<SAVE_DATAS>" + saves + "</SAVE_DATAS>")));
    EXPECT_EQ(Item("Links.LNK_S.u16B")->GetValue(0), 1000.0);
    EXPECT_EQ(Item("Links.LNK_S.u16Dep")->GetValue(0), 100.0);
}

TEST_F(TableManager, RangeDependenciesTakeTheirBoundsFromOtherItems)
{
    ASSERT_TRUE(files.Load(FixtureTable()));
    ASSERT_TRUE(Item("Links.LNK_S.u16A")->FromValueString("100"));
    TbxRegItem *dependent = Item("Links.LNK_S.u16Dep");
    EXPECT_TRUE(dependent->UpdateRange());
    // The minimum is u16A itself. The maximum uses the factor 2 and the offset 10 from the
    // dependency text: 100 * 2 + 10 = 210.
    EXPECT_EQ(dependent->GetMinValue(0).value, 100.0);
    EXPECT_EQ(dependent->GetMaxValue(0).value, 210.0);
    EXPECT_EQ(dependent->GetValue(0), 100.0);
    TbxRegItem *malformed = Item("Links.LNK_S.u16Dep2");
    // A dependency that cannot be read makes the update fail and leaves the maximum at the item's
    // own 1000.
    EXPECT_FALSE(malformed->UpdateRange());
    EXPECT_EQ(malformed->GetMaxValue(0).value, 1000.0);
}

TEST_F(TableManager, RangeDependencyFactorsThatAreNoNumbersChangeNothing)
{
    // The dependency text exactly as it stands in the fixture table. The replacement below relies
    // on it: if find did not meet it, replace would throw std::out_of_range.
    const std::string good = "Links.LNK_S.u16A,2,10";
    for (const char *text : {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1 5"}) {
        // Each text is tried once as the factor and once as the offset, with the other number left
        // valid, so a check of only one of them would not pass.
        for (const std::string &bad : {std::string("Links.LNK_S.u16A,") + text + ",10",
                                       std::string("Links.LNK_S.u16A,2,") + text}) {
            SCOPED_TRACE(bad);
            std::string table = FixtureTable();
            table.replace(table.find(good), good.size(), bad);
            ASSERT_TRUE(files.Load(table));
            ASSERT_TRUE(Item("Links.LNK_S.u16A")->FromValueString("100"));
            TbxRegItem *dependent = Item("Links.LNK_S.u16Dep");
            std::pair<QString, OrbLogLevel> entry;
            // Emptied directly before the update, so the next entry read is the one that the
            // update wrote.
            while (TbxLogger::getInstance()->GetLog(entry)) {
            }
            EXPECT_FALSE(dependent->UpdateRange());
            // With u16A at 100 a usable dependency would raise the minimum to 100. Both 0 and 1000
            // show that not even the valid lower bound was taken.
            EXPECT_EQ(dependent->GetMinValue(0).value, 0.0);
            EXPECT_EQ(dependent->GetMaxValue(0).value, 1000.0);
            ASSERT_TRUE(TbxLogger::getInstance()->GetLog(entry));
            EXPECT_TRUE(entry.first.contains(QStringLiteral("update range of u16Dep (%1)").arg(QString::fromStdString(bad))))
                << qPrintable(entry.first);
        }
    }
}

} // namespace

namespace {

// Every item path of the loaded pages, the same paths with the page ID in other cases, and
// paths that name nothing.
QStringList CandidatePaths(const std::vector<TbxRegPage *> &pages)
{
    QStringList paths;
    for (const TbxRegPage *page : pages) {
        for (const TbxRegGroup *group : page->GetGroups()) {
            for (const TbxRegItem *item : group->GetItems()) {
                const QString rest = QLatin1Char('.') + group->GetID() + QLatin1Char('.') + item->GetName();
                // For each item: the exact path, the page ID in upper and in lower case, a name
                // with an x added, and a path that ends at the group. The changed case matters
                // when two page IDs differ only in that.
                paths << page->GetID() + rest << page->GetID().toUpper() + rest << page->GetID().toLower() + rest
                      << page->GetID() + rest + QStringLiteral("x") << page->GetID() + QLatin1Char('.') + group->GetID();
            }
            // Ends in a dot, so it has three parts with an empty item name.
            paths << page->GetID() + QLatin1Char('.') + group->GetID() + QStringLiteral(".");
        }
        paths << page->GetID();
    }
    // Paths without enough parts or with unknown parts. The last begins with U+212A, the Kelvin
    // sign, whose lower case is the ASCII letter k, so a comparison that ignores case may treat it
    // differently from one limited to ASCII.
    paths << QString() << QStringLiteral("..") << QStringLiteral("Nope.WDR_ATTR_S.u8Mode")
          << QStringLiteral("WDR.NOPE_S.u8Mode") << QStringLiteral("\u212Ainks.LNK_S.u16A");
    return paths;
}

} // namespace

TEST_F(TableManager, PathLookUpFindsWhatTheSearchOfThePagesFinds)
{
    // A second page whose ID differs only in case, a structure on two pages, a dot in a page ID,
    // and (second table) a page ID outside ASCII.
    const std::string extra = R"(
    <FUNCTION ID="wdr" TYPE="REG_API_MPI"><CONTENTS><CONTENT>LNK2_S</CONTENT><CONTENT>WDR_ATTR_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>
    <FUNCTION ID="Again" TYPE="REG_API_MPI"><CONTENTS><CONTENT>LNK_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>
    <FUNCTION ID="Dot.Page" TYPE="REG_API_MPI"><CONTENTS><CONTENT>NEST_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>
    <FUNCTION ID="links" TYPE="REG_API_MPI"><CONTENTS><CONTENT>NEST_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>)";
    const std::string outside = R"(
    <FUNCTION ID="K&#x212A;elvin" TYPE="REG_API_MPI"><CONTENTS><CONTENT>LNK2_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>)";
    for (const std::string &functions : {extra, extra + outside}) {
        ASSERT_TRUE(files.Load(FixtureTable(std::string(), std::string(), "KV530", functions)))
            << qPrintable(manager->lastError);
        // The first round covers the full table, the second the pages left after the register list
        // is cleared. A look-up that kept entries of detached pages would differ from the search
        // in the second round.
        for (int round = 0; round < 2; ++round) {
            int found = 0;
            for (const QString &path : CandidatePaths(manager->pages)) {
                // The path is cut at its first two dots and the rest stays whole:
                // WDR.WDR_ATTR_S.stCfg.u16Str gives the item stCfg.u16Str. For the page Dot.Page
                // the same cut gives the page Dot and the group Page.
                const int first = path.indexOf(QLatin1Char('.'));
                const int second = first < 0 ? -1 : path.indexOf(QLatin1Char('.'), first + 1);
                TbxRegItem *expected = second < 0 ? nullptr
                                                  : manager->QueryItem(path.left(first),
                                                                       path.mid(first + 1, second - first - 1),
                                                                       path.mid(second + 1));
                EXPECT_EQ(manager->QueryItem(path), expected) << qPrintable(path);
                found += expected != nullptr;
            }
            // Two null answers also count as equal, so a minimum number of real hits is required
            // to keep the comparison from passing on nothing.
            EXPECT_GT(found, round == 0 ? 50 : 0);
            // After the register list is cleared the look-up follows the remaining pages.
            manager->ClearRegList();
        }
    }
}
