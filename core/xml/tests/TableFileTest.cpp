/*
 * Loads whole tables into a TbxXmlInstance and checks the document that results, the exact message
 * of a refusal and the file that a save writes. Bad tables are made by patching one place of
 * sample_kv530.xml or by building a small text, so that a single rule is broken at a time. The
 * load flags matter throughout: 1 asks for the definitions and functions, 4 for the saved values,
 * 5 for both, and links are read with either. Later tests check that a load replaces or keeps the
 * document as a whole, that a failed save spares the old file, and who owns detached objects.
 * Limits are tested at the largest input that loads and the next one that does not.
 */
#include "AllocationTracker.h"
#include "TableFileTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <tinyxml2.h>

using TbxComm::XML_TYPE_REGLIST;
using TbxComm::XML_TYPE_TBX;

namespace {

// %1 is the reason and %2 the path. A failure inside the definitions says "table1", one in the
// device data, the functions or the saved values says "table", so the constant chosen also tells
// which stage refused.
const QString kLoadFailed = QStringLiteral("Failed to load Tbx table.\r\nERROR:%1\r\n LOCATION:%2");
const QString kLoadFailed1 = QStringLiteral("Failed to load Tbx table1.\r\nERROR:%1\r\n LOCATION:%2");

// Replaces every occurrence, which some cases rely on: "SAVE_DATAS>" hits the opening and the
// closing tag and so keeps the XML well formed. Others quote neighbouring attributes to reach a
// single place.
QByteArray Patched(const char *from, const char *to)
{
    QByteArray text = DataBytes("sample_kv530.xml");
    // A pattern no longer found in the sample fails here, instead of the test going on with an
    // unpatched table.
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

} // namespace

TEST(TableFile, TheSampleTableLoadsEverySection)
{
    TbxXmlInstance doc;
    ASSERT_TRUE(doc.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX)) << doc.GetLastError();
    EXPECT_TRUE(doc.GetLastError().isEmpty()) << doc.GetLastError();

    EXPECT_EQ(doc.GetDevicePlatform(), 1u);
    EXPECT_EQ(doc.GetFullName(), QStringLiteral("KV530 camera SoC"));
    EXPECT_EQ(doc.GetCodeName(), QStringLiteral("KV530"));
    EXPECT_EQ(doc.GetSDKVersion(), QStringLiteral("V2.0.1"));
    EXPECT_EQ(doc.GetCommProtocol(), QStringLiteral("TBX-1"));
    ASSERT_EQ(doc.GetRoutes().size(), 2u);
    EXPECT_EQ(doc.GetRoutes()[1].number, -3);
    EXPECT_EQ(doc.GetDefaultRoute(), 1);
    ASSERT_EQ(doc.GetParameters().size(), 3u);
    // The file holds "EVB &amp;amp; demo"; the document has the entity decoded.
    EXPECT_EQ(doc.GetParameters()[2].value, QStringLiteral("EVB & demo"));

    ASSERT_EQ(doc.GetMacroDefs().size(), 2u);
    EXPECT_EQ(doc.QueryMacroDef(QStringLiteral("ISP_LUT_LEN"))->GetValue(), 33.0);
    const auto *opType = dynamic_cast<TbxXmlEnumDef *>(doc.QueryDef(QStringLiteral("ISP_OP_TYPE_E")));
    ASSERT_NE(opType, nullptr);
    std::vector<double> values;
    for (const TbxXmlEnumItemDef *item : opType->GetItems())
        values.push_back(item->GetValue());
    EXPECT_EQ(values, (std::vector<double>{0, 5, 6}));

    // Layout: bit fields sharing a unit, a nested and an aliased structure, an array of structures, a union.
    struct Size {
        const char *id;
        quint32 size;
        quint32 alignment;
    };
    // Sizes are in bytes. A size need not be a multiple of the alignment: ISP_MODE_U takes 5 bytes
    // at alignment 2, so no padding is added at its end.
    const Size sizes[] = {{"ISP_SIZE_S", 8, 4},      {"ISP_WDR_CFG_S", 16, 4},  {"ISP_MODE_U", 5, 2},
                          {"ISP_PUB_ATTR_S", 112, 8}, {"ISP_WDR_ATTR_S", 28, 4}};
    for (const Size &s : sizes) {
        const auto *def = dynamic_cast<TbxXmlStructDef *>(doc.QueryDef(QLatin1String(s.id)));
        ASSERT_NE(def, nullptr) << s.id;
        EXPECT_EQ(def->GetSize(), s.size) << s.id;
        EXPECT_EQ(def->GetAlignment(), s.alignment) << s.id;
    }
    const auto *pub = dynamic_cast<TbxXmlStructDef *>(doc.QueryDef(QStringLiteral("ISP_PUB_ATTR_S")));
    EXPECT_EQ(pub->GetAddress(), 0x1000u);
    EXPECT_EQ(pub->GetWriteAddress(), 0x1004u);
    const TbxXmlStructMemberDef *sensor = pub->GetMembers()[1];
    EXPECT_EQ(sensor->GetAlias(), QStringLiteral("SensorSize"));
    // The same pointer, not an equal copy: the member refers to the definition that the document
    // holds.
    EXPECT_EQ(sensor->GetRefDef(), doc.QueryDef(QStringLiteral("ISP_SIZE_S")));
    // The attribute reads SDK_COUNT="3,b". Counts are hex, so b is 11, and a dimension that is
    // left out in front counts as 1. The product 1 * 3 * 11 = 33 is just the member's COUNT="21",
    // which is hex too.
    EXPECT_EQ(pub->GetMembers()[3]->GetSDKCounts(), (std::vector<quint32>{1, 3, 11}));
    const auto *regs = dynamic_cast<TbxXmlRegGroupDef *>(doc.QueryDef(QStringLiteral("AE_REGS")));
    ASSERT_NE(regs, nullptr);
    EXPECT_EQ(regs->GetSize(), 8u);

    ASSERT_EQ(doc.GetFunctions().size(), 3u);
    EXPECT_EQ(doc.GetFunctions()[0]->GetExportStruts().size(), 1u);
    EXPECT_EQ(doc.GetFunctions()[2]->GetModule(), QStringLiteral("EmptyTemplate"));
    EXPECT_EQ(doc.GetSaveDatas().size(), 9);
    EXPECT_EQ(doc.QuerySaveData(QStringLiteral("ISP_WDR_ATTR_S.u8Mode")), QStringLiteral("2"));
    ASSERT_EQ(doc.GetLinks().size(), 2u);
    EXPECT_EQ(doc.GetLinks()[1]->GetParams(), (std::vector<QString>{"0", "0", "2"}));
}

// Loads the sample and a copy with two sections exchanged, under each useful set of flags. Links
// must be found wherever they stand and also when the saved values are not asked for.
TEST(TableFile, SavedValuesAndLinksAreFoundByName)
{
    TempFiles files;
    const QByteArray sample = DataBytes("sample_kv530.xml");
    const int linksAt = sample.indexOf("    <LINKS>");
    // The cut takes in the line break after the closing tag, counted as one byte, so that the
    // block moves as whole lines.
    const int linksEnd = sample.indexOf("</LINKS>") + int(strlen("</LINKS>\n"));
    const int savesAt = sample.indexOf("    <SAVE_DATAS>");
    // The same table with LINKS written before SAVE_DATAS.
    const QByteArray swapped = sample.left(savesAt) + sample.mid(linksAt, linksEnd - linksAt)
        + sample.mid(savesAt, linksAt - savesAt) + sample.mid(linksEnd);
    const QString paths[] = {DataPath("sample_kv530.xml"), files.Write(QStringLiteral("swapped.xml"), swapped)};
    for (const QString &path : paths) {
        // The value 1 is the table without saved values, 4 the saved values without the table, and
        // 5 both.
        for (quint64 flags : {1u, 4u, 5u}) {
            TbxXmlInstance doc;
            ASSERT_TRUE(doc.LoadFromFile(path, flags, XML_TYPE_TBX)) << path << " " << flags << doc.GetLastError();
            EXPECT_TRUE(doc.GetLastError().isEmpty()) << doc.GetLastError();
            EXPECT_EQ(doc.GetLinks().size(), 2u) << path << " " << flags;
            EXPECT_EQ(doc.GetSaveDatas().size(), (flags & 4) ? 9 : 0);
            EXPECT_EQ(doc.GetFunctions().size(), (flags & 1) ? 3u : 0u);
        }
    }
}

// Each case changes one place of the sample and expects one message, word for word. Cases that
// quote a line number depend on the line breaks of sample_kv530.xml: a line added above the place
// in question shifts the number.
TEST(TableFile, BadTablesFailWithTheirMessage)
{
    struct Case {
        const char *from;
        const char *to;
        quint64 flags;
        bool loads;
        QString error; // %1 is the path
    };
    // The reason is empty, and the path is left as %1 for the comparison below to fill. Both
    // arguments go into a single arg call, which does not search inserted text for markers, so
    // this %1 survives.
    const QString deviceWrong = kLoadFailed.arg(QString(), QStringLiteral("%1"));
    // An extra element in front of a section is enough to lose it: sections are expected at their
    // place and not searched for. COUNT and SDK_COUNT are hex: 3,c gives 36 elements against 33
    // and fails, 3,a gives 30 and loads, as does 0,2 with none. FFFFFFFF,FFFFFFFF would come to 1
    // if multiplied in 32 bits, so it loads by mistake unless the product is kept wider. AE_GAIN
    // reaches into the byte at 0x20000101, so AE_MODE collides there but not at 0x20000102, nor
    // with its other address type.
    const Case cases[] = {
        // Sections missing or out of place.
        {"<DEVICE>", "<INFO/><DEVICE>", 1, false, kLoadFailed.arg(QStringLiteral("DEVICE cannot find"), "%1")},
        {"<MACRO_DEF>", "<MACROS/><MACRO_DEF>", 1, false, kLoadFailed1.arg(QStringLiteral("MACRO_DEF cannot find"), "%1")},
        {"<REG_DEF>", "<OTHER/><REG_DEF>", 1, false, kLoadFailed1.arg(QStringLiteral("REG_DEF cannot find"), "%1")},
        {"<FUNCTIONS>", "<LIST/><FUNCTIONS>", 1, false, kLoadFailed.arg(QStringLiteral("FUNCTIONS cannot find"), "%1")},
        {"SAVE_DATAS>", "SAVED_VALUES>", 5, false, kLoadFailed.arg(QStringLiteral("SAVE_DATAS cannot find"), "%1")},
        {"SAVE_DATAS>", "SAVED_VALUES>", 1, true, QString()},
        {"MODULE=\"EmptyTemplate\">\n            <CONTENTS/>\n            <PARAMETERS/>\n        </FUNCTION>",
         "MODULE=\"EmptyTemplate\"/>", 1, false, kLoadFailed.arg(QStringLiteral("Template CONTENTS cannot find"), "%1")},
        // Device information.
        {"<ROUTE ID=\"Linear\" NUMBER=\"0\"/>", "<ROUTE ID=\"Linear\"/>", 1, false, deviceWrong},
        {"<ROUTE ID=\"Linear\" NUMBER=\"0\"/>", "<PATH ID=\"Linear\" NUMBER=\"0\"/>", 1, false, deviceWrong},
        {"VALUE=\"EVB &amp; demo\"", "VALUE=\"\"", 1, false, deviceWrong},
        // Definitions and functions.
        {"RANGE=\"[0,8192]\"/>\n                <MEMBER ID=\"u32Height\"", "RANGE=\"[10,5]\"/>\n                <MEMBER ID=\"u32Height\"", 1,
         false, kLoadFailed1.arg(QStringLiteral("ISP_SIZE_S u32Width RANGE [10,5]"), "%1")},
        {"TYPE=\"ISP_SIZE_S\" ACCESS=\"RW\" COUNT=\"2\"", "TYPE=\"ISP_SIZE\" ACCESS=\"RW\" COUNT=\"2\"", 1, false,
         kLoadFailed1.arg(QStringLiteral("ISP_PUB_ATTR_S astZone TYPE ISP_SIZE"), "%1")},
        {"TYPE=\"REG_API_MPI\">", "TYPE=\"reg_api_mpi\">", 1, false, kLoadFailed.arg(QStringLiteral("AE Registers "), "%1")},
        // Absurd sizes: a huge array, and an array of structures expanding into too many items.
        {"COUNT=\"21\"", "COUNT=\"FFFFFFFF\"", 1, false, kLoadFailed1.arg(QStringLiteral("ISP_PUB_ATTR_S is too large"), "%1")},
        {"ACCESS=\"RW\" COUNT=\"2\"", "ACCESS=\"RW\" COUNT=\"100000\"", 1, false,
         kLoadFailed1.arg(QStringLiteral("ISP_PUB_ATTR_S is too large"), "%1")},
        {"SDK_COUNT=\"3,b\"", "SDK_COUNT=\"FFFFFFFF,FFFFFFFF\"", 1, false,
         kLoadFailed1.arg(QStringLiteral("ISP_PUB_ATTR_S au16Gamma SDK_COUNT FFFFFFFF,FFFFFFFF holds more elements than COUNT 21"), "%1")},
        {"SDK_COUNT=\"3,b\"", "SDK_COUNT=\"3,c\"", 1, false,
         kLoadFailed1.arg(QStringLiteral("ISP_PUB_ATTR_S au16Gamma SDK_COUNT 3,c holds more elements than COUNT 21"), "%1")},
        {"SDK_COUNT=\"3,b\"", "SDK_COUNT=\"3,a\"", 1, true, QString()},
        {"SDK_COUNT=\"3,b\"", "SDK_COUNT=\"0,2\"", 1, true, QString()},
        // Registers holding one bit of the board, and the nearest that do not.
        {"ADDRESS=\"0x20000104\" ADDRTYPE=\"0\"", "ADDRESS=\"0x20000101\"", 1, false,
         kLoadFailed1.arg(QStringLiteral("Registers AE_REGS.AE_GAIN and AE_REGS.AE_MODE share bits at address 0x20000101"), "%1")},
        {"ADDRESS=\"0x20000104\" ADDRTYPE=\"0\"", "ADDRESS=\"0x20000102\"", 1, true, QString()},
        {"ADDRESS=\"0x20000104\" ADDRTYPE=\"0\"", "ADDRESS=\"0x20000101\" ADDRTYPE=\"0\"", 1, true, QString()},
        {"COUNT=\"4\"/>", "COUNT=\"10000000\"/>", 1, false, kLoadFailed1.arg(QStringLiteral("AE_REGS is too large"), "%1")},
        // Saved values: the refusal names the line and the value's path.
        {"VALUE=\"1920\"", "VALUE=\"\"", 5, false, kLoadFailed.arg(QStringLiteral("line 100, ISP_PUB_ATTR_S.stSnsSize.u32Width: VALUE cannot find"), "%1")},
        {"PATH=\"ISP_PUB_ATTR_S.s8Min\"", "", 4, false, kLoadFailed.arg(QStringLiteral("line 102: PATH cannot find"), "%1")},
        {"<SAVE_DATA PATH=\"AE_REGS.AE_MODE\"", "<VALUE PATH=\"AE_REGS.AE_MODE\"", 4, false,
         kLoadFailed.arg(QStringLiteral("line 108: SAVE_DATA cannot find"), "%1")},
        // A broken link keeps the links before it; the table still loads.
        {"CONDITON=\"CONDITION_TYPE_CHANGE\"", "CONDITON=\"\"", 1, true,
         QStringLiteral("Linked node contains illegal node                 Will affect the linkage effect.\r\nERROR:"
                        "CONDITON empty\r\n LOCATION:%1")},
    };
    TempFiles files;
    for (const Case &c : cases) {
        const QString path = files.Write(QStringLiteral("patched.xml"), Patched(c.from, c.to));
        TbxXmlInstance doc;
        EXPECT_EQ(doc.LoadFromFile(path, c.flags, XML_TYPE_TBX), c.loads) << c.from;
        // The path goes in with replace, which leaves the empty message of a table that loads as
        // it is.
        EXPECT_EQ(doc.GetLastError(), QString(c.error).replace(QStringLiteral("%1"), path)) << c.from;
        // The sample has two links and the second is the broken one, so the first remains. This is
        // the case in which a load succeeds and still sets the last error.
        if (c.error.startsWith(QStringLiteral("Linked"))) {
            EXPECT_EQ(doc.GetLinks().size(), 1u);
        }
    }
}

// Two registers collide when they share a bit at the same address type, counted over array
// elements and over the bytes a wide register covers. The message names the first shared byte, and
// the register that starts lower comes first even when the file lists it second.
TEST(TableFile, RegistersThatHoldOneBitOfTheBoardAreRefused)
{
    struct Case {
        const char *registers; // of a group X placed before AE_REGS
        const char *error;     // empty: the table loads
    };
    // Bits count upwards from the start address, eight to a byte. Bits 16 to 31 at 0x100 are thus
    // the bytes 0x102 and 0x103, and bit 32 of a 64-bit register is bit 0 of 0x104. Four 32-bit
    // elements from 0x100 end at 0x10f, so 0x10c collides and 0x110 is free. Four 8-bit elements
    // split at bit 4 share addresses but no bits.
    const Case cases[] = {
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW"/>
            <REGISTER ID="B" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW"/>)",
         "Registers X.A and X.B share bits at address 0x100"},
        // Fields of one word: apart, or one bit in common.
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" MSB="15"/>
            <REGISTER ID="B" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" LSB="16"/>)",
         ""},
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" MSB="15"/>
            <REGISTER ID="B" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" LSB="15"/>)",
         "Registers X.A and X.B share bits at address 0x100"},
        // Every element of an array counts, up to its last.
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" COUNT="4"/>
            <REGISTER ID="B" ADDRESS="0x10c" TYPE="OSAL_U8" ACCESS="RW"/>)",
         "Registers X.A and X.B share bits at address 0x10c"},
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" COUNT="4"/>
            <REGISTER ID="B" ADDRESS="0x110" TYPE="OSAL_U8" ACCESS="RW"/>)",
         ""},
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U8" ACCESS="RW" COUNT="4" MSB="3"/>
            <REGISTER ID="B" ADDRESS="0x100" TYPE="OSAL_U8" ACCESS="RW" COUNT="4" LSB="4"/>)",
         ""},
        // The width of the address: a wider register reaches into the next addresses.
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" LSB="16"/>
            <REGISTER ID="B" ADDRESS="0x102" TYPE="OSAL_U16" ACCESS="RW"/>)",
         "Registers X.A and X.B share bits at address 0x102"},
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U64" ACCESS="RW" MSB="31"/>
            <REGISTER ID="B" ADDRESS="0x104" TYPE="OSAL_U32" ACCESS="RW"/>)",
         ""},
        {R"(<REGISTER ID="B" ADDRESS="0x104" TYPE="OSAL_U32" ACCESS="RW" MSB="0"/>
            <REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U64" ACCESS="RW" MSB="32"/>)",
         "Registers X.A and X.B share bits at address 0x104"},
        // A floating-point register holds its whole word.
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_FLOAT" ACCESS="RW"/>
            <REGISTER ID="B" ADDRESS="0x103" TYPE="OSAL_U8" ACCESS="RW" LSB="7"/>)",
         "Registers X.A and X.B share bits at address 0x103"},
        // Another address type is another address space.
        {R"(<REGISTER ID="A" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW" ADDRTYPE="0"/>
            <REGISTER ID="B" ADDRESS="0x100" TYPE="OSAL_U32" ACCESS="RW"/>)",
         ""},
        // Across groups: AE_GAIN holds bits 4 to 15 at 0x20000100.
        {R"(<REGISTER ID="A" ADDRESS="0x20000100" TYPE="OSAL_U32" ACCESS="RW" MSB="3"/>)", ""},
        {R"(<REGISTER ID="A" ADDRESS="0x20000100" TYPE="OSAL_U32" ACCESS="RW" MSB="4"/>)",
         "Registers X.A and AE_REGS.AE_GAIN share bits at address 0x20000100"},
    };
    TempFiles files;
    for (const Case &c : cases) {
        // Puts the group in front of the sample's own, so in the last two cases X is checked
        // against a group that follows it.
        const QByteArray group = QByteArray("<REG_DEF>\n<GROUP ID=\"X\">") + c.registers + "</GROUP>";
        const QString path = files.Write(QStringLiteral("registers.xml"), Patched("<REG_DEF>", group.constData()));
        TbxXmlInstance doc;
        const bool loads = *c.error == '\0';
        EXPECT_EQ(doc.LoadFromFile(path, 1, XML_TYPE_TBX), loads) << c.registers;
        EXPECT_EQ(doc.GetLastError(), loads ? QString() : kLoadFailed1.arg(QLatin1String(c.error), path)) << c.registers;
        // Two are X and the sample's AE_REGS. A refusal must drop X as well, although it had been
        // read by then.
        EXPECT_EQ(doc.GetRegGroupDefs().size(), loads ? 2u : 0u) << "a refused table keeps nothing of its own";
    }
}

// Runs every text once as a macro value and once as an enum value. "12abc" starts like a number,
// "0x" has a prefix without digits, "1,5" has a decimal comma and the last one is a blank; a
// lenient conversion would take some of these as numbers.
TEST(TableFile, MacroAndEnumValuesThatAreNoNumbersRefuseTheTable)
{
    const char *const bad[] = {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5", " "};
    TempFiles files;
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        const QString value = QString::fromLatin1(text);
        // The cases are built inside the loop because both the patch and the message contain the
        // text on trial. The line numbers are those of the two definitions in the sample.
        const struct {
            const char *from;
            std::string to;
            QString error;
        } cases[] = {
            {"VALUE=\"33\" COMMENT", std::string("VALUE=\"") + text + "\" COMMENT",
             QStringLiteral("ISP_LUT_LEN VALUE %1 is not a number (line 21)").arg(value)},
            {"ID=\"OP_TYPE_MANUAL\" VALUE=\"5\"", std::string("ID=\"OP_TYPE_MANUAL\" VALUE=\"") + text + "\"",
             QStringLiteral("ISP_OP_TYPE_E OP_TYPE_MANUAL VALUE %1 is not a number (line 27)").arg(value)},
        };
        for (const auto &c : cases) {
            const QString path = files.Write(QStringLiteral("patched.xml"), Patched(c.from, c.to.c_str()));
            TbxXmlInstance doc;
            EXPECT_FALSE(doc.LoadFromFile(path, 1, XML_TYPE_TBX));
            EXPECT_EQ(doc.GetLastError(), kLoadFailed1.arg(c.error, path));
            // The macros come before the enums in the file, so an enum value fails when part of
            // the table has already been read; nothing of it may show in the document.
            EXPECT_TRUE(doc.GetEnumDefs().empty());
            EXPECT_TRUE(doc.GetStructDefs().empty());
        }
    }
}

TEST(TableFile, StructuresNestedTooDeeplyAreRefused)
{
    // A chain of structures, each holding the one before it: the last one nests `levels` deep.
    auto chain = [](int levels) {
        QByteArray text = "<STRUCT ID=\"N1\"><MEMBER ID=\"v\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/></STRUCT>";
        // N2 holds N1, N3 holds N2 and so on. Each type is defined before it is used, so depth is
        // the one thing left to refuse.
        for (int i = 2; i <= levels; ++i)
            text += QStringLiteral("<STRUCT ID=\"N%1\"><MEMBER ID=\"m\" TYPE=\"N%2\" ACCESS=\"RW\"/></STRUCT>")
                        .arg(i)
                        .arg(i - 1)
                        .toUtf8();
        return "<STRUCT_DEF>" + text;
    };
    TempFiles files;
    // N1 alone counts as depth 1, so a chain of MAX_DEF_DEPTH structures still loads and the next
    // link is refused by name.
    const int deepest = int(TbxXmlInstance::MAX_DEF_DEPTH);
    TbxXmlInstance loads;
    EXPECT_TRUE(loads.LoadFromFile(files.Write(QStringLiteral("deepest.xml"), Patched("<STRUCT_DEF>", chain(deepest))), 1,
                                   XML_TYPE_TBX))
        << loads.GetLastError();

    const QString path = files.Write(QStringLiteral("too-deep.xml"), Patched("<STRUCT_DEF>", chain(deepest + 1)));
    TbxXmlInstance refused;
    EXPECT_FALSE(refused.LoadFromFile(path, 1, XML_TYPE_TBX));
    EXPECT_EQ(refused.GetLastError(), kLoadFailed1.arg(QStringLiteral("N%1 is nested too deeply").arg(deepest + 1), path));
}

TEST(TableFile, TablesWhosePagesHoldTooMuchAreRefused)
{
    // ITEMS expands into 2^20 - 1 items of one byte, BYTES into one item of 16 MiB.
    auto table = [](const char *content, int times) {
        QByteArray contents;
        // The function lists the same definition several times. Each listing counts in full, as a
        // page gets its own items for it.
        for (int i = 0; i < times; ++i)
            contents += QByteArray("<CONTENT>") + content + "</CONTENT>";
        return "<Tbx_XML><DEVICE/><DEFINITIONS><MACRO_DEF/><ENUM_DEF/><STRUCT_DEF>"
               "<STRUCT ID=\"ONE\"><MEMBER ID=\"v\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/></STRUCT>"
               "<STRUCT ID=\"ITEMS\"><MEMBER ID=\"a\" TYPE=\"ONE\" ACCESS=\"RW\" COUNT=\"FFFFF\"/></STRUCT>"
               "<STRUCT ID=\"BYTES\"><MEMBER ID=\"x\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" COUNT=\"1000000\"/></STRUCT>"
               "</STRUCT_DEF><REG_DEF/></DEFINITIONS><FUNCTIONS><FUNCTION ID=\"P\" TYPE=\"REG_API_MPI\"><CONTENTS>"
            + contents + "</CONTENTS><PARAMETERS/></FUNCTION></FUNCTIONS></Tbx_XML>";
    };
    struct Case {
        const char *content;
        int times;
        bool loads;
    };
    // No definition is too large by itself here; the sum over the pages is. Four times ITEMS is
    // 4,194,300 items and loads, five times is 5,242,875 and does not. Eight times BYTES is 128
    // MiB and loads, nine times is 144 MiB and does not.
    const Case cases[] = {{"ITEMS", 4, true}, {"ITEMS", 5, false}, {"BYTES", 8, true}, {"BYTES", 9, false}};
    TempFiles files;
    for (const Case &c : cases) {
        const QString path = files.Write(QStringLiteral("pages.xml"), table(c.content, c.times));
        TbxXmlInstance doc;
        EXPECT_EQ(doc.LoadFromFile(path, 1, XML_TYPE_TBX), c.loads) << c.content << " " << c.times;
        // The message is the one without "1": the definitions were accepted, and the total is
        // known only with the functions that use them.
        EXPECT_EQ(doc.GetLastError(), c.loads ? QString() : kLoadFailed.arg(QStringLiteral("The table is too large"), path));
    }
}

// Goes through the refusals that come before the sections are read: no path, no file, too many
// bytes, no XML, no root, and a root that lacks one of its main parts.
TEST(TableFile, UnreadableFilesFailWithTheirMessage)
{
    TempFiles files;
    const QByteArray sample = DataBytes("sample_kv530.xml");
    // Unlike in kLoadFailed, there is no blank between the line break and LOCATION in these three
    // messages, so they cannot be built from it.
    const QString unreadable = QStringLiteral("Failed to load Tbx table.\r\nERROR:Cannot read from selected file.Maybe "
                                              "this is not int XML format,or used by other application. \r\nLOCATION:%1");
    const QString wrongFormat = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file's format is wrong.\r\nLOCATION:%1");
    const QString tooLarge = QStringLiteral("Failed to load Tbx table.\r\nERROR:The file is too large.\r\nLOCATION:%1");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString error;
    };
    // The main parts are looked for in the order device, definitions, functions, and before their
    // contents are read: the last case has an empty DEFINITIONS, yet the message is about the
    // functions.
    const Case cases[] = {
        {"truncated.xml", sample.left(sample.size() / 2), unreadable},
        {"malformed.xml", QByteArray("<Tbx_XML><DEVICE></Tbx_XML>"), unreadable},
        {"empty.xml", QByteArray(), unreadable},
        {"noroot.xml", QByteArray("<?xml version=\"1.0\"?><!-- no element -->"), wrongFormat},
        {"nodevice.xml", QByteArray("<Tbx_XML VERSION=\"5.0\"/>"),
         QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have device information.\r\n LOCATION:%1")},
        {"nodefs.xml", QByteArray("<Tbx_XML><DEVICE/></Tbx_XML>"),
         QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have definitions element.\r\n LOCATION:%1")},
        {"nofuncs.xml", QByteArray("<Tbx_XML><DEVICE/><DEFINITIONS/></Tbx_XML>"),
         QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have functions element.\r\n LOCATION:%1")},
    };
    for (const Case &c : cases) {
        const QString path = files.Write(QLatin1String(c.name), c.bytes);
        TbxXmlInstance doc;
        EXPECT_FALSE(doc.LoadFromFile(path, 5, XML_TYPE_TBX)) << c.name;
        EXPECT_EQ(doc.GetLastError(), c.error.arg(path)) << c.name;
    }

    TbxXmlInstance doc;
    const QString missing = files.Path(QStringLiteral("missing.xml"));
    EXPECT_FALSE(doc.LoadFromFile(missing, 1, XML_TYPE_TBX));
    EXPECT_EQ(doc.GetLastError(), unreadable.arg(missing));
    // An empty path has its own message, which ends at LOCATION because there is nothing to name.
    EXPECT_FALSE(doc.LoadFromFile(QString(), 1, XML_TYPE_TBX));
    EXPECT_EQ(doc.GetLastError(),
              QStringLiteral("Failed to load Tbx table.\r\nERROR:The file path is invalid. \r\nLOCATION:"));

    // A file beyond the size bound is refused before it is read (a sparse file costs no disk).
    QFile huge(files.Path(QStringLiteral("huge.xml")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest file that must be refused.
    ASSERT_TRUE(huge.resize(TbxXmlInstance::MAX_FILE_SIZE + 1));
    huge.close();
    EXPECT_FALSE(doc.LoadFromFile(huge.fileName(), 1, XML_TYPE_TBX));
    EXPECT_EQ(doc.GetLastError(), tooLarge.arg(huge.fileName()));

    // Another kind fails and keeps the last error.
    doc.SetLastError(QStringLiteral("before"));
    // The value 2 is neither of the two kinds used in these tests. Load and save both return false
    // for it without a message, and the save creates no file.
    EXPECT_FALSE(doc.LoadFromFile(DataPath("sample_kv530.xml"), 1, TbxComm::XmlTypeE(2)));
    EXPECT_FALSE(doc.SaveToFile(files.Path(QStringLiteral("kind.xml")), TbxComm::XmlTypeE(2)));
    EXPECT_EQ(doc.GetLastError(), QStringLiteral("before"));
    EXPECT_FALSE(QFileInfo::exists(files.Path(QStringLiteral("kind.xml"))));
}

TEST(TableFile, ARootOfAnyNameLoadsAndSavingWritesTheWholeLayout)
{
    TempFiles files;
    // Both tags of the root are renamed, or the text would no longer be XML. The VERSION attribute
    // goes as well, so the load does not depend on it either.
    const QString path = files.Write(QStringLiteral("other.xml"), Patched("<Tbx_XML VERSION=\"5.0\">", "<Table>")
                                                                      .replace("</Tbx_XML>", "</Table>"));
    TbxXmlInstance loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, 5, XML_TYPE_TBX)) << loaded.GetLastError();
    EXPECT_EQ(loaded.GetFunctions().size(), 3u);

    // An empty document: DEVICE without routes and parameters, every container always.
    TbxXmlInstance empty;
    const QString saved = files.Path(QStringLiteral("empty.xml"));
    ASSERT_TRUE(empty.SaveToFile(saved, XML_TYPE_TBX));
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.LoadFile(saved.toUtf8().constData()), tinyxml2::XML_SUCCESS);
    ASSERT_NE(xml.FirstChild()->ToDeclaration(), nullptr);
    const tinyxml2::XMLElement *root = xml.RootElement();
    EXPECT_STREQ(root->Name(), "Tbx_XML");
    EXPECT_STREQ(root->Attribute("VERSION"), "5.0");
    // The names of the main elements, with a leading blank before those of their children, so that
    // one list shows both order and nesting.
    QStringList layout;
    for (const tinyxml2::XMLElement *e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        layout << QLatin1String(e->Name());
        for (const tinyxml2::XMLElement *c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            layout << QLatin1String(" ") + QLatin1String(c->Name());
    }
    EXPECT_EQ(layout, (QStringList{"DEVICE", "DEFINITIONS", " MACRO_DEF", " ENUM_DEF", " STRUCT_DEF", " REG_DEF",
                                   "FUNCTIONS", "SAVE_DATAS", "LINKS"}));
    // The file must not start with a UTF-8 byte order mark.
    EXPECT_FALSE(ReadFileBytes(saved).startsWith("\xEF\xBB\xBF"));
}

// Three ways for a save to fail: an object that cannot be written, a folder that does not exist
// and an empty path. Of these, just the second sets a message.
TEST(TableFile, AFailedSaveLeavesTheEarlierFileWhole)
{
    TempFiles files;
    const QString path = files.Write(QStringLiteral("table.xml"), QByteArray("earlier contents"));
    TbxXmlInstance doc;
    ASSERT_TRUE(doc.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX));

    // A function that cannot be written fails the save before the file is touched.
    doc.AddFunction(new TbxXmlFunction);
    doc.SetLastError(QStringLiteral("before"));
    EXPECT_FALSE(doc.SaveToFile(path, XML_TYPE_TBX));
    // A caller cannot count on a message after a failed save: here the earlier one is still in
    // place.
    EXPECT_EQ(doc.GetLastError(), QStringLiteral("before"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("earlier contents"));

    // A file that cannot be written.
    TbxXmlInstance good;
    ASSERT_TRUE(good.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX));
    EXPECT_FALSE(good.SaveToFile(files.Path(QStringLiteral("no/such/folder/table.xml")), XML_TYPE_TBX));
    EXPECT_EQ(good.GetLastError(), QStringLiteral("Failed to save file."));
    good.SetLastError(QString());
    EXPECT_FALSE(good.SaveToFile(QString(), XML_TYPE_TBX));
    EXPECT_TRUE(good.GetLastError().isEmpty());

    // A successful save replaces the file and leaves nothing else behind.
    ASSERT_TRUE(good.SaveToFile(path, XML_TYPE_TBX));
    EXPECT_TRUE(ReadFileBytes(path).contains("</Tbx_XML>"));
    // The table is the one file in the folder, so no temporary or backup file has stayed behind.
    EXPECT_EQ(QDir(files.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.xml")});
}

namespace {

// What a fresh document holds after loading path.
QStringList FreshLoad(const QString &path, quint64 flags, TbxComm::XmlTypeE kind)
{
    TbxXmlInstance fresh;
    EXPECT_TRUE(fresh.LoadFromFile(path, flags, kind)) << fresh.GetLastError();
    return DocumentText::Describe(fresh);
}

} // namespace

// Loads several tables one after the other into the same document and compares it with a new one
// each time, so anything that survives from the load before shows up.
TEST(TableFile, ASecondLoadReplacesTheFirst)
{
    struct Load {
        QString path;
        quint64 flags;
        TbxComm::XmlTypeE kind;
    };
    // The order is the point. Another table follows the sample, then the sample without saved
    // values, which must not keep the earlier ones, and at the end the sample twice in a row,
    // which must not double its entries.
    const Load loads[] = {{DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX},
                          {DataPath("platform_ud_utf8.xml"), 5, XML_TYPE_TBX},
                          {DataPath("sample_kv530.xml"), 1, XML_TYPE_TBX},
                          {DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX},
                          {DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX}};
    TbxXmlInstance doc;
    for (const Load &load : loads) {
        ASSERT_TRUE(doc.LoadFromFile(load.path, load.flags, load.kind)) << load.path << doc.GetLastError();
        EXPECT_EQ(DocumentText::Describe(doc), FreshLoad(load.path, load.flags, load.kind)) << load.path;
    }
    // Saved as often as it was loaded, the table keeps its size.
    TempFiles files;
    TbxXmlInstance fresh;
    ASSERT_TRUE(fresh.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX));
    ASSERT_TRUE(fresh.SaveToFile(files.Path(QStringLiteral("fresh.xml")), XML_TYPE_TBX));
    ASSERT_TRUE(doc.SaveToFile(files.Path(QStringLiteral("reloaded.xml")), XML_TYPE_TBX));
    // Equal bytes show that repeated loading has added nothing, also where the description might
    // not show it.
    EXPECT_EQ(ReadFileBytes(files.Path(QStringLiteral("reloaded.xml"))), ReadFileBytes(files.Path(QStringLiteral("fresh.xml"))));

    // Saved values alone: the definitions stay, the saved values and links are the file's.
    ASSERT_TRUE(doc.LoadFromFile(DataPath("platform_ud_utf8.xml"), 4, XML_TYPE_TBX)) << doc.GetLastError();
    EXPECT_EQ(doc.GetFunctions().size(), fresh.GetFunctions().size());
    EXPECT_EQ(doc.GetStructDefs().size(), fresh.GetStructDefs().size());
    EXPECT_EQ(doc.GetCodeName(), QStringLiteral("KV530"));
    EXPECT_EQ(doc.GetSaveDatas().keys(), QStringList{QStringLiteral("ISP_DEHAZE_S.u8Strength")});
    EXPECT_TRUE(doc.GetLinks().empty());
}

// The cases fail at different stages, from a file that cannot be opened to a bad saved value at
// the end of a table that is otherwise read. In each of them the document must stay what it was,
// not empty and not half filled.
TEST(TableFile, ARefusedLoadLeavesTheDocumentAsItWas)
{
    struct Case {
        const char *name;
        QByteArray text; // empty: a file that does not exist
        quint64 flags;
    };
    const Case cases[] = {
        {"device", Patched("<ROUTE ID=\"Linear\" NUMBER=\"0\"/>", "<ROUTE ID=\"Linear\"/>"), 5},
        {"a structure past the macros", Patched("COUNT=\"21\"", "COUNT=\"FFFFFFFF\""), 5},
        {"a function", Patched("TYPE=\"REG_API_MPI\">", "TYPE=\"reg_api_mpi\">"), 5},
        {"saved values of a new table", Patched("VALUE=\"1920\"", "VALUE=\"\""), 5},
        {"saved values alone", Patched("PATH=\"ISP_PUB_ATTR_S.s8Min\"", ""), 4},
        {"no XML", "not a table", 5},
        {"no file", QByteArray(), 5},
    };
    TempFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TbxXmlInstance doc;
        // Starts from a table other than the sample that the refused texts are made of, so that
        // anything taken over from them would change the description.
        ASSERT_TRUE(doc.LoadFromFile(DataPath("platform_ud_utf8.xml"), 5, XML_TYPE_TBX)) << doc.GetLastError();
        const QStringList before = DocumentText::Describe(doc);
        const QString path = c.text.isEmpty() ? files.Path(QStringLiteral("missing.xml"))
                                              : files.Write(QStringLiteral("refused.xml"), c.text);
        EXPECT_FALSE(doc.LoadFromFile(path, c.flags, XML_TYPE_TBX));
        // The path is the part common to these messages; their exact wording is checked in the
        // tests above.
        EXPECT_TRUE(doc.GetLastError().contains(path)) << doc.GetLastError();
        EXPECT_EQ(DocumentText::Describe(doc), before);
        // Nothing of the refused file stays to refuse or change the next good one.
        ASSERT_TRUE(doc.LoadFromFile(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX)) << doc.GetLastError();
        EXPECT_EQ(DocumentText::Describe(doc), FreshLoad(DataPath("sample_kv530.xml"), 5, XML_TYPE_TBX));
    }
}

// Taking removes an object from the document's list and from the lookup by name without destroying
// it. From then on the document will not delete it, and the caller has to.
TEST(TableFile, DetachedDefinitionsAndFunctionsBelongToTheCaller)
{
    TbxXmlInstance doc;
    ASSERT_TRUE(doc.LoadFromFile(DataPath("sample_kv530.xml"), 1, XML_TYPE_TBX));
    TbxXmlDef *regs = doc.QueryDef(QStringLiteral("AE_REGS"));
    ASSERT_NE(regs, nullptr);

    std::vector<TbxXmlRegGroupDef *> taken = doc.TakeRegGroupDefs();
    EXPECT_EQ(taken, (std::vector<TbxXmlRegGroupDef *>{static_cast<TbxXmlRegGroupDef *>(regs)}));
    EXPECT_TRUE(doc.GetRegGroupDefs().empty());
    EXPECT_EQ(doc.QueryDef(QStringLiteral("AE_REGS")), nullptr);
    EXPECT_NE(doc.QueryDef(QStringLiteral("ISP_SIZE_S")), nullptr);
    EXPECT_EQ(taken.front()->GetRegisters().size(), 2u) << "a detached definition is not destroyed";
    // Taking again is allowed and gives an empty list, so no pointer is handed out twice.
    EXPECT_TRUE(doc.TakeRegGroupDefs().empty());

    TbxXmlFunction *second = doc.GetFunctions()[1];
    // The pointer stays valid after the call. A second try returns false because the function is
    // no longer in the list, and so does null.
    EXPECT_TRUE(doc.TakeFunction(second));
    EXPECT_FALSE(doc.TakeFunction(second));
    EXPECT_FALSE(doc.TakeFunction(nullptr));
    ASSERT_EQ(doc.GetFunctions().size(), 2u);
    // The functions behind the one taken move up: "Template" was third and is now second.
    EXPECT_EQ(doc.GetFunctions()[1]->GetID(), QStringLiteral("Template"));

    // The caller owns what it took.
    delete second;
    for (TbxXmlRegGroupDef *def : taken)
        delete def;
}

// Shows that the pass over the bytes, tested in PreScanTest.cpp, runs before the XML is parsed and
// that its refusal ends the load.
TEST(TableFile, AStructureWithTooManyMembersIsRefusedBeforeTheyAreBuilt)
{
    // Members that would not even read as members: the count alone refuses the structure.
    const QByteArray members = QByteArray("<M/>").repeated(int(TbxXmlInstance::MAX_DEF_ITEMS) + 1);
    const QByteArray text = Patched("<MEMBER ID=\"u32Height\"", (members + "<MEMBER ID=\"u32Height\"").constData());
    TempFiles files;
    const QString path = files.Write(QStringLiteral("big.xml"), text);
    TbxXmlInstance doc;
    // The counter starts after the text and the file have been made, so that the peak covers the
    // load alone. QByteArray takes its memory from malloc, so the bytes of the file do not count
    // towards it, while the parser's nodes would.
    AllocationTracker::Reset();
    EXPECT_FALSE(doc.LoadFromFile(path, 1, XML_TYPE_TBX));
    // Nor is the element tree built: far less than the file's size goes through operator new
    // (the tree of these million members would take some 100 MB).
    EXPECT_LT(AllocationTracker::PeakLiveBytes(), size_t(text.size()) / 4);
    // The wording is that of a structure refused for its computed size, so a caller sees no
    // difference between the two checks.
    EXPECT_EQ(doc.GetLastError(), kLoadFailed1.arg(QStringLiteral("ISP_SIZE_S is too large"), path));
}
