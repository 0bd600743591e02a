/*
 * Checks how a group flattens structure and register definitions into a list of items with name
 * paths and byte offsets, and how it carries values between those items and byte images.
 * Definitions parses the XML, keeps the definitions in one document and builds the groups, so an
 * outer structure can name an inner one read before it. Images are either buffers of the caller or
 * the group's numbered save slots. Structure items sit at their laid-out offsets, while registers
 * are packed one after another.
 */
#include "ModelTestUtil.h"

#include <QSignalSpy>

namespace {

// One expected item: the path of member IDs, the path shown to the user, which takes the ALIAS
// where a member has one, and the byte offset from the start of the group.
struct Expanded {
    const char *name;
    const char *display;
    quint32 offset;
};

void ExpectItems(const TbxRegGroup &group, const std::vector<Expanded> &expected)
{
    // A wrong count ends only this helper, before the loop can index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(group.GetItems().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TbxRegItem &item = *group.GetItems()[i];
        EXPECT_EQ(item.GetName(), QString::fromLatin1(expected[i].name)) << i;
        EXPECT_EQ(item.GetDisplayName(), QString::fromLatin1(expected[i].display)) << i;
        EXPECT_EQ(item.GetByteOffset(), expected[i].offset) << expected[i].name;
    }
}

TEST(RegGroup, NestedStructuresExpandIntoNamePathsAndOffsets)
{
    Definitions defs;
    defs.Struct("<STRUCT ID=\"INNER_S\">"
                "<MEMBER ID=\"u16X\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/>"
                "<MEMBER ID=\"u16Y\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/>"
                "</STRUCT>");
    TbxXmlStructDef *plain = defs.Struct("<STRUCT ID=\"PLAIN_S\">"
                                         "<MEMBER ID=\"u8A\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                                         "<MEMBER ID=\"stInner\" ALIAS=\"Inner\" TYPE=\"INNER_S\" ACCESS=\"RW\"/>"
                                         "<MEMBER ID=\"au32Tab\" TYPE=\"OSAL_U32\" COUNT=\"3\" ACCESS=\"RW\"/>"
                                         "<MEMBER ID=\"stOnce\" TYPE=\"INNER_S\" COUNT=\"1\" ACCESS=\"RW\"/>"
                                         "</STRUCT>");
    // u8A fills byte 0 and the 16-bit members of INNER_S need even offsets, so stInner starts at 2
    // and ends at 6. The 32-bit array moves up to 8 and ends at 8 + 3 * 4 = 20, where stOnce
    // begins. A COUNT of 1 puts no index into the path.
    ExpectItems(defs.Group(*plain), {{"u8A", "u8A", 0},
                                     {"stInner.u16X", "Inner.u16X", 2},
                                     {"stInner.u16Y", "Inner.u16Y", 4},
                                     {"au32Tab", "au32Tab", 8},
                                     {"stOnce.u16X", "stOnce.u16X", 20},
                                     {"stOnce.u16Y", "stOnce.u16Y", 22}});

    // A structure of size 8 whose u8X sits at byte 2, as an array of two at byte 16.
    defs.Struct("<STRUCT ID=\"ZONE_S\">"
                "<MEMBER ID=\"u16Pad\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/>"
                "<MEMBER ID=\"u8X\" ALIAS=\"X\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                "<MEMBER ID=\"u32Low\" TYPE=\"OSAL_U32\" BITS=\"4\" ACCESS=\"RW\"/>"
                "<MEMBER ID=\"u32High\" TYPE=\"OSAL_U32\" BITS=\"28\" ACCESS=\"RW\"/>"
                "</STRUCT>");
    TbxXmlStructDef *zones = defs.Struct("<STRUCT ID=\"ZONES_S\">"
                                         "<MEMBER ID=\"au32Head\" TYPE=\"OSAL_U32\" COUNT=\"4\" ACCESS=\"RW\"/>"
                                         "<MEMBER ID=\"astZone\" ALIAS=\"Zone\" TYPE=\"ZONE_S\" COUNT=\"2\" ACCESS=\"RW\"/>"
                                         "</STRUCT>");
    TbxRegGroup &group = defs.Group(*zones);
    // Each zone takes 8 bytes, so the second starts at 16 + 8 = 24 and its u8X is at 24 + 2 = 26.
    // The 4-bit and 28-bit fields share one 32-bit word and therefore report the same offset.
    ExpectItems(group, {{"au32Head", "au32Head", 0},
                        {"astZone[0].u16Pad", "Zone[0].u16Pad", 16},
                        {"astZone[0].u8X", "Zone[0].X", 18},
                        {"astZone[0].u32Low", "Zone[0].u32Low", 20},
                        {"astZone[0].u32High", "Zone[0].u32High", 20},
                        {"astZone[1].u16Pad", "Zone[1].u16Pad", 24},
                        {"astZone[1].u8X", "Zone[1].X", 26},
                        {"astZone[1].u32Low", "Zone[1].u32Low", 28},
                        {"astZone[1].u32High", "Zone[1].u32High", 28}});

    // The image round-trips through the items, bit fields included.
    std::vector<unsigned char> image(group.GetByteSize());
    // The 32 bytes run from 1 to 31 * 7 + 1 = 218 without wrapping, so no two are equal and a
    // value read from the wrong place shows up.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 7 + 1);
    group.FromBuffer(image.data(), image.size(), false);
    EXPECT_EQ(group.QueryItem("astZone[1].u8X")->GetValue(0), double(26 * 7 + 1));
    // Byte 20 holds 141, or 0x8D, and the field takes its low four bits: 13.
    EXPECT_EQ(group.QueryItem("astZone[0].u32Low")->GetValue(0), double((20 * 7 + 1) & 0xF));
    std::vector<unsigned char> copy(image.size(), 0);
    group.ToBuffer(copy.data(), copy.size());
    // Bytes 19 and 27 are left out because they are padding after u8X, which no item writes. Bytes
    // 20 to 23 together show that both bit fields were merged into their word.
    for (size_t i : {0u, 16u, 18u, 20u, 21u, 22u, 23u, 26u, 31u})
        EXPECT_EQ(copy[i], image[i]) << i;
    EXPECT_EQ(group.QueryItem("stinner.u16x"), nullptr);
}

TEST(RegGroup, RegisterGroupsHoldOneItemPerRegisterAtOffsetZero)
{
    Definitions defs;
    TbxXmlRegGroupDef *def = defs.RegGroup("<GROUP ID=\"RG\">"
                                           "<REGISTER ID=\"R1\" ALIAS=\"First\" ADDRESS=\"0x100\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                                           "<REGISTER ID=\"R2\" ADDRESS=\"0x104\" TYPE=\"OSAL_U32\" ACCESS=\"RWH\"/>"
                                           "<REGISTER ID=\"R3\" ADDRESS=\"0x108\" TYPE=\"OSAL_U16\" ACCESS=\"R\"/>"
                                           "</GROUP>");
    TbxRegGroup &group = defs.Group(*def);
    ExpectItems(group, {{"R1", "First", 0}, {"R2", "R2", 0}, {"R3", "R3", 0}});
    EXPECT_TRUE(group.IsRegGroup());
    // Registers carry addresses of their own, so the group as a whole has none to read from.
    EXPECT_EQ(group.GetReadAddr(), 0u);
    // 1 + 4 + 2 bytes, without padding between the registers.
    EXPECT_EQ(group.GetByteSize(), 7u);
    EXPECT_EQ(group.GetVisibleItemNum(), 2u);

    // In the group's image (save slots, data files) each register has bytes of its own.
    const std::vector<TbxRegItem *> &items = group.GetItems();
    items[0]->SetValue(0x12, 0, false);
    items[1]->SetValue(0x3456789A, 0, false);
    items[2]->SetValue(0xBCDE, 0, false);
    // The u suffix selects the overload that takes a slot number; a plain 0 could just as well
    // convert to the image pointer of the other one.
    group.ToBuffer(0u);
    // R1 is byte 0, R2 bytes 1 to 4 and R3 bytes 5 and 6, each with its low byte first.
    const unsigned char expected[7] = {0x12, 0x9A, 0x78, 0x56, 0x34, 0xDE, 0xBC};
    EXPECT_EQ(std::vector<unsigned char>(group.GetBuffer(0)->data, group.GetBuffer(0)->data + 7),
              std::vector<unsigned char>(expected, expected + 7));
    // Cleared so that the values found below can only come from the slot.
    for (TbxRegItem *item : items)
        item->SetValue(0, 0, false);
    group.FromBuffer(0u);
    EXPECT_EQ(items[0]->GetValue(0), 0x12);
    EXPECT_EQ(items[1]->GetValue(0), 0x3456789A);
    EXPECT_EQ(items[2]->GetValue(0), 0xBCDE);
}

TEST(RegGroup, TheUnionMemberChangedLastIsWrittenLast)
{
    Definitions defs;
    defs.Struct("<STRUCT ID=\"RAW_U\" UNION=\"TRUE\">"
                "<MEMBER ID=\"au8Raw\" TYPE=\"OSAL_U8\" COUNT=\"2\" ACCESS=\"RW\"/>"
                "<MEMBER ID=\"u16Word\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/></STRUCT>");
    TbxXmlStructDef *holder = defs.Struct("<STRUCT ID=\"HOLD_S\"><MEMBER ID=\"u8Mode\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                                          "<MEMBER ID=\"unRaw\" TYPE=\"RAW_U\" ACCESS=\"RW\"/></STRUCT>");
    TbxRegGroup &group = defs.Group(*holder);
    // The mode is byte 0, byte 1 is padding, and the union takes bytes 2 and 3 because its 16-bit
    // member needs an even offset.
    ASSERT_EQ(group.GetByteSize(), 4u);
    unsigned char image[4] = {7, 0, 1, 2};
    group.FromBuffer(image, false);
    TbxRegItem *raw = group.QueryItem(QStringLiteral("unRaw.au8Raw"));
    TbxRegItem *word = group.QueryItem(QStringLiteral("unRaw.u16Word"));
    ASSERT_TRUE(raw && word);
    EXPECT_EQ(word->GetValue(0), 0x0201);

    // Both union members cover bytes 2 and 3, so whichever is written last decides them. Writing
    // the unchanged word after the array would put the 1 back over the 9. The second element keeps
    // the 2 it got from the image.
    raw->SetValue(9, 0, true);
    group.ToBuffer(image);
    EXPECT_EQ(std::vector<unsigned char>(image, image + 4), (std::vector<unsigned char>{7, 0, 9, 2}));
    // Now the word is the later change and has to win over the array's 9 and 2: 0x0304 is stored
    // as 4, 3.
    word->SetValue(0x0304, 0, true);
    group.ToBuffer(image);
    EXPECT_EQ(std::vector<unsigned char>(image, image + 4), (std::vector<unsigned char>{7, 0, 4, 3}));
}

TEST(RegGroup, SaveSlotsKeepAndRestoreValues)
{
    Definitions defs;
    TbxRegItem &item = defs.Member("<MEMBER ID=\"u16V\" TYPE=\"OSAL_U16\" COUNT=\"2\" ACCESS=\"RW\"/>");
    TbxRegGroup &group = *item.GetGroup();
    // Definitions::Group has already allocated the slots: 0 and 1 exist, and a number beyond them
    // gives null.
    ASSERT_NE(group.GetBuffer(1), nullptr);
    EXPECT_EQ(group.GetBuffer(2), nullptr);
    ASSERT_TRUE(item.FromValueString("300,400"));
    group.ToBuffer(1u);
    ASSERT_TRUE(item.FromValueString("1,2"));

    QSignalSpy groupChanged(&group, SIGNAL(GroupNotifyChange()));
    QSignalSpy itemChanged(&item, SIGNAL(ItemChangeNotify()));
    // Loading from a slot that does not exist changes no value and sends no signal.
    group.FromBuffer(2u);
    EXPECT_EQ(groupChanged.count(), 0);
    EXPECT_EQ(ValuesOf(item), (std::vector<double>{1, 2}));
    group.FromBuffer(1u);
    // One signal from the group and one from the item, although two elements changed.
    EXPECT_EQ(groupChanged.count(), 1);
    EXPECT_EQ(itemChanged.count(), 1);
    EXPECT_EQ(ValuesOf(item), (std::vector<double>{300, 400}));
    // Loading a slot keeps the values it replaces as the old ones.
    EXPECT_EQ(item.GetOldValue(0), 1.0);

    unsigned char info[3] = {1, 2, 3};
    group.SetReadInfo(info, 3);
    unsigned char shorter[2] = {9, 9};
    // A shorter block overwrites the leading bytes and leaves the count and the rest alone: 1, 2,
    // 3 becomes 9, 9, 3.
    group.SetReadInfo(shorter, 2);
    ASSERT_EQ(group.GetReadInfo()->count, 3u);
    EXPECT_EQ(group.GetReadInfo()->data[2], 3);
    EXPECT_EQ(group.GetReadInfo()->data[0], 9);
}

TEST(RegGroup, StructuresWhoseLayoutStoppedGetNoSaveSlots)
{
    Definitions defs;
    // The second bit field runs past its storage unit: the layout stops with size 0.
    TbxXmlStructDef *broken = defs.Struct("<STRUCT ID=\"BROKEN_S\">"
                                          "<MEMBER ID=\"a\" TYPE=\"OSAL_U8\" BITS=\"5\" ACCESS=\"RW\"/>"
                                          "<MEMBER ID=\"b\" TYPE=\"OSAL_U8\" BITS=\"5\" ACCESS=\"RW\"/>"
                                          "</STRUCT>");
    // Built directly rather than through Definitions::Group, which drops the result of
    // AllocBuffers that is checked here. The two fields need 10 bits and their unit has 8.
    // Building the group still succeeds; only the size of 0 and the refused slots show that the
    // layout stopped.
    TbxRegGroup group(defs.page);
    EXPECT_TRUE(group.FromXmlDef(*broken));
    EXPECT_EQ(group.GetByteSize(), 0u);
    EXPECT_FALSE(group.AllocBuffers());
    EXPECT_EQ(group.GetBuffer(0), nullptr);
}

} // namespace
