/*
 * Checks a single item: how it limits values to its range, converts them to and from text and
 * bytes, and takes enumerations, titles, range dependencies and bound widgets into account. Many
 * tests walk a table of cases and build new Definitions for each row, so no value or definition
 * carries over from one row to the next. Items come from a one-member structure, a register group
 * or, for the unbound state, the default constructor. Values are held as doubles whatever the data
 * type, which is why stored values and printed texts are compared separately.
 */
#include "ModelTestUtil.h"

#include "util/TbxLogger.h"
#include "xml/TbxXmlRegDef.h"

#include <QSignalSpy>
#include <QWidget>

namespace {

// Gives the XML of one readable and writable member; Definitions::Member wraps it in a structure
// and builds the item from it.
std::string Member(const std::string &attributes)
{
    return "<MEMBER ID=\"v\" ACCESS=\"RW\" " + attributes + "/>";
}

// The value is written to the element at index and read back from the same element.
struct ClampCase {
    const char *attributes;
    double value;
    int index;
    double expected;
};

TEST(RegItem, SetValueClampsIntoTheElementsInterval)
{
    // An open limit moves inwards, by 1 for integers, so (0,100) allows 1 to 99, and by 0.001 for
    // the float. A list of intervals shorter than COUNT repeats: elements 0 and 2 use [0,10],
    // elements 1 and 3 use [0,20]. Without a RANGE the width sets the limits, so four signed bits
    // stop at -8. The string type is not limited.
    const ClampCase cases[] = {
        {"TYPE=\"OSAL_U8\" RANGE=\"[0,100]\"", 150, 0, 100},
        {"TYPE=\"OSAL_U8\" RANGE=\"[0,100]\"", -3, 0, 0},
        {"TYPE=\"OSAL_U8\" RANGE=\"(0,100)\"", 0, 0, 1},
        {"TYPE=\"OSAL_U8\" RANGE=\"(0,100)\"", 100, 0, 99},
        {"TYPE=\"OSAL_FLOAT\" RANGE=\"(0.5,1.0)\"", 0.5, 0, 0.501},
        {"TYPE=\"OSAL_U8\" COUNT=\"4\" RANGE=\"[0,10];[0,20]\"", 50, 0, 10},
        {"TYPE=\"OSAL_U8\" COUNT=\"4\" RANGE=\"[0,10];[0,20]\"", 50, 1, 20},
        {"TYPE=\"OSAL_U8\" COUNT=\"4\" RANGE=\"[0,10];[0,20]\"", 50, 2, 10},
        {"TYPE=\"OSAL_U8\" COUNT=\"4\" RANGE=\"[0,10];[0,20]\"", 50, 3, 20},
        {"TYPE=\"OSAL_S8\" BITS=\"4\"", -100, 0, -8},
        {"TYPE=\"OSAL_STRING\"", 500, 0, 500},
    };
    for (const ClampCase &c : cases) {
        Definitions defs;
        TbxRegItem &item = defs.Member(Member(c.attributes));
        item.SetValue(c.value, c.index, false);
        EXPECT_NEAR(item.GetValue(quint32(c.index)), c.expected, 1e-6) << c.attributes << " value " << c.value;
    }
}

TEST(RegItem, StartsInsideItsRangeAndIgnoresIndexesOutside)
{
    Definitions defs;
    TbxRegItem &item = defs.Member(Member("TYPE=\"OSAL_U16\" COUNT=\"4\" RANGE=\"[5,10]\""));
    // 0 lies outside [5,10], so every element starts at the lower limit instead.
    EXPECT_EQ(ValuesOf(item), (std::vector<double>{5, 5, 5, 5}));
    // The valid indexes are 0 to 3; a write just before or just after them is dropped.
    item.SetValue(7, -1, false);
    item.SetValue(7, 4, false);
    EXPECT_EQ(ValuesOf(item), (std::vector<double>{5, 5, 5, 5}));
    // Reading outside the array gives 0, even though 0 is not a value this range allows.
    EXPECT_EQ(item.GetValue(5), 0.0);

    // An item without a definition has no type and no bytes, so both conversions fail although the
    // buffer is long enough, and CheckValue turns any value, here 42, into 0.
    TbxRegItem bare;
    EXPECT_EQ(bare.GetDataType(), TbxComm::TBX_TYPE_NONE);
    EXPECT_EQ(bare.GetByteNum(), 0u);
    unsigned char bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(bare.ToBytes(bytes, sizeof(bytes)));
    EXPECT_FALSE(bare.FromBytes(bytes, sizeof(bytes), true));
    double value = 42;
    bare.CheckValue(value, 0);
    EXPECT_EQ(value, 0.0);
}

struct TextCase {
    const char *attributes;
    const char *text;
    bool accepted;
    std::vector<double> values; // after the call
    const char *printed;        // ToValueString afterwards
};

TEST(RegItem, ValueTextsOnATableOfCases)
{
    // Empty parts are skipped, and hexadecimal is accepted with either case of x. One bad part,
    // one value too many, a number beyond 32 bits, or nan or inf rejects the whole text, so
    // "1,nan" does not leave a 1 behind. A finite number out of range is accepted and limited: -5
    // becomes 0. Integer types keep a fraction but print it rounded, so 1.7 prints as 2, and
    // floating types print six decimals.
    const TextCase cases[] = {
        {"TYPE=\"OSAL_U16\" COUNT=\"3\"", "1,2,300", true, {1, 2, 300}, "1,2,300"},
        {"TYPE=\"OSAL_U16\" COUNT=\"2\"", "1,,2", true, {1, 2}, "1,2"},
        {"TYPE=\"OSAL_U16\" COUNT=\"2\"", "1,2,3", false, {0, 0}, "0,0"},
        {"TYPE=\"OSAL_U16\" COUNT=\"2\"", "0x10,0X20", true, {16, 32}, "16,32"},
        {"TYPE=\"OSAL_U16\"", "0xZZ", false, {0}, "0"},
        {"TYPE=\"OSAL_U32\"", "0x100000000", false, {0}, "0"},
        {"TYPE=\"OSAL_U8\"", "-5", true, {0}, "0"},
        {"TYPE=\"OSAL_U8\"", "1.7", true, {1.7}, "2"},
        {"TYPE=\"OSAL_FLOAT\" RANGE=\"[0,1]\"", "0.5", true, {0.5}, "0.500000"},
        {"TYPE=\"OSAL_DOUBLE\" RANGE=\"[0,1]\"", "1e-7", true, {1e-7}, "0.000000"},
        {"TYPE=\"OSAL_S16\"", "-12", true, {-12}, "-12"},
        {"TYPE=\"OSAL_U8\" COUNT=\"2\"", "1,nan", false, {0, 0}, "0,0"},
        {"TYPE=\"OSAL_S32\"", "NaN", false, {0}, "0"},
        {"TYPE=\"OSAL_U8\" RANGE=\"[0,100]\"", "inf", false, {0}, "0"},
        {"TYPE=\"OSAL_FLOAT\"", "-inf", false, {0}, "0.000000"},
        {"TYPE=\"OSAL_DOUBLE\"", "nan", false, {0}, "0.000000"},
        {"TYPE=\"OSAL_U16\"", "12abc", false, {0}, "0"},
    };
    for (const TextCase &c : cases) {
        Definitions defs;
        TbxRegItem &item = defs.Member(Member(c.attributes));
        QSignalSpy changed(&item, SIGNAL(ItemChangeNotify(TbxRegItem *)));
        EXPECT_EQ(item.FromValueString(QString::fromLatin1(c.text)), c.accepted) << c.text;
        // One signal for each accepted text, not for each element, and it is sent even when the
        // value ends up the same, as with -5 limited to 0. A rejected text sends none.
        EXPECT_EQ(changed.count(), c.accepted ? 1 : 0) << c.text;
        EXPECT_EQ(ValuesOf(item), c.values) << c.text;
        EXPECT_EQ(item.ToValueString(), QString::fromLatin1(c.printed)) << c.text;
    }
}

TEST(RegItem, StructStringNestsBySdkDimensions)
{
    struct Case {
        const char *attributes;
        const char *values;
        const char *expected;
    };
    // SDK_COUNT lists the dimensions from the outermost in, and dimensions of 1 add no braces:
    // "1,2,3" gives two rows of three. Each value and each closing brace is followed by a comma,
    // the last one too. A dimension of 0 leaves nothing to print.
    const Case cases[] = {
        {"TYPE=\"OSAL_U8\"", "7", "7,"},
        {"TYPE=\"OSAL_U8\" COUNT=\"3\"", "1,2,3", "{1,2,3,},"},
        {"TYPE=\"OSAL_U8\" COUNT=\"6\" SDK_COUNT=\"1,2,3\"", "1,2,3,4,5,6", "{{1,2,3,},{4,5,6,},},"},
        {"TYPE=\"OSAL_U8\" COUNT=\"4\" SDK_COUNT=\"2,1,2\"", "1,2,3,4", "{{1,2,},{3,4,},},"},
        {"TYPE=\"OSAL_FLOAT\" RANGE=\"[0,1]\"", "0.25", "0.250000,"},
        {"TYPE=\"OSAL_U8\" COUNT=\"2\" SDK_COUNT=\"0,2\"", "1,2", ""},
    };
    for (const Case &c : cases) {
        Definitions defs;
        TbxRegItem &item = defs.Member(Member(c.attributes));
        ASSERT_TRUE(item.FromValueString(QString::fromLatin1(c.values))) << c.attributes;
        EXPECT_EQ(item.ToStructString(), QString::fromLatin1(c.expected)) << c.attributes;
    }
}

TEST(RegItem, RegisterItemsPrintTheirFirstValueAndDecodeTheRawWord)
{
    Definitions defs;
    TbxXmlRegGroupDef *def = defs.RegGroup("<GROUP ID=\"G\">"
                                           "<REGISTER ID=\"R\" ADDRESS=\"0x10\" TYPE=\"OSAL_S16\" ACCESS=\"RW\"/>"
                                           "<REGISTER ID=\"T\" ADDRESS=\"0x20\" TYPE=\"OSAL_U8\" COUNT=\"3\" ACCESS=\"RW\"/>"
                                           "</GROUP>");
    TbxRegGroup &group = defs.Group(*def);
    TbxRegItem &reg = *group.QueryItem("R");
    // The 16-bit register takes the first two bytes, low byte first: 0xFFFE, which is -2 when
    // signed. The raw word keeps all four bytes, including the two the value does not use.
    const unsigned char bytes[] = {0xFE, 0xFF, 0x12, 0x34};
    ASSERT_TRUE(reg.FromBytes(bytes, sizeof(bytes), false));
    EXPECT_EQ(reg.GetValue(0), -2.0);
    EXPECT_EQ(reg.GetRegRawValue(), 0x3412FFFEu);
    EXPECT_EQ(reg.GetAddress(), 0x10u);
    // A read that fails leaves the value and the raw word as they were.
    EXPECT_FALSE(reg.FromBytes(bytes, 1, false));
    EXPECT_EQ(reg.GetValue(0), -2.0);
    EXPECT_EQ(reg.GetRegRawValue(), 0x3412FFFEu);

    TbxRegItem &array = *group.QueryItem("T");
    ASSERT_TRUE(array.FromValueString("5,6,7"));
    // As a register, even an array prints only its first element without braces; the same values
    // in a structure member would give "{5,6,7,},".
    EXPECT_EQ(array.ToStructString(), QStringLiteral("5,"));
}

TEST(RegItem, BitFieldsAndArraysDecodeAndEncodeWithinTheirBytes)
{
    Definitions defs;
    TbxXmlStructDef *def = defs.Struct("<STRUCT ID=\"S\">"
                                       "<MEMBER ID=\"a\" TYPE=\"OSAL_U32\" BITS=\"8\" ACCESS=\"RW\"/>"
                                       "<MEMBER ID=\"b\" TYPE=\"OSAL_U32\" BITS=\"8\" ACCESS=\"RW\"/>"
                                       "<MEMBER ID=\"c\" TYPE=\"OSAL_U32\" BITS=\"16\" ACCESS=\"RW\"/>"
                                       "<MEMBER ID=\"d\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/>"
                                       "<MEMBER ID=\"t\" TYPE=\"OSAL_U16\" COUNT=\"3\" ACCESS=\"RW\"/>"
                                       "<MEMBER ID=\"e\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/>"
                                       "</STRUCT>");
    TbxRegGroup &group = defs.Group(*def);
    // a, b and c share the word at 0, d is at 4, t takes bytes 8 to 13 and e bytes 14 and 15.
    ASSERT_EQ(group.GetByteSize(), 16u);
    TbxRegItem &b = *group.QueryItem("b");
    // A value to be replaced, so that the read below has an old value other than 0 to keep.
    b.SetValue(9, 0, false);
    unsigned char image[16] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_TRUE(b.FromBytes(image, sizeof(image), false));
    // b is bits 8 to 15 of the first word, which is the byte 0x22, or 34.
    EXPECT_EQ(b.GetValue(0), 34.0);
    EXPECT_EQ(b.GetOldValue(0), 9.0);

    TbxRegItem &t = *group.QueryItem("t");
    EXPECT_EQ(t.GetByteOffset(), 8u);
    ASSERT_TRUE(t.FromValueString("0x0102,0x0304,0x0506"));
    unsigned char out[16];
    // The filler makes a write outside the array's own six bytes visible.
    memset(out, 0xAA, sizeof(out));
    ASSERT_TRUE(t.ToBytes(out, sizeof(out)));
    const unsigned char expected[16] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                        0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0xAA, 0xAA};
    EXPECT_EQ(0, memcmp(out, expected, sizeof(out)));
    // An image that ends inside the array changes none of its elements, nor their old values.
    ASSERT_TRUE(t.FromValueString("4,5,6"));
    const double old = t.GetOldValue(0);
    // Twelve bytes cover the first two elements but not the third at 12 and 13. The length has to
    // be judged before anything is decoded, or 4 and 5 would already be overwritten.
    EXPECT_FALSE(t.FromBytes(out, 12, false));
    EXPECT_EQ(ValuesOf(t), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(t.GetOldValue(0), old);

    // The last member sits two bytes before the end of the image.
    TbxRegItem &e = *group.QueryItem("e");
    ASSERT_TRUE(e.FromValueString("0xBEEF"));
    ASSERT_TRUE(e.ToBytes(out, sizeof(out)));
    EXPECT_EQ(out[14], 0xEF);
    EXPECT_EQ(out[15], 0xBE);
    // One byte short of the end cuts e in half, so the read is refused.
    EXPECT_FALSE(e.FromBytes(out, 15, false));
}

TEST(RegItem, EnumerationMembersAreSigned32BitWordsBoundByTheirItems)
{
    Definitions defs;
    defs.Enum("<ENUM ID=\"MODE_E\"><ENUM_ITEM ID=\"OFF\"/><ENUM_ITEM ID=\"AUTO\" VALUE=\"3\"/>"
              "<ENUM_ITEM ID=\"MANUAL\"/></ENUM>");
    TbxRegItem &item = defs.Member(Member("TYPE=\"MODE_E\""));
    EXPECT_EQ(item.GetEnumCount(), 3u);
    EXPECT_EQ(item.GetEnumString(1), QStringLiteral("AUTO"));
    // An entry without a VALUE continues from the one before: OFF is 0, AUTO is 3 and MANUAL is 4.
    EXPECT_EQ(item.GetEnumValue(2), 4.0);
    // An index past the last entry gives an empty name and the value 0, so a result of 0 alone
    // does not tell it from OFF.
    EXPECT_EQ(item.GetEnumString(3), QString());
    EXPECT_EQ(item.GetEnumValue(3), 0.0);
    EXPECT_EQ(item.GetDataType(), TbxComm::TBX_TYPE_SL);
    EXPECT_EQ(item.GetDataBytes(), 4u);
    // The member has no RANGE; its limits come from the enumeration, so 9 is brought down to 4,
    // the largest entry.
    item.SetValue(9, 0, false);
    EXPECT_EQ(item.GetValue(0), 4.0);

    const unsigned char bytes[4] = {0x03, 0, 0, 0};
    ASSERT_TRUE(item.FromBytes(bytes, sizeof(bytes), false));
    EXPECT_EQ(item.GetValue(0), 3.0);
    unsigned char out[4] = {};
    item.SetValue(4, 0, false);
    ASSERT_TRUE(item.ToBytes(out, sizeof(out)));
    EXPECT_EQ(out[0], 4);
}

TEST(RegItem, TitlesSplitIntoThreeLists)
{
    struct Case {
        const char *title;
        QStringList first, second, third;
    };
    // The first two semicolons separate the lists and the third list keeps the rest, later
    // semicolons included. Parentheses are removed together with a name in front of them, as with
    // ISO. An empty title between two commas is kept so that the following ones hold their
    // positions, but one after a final comma is dropped.
    const Case cases[] = {
        {"(R,G,B)", {"R", "G", "B"}, {}, {}},
        {"ISO(100,200,400);Gain", {"100", "200", "400"}, {"Gain"}, {}},
        {"(a,,b)", {"a", "", "b"}, {}, {}},
        {"x;y;z;w", {"x"}, {"y"}, {"z;w"}},
        {"a,b,", {"a", "b"}, {}, {}},
    };
    for (const Case &c : cases) {
        Definitions defs;
        TbxRegItem &item = defs.Member(Member(std::string("TYPE=\"OSAL_U8\" TITLE=\"") + c.title + "\""));
        EXPECT_EQ(item.GetTitles(0), c.first) << c.title;
        EXPECT_EQ(item.GetTitles(1), c.second) << c.title;
        EXPECT_EQ(item.GetTitles(2), c.third) << c.title;
    }
}

TEST(RegItem, MalformedRangeDependenciesChangeNothing)
{
    struct Case {
        const char *depend;
        bool logs;
    };
    // The single entry is given up without a message. With two entries the lookup of x.y.z is
    // reached and fails, which is logged.
    const Case cases[] = {
        {"x.y.z,1,0", false},
        {"x.y.z,1,0;x.y.z,1,5", true},
    };
    for (const Case &c : cases) {
        Definitions defs;
        TbxRegItem &item =
            defs.Member(Member(std::string("TYPE=\"OSAL_U8\" RANGE=\"[0,50]\" RANGE_DEPEND=\"") + c.depend + "\""));
        std::pair<QString, OrbLogLevel> entry;
        // The log is shared by the whole process, so older entries are taken out first; an entry
        // found after UpdateRange then belongs to this case.
        while (TbxLogger::getInstance()->GetLog(entry)) {
        }
        EXPECT_FALSE(item.UpdateRange()) << c.depend;
        // The limit from RANGE stays in force when the dependency cannot be applied.
        EXPECT_EQ(item.GetMaxValue(0).value, 50.0);
        const bool logged = TbxLogger::getInstance()->GetLog(entry);
        EXPECT_EQ(logged, c.logs) << c.depend;
        if (logged) {
            EXPECT_EQ(entry.first, QStringLiteral("update range:find item error:x.y.z"));
            EXPECT_EQ(entry.second, ORB_LOG_ERROR);
        }
    }
}

TEST(RegItem, WindowsAreBoundOnce)
{
    TbxRegItem item;
    QWidget parent;
    // The parent owns the child and deletes it, so the test does not.
    QWidget *child = new QWidget(&parent);
    QWidget orphan;
    item.BindWindow(*child);
    item.BindWindow(*child);
    item.BindWindow(orphan);
    // The second binding of the child is ignored, which leaves the child and the orphan.
    EXPECT_EQ(item.GetBoundWindows().size(), 2u);
    // A new widget starts hidden, so the parent has to be shown before hiding it can be observed.
    parent.show();
    item.HideWindow();
    // Hiding goes to the parent of the bound widget, not just to the child itself.
    EXPECT_FALSE(parent.isVisible());
    EXPECT_FALSE(orphan.isVisible());
    // Enabling, by contrast, is checked on the bound child itself.
    child->setEnabled(false);
    item.EnableWindow();
    EXPECT_TRUE(child->isEnabled());
    item.UnbindWindow(*child);
    EXPECT_EQ(item.GetBoundWindows().size(), 1u);
}

} // namespace
