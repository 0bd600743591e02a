/*
 * Loads register lists, XML files with a Chip root, and checks what they turn into: modules become
 * functions, their groups become register group definitions with unique IDs, and a list that
 * breaks a rule is refused with a message. The input is mainly reglist.xml, whole or patched, or a
 * text put together in the test and written through TempFiles. Some tests load into a local
 * TbxXmlInstance and read the document or its last error. The RegListManager tests go through the
 * shared TbxDebugManager, which also builds pages, logs the notes on limited values and writes the
 * pages back. That manager and the log outlive a single test, so the manager is reset after each
 * of these tests and the log is drained before it is compared.
 */
#include "TableFileTestUtil.h"
#include "TestLog.h"

#include "model/TbxRegPageValues.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <tinyxml2.h>

using TbxComm::XML_TYPE_REGLIST;

namespace {

QByteArray PatchedList(const char *from, const char *to)
{
    QByteArray text = DataBytes("reglist.xml");
    // Without this check a case whose text has left reglist.xml would load the unpatched list and
    // fail, or pass, for the wrong reason. It is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(text.contains(from)) << from;
    // Replaces every occurrence, so a pattern has to be long enough to hit just the places meant.
    return text.replace(from, to);
}

// Child texts of one written register-list "item", in document order.
QStringList ItemTexts(const tinyxml2::XMLElement *item)
{
    QStringList texts;
    // A null item gives an empty list, so an element missing from the written file shows up as a
    // mismatch instead of a crash.
    for (const tinyxml2::XMLElement *c = item ? item->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        texts << QStringLiteral("%1=%2").arg(QLatin1String(c->Name()), TbxXmlDef::GetText(c));
    return texts;
}

// Tests that load through the one shared manager. They must not leave a list in it, since the next
// test gets the same object.
class RegListManager : public ::testing::Test
{
protected:
    // googletest runs this also when an ASSERT has left the test early, so a failing test does not
    // hand its pages to the next one.
    void TearDown() override { manager->Reset(); }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // Members are destroyed after TearDown, so the manager has let go of the list before the files
    // object goes.
    TempFiles files;
};

} // namespace

// A group's ID is the module name followed by the group name, with underscores appended until it
// is free. Here "_ATTR_" takes AE_ATTR_ and the first "_ATTR" takes AE_ATTR; the second "_ATTR"
// finds AE_ATTR taken, then AE_ATTR_ as well, and ends as AE_ATTR__.
TEST(RegList, ModulesBecomeFunctionsAndGroupsGetUniqueIds)
{
    TbxXmlInstance doc;
    ASSERT_TRUE(doc.LoadFromFile(DataPath("reglist.xml"), 1, XML_TYPE_REGLIST)) << doc.GetLastError();
    EXPECT_EQ(doc.GetSDKVersion(), QStringLiteral("1"));
    EXPECT_EQ(doc.GetFullName(), QStringLiteral("KV530 register list"));

    ASSERT_EQ(doc.GetFunctions().size(), 2u);
    const TbxXmlFunction *ae = doc.GetFunctions()[0];
    EXPECT_EQ(ae->GetID(), QStringLiteral("AE"));
    EXPECT_EQ(ae->GetType(), TbxXmlFunction::KIND_REG_API_MPI);
    EXPECT_EQ(ae->GetImage(), 1);
    // "_ATTR_", "_ATTR", "_ATTR": the last one must not take the ID of the first.
    EXPECT_EQ(ae->GetContents(), (std::vector<QString>{"AE_ATTR_", "AE_ATTR", "AE_ATTR__"}));
    EXPECT_EQ(doc.GetFunctions()[1]->GetContents(), std::vector<QString>{"AWB_GAIN"});

    // QueryDef returns the base type, so the cast yields null both for an unknown ID and for a
    // definition of another kind; the ASSERT below covers the two.
    const auto *attr = dynamic_cast<TbxXmlRegGroupDef *>(doc.QueryDef(QStringLiteral("AE_ATTR")));
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->GetAlias(), QStringLiteral("_ATTR"));
    EXPECT_EQ(attr->GetRadix(), 16);
    EXPECT_EQ(doc.QueryDef(QStringLiteral("AE_ATTR__"))->GetID(), QStringLiteral("AE_ATTR__"));
    EXPECT_EQ(dynamic_cast<TbxXmlRegGroupDef *>(doc.QueryDef(QStringLiteral("AE_ATTR__")))->GetRadix(), 10);

    struct Reg {
        const char *id, *alias;
        double value;
        int addrType;
        TbxComm::TbxDataTypeE type;
        quint32 address, lsb, msb;
        quint64 access;
    };
    // The numbers are the decoded forms of texts that TheLivePagesAreWrittenAndReadBack sees
    // written again: address type 0 is "physic" and 1 is "virtual", access 3 is "rw" and 1 is
    // "ro".
    const Reg regs[] = {
        {"GAIN", "Gain", 31, 0, TbxComm::TBX_TYPE_U32, 0x20001000, 0, 7, 3},
        {"OFFSET", "Offset", -3, 1, TbxComm::TBX_TYPE_S32, 0x20001004, 8, 15, 1},
    };
    ASSERT_EQ(attr->GetRegisters().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TbxXmlRegDef *r = attr->GetRegisters()[i];
        EXPECT_EQ(r->GetID(), QLatin1String(regs[i].id));
        EXPECT_EQ(r->GetAlias(), QLatin1String(regs[i].alias));
        EXPECT_EQ(r->GetValue(), regs[i].value) << regs[i].id;
        EXPECT_EQ(r->GetAddressType(), regs[i].addrType) << regs[i].id;
        EXPECT_EQ(r->GetType(), regs[i].type) << regs[i].id;
        EXPECT_EQ(r->GetAddress(), regs[i].address) << regs[i].id;
        EXPECT_EQ(r->GetLSB(), regs[i].lsb);
        EXPECT_EQ(r->GetMSB(), regs[i].msb);
        EXPECT_EQ(r->GetAccessFlag(), regs[i].access) << regs[i].id;
    }
    EXPECT_EQ(attr->GetRegisters()[0]->GetComment(), QStringLiteral("analog gain"));
    // The size follows the types, not the bit ranges: two 32-bit registers make 8 bytes although
    // each uses eight bits.
    EXPECT_EQ(attr->GetSize(), 8u);
    EXPECT_EQ(dynamic_cast<TbxXmlRegGroupDef *>(doc.QueryDef(QStringLiteral("AE_ATTR__")))->GetRegisters()[0]->GetValue(), 0.0);
}

// The items carry a name, a value and a range and nothing else, so the test also shows that
// signed, hex and addr may be left out. A value without sign information keeps its minus and its
// fraction.
TEST(RegList, RegisterValueTexts)
{
    // A value that is no finite number ("1F" has no "0x" and is no decimal) fails the load.
    const std::pair<const char *, double> cases[] = {{"0x1F", 31}, {"-3", -3}, {"2.5", 2.5}};
    // 1e999 overflows a double to infinity, and 0x100000000 is one more than 32 bits can hold. The
    // empty text stands for a value tag that is present but says nothing.
    const char *const refused[] = {"1F", "nan", "inf", "-infinity", "1e999", "0x100000000", ""};
    TempFiles files;
    for (const auto &c : cases) {
        const QByteArray text = QByteArray("<Chip><version>1</version><name>x</name><IdentificationList/><Module>"
                                           "<name>M</name><group><name>_G</name><item><name>r</name><value>")
            + c.first + "</value><range>0~7</range></item></group></Module></Chip>";
        TbxXmlInstance doc;
        ASSERT_TRUE(doc.LoadFromFile(files.Write(QStringLiteral("value.xml"), text), 1, XML_TYPE_REGLIST)) << c.first;
        EXPECT_EQ(doc.GetRegGroupDefs()[0]->GetRegisters()[0]->GetValue(), c.second) << c.first;
    }
    for (const char *value : refused) {
        const QByteArray text = QByteArray("<Chip><version>1</version><name>x</name><IdentificationList/><Module>"
                                           "<name>M</name><group><name>_G</name><item><name>r</name><value>")
            + value + "</value><range>0~7</range></item></group></Module></Chip>";
        TbxXmlInstance doc;
        EXPECT_FALSE(doc.LoadFromFile(files.Write(QStringLiteral("value.xml"), text), 1, XML_TYPE_REGLIST)) << value;
        // For the empty value this only checks that the message names the tag, as there is no text
        // to quote.
        EXPECT_TRUE(doc.GetLastError().contains(QStringLiteral("ERROR:value ") + QLatin1String(value))) << value;
    }
}

namespace {

// A register list of two registers of bits 0 to 7, and then the groups given.
QByteArray LimitedList(const char *type, const char *first, const char *second, const char *groups = "")
{
    // A template for one register: %1 is the digit of its name and %2 its value.
    // QByteArray::replace changes its object in place, so each register below starts from a copy.
    const QByteArray item = QByteArray("<item><name>r%1</name><value>%2</value><signed>") + type
        + "</signed><range>0~7</range></item>";
    return QByteArray("<Chip><version>1</version><name>x</name><IdentificationList/><Module><name>M</name>"
                      "<group><name>_G</name>")
        + QByteArray(item).replace("%1", "1").replace("%2", first)
        + QByteArray(item).replace("%1", "2").replace("%2", second) + "</group>" + groups + "</Module></Chip>";
}

// Eight unsigned bits hold 0 to 255, hence 255 for 300. The line is 1 because LimitedList writes
// no line breaks.
const QString kGainNote = QStringLiteral("line 1, register r1: the value 300 given lies beyond its bits 0~7, 255 used.");

} // namespace

TEST(RegList, LimitedValuesAreNotedOnlyForAListThatLoads)
{
    struct Case {
        const char *type, *first, *second;
        bool loads;
        QStringList notes;
    };
    // Eight signed bits hold -128 to 127, so -200 becomes -128. The value 255 is the largest that
    // fits and must not cause a note.
    const Case cases[] = {
        {"unsigned", "300", "1", true, {kGainNote}},
        {"signed", "-200", "1", true,
         {QStringLiteral("line 1, register r1: the value -200 given lies beyond its bits 0~7, -128 used.")}},
        {"unsigned", "255", "1", true, {}},
        // The second register fails the load: the first one's note is for a list never taken.
        {"unsigned", "300", "1F", false, {}},
    };
    TempFiles files;
    for (const Case &c : cases) {
        // Throws away what earlier code logged, so that the check at the end of the loop sees this
        // load alone.
        DrainLog();
        TbxXmlInstance doc;
        EXPECT_EQ(doc.LoadFromFile(files.Write(QStringLiteral("limited.xml"), LimitedList(c.type, c.first, c.second)),
                                   1, XML_TYPE_REGLIST),
                  c.loads)
            << c.first << " " << c.second;
        EXPECT_EQ(doc.GetLimitNotes(), c.notes) << c.first << " " << c.second;
        // The notes are logged by whoever takes the list.
        EXPECT_EQ(DrainLog(), QStringList()) << c.first << " " << c.second;
    }
}

// The document collects the notes and the manager logs them, but not before the whole list has
// been accepted, layout included. A refused list must leave no note about values that were never
// used.
TEST_F(RegListManager, TheLimitedValuesOfAListAreLoggedOnceItIsTaken)
{
    DrainLog();
    ASSERT_TRUE(manager->LoadFromFile(files.Write(QStringLiteral("taken.xml"), LimitedList("unsigned", "300", "1")), 1,
                                      XML_TYPE_REGLIST))
        << manager->lastError;
    // Reading the log also empties it, so the last check of this test covers the refused load and
    // nothing before it.
    EXPECT_EQ(DrainLog(), QStringList{kGainNote});
    manager->Reset();

    // A later group without registers cannot be laid out: the list, read whole, is not taken.
    const QString refused = files.Write(QStringLiteral("refused.xml"),
                                        LimitedList("unsigned", "300", "1", "<group><name>_E</name></group>"));
    EXPECT_FALSE(manager->LoadFromFile(refused, 1, XML_TYPE_REGLIST));
    // The message names the function and then the group: module M, and M_E made from M and "_E".
    EXPECT_EQ(manager->lastError, QStringLiteral("M M_E cannot be laid out"));
    EXPECT_EQ(DrainLog(), QStringList());
}

TEST(RegList, BadListsFailWithTheirMessage)
{
    // The %1 in these messages is filled with the file's path where they are compared, since the
    // path is not known before the file is written.
    const QString chipName = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have chipname information.\r\n LOCATION:%1");
    const QString mismatch = QStringLiteral("ERROR : Version not match\r\n LOCATION:%1");
    struct Case {
        const char *from;
        const char *to;
        bool loads;
        QString error;
    };
    // The version must be the exact text 1, so "1.0" is refused too. Bits run from 0 to 31: 0~32
    // is one too far, and 9~3 has its low bit above its high bit.
    const Case cases[] = {
        {"<version>1</version>", "<version>1.0</version>", false, mismatch},
        {"<version>1</version>", "<version/>", false, mismatch},
        {"<name>KV530 register list</name>", "<chip>KV530</chip>", false, chipName},
        {"<range>0~7</range>", "<range>9~3</range>", false,
         QStringLiteral("Failed to load Tbx table1.\r\nERROR:LSB or MSB error.\r\n LOCATION:%1")},
        {"<range>0~31</range>", "<range>0~32</range>", false,
         QStringLiteral("Failed to load Tbx table1.\r\nERROR:LSB or MSB error.\r\n LOCATION:%1")},
        {"<range>0~31</range>", "<range>0~x</range>", false,
         QStringLiteral("Failed to load Tbx table1.\r\nERROR:LSB or MSB error.\r\n LOCATION:%1")},
        // A number that is none is refused, naming its tag.
        {"<value>0</value>", "<value>1F</value>", false, QStringLiteral("Failed to load Tbx table1.\r\nERROR:value 1F\r\n LOCATION:%1")},
        {"<hex>16</hex>", "<hex>sixteen</hex>", false, QStringLiteral("Failed to load Tbx table1.\r\nERROR:hex sixteen\r\n LOCATION:%1")},
        {"<addr>0x20001008</addr>", "<addr>0x2000100G</addr>", false,
         QStringLiteral("Failed to load Tbx table1.\r\nERROR:addr 0x2000100G\r\n LOCATION:%1")},
    };
    TempFiles files;
    for (const Case &c : cases) {
        const QString path = files.Write(QStringLiteral("list.xml"), PatchedList(c.from, c.to));
        TbxXmlInstance doc;
        EXPECT_EQ(doc.LoadFromFile(path, 1, XML_TYPE_REGLIST), c.loads) << c.to;
        EXPECT_EQ(doc.GetLastError(), c.error.arg(path)) << c.to;
    }

    struct Whole {
        const char *text;
        bool loads;
        QString error;
    };
    // The version is looked for first, so an empty Chip reports the version and not the name. A
    // missing IdentificationList is reported with the chip name message although the name is
    // there. A list without modules loads and has no functions.
    const Whole wholes[] = {
        {"<Chip/>", false,
         QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have version information.\r\n LOCATION:%1")},
        {"<Chip><version>1</version><name>x</name></Chip>", false, chipName},
        {"<Chip><version>1</version><name>x</name><IdentificationList/></Chip>", true, QString()},
    };
    for (const Whole &w : wholes) {
        const QString path = files.Write(QStringLiteral("whole.xml"), QByteArray(w.text));
        TbxXmlInstance doc;
        EXPECT_EQ(doc.LoadFromFile(path, 1, XML_TYPE_REGLIST), w.loads) << w.text;
        // For the list that loads, the expected text is empty; arg finds no marker in it and
        // returns it unchanged, so the last error must be empty too.
        EXPECT_EQ(doc.GetLastError(), w.error.arg(path)) << w.text;
        EXPECT_TRUE(doc.GetFunctions().empty());
    }
}

TEST(RegList, RepeatedGroupNamesAreBounded)
{
    // A module with `count` groups of the same name; the last of them gets the longest ID.
    auto list = [](int count) {
        QByteArray text = "<Chip><version>1</version><name>x</name><IdentificationList/><Module><name>M</name>";
        for (int i = 0; i < count; ++i)
            text += "<group><name>_G</name><item><name>r</name><range>0~7</range></item></group>";
        return text + "</Module></Chip>";
    };
    TempFiles files;
    // The first group gets M_G and each further one an underscore more, so the group at index n
    // ends in n underscores. With at most MAX_ID_SUFFIX of them, MAX_ID_SUFFIX + 1 groups fit and
    // one more is refused.
    const int most = TbxXmlInstance::MAX_ID_SUFFIX;
    TbxXmlInstance loads;
    ASSERT_TRUE(loads.LoadFromFile(files.Write(QStringLiteral("most.xml"), list(most + 1)), 1, XML_TYPE_REGLIST))
        << loads.GetLastError();
    const std::vector<QString> &contents = loads.GetFunctions()[0]->GetContents();
    ASSERT_EQ(contents.size(), size_t(most + 1));
    EXPECT_EQ(contents[2], QStringLiteral("M_G__"));
    EXPECT_EQ(contents.back(), QStringLiteral("M_G") + QString(most, QLatin1Char('_')));

    const QString path = files.Write(QStringLiteral("too-many.xml"), list(most + 2));
    TbxXmlInstance refused;
    EXPECT_FALSE(refused.LoadFromFile(path, 1, XML_TYPE_REGLIST));
    EXPECT_EQ(refused.GetLastError(),
              QStringLiteral("Failed to load Tbx table1.\r\nERROR:Too many groups named M_G\r\n LOCATION:%1").arg(path));
}

// Checks how a value is written when it does not fit its bit field. The registers differ in type
// and width; a missing LSB means bit 0 and a missing MSB the top bit of the type.
TEST(RegList, ValueTextsOfTheWrittenList)
{
    TbxXmlInstance doc;
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse("<GROUP ID=\"G\">"
                        "<REGISTER ID=\"S8\" ADDRESS=\"0\" TYPE=\"OSAL_S32\" ACCESS=\"RW\" LSB=\"0\" MSB=\"7\"/>"
                        "<REGISTER ID=\"S4\" ADDRESS=\"0\" TYPE=\"OSAL_S32\" ACCESS=\"RW\" LSB=\"4\" MSB=\"7\"/>"
                        "<REGISTER ID=\"S16\" ADDRESS=\"0\" TYPE=\"OSAL_S32\" ACCESS=\"RW\" MSB=\"15\"/>"
                        "<REGISTER ID=\"S32\" ADDRESS=\"0\" TYPE=\"OSAL_S32\" ACCESS=\"RW\"/>"
                        "<REGISTER ID=\"U32\" ADDRESS=\"0\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/>"
                        "</GROUP>"),
              tinyxml2::XML_SUCCESS);
    auto *def = new TbxXmlRegGroupDef(&doc);
    ASSERT_TRUE(def->FromXmlElement(xml.RootElement()));
    // The document owns the definition from here on, so the test does not delete it.
    doc.AddRegGroupDef(def);
    TbxRegPage page;
    TbxRegGroup group(page);
    ASSERT_TRUE(group.FromXmlDef(*def));

    // item is the position in the group above: 0 is S8, 1 is S4 with bits 4 to 7, 2 is S16, 3 is
    // S32 and 4 is U32.
    struct Case {
        int item;
        double value;
        const char *text;
    };
    // Values are set unclamped, as undo and redo do.
    const Case cases[] = {
        {0, -56, "-56"}, {0, 200, "-56"}, {0, 127.9, "127"}, {1, 12, "-4"}, {2, -56, "-56"}, {2, 40000, "-25536"},
        {3, -56, "-56"}, {3, -2.9, "-2"}, {4, 5, "0x05"},    {4, 254, "0xfe"}, {4, 255, "0xff"}, {4, 4096, "0x1000"},
        {4, -1, "0xffffffff"},
    };
    // The fraction is cut towards zero, then the value is reduced to the field's bits and, if
    // signed, its top bit is read as the sign. So 200 in eight bits is 200 - 256 = -56, 12 in four
    // bits is 12 - 16 = -4, and 40000 in sixteen is -25536. Unsigned values come out in hex with
    // at least two digits, and -1 as all 32 bits set.
    for (const Case &c : cases) {
        TbxRegItem *item = group.GetItems()[size_t(c.item)];
        item->FromRecord(&c.value);
        EXPECT_EQ(doc.FillRegValue(TbxRegPageValues::RegisterOf(*item)), QLatin1String(c.text)) << item->GetName() << " " << c.value;
    }
}

TEST_F(RegListManager, TheLivePagesAreWrittenAndReadBack)
{
    ASSERT_TRUE(manager->LoadFromFile(DataPath("reglist.xml"), 1, XML_TYPE_REGLIST)) << manager->lastError;
    ASSERT_EQ(manager->pages.size(), 2u);
    const QString path = files.Path(QStringLiteral("written.xml"));
    ASSERT_TRUE(manager->SaveToFile(path, XML_TYPE_REGLIST)) << manager->lastError;

    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.LoadFile(path.toUtf8().constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement *root = xml.RootElement();
    EXPECT_STREQ(root->Name(), "Chip");
    EXPECT_STREQ(root->FirstChildElement("version")->GetText(), "1");
    EXPECT_STREQ(root->FirstChildElement("name")->GetText(), "KV530 register list");
    const tinyxml2::XMLElement *module = root->FirstChildElement("Module");
    // The first group of the module is "_ATTR_", so the one with the two known registers is its
    // next sibling.
    const tinyxml2::XMLElement *attr = module->FirstChildElement("group")->NextSiblingElement("group");
    EXPECT_STREQ(attr->FirstChildElement("name")->GetText(), "_ATTR");
    const tinyxml2::XMLElement *gain = attr->FirstChildElement("item");
    // An unsigned value is written in hex and a signed one in decimal. The names are the
    // upper-case IDs here, not the spelling of the list. "propety" is the tag as the format spells
    // it.
    EXPECT_EQ(ItemTexts(gain), (QStringList{"name=GAIN", "value=0x1f", "type=physic", "hex=16", "signed=unsigned",
                                            "addr=0x20001000", "range=0~7", "propety=rw", "description=analog gain"}));
    EXPECT_EQ(ItemTexts(gain->NextSiblingElement("item")),
              (QStringList{"name=OFFSET", "value=-3", "type=virtual", "hex=16", "signed=signed", "addr=0x20001004",
                           "range=8~15", "propety=ro", "description=black offset"}));

    // Platform 2 writes the names as the list spelled them.
    const QString named = files.Path(QStringLiteral("named.xml"));
    manager->GetDocument()->SetDevicePlatform(2);
    ASSERT_TRUE(manager->SaveToFile(named, XML_TYPE_REGLIST));
    EXPECT_TRUE(ReadFileBytes(named).contains("<name>Gain</name>"));
    manager->GetDocument()->SetDevicePlatform(0);

    // The written list reads back into the same groups and values and is written the same again.
    const std::vector<QString> contents = manager->GetDocument()->GetFunctions()[0]->GetContents();
    // The contents were copied above and not held by reference, because Reset and the next load
    // replace the document they came from.
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 1, XML_TYPE_REGLIST)) << manager->lastError;
    EXPECT_EQ(manager->GetDocument()->GetFunctions()[0]->GetContents(), contents);
    const QString again = files.Path(QStringLiteral("again.xml"));
    ASSERT_TRUE(manager->SaveToFile(again, XML_TYPE_REGLIST));
    // Comparing bytes catches anything that changes on a second pass, such as an ID growing
    // another underscore or a number changing its form.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));

}
