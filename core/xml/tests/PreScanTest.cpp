// The pass over a table's bytes that refuses oversized definitions before the element tree
// is built: what it counts as a member, and what it leaves to the parser.
#include "xml/TbxXmlPreScan.h"

#include <gtest/gtest.h>

namespace {

// Three members in the structure A, two in B; the limit of the cases is 2.
QByteArray Table(const char *membersOfA, const char *before = "")
{
    return QByteArray("<?xml version=\"1.0\"?>") + before +
           "<TBX><DEVICE><M/><M/><M/></DEVICE><DEFINITIONS><MACRO_DEF/><ENUM_DEF/><STRUCT_DEF>"
           "<STRUCT ID=\"A &amp; co\">" +
           membersOfA +
           "</STRUCT><STRUCT ID='B'><M/><M/></STRUCT></STRUCT_DEF><REG_DEF/></DEFINITIONS>"
           "<FUNCTIONS><F><C><X/><X/><X/></C></F></FUNCTIONS></TBX>";
}

struct Case {
    const char *name;
    QByteArray bytes;
    bool found;
};

TEST(PreScan, CountsTheMemberElementsOfEachDefinition)
{
    const Case cases[] = {
        {"three members", Table("<M/><M/><M/>"), true},
        {"two members", Table("<M/><M/>"), false},
        {"members with children and attributes", Table("<M ID=\"x\"><I/><I/><I/></M><M TYPE='a>b'/>"), false},
        {"a quoted '<' is no element", Table("<M RANGE=\"[0,1]\" TEXT=\"&lt;M/&gt;\"/><M X='<M/>'/>"), false},
        {"comments, CDATA and instructions", Table("<M/><!-- <M/><M/> --><![CDATA[<M/><M/>]]><?pi <M/> ?><M/>"), false},
        {"a declaration before the root", Table("<M/><M/><M/>", "<!DOCTYPE TBX [<!ENTITY e \"<M/>\">]>"), true},
        {"elements outside the definitions", Table(""), false},
        {"an unterminated tag", QByteArray("<TBX><DEFINITIONS><S><D ID=\"A\"><M/><M/><M/><M ID=\"x"), true},
        {"a broken tag stops the count", QByteArray("<TBX><DEFINITIONS><S><D ID=\"A\"><M/><M =/><M/><M/>"), false},
    };
    for (const Case &c : cases) {
        const TbxXmlPreScan::Oversized result = TbxXmlPreScan::FindOversizedDefinition(c.bytes, 2);
        EXPECT_EQ(result.found, c.found) << c.name;
        if (c.found && result.found) {
            EXPECT_EQ(result.id, c.bytes.contains("A &amp; co") ? QStringLiteral("A & co") : QStringLiteral("A")) << c.name;
        }
    }
}

} // namespace
