/*
 * Checks the byte and bit offsets, sizes and alignments that structure and register group
 * definitions work out from XML. The structure test is table driven: each row's definitions are
 * read in order and added to a TbxXmlInstance, then the last STRUCT is compared member by member.
 * A row lists a definition ahead of the structure that uses it, so that INNER, for example, is in
 * the document when a member names it as its type. A size of 0 marks a layout that stopped, for
 * structures and register groups alike.
 */
#include "XmlTestUtil.h"

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlStructMemberDef.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// extra is pasted in as raw attribute text, so callers pass whole attributes such as BITS="8" or
// COUNT="3".
std::string Member(const char *id, const char *type, const char *extra = "")
{
    return std::string("<MEMBER ID=\"") + id + "\" TYPE=\"" + type + "\" ACCESS=\"RW\" " + extra + "/>";
}

// Its second bit field overruns the storage unit: its layout stops with size 0.
const std::string kBroken = "<STRUCT ID=\"BROKEN\">" + Member("a", "OSAL_U32", "BITS=\"8\"") + Member("b", "OSAL_U32") +
    "</STRUCT>";
// x sits at 0 and y is aligned up to 4, so INNER has size 8 and alignment 4; the nested rows build
// on these numbers.
const std::string kInner = "<STRUCT ID=\"INNER\">" + Member("x", "OSAL_U8") + Member("y", "OSAL_U32") + "</STRUCT>";

struct LayoutCase {
    const char *name;
    std::string defs; // ENUM and STRUCT elements in reading order; the last STRUCT is checked
    quint32 size;
    quint32 alignment;
    std::vector<std::pair<quint32, quint32>> placement; // byte offset, bit offset per member
};

} // namespace

TEST(Layout, StructuresUnionsAndNesting)
{
    // In the first row a and b fill bits 0 to 31 of one unit, c sits at 4, d takes bytes 6 to 8,
    // and the end at 9 is rounded up to 12. Union rows expect the size of the largest member
    // without rounding, such as 5 at alignment 2. COUNT="a" is hexadecimal, so k takes 10 bytes
    // against the 8 of INNER. In the overflow row b needs 32 bits after the 8 of a, 40 in a 32-bit
    // unit: the size becomes 0, c keeps offset 0 and the alignment stays 4.
    const std::vector<LayoutCase> cases = {
        {"bit fields sharing a 32-bit unit",
         "<STRUCT ID=\"S\">" + Member("a", "OSAL_U32", "BITS=\"8\"") + Member("b", "OSAL_U32", "BITS=\"24\"") +
             Member("c", "OSAL_U16") + Member("d", "OSAL_U8", "COUNT=\"3\"") + "</STRUCT>",
         12, 4, {{0, 0}, {0, 8}, {4, 0}, {6, 0}}},
        {"bit fields in 8-bit units",
         "<STRUCT ID=\"S\">" + Member("a", "OSAL_U8", "BITS=\"3\"") + Member("b", "OSAL_U8", "BITS=\"5\"") +
             Member("c", "OSAL_U8", "BITS=\"4\"") + Member("d", "OSAL_U8", "BITS=\"4\"") + Member("e", "OSAL_U16") +
             "</STRUCT>",
         4, 2, {{0, 0}, {0, 3}, {1, 0}, {1, 4}, {2, 0}}},
        {"64-bit bit fields",
         "<STRUCT ID=\"S\">" + Member("a", "OSAL_U8") + Member("b", "OSAL_U64", "BITS=\"40\"") +
             Member("c", "OSAL_S64", "BITS=\"24\"") + Member("d", "OSAL_S16", "COUNT=\"3\"") + "</STRUCT>",
         24, 8, {{0, 0}, {8, 0}, {8, 40}, {16, 0}}},
        {"floating-point members",
         "<STRUCT ID=\"S\">" + Member("a", "OSAL_U8") + Member("f", "OSAL_FLOAT") + Member("b", "OSAL_U8") +
             Member("d", "OSAL_DOUBLE", "COUNT=\"2\"") + "</STRUCT>",
         32, 8, {{0, 0}, {4, 0}, {8, 0}, {16, 0}}},
        {"union of an array and a scalar",
         "<STRUCT ID=\"U\" UNION=\"TRUE\">" + Member("a", "OSAL_U8", "COUNT=\"5\"") + Member("b", "OSAL_U16") +
             "</STRUCT>",
         5, 2, {{0, 0}, {0, 0}}},
        {"union holding an array", "<STRUCT ID=\"U\" UNION=\"TRUE\">" + Member("c", "OSAL_U32", "COUNT=\"4\"") + "</STRUCT>",
         16, 4, {{0, 0}}},
        {"union holding a structure",
         kInner + "<STRUCT ID=\"U\" UNION=\"TRUE\">" + Member("s", "INNER") + Member("k", "OSAL_U8", "COUNT=\"a\"") +
             "</STRUCT>",
         10, 4, {{0, 0}, {0, 0}}},
        {"nested structure and array of structures",
         kInner + "<STRUCT ID=\"OUTER\">" + Member("a", "OSAL_U8") + Member("in", "INNER") + Member("b", "OSAL_U16") +
             Member("arr", "INNER", "COUNT=\"2\"") + Member("d", "OSAL_DOUBLE") + "</STRUCT>",
         40, 8, {{0, 0}, {4, 0}, {12, 0}, {16, 0}, {32, 0}}},
        {"enumeration and aliased structure members",
         "<ENUM ID=\"MODE_E\"><ENUM_ITEM ID=\"OFF\"/><ENUM_ITEM ID=\"ON\"/></ENUM>"
         "<STRUCT ID=\"PAIR\" ALIAS=\"pair_t\">" +
             Member("lo", "OSAL_U16") + Member("hi", "OSAL_U16") + "</STRUCT><STRUCT ID=\"S\">" + Member("a", "OSAL_U8") +
             Member("mode", "MODE_E") + Member("p", "PAIR") + Member("b", "OSAL_U8") + "</STRUCT>",
         16, 4, {{0, 0}, {4, 0}, {8, 0}, {12, 0}}},
        {"an array leaves an open unit open",
         "<STRUCT ID=\"S\">" + Member("a", "OSAL_U32", "BITS=\"8\"") + Member("arr", "OSAL_U8", "COUNT=\"2\"") +
             Member("b", "OSAL_U32", "BITS=\"24\"") + "</STRUCT>",
         8, 4, {{0, 0}, {0, 0}, {4, 8}}},
        {"a bit field that overflows its unit stops the layout",
         "<STRUCT ID=\"S\">" + Member("a", "OSAL_U32", "BITS=\"8\"") + Member("b", "OSAL_U32") +
             Member("c", "OSAL_U8") + "</STRUCT>",
         0, 4, {{0, 0}, {0, 8}, {0, 0}}},
        {"a structure holding one whose layout stopped stops as well",
         kBroken + "<STRUCT ID=\"S\">" + Member("a", "OSAL_U8") + Member("in", "BROKEN") + Member("b", "OSAL_U8") +
             "</STRUCT>",
         0, 4, {{0, 0}, {0, 0}, {0, 0}}},
        {"so does a union",
         kBroken + "<STRUCT ID=\"U\" UNION=\"TRUE\">" + Member("k", "OSAL_U8") + Member("in", "BROKEN") + "</STRUCT>",
         0, 4, {{0, 0}, {0, 0}}},
    };

    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        // XML allows one root element, so DEFS wraps rows that hold several definitions.
        XmlFragment fragment("<DEFS>" + c.defs + "</DEFS>");
        TbxXmlInstance document;
        TbxXmlStructDef *checked = nullptr;
        for (tinyxml2::XMLElement *e = fragment.root()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::strcmp(e->Name(), "ENUM") == 0) {
                auto *def = new TbxXmlEnumDef(&document);
                ASSERT_TRUE(def->FromXmlElement(e));
                document.AddEnumDef(def);
            } else {
                auto *def = new TbxXmlStructDef(&document);
                ASSERT_TRUE(def->FromXmlElement(e)) << def->GetLastError();
                document.AddStructDef(def);
                // Overwritten by each STRUCT, so helpers such as INNER are read but only the last
                // one is checked.
                checked = def;
            }
        }
        ASSERT_NE(checked, nullptr);
        EXPECT_EQ(checked->GetSize(), c.size);
        EXPECT_EQ(checked->GetAlignment(), c.alignment);
        // Fatal because the loop indexes the members by the length of placement; a mismatch also
        // skips the remaining rows.
        ASSERT_EQ(checked->GetMembers().size(), c.placement.size());
        for (size_t i = 0; i < c.placement.size(); ++i) {
            EXPECT_EQ(checked->GetMembers()[i]->GetByteOffset(), c.placement[i].first) << "member " << i;
            EXPECT_EQ(checked->GetMembers()[i]->GetBitOffset(), c.placement[i].second) << "member " << i;
        }
    }
}

// Registers follow one another without gaps: sizes 1, 4, 2 times 2 and 8 give offsets 0, 1, 5 and
// 9 and an end at 17. B sits at offset 1, where a structure would move a 4-byte member to 4.
TEST(Layout, RegisterGroupPacksWithoutAlignment)
{
    XmlFragment fragment("<GROUP ID=\"G\">"
                         "<REGISTER ID=\"A\" ADDRESS=\"0x10\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                         "<REGISTER ID=\"B\" ADDRESS=\"0x11\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/>"
                         "<REGISTER ID=\"C\" ADDRESS=\"0x15\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" COUNT=\"2\"/>"
                         "<REGISTER ID=\"D\" ADDRESS=\"0x19\" TYPE=\"OSAL_DOUBLE\" ACCESS=\"RW\"/>"
                         "</GROUP>");
    TbxXmlRegGroupDef group(nullptr);
    ASSERT_TRUE(group.FromXmlElement(fragment.root())) << group.GetLastError();
    std::vector<quint32> offsets;
    for (const TbxXmlRegDef *reg : group.GetRegisters())
        offsets.push_back(reg->GetByteOffset());
    EXPECT_EQ(offsets, (std::vector<quint32>{0, 1, 5, 9}));
    EXPECT_EQ(group.GetSize(), 17u);

    // A register without a basic type stops the layout.
    auto *legacy = new TbxXmlRegDef(nullptr);
    group.AddRegister(legacy);
    // The failed calculation must also reset the size, or the 17 from before would still be
    // reported.
    EXPECT_FALSE(group.CalcRegGroupSizes());
    EXPECT_EQ(group.GetSize(), 0u);
}

// The argument is the number of bytes used, and the rounded result replaces the stored size.
// Alignment 4 comes from member a, so the structure is read first: 5 goes up to 8, while 8 is
// already a multiple of 4 and stays.
TEST(Layout, CalcSizeRoundsToAlignment)
{
    XmlFragment fragment("<STRUCT ID=\"S\">" + Member("a", "OSAL_U32") + "</STRUCT>");
    TbxXmlStructDef def(nullptr);
    ASSERT_TRUE(def.FromXmlElement(fragment.root()));
    def.CalcSize(5);
    EXPECT_EQ(def.GetSize(), 8u);
    def.CalcSize(8);
    EXPECT_EQ(def.GetSize(), 8u);
}
