/*
 * Tests how definitions of structures, members, enumerations, macros, registers and register
 * groups are read from XML, written back and refused. RoundTrip reads an element, writes it and
 * reads the result again, and the ExpectSame helpers then compare both objects getter by getter.
 * Error tests feed damaged elements and compare the exact text of GetLastError. Member types that
 * are not basic ones are looked up by name in a TbxXmlInstance, so Definitions has to fill that
 * document before a member naming them is read.
 */
#include "XmlTestUtil.h"

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlEnumItemDef.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlMacroDef.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlStructMemberDef.h"

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace TbxComm;

namespace {

// A different length ends this helper at once, which keeps the loop from indexing past the end of
// b. The caller carries on with its other comparisons.
void ExpectSameBounds(const std::vector<RangeInfo> &a, const std::vector<RangeInfo> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].closed, b[i].closed) << "bound " << i;
        EXPECT_EQ(a[i].value, b[i].value) << "bound " << i;
    }
}

void ExpectSameCommon(const TbxXmlDef &a, const TbxXmlDef &b)
{
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.GetAlias(), b.GetAlias());
    EXPECT_EQ(a.GetComment(), b.GetComment());
}

void ExpectSameMember(const TbxXmlStructMemberDef &a, const TbxXmlStructMemberDef &b)
{
    // Adds the member's ID to each failure below, since the same checks run for all members of a
    // structure.
    SCOPED_TRACE(a.GetID().toStdString());
    ExpectSameCommon(a, b);
    ExpectSameBounds(a.GetLowerBounds(), b.GetLowerBounds());
    ExpectSameBounds(a.GetUpperBounds(), b.GetUpperBounds());
    EXPECT_EQ(a.GetType(), b.GetType());
    // Both members are read against the same document, so one type name has to lead them to the
    // same referenced definition.
    EXPECT_EQ(a.GetRefDef(), b.GetRefDef());
    EXPECT_EQ(a.GetBits(), b.GetBits());
    EXPECT_EQ(a.GetAccessFlag(), b.GetAccessFlag());
    EXPECT_EQ(a.GetRadix(), b.GetRadix());
    EXPECT_EQ(a.GetCounts(), b.GetCounts());
    EXPECT_EQ(a.GetSDKCounts(), b.GetSDKCounts());
    EXPECT_EQ(a.GetRangeText(), b.GetRangeText());
    EXPECT_EQ(a.GetRangeDepend(), b.GetRangeDepend());
    EXPECT_EQ(a.GetIntBits(), b.GetIntBits());
    EXPECT_EQ(a.GetFracBits(), b.GetFracBits());
    EXPECT_EQ(a.GetDisplayCalc(), b.GetDisplayCalc());
    EXPECT_EQ(a.GetDisplayReflect(), b.GetDisplayReflect());
    EXPECT_EQ(a.GetAdditional(), b.GetAdditional());
    EXPECT_EQ(a.GetTitle(), b.GetTitle());
    EXPECT_EQ(a.GetByteOffset(), b.GetByteOffset());
    EXPECT_EQ(a.GetBitOffset(), b.GetBitOffset());
}

void ExpectSameStruct(const TbxXmlStructDef &a, const TbxXmlStructDef &b)
{
    ExpectSameCommon(a, b);
    EXPECT_EQ(a.GetAddress(), b.GetAddress());
    EXPECT_EQ(a.GetWriteAddress(), b.GetWriteAddress());
    EXPECT_EQ(a.IsUnion(), b.IsUnion());
    EXPECT_EQ(a.IsReadIngore(), b.IsReadIngore());
    EXPECT_EQ(a.IsWriteIngore(), b.IsWriteIngore());
    EXPECT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(a.GetAlignment(), b.GetAlignment());
    EXPECT_EQ(a.GetRadix(), b.GetRadix());
    EXPECT_EQ(a.HasDisplayCalc(), b.HasDisplayCalc());
    // Has to stop here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(a.GetMembers().size(), b.GetMembers().size());
    for (size_t i = 0; i < a.GetMembers().size(); ++i)
        ExpectSameMember(*a.GetMembers()[i], *b.GetMembers()[i]);
}

void ExpectSameRegister(const TbxXmlRegDef &a, const TbxXmlRegDef &b)
{
    SCOPED_TRACE(a.GetID().toStdString());
    ExpectSameCommon(a, b);
    ExpectSameBounds(a.GetLowerBounds(), b.GetLowerBounds());
    ExpectSameBounds(a.GetUpperBounds(), b.GetUpperBounds());
    EXPECT_EQ(a.GetCounts(), b.GetCounts());
    EXPECT_EQ(a.GetAddress(), b.GetAddress());
    EXPECT_EQ(a.GetAddressType(), b.GetAddressType());
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetLSB(), b.GetLSB());
    EXPECT_EQ(a.GetMSB(), b.GetMSB());
    EXPECT_EQ(a.GetAccessFlag(), b.GetAccessFlag());
    EXPECT_EQ(a.GetRangeText(), b.GetRangeText());
    EXPECT_EQ(a.GetRadix(), b.GetRadix());
    EXPECT_EQ(a.GetIntBits(), b.GetIntBits());
    EXPECT_EQ(a.GetFracBits(), b.GetFracBits());
    EXPECT_EQ(a.GetByteOffset(), b.GetByteOffset());
}

// Reads a definition of type T from xml, writes it, and reads the written element into a second one.
template <typename T>
struct RoundTrip {
    // The first object comes from the test's XML and the second from what the first one wrote.
    // Whatever is lost in writing shows up as a difference between them.
    std::unique_ptr<T> first;
    std::unique_ptr<T> second;
    // Pointers returned by element() come from this sink, so a test keeps the RoundTrip alive
    // while it inspects them.
    XmlSink written;

    // Uses EXPECT throughout, as the ASSERT macros return from the function and cannot be used in
    // a constructor. The fragment ends with the constructor, so later checks on the first object
    // rest on what it stored itself.
    RoundTrip(TbxXmlInstance *document, const std::string &xml)
    {
        XmlFragment fragment(xml);
        first = std::make_unique<T>(document);
        EXPECT_TRUE(first->FromXmlElement(fragment.root())) << first->GetLastError();
        EXPECT_TRUE(first->ToXmlElement(written.parent));
        second = std::make_unique<T>(document);
        EXPECT_TRUE(second->FromXmlElement(written.first())) << second->GetLastError() << "\n" << written.text();
    }
    tinyxml2::XMLElement *element() { return written.first(); }
};

// Searches direct children only and returns the first match, or null if there is none. Children
// without an ID are skipped before strcmp, which must not be given null.
const tinyxml2::XMLElement *Child(const tinyxml2::XMLElement *parent, const char *id)
{
    for (const tinyxml2::XMLElement *e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (AttrOf(e, "ID") && std::strcmp(AttrOf(e, "ID"), id) == 0)
            return e;
    }
    return nullptr;
}

// A document holding an enumeration MODE_E with the items 0..3, an empty one and a structure INNER.
struct Definitions {
    TbxXmlInstance document;

    // Each definition is read completely and then passed to the document as a raw pointer. The
    // fixture keeps no pointer of its own and leaves deletion to the document. The MODE_E items
    // carry no VALUE, so they count up from 0.
    Definitions()
    {
        XmlFragment enums("<ENUM ID=\"MODE_E\"><ENUM_ITEM ID=\"M0\"/><ENUM_ITEM ID=\"M1\"/><ENUM_ITEM ID=\"M2\"/>"
                          "<ENUM_ITEM ID=\"M3\"/></ENUM>");
        auto *modes = new TbxXmlEnumDef(&document);
        EXPECT_TRUE(modes->FromXmlElement(enums.root()));
        document.AddEnumDef(modes);
        XmlFragment empty("<ENUM ID=\"EMPTY_E\"/>");
        auto *none = new TbxXmlEnumDef(&document);
        EXPECT_TRUE(none->FromXmlElement(empty.root()));
        document.AddEnumDef(none);
        XmlFragment inner("<STRUCT ID=\"INNER\"><MEMBER ID=\"v\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/></STRUCT>");
        auto *innerDef = new TbxXmlStructDef(&document);
        EXPECT_TRUE(innerDef->FromXmlElement(inner.root()));
        document.AddStructDef(innerDef);
    }
};

} // namespace

TEST(Definitions, StructureRoundTripKeepsEveryField)
{
    Definitions defs;
    // The members cover different paths: several bounds and expressions, a bit field without
    // options, separate SDK dimensions, a float, an enumeration, a nested structure and an access
    // text with no known letter.
    RoundTrip<TbxXmlStructDef> rt(
        &defs.document,
        "<STRUCT ID=\"ST\" ALIAS=\"st_t\" COMMENT=\"\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9\" ADDRESS=\"0x1000\" "
        "ADDRESSW=\"0x2000\" ISREADINGORE=\"TRUE\" RADIX=\"16\">"
        "<MEMBER ID=\"a\" TYPE=\"OSAL_U32\" ACCESS=\"RW\" BITS=\"8\" COUNT=\"2\" RANGE=\"[0,100];(1,5]\" TITLE=\"(R,G,B)\" "
        "RADIX=\"16\" FORMAT=\"4.4\" ADDITIONAL=\"extra\" DISPLAYCALC=\"x*2;x/2\" RANGE_DEPEND=\"p.g.i,1,0;p.g.j,2,10\"/>"
        "<MEMBER ID=\"b\" TYPE=\"OSAL_U32\" ACCESS=\"R\" BITS=\"24\"/>"
        "<MEMBER ID=\"lut\" TYPE=\"OSAL_U16\" ACCESS=\"RWH\" COUNT=\"2,10\" SDK_COUNT=\"0,2\"/>"
        "<MEMBER ID=\"f\" TYPE=\"OSAL_FLOAT\" ACCESS=\"RW\" BITS=\"16\" RANGE=\"[-1.5,2.5]\" FORMAT=\"16.16\"/>"
        "<MEMBER ID=\"mode\" TYPE=\"MODE_E\" ACCESS=\"RW\" RANGE=\"[0,1]\"/>"
        "<MEMBER ID=\"in\" TYPE=\"INNER\" ACCESS=\"RW\" COUNT=\"3\"/>"
        "<MEMBER ID=\"x\" TYPE=\"OSAL_U8\" ACCESS=\"X\"/>"
        "</STRUCT>");
    ASSERT_TRUE(rt.first && rt.second);
    ExpectSameStruct(*rt.first, *rt.second);

    const TbxXmlStructDef &st = *rt.first;
    EXPECT_EQ(st.GetComment(), QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"));
    EXPECT_EQ(st.GetWriteAddress(), 0x2000u);
    EXPECT_TRUE(st.HasDisplayCalc());
    // SDK dimensions are filled up to three with leading ones, so "0,2" becomes 1, 0, 2. COUNT is
    // read as hexadecimal without such filling, so "2,10" becomes 2 and 16.
    EXPECT_EQ(st.GetMembers()[2]->GetSDKCounts(), (std::vector<quint32>{1, 0, 2}));
    EXPECT_EQ(st.GetMembers()[2]->GetCounts(), (std::vector<quint32>{2, 16}));
    EXPECT_EQ(st.GetMembers()[6]->GetAccessFlag(), 0u);

    // What was read is written back, in its written forms.
    const tinyxml2::XMLElement *out = rt.element();
    EXPECT_STREQ(AttrOf(out, "ADDRESS"), "0x1000");
    EXPECT_STREQ(AttrOf(out, "ADDRESSW"), "0x2000");
    EXPECT_STREQ(AttrOf(out, "ISREADINGORE"), "TRUE");
    // An attribute for a default state is left out; this structure is not a union.
    EXPECT_EQ(AttrOf(out, "UNION"), nullptr);
    EXPECT_STREQ(AttrOf(out, "RADIX"), "16");
    const tinyxml2::XMLElement *a = Child(out, "a");
    EXPECT_STREQ(AttrOf(a, "RANGE_DEPEND"), "p.g.i,1,0;p.g.j,2,10");
    EXPECT_STREQ(AttrOf(a, "DISPLAYCALC"), "x*2;x/2");
    EXPECT_STREQ(AttrOf(a, "FORMAT"), "4.4");
    const tinyxml2::XMLElement *b = Child(out, "b");
    // The spelling may change while the meaning stays: "R" is read and comes back as "RO".
    EXPECT_STREQ(AttrOf(b, "ACCESS"), "RO");
    // Without FORMAT in the source, the written one follows the 32 bits of the type and not the 24
    // of the bit field.
    EXPECT_STREQ(AttrOf(b, "FORMAT"), "32.0");
    // A single element needs neither dimension attribute.
    EXPECT_EQ(AttrOf(b, "COUNT"), nullptr);
    EXPECT_EQ(AttrOf(b, "SDK_COUNT"), nullptr);
    const tinyxml2::XMLElement *lut = Child(out, "lut");
    // The dimensions go out in hexadecimal again, and SDK_COUNT goes out without the leading one
    // that reading added.
    EXPECT_STREQ(AttrOf(lut, "COUNT"), "2,10");
    EXPECT_STREQ(AttrOf(lut, "SDK_COUNT"), "0,2");
    EXPECT_EQ(AttrOf(lut, "BITS"), nullptr);
    const tinyxml2::XMLElement *f = Child(out, "f");
    EXPECT_STREQ(AttrOf(f, "BITS"), "16");
    EXPECT_STREQ(AttrOf(f, "FORMAT"), "16.16");
    const tinyxml2::XMLElement *mode = Child(out, "mode");
    EXPECT_STREQ(AttrOf(mode, "TYPE"), "MODE_E");
    EXPECT_STREQ(AttrOf(mode, "RANGE"), "[0,1]");
    // A member of an enumeration type has no basic number format, so neither FORMAT nor BITS
    // appears.
    EXPECT_EQ(AttrOf(mode, "FORMAT"), nullptr);
    EXPECT_EQ(AttrOf(mode, "BITS"), nullptr);
    // An access text without letters is kept, so that the table loads again.
    EXPECT_STREQ(AttrOf(Child(out, "x"), "ACCESS"), "X");
}

TEST(Definitions, EnumerationMacroAndGroupRoundTrips)
{
    TbxXmlInstance document;
    RoundTrip<TbxXmlEnumDef> en(&document,
                                "<ENUM ID=\"E\" COMMENT=\"c\"><ENUM_ITEM ID=\"A\"/><ENUM_ITEM ID=\"B\" VALUE=\"5\"/>"
                                "<ENUM_ITEM ID=\"C\" ALIAS=\"cc\"/><ENUM_ITEM ID=\"D\" VALUE=\"2.5\"/>"
                                "<ENUM_ITEM ID=\"E\"/></ENUM>");
    for (const TbxXmlEnumDef *def : {en.first.get(), en.second.get()}) {
        ASSERT_EQ(def->GetItems().size(), 5u);
        std::vector<double> values;
        for (const TbxXmlEnumItemDef *item : def->GetItems())
            values.push_back(item->GetValue());
        // An item without VALUE starts at 0 or continues after the one before it: C follows 5 and
        // gets 6. After the fractional 2.5 of D, the next item is expected to be 4 and not 3.5.
        EXPECT_EQ(values, (std::vector<double>{0, 5, 6, 2.5, 4}));
        EXPECT_EQ(def->GetItems()[2]->GetAlias(), QStringLiteral("cc"));
    }
    // An implied value stays implied when written, while the explicit values of B and D are kept.
    EXPECT_EQ(AttrOf(Child(en.element(), "A"), "VALUE"), nullptr);
    EXPECT_STREQ(AttrOf(Child(en.element(), "B"), "VALUE"), "5");
    EXPECT_STREQ(AttrOf(Child(en.element(), "D"), "VALUE"), "2.5");

    // The written text has to match exactly, so a fraction, a sign and a number beyond the signed
    // 32-bit range must come out without rounding or an exponent.
    for (const char *value : {"12.75", "-3", "4294967295"}) {
        RoundTrip<TbxXmlMacroDef> macro(&document, std::string("<MACRO ID=\"M\" VALUE=\"") + value + "\"/>");
        EXPECT_EQ(macro.second->GetValue(), QString::fromLatin1(value).toDouble());
        EXPECT_STREQ(AttrOf(macro.element(), "VALUE"), value);
    }

    RoundTrip<TbxXmlRegGroupDef> group(
        &document,
        "<GROUP ID=\"G\" RADIX=\"10\">"
        "<REGISTER ID=\"R1\" ALIAS=\"r1\" ADDRESS=\"0x100\" ADDRTYPE=\"0\" TYPE=\"OSAL_S16\" ACCESS=\"RW\" RADIX=\"16\" "
        "COUNT=\"4\" LSB=\"2\" MSB=\"9\" RANGE=\"[-5,5]\" FORMAT=\"6.2\"/>"
        "<REGISTER ID=\"R2\" ADDRESS=\"200\" TYPE=\"OSAL_FLOAT\" ACCESS=\"R\"/>"
        "<REGISTER ID=\"R3\" ADDRESS=\"0x300\" TYPE=\"OSAL_U8\" ACCESS=\"W\"/>"
        "</GROUP>");
    EXPECT_EQ(group.first->GetRadix(), 10);
    // The size adds up whole elements: four S16 make 8 bytes, a FLOAT 4 and a U8 1. The narrower
    // bit field of R1 does not reduce its share.
    EXPECT_EQ(group.first->GetSize(), 8u + 4u + 1u);
    ASSERT_EQ(group.first->GetRegisters().size(), group.second->GetRegisters().size());
    for (size_t i = 0; i < group.first->GetRegisters().size(); ++i)
        ExpectSameRegister(*group.first->GetRegisters()[i], *group.second->GetRegisters()[i]);
    const tinyxml2::XMLElement *r1 = Child(group.element(), "R1");
    EXPECT_STREQ(AttrOf(r1, "ADDRTYPE"), "0");
    EXPECT_STREQ(AttrOf(r1, "LSB"), "2");
    EXPECT_STREQ(AttrOf(r1, "MSB"), "9");
    EXPECT_STREQ(AttrOf(r1, "COUNT"), "4");
    const tinyxml2::XMLElement *r2 = Child(group.element(), "R2");
    // An address without the 0x prefix is also read as hexadecimal, so "200" comes back as 0x200.
    EXPECT_STREQ(AttrOf(r2, "ADDRESS"), "0x200");
    // R2 is a float register and gets neither bit positions nor a number format on writing.
    EXPECT_EQ(AttrOf(r2, "MSB"), nullptr);
    EXPECT_EQ(AttrOf(r2, "FORMAT"), nullptr);
    const tinyxml2::XMLElement *r3 = Child(group.element(), "R3");
    // R3 covers its whole byte, so its bit positions are implied and left out, although its format
    // of 8.0 is written.
    EXPECT_EQ(AttrOf(r3, "LSB"), nullptr);
    EXPECT_EQ(AttrOf(r3, "MSB"), nullptr);
    EXPECT_STREQ(AttrOf(r3, "FORMAT"), "8.0");
}

TEST(Definitions, MemberAndRegisterErrors)
{
    struct Case {
        const char *attribute;
        const char *value; // null removes the attribute
        const char *error;
    };
    Definitions defs;

    // This element is valid as it stands. Each case changes or removes one attribute, so the
    // failure can be traced to that attribute alone.
    const std::string memberBase = "<MEMBER ID=\"m\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" RANGE=\"[0,100]\" BITS=\"8\" "
                                   "COUNT=\"2\" DISPLAYCALC=\"x*2;x/2\"/>";
    // The error names the attribute and repeats its text, or says "empty" if it is missing. Type
    // names are case-sensitive, so osal_u8 is refused, and BITS 9 exceeds the 8 bits of the type.
    // A missing ID fails with an empty error text.
    const Case memberCases[] = {
        {"TYPE", nullptr, "TYPE empty"},
        {"TYPE", "NOPE", "TYPE NOPE"},
        {"TYPE", "osal_u8", "TYPE osal_u8"},
        {"ACCESS", nullptr, "ACCESS empty"},
        {"COUNT", "0", "COUNT 0"},
        {"COUNT", "2,x", "COUNT 2,x"},
        {"BITS", "0", "BITS 0"},
        {"BITS", "9", "BITS 9"},
        {"BITS", "x", "BITS x"},
        {"RANGE", "[10,5]", "RANGE [10,5]"},
        {"RANGE", "[0,10", "RANGE [0,10"},
        // Two elements take two intervals at most.
        {"RANGE", "[0,10];[0,20];[0,30]", "RANGE [0,10];[0,20];[0,30]: 3 intervals for 2 element(s)"},
        {"DISPLAYCALC", "abc", "DISPLAYCALC abc"},
        {"ID", nullptr, ""},
    };
    for (const Case &c : memberCases) {
        XmlFragment fragment(memberBase);
        PatchAttribute(fragment.root(), c.attribute, c.value);
        // A new member for each case keeps an earlier error or value from leaking into the next
        // one.
        TbxXmlStructMemberDef member(&defs.document);
        EXPECT_FALSE(member.FromXmlElement(fragment.root())) << c.attribute;
        EXPECT_EQ(member.GetLastError(), QString::fromLatin1(c.error)) << c.attribute;
    }

    const std::string registerBase =
        "<REGISTER ID=\"r\" ADDRESS=\"0x100\" TYPE=\"OSAL_U32\" ACCESS=\"RW\" LSB=\"4\" MSB=\"7\"/>";
    // Registers accept basic types only: MODE_E is refused although the document holds it. Bit 32
    // lies outside a U32, and LSB 8 is above the MSB 7 of the base element. A missing ADDRESS
    // reports the bare name without "empty".
    const Case registerCases[] = {
        {"ADDRESS", nullptr, "ADDRESS"},
        {"TYPE", nullptr, "TYPE empty"},
        {"TYPE", "MODE_E", "TYPE MODE_E"},
        {"ACCESS", nullptr, "ACCESS empty"},
        {"COUNT", "0,1", "COUNT 0,1"},
        {"MSB", "32", "LSB MSB"},
        {"LSB", "8", "LSB MSB"},
        {"RANGE", "[0", "RANGE [0"},
        {"RANGE", "[0,1];[0,2]", "RANGE [0,1];[0,2]: 2 intervals for 1 element(s)"},
        {"ID", nullptr, ""},
    };
    for (const Case &c : registerCases) {
        XmlFragment fragment(registerBase);
        PatchAttribute(fragment.root(), c.attribute, c.value);
        TbxXmlRegDef reg(&defs.document);
        EXPECT_FALSE(reg.FromXmlElement(fragment.root())) << c.attribute;
        EXPECT_EQ(reg.GetLastError(), QString::fromLatin1(c.error)) << c.attribute;
    }
}

TEST(Definitions, ContainerErrorsNameTheFailingChild)
{
    struct Case {
        const char *xml;
        const char *error;
    };
    // A container puts the child's ID and a space in front of the child's own error. For a child
    // without an ID both parts are empty, which leaves a single space, while a container without
    // its own ID reports nothing at all. In the SDK rows 2 * 4 = 8 exceeds 6. For "ffffffff,0" the
    // levels before the zero count, and 0xffffffff exceeds 2 * 16 = 32.
    const Case cases[] = {
        {"<STRUCT ID=\"S\"><MEMBER ID=\"m\" ACCESS=\"RW\"/></STRUCT>", "m TYPE empty"},
        {"<STRUCT ID=\"S\"><MEMBER TYPE=\"OSAL_U8\" ACCESS=\"RW\"/></STRUCT>", " "},
        {"<STRUCT ID=\"S\" UNION=\"TRUE\"/>", "MEMBER empty"},
        {"<STRUCT ALIAS=\"s\"><MEMBER ID=\"m\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/></STRUCT>", ""},
        {"<ENUM ID=\"E\"><ENUM_ITEM ID=\"A\"/><ENUM_ITEM VALUE=\"1\"/></ENUM>", " "},
        {"<GROUP ID=\"G\"><REGISTER ID=\"r\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/></GROUP>", "r ADDRESS"},
        {"<GROUP ID=\"G\"><REGISTER ID=\"r\" ADDRESS=\"1\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" MSB=\"8\"/></GROUP>",
         "r LSB MSB"},
        // SDK dimensions holding more elements than COUNT, also in the levels above a zero one.
        {"<STRUCT ID=\"S\"><MEMBER ID=\"m\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" COUNT=\"6\" SDK_COUNT=\"2,4\"/></STRUCT>",
         "m SDK_COUNT 2,4 holds more elements than COUNT 6"},
        {"<STRUCT ID=\"S\"><MEMBER ID=\"m\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" SDK_COUNT=\"2\"/></STRUCT>",
         "m SDK_COUNT 2 holds more elements than COUNT 1"},
        {"<STRUCT ID=\"S\"><MEMBER ID=\"m\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" COUNT=\"2,10\" SDK_COUNT=\"ffffffff,0\"/></STRUCT>",
         "m SDK_COUNT ffffffff,0 holds more elements than COUNT 2,10"},
        {"<STRUCT ID=\"S\"><MEMBER ID=\"m\" TYPE=\"OSAL_U8\" ACCESS=\"RW\" COUNT=\"4\" SDK_COUNT=\"1,1,1,5\"/></STRUCT>",
         "m SDK_COUNT 1,1,1,5 holds more elements than COUNT 4"},
    };
    TbxXmlInstance document;
    for (const Case &c : cases) {
        XmlFragment fragment(c.xml);
        std::unique_ptr<TbxXmlDef> def;
        // The element name picks the class to test; anything other than STRUCT or ENUM is taken as
        // a register group.
        const std::string name = fragment.root()->Name();
        if (name == "STRUCT")
            def = std::make_unique<TbxXmlStructDef>(&document);
        else if (name == "ENUM")
            def = std::make_unique<TbxXmlEnumDef>(&document);
        else
            def = std::make_unique<TbxXmlRegGroupDef>(&document);
        EXPECT_FALSE(def->FromXmlElement(fragment.root())) << c.xml;
        EXPECT_EQ(def->GetLastError(), QString::fromLatin1(c.error)) << c.xml;
    }
}

TEST(Definitions, MemberTypesBoundsAndDimensions)
{
    Definitions defs;
    // Reads a member from the given attributes plus a fixed ID and access. It uses EXPECT because
    // ASSERT cannot return from a lambda that yields a value. The fragment is gone once the member
    // is returned.
    auto read = [&](const std::string &attributes) {
        XmlFragment fragment("<MEMBER ID=\"m\" ACCESS=\"RW\" " + attributes + "/>");
        auto member = std::make_unique<TbxXmlStructMemberDef>(&defs.document);
        EXPECT_TRUE(member->FromXmlElement(fragment.root())) << attributes << ": " << member->GetLastError();
        return member;
    };

    // An ascending enumeration bounds the member by its first and last item, whatever RANGE says.
    auto mode = read("TYPE=\"MODE_E\" RANGE=\"[5,9]\"");
    // An enumeration member has no basic type of its own.
    EXPECT_EQ(mode->GetType(), TBX_TYPE_NONE);
    ASSERT_EQ(mode->GetLowerBounds().size(), 1u);
    EXPECT_EQ(mode->GetMinValue(0).value, 0);
    // There is a single interval, so any element index leads to it, and 7 modulo 1 is 0.
    EXPECT_EQ(mode->GetMaxValue(7).value, 3);
    // The text of RANGE is kept as written even though it has no effect on the bounds.
    EXPECT_EQ(mode->GetRangeText(), QStringLiteral("[5,9]"));
    // Items out of order: the bounds span the smallest to the largest, so every item is allowed.
    XmlFragment unordered("<ENUM ID=\"ODD_E\"><ENUM_ITEM ID=\"A\" VALUE=\"4\"/><ENUM_ITEM ID=\"B\" VALUE=\"9\"/>"
                          "<ENUM_ITEM ID=\"C\" VALUE=\"1\"/></ENUM>");
    auto *odd = new TbxXmlEnumDef(&defs.document);
    ASSERT_TRUE(odd->FromXmlElement(unordered.root()));
    // Has to come before the member below is read, since the member finds its type by name in the
    // document.
    defs.document.AddEnumDef(odd);
    auto oddMember = read("TYPE=\"ODD_E\"");
    EXPECT_EQ(oddMember->GetMinValue(0).value, 1);
    EXPECT_EQ(oddMember->GetMaxValue(0).value, 9);

    // No items, or a structure: no bounds, and the value is unbounded.
    for (const char *type : {"TYPE=\"EMPTY_E\"", "TYPE=\"INNER\""}) {
        // With an empty list of bounds there is nothing to take an index modulo, so the getters
        // must answer without looking into the list.
        auto member = read(type);
        EXPECT_TRUE(member->GetLowerBounds().empty()) << type;
        EXPECT_EQ(member->GetMinValue(3).value, std::numeric_limits<double>::lowest()) << type;
        EXPECT_EQ(member->GetMaxValue(3).value, std::numeric_limits<double>::max()) << type;
        member->SetMaxValue(5, 0); // nothing to change, nothing breaks
        EXPECT_TRUE(member->GetUpperBounds().empty());
    }

    // Element k uses interval k modulo the list length; setting a bound keeps its closed flag.
    auto lut = read("TYPE=\"OSAL_U8\" COUNT=\"4\" RANGE=\"[0,10];[0,20)\"");
    // Element 2 falls on interval 0 with its limit of 10, and element 3 on interval 1 with 20.
    EXPECT_EQ(lut->GetMaxValue(2).value, 10);
    EXPECT_EQ(lut->GetMaxValue(3).value, 20);
    // The value comes first and the element second. Element 3 shares interval 1 with element 1, so
    // the change is visible there, and the interval stays open at the top.
    lut->SetMaxValue(50, 3);
    EXPECT_EQ(lut->GetMaxValue(1).value, 50);
    EXPECT_EQ(lut->GetMaxValue(1).closed, 0u);
    lut->SetMinValue(2, 4);
    EXPECT_EQ(lut->GetMinValue(0).value, 2);

    struct SdkCase {
        const char *attributes;
        std::vector<quint32> counts;
        std::vector<quint32> sdk;
    };
    // Without SDK_COUNT the SDK dimensions come from COUNT. Fewer than three are filled up with
    // leading ones, so {4} becomes 1, 1, 4, while four stay as they are. The last row is accepted
    // because only the 2 before the zero is held against COUNT.
    const std::vector<SdkCase> sdkCases = {
        {"", {1}, {1, 1, 1}},
        {"COUNT=\"4\"", {4}, {1, 1, 4}},
        {"COUNT=\"2,8\"", {2, 8}, {1, 2, 8}},
        {"COUNT=\"4\" SDK_COUNT=\"0,2\"", {4}, {1, 0, 2}},
        {"COUNT=\"2,3,4,5\"", {2, 3, 4, 5}, {2, 3, 4, 5}},
        // As many elements as COUNT, or fewer; nothing past a zero dimension counts.
        {"COUNT=\"2,3\" SDK_COUNT=\"6\"", {2, 3}, {1, 1, 6}},
        {"COUNT=\"6\" SDK_COUNT=\"2,2\"", {6}, {1, 2, 2}},
        {"COUNT=\"2\" SDK_COUNT=\"2,0,ffffffff\"", {2}, {2, 0, 0xffffffff}},
    };
    for (const SdkCase &c : sdkCases) {
        auto member = read(std::string("TYPE=\"OSAL_U8\" ") + c.attributes);
        EXPECT_EQ(member->GetCounts(), c.counts) << c.attributes;
        EXPECT_EQ(member->GetSDKCounts(), c.sdk) << c.attributes;
    }

    // RADIX is not read like the hexadecimal attributes: "0x10" gives 10 and not 16.
    EXPECT_EQ(read("TYPE=\"OSAL_U8\" RADIX=\"0x10\"")->GetRadix(), 10);
    EXPECT_EQ(read("TYPE=\"OSAL_U8\" RADIX=\"16\"")->GetRadix(), 16);
    EXPECT_EQ(read("TYPE=\"OSAL_U8\"")->GetIntBits(), 8u);
    // Signed and floating-point members without RANGE have signed ranges.
    EXPECT_EQ(read("TYPE=\"OSAL_FLOAT\"")->GetMinValue(0).value, -2147483648.0);
    EXPECT_EQ(read("TYPE=\"OSAL_SL\" RANGE=\"[-0x10,0x10]\"")->GetMinValue(0).value, -16);
    // One bit of BOOL reaches up to 1, where a signed one-bit field would end at 0.
    EXPECT_EQ(read("TYPE=\"OSAL_BOOL\" BITS=\"1\"")->GetMaxValue(0).value, 1);

    // The flag has to be spelled TRUE in capitals; "true" is accepted as an attribute but does not
    // make a union.
    XmlFragment lowerUnion("<STRUCT ID=\"S\" UNION=\"true\"><MEMBER ID=\"a\" TYPE=\"OSAL_U8\" ACCESS=\"R\"/></STRUCT>");
    TbxXmlStructDef notUnion(&defs.document);
    ASSERT_TRUE(notUnion.FromXmlElement(lowerUnion.root()));
    EXPECT_FALSE(notUnion.IsUnion());
    // Without ADDRESSW the write address follows the read address, and a missing RADIX is reported
    // as -1.
    EXPECT_EQ(notUnion.GetWriteAddress(), notUnion.GetAddress());
    EXPECT_EQ(notUnion.GetRadix(), -1);
}

TEST(Definitions, RegisterRanges)
{
    struct Case {
        const char *attributes;
        double lower;
        double upper;
    };
    // Without RANGE the limits follow from the width of the field, not from its position: bits 4
    // to 7 give 0 to 15. A signed field of 8 bits gives -128 to 127.
    const Case cases[] = {
        {"TYPE=\"OSAL_U32\" LSB=\"4\" MSB=\"7\"", 0, 15},
        {"TYPE=\"OSAL_S32\" LSB=\"0\" MSB=\"7\"", -128, 127},
        {"TYPE=\"OSAL_U16\"", 0, 65535},
        // Floating-point registers use their full width.
        {"TYPE=\"OSAL_FLOAT\"", -2147483648.0, 2147483647.0},
        {"TYPE=\"OSAL_DOUBLE\" RANGE=\"[-0.5,0.5]\"", double(-0.5f), double(0.5f)},
    };
    for (const Case &c : cases) {
        XmlFragment fragment(std::string("<REGISTER ID=\"r\" ADDRESS=\"0x10\" ACCESS=\"RW\" ") + c.attributes + "/>");
        // A register needs no document here, since its type is a basic one and no name has to be
        // looked up.
        TbxXmlRegDef reg(nullptr);
        ASSERT_TRUE(reg.FromXmlElement(fragment.root())) << c.attributes << ": " << reg.GetLastError();
        EXPECT_EQ(reg.GetMinValue(0).value, c.lower) << c.attributes;
        EXPECT_EQ(reg.GetMaxValue(0).value, c.upper) << c.attributes;
        EXPECT_EQ(reg.GetAddressText(), QStringLiteral("0x10"));
    }
}

TEST(Definitions, LegacyRegisterRangeAndValue)
{
    struct Case {
        const char *range;
        const char *typeText;
        bool ok;
        TbxDataTypeE type;
        quint32 lsb;
        quint32 msb;
        double lower;
        double upper;
        const char *error;
    };
    // The text holds the lowest and highest bit in decimal, and a single number stands for both.
    // Only the exact text "signed" selects S32 in these rows; "Signed" with a capital gives U32.
    // One signed bit can hold -1 and 0. A bit beyond 31 or a reversed pair is refused.
    const Case cases[] = {
        {"0~7", "signed", true, TBX_TYPE_S32, 0, 7, -128, 127, ""},
        {"4~7", "unsigned", true, TBX_TYPE_U32, 4, 7, 0, 15, ""},
        {"0~31", "Signed", true, TBX_TYPE_U32, 0, 31, 0, 4294967295.0, ""},
        {"7", "signed", true, TBX_TYPE_S32, 7, 7, -1, 0, ""},
        {"8~40", "signed", false, TBX_TYPE_S32, 0, 0, 0, 0, "LSB or MSB error."},
        {"7~3", "unsigned", false, TBX_TYPE_U32, 0, 0, 0, 0, "LSB or MSB error."},
    };
    for (const Case &c : cases) {
        TbxXmlRegDef reg(nullptr);
        reg.SetRangeText(QString::fromLatin1(c.range));
        ASSERT_EQ(reg.ResolveRangeAndValue(12, QString::fromLatin1(c.typeText)), c.ok) << c.range;
        // After a refusal the error text alone is compared; the type, bits and bounds are not
        // checked.
        if (!c.ok) {
            EXPECT_EQ(reg.GetLastError(), QString::fromLatin1(c.error));
            continue;
        }
        EXPECT_EQ(reg.GetType(), c.type) << c.range;
        EXPECT_EQ(reg.GetLSB(), c.lsb) << c.range;
        EXPECT_EQ(reg.GetMSB(), c.msb) << c.range;
        EXPECT_EQ(reg.GetMinValue(0).value, c.lower) << c.range;
        EXPECT_EQ(reg.GetMaxValue(0).value, c.upper) << c.range;
        // The value is stored as given, without limiting it to the range: in the row for bit 7 the
        // range is -1 to 0 and the value is still 12.
        EXPECT_EQ(reg.GetValue(), 12);
    }
}

TEST(Definitions, WritingRefusesIncompleteDefinitions)
{
    XmlSink sink;
    // Has no ID, and without one a definition cannot be written.
    TbxXmlMacroDef noId(nullptr);
    EXPECT_FALSE(noId.ToXmlElement(sink.parent));

    TbxXmlRegDef reg(nullptr); // no dimensions
    reg.SetID(QStringLiteral("R"));
    EXPECT_FALSE(reg.ToXmlElement(sink.parent));

    // A group whose register cannot be written appends nothing.
    auto *group = new TbxXmlRegGroupDef(nullptr);
    group->SetID(QStringLiteral("G"));
    // This register has an ID but no dimensions, like the one refused just above.
    auto *bad = new TbxXmlRegDef(nullptr);
    bad->SetID(QStringLiteral("B"));
    group->AddRegister(bad);
    EXPECT_FALSE(group->ToXmlElement(sink.parent));
    // Only the group is deleted; the register was handed over by AddRegister and must not be
    // deleted here as well.
    delete group;
    // All three refused writes used the same sink, so this also shows that the macro and the
    // single register left nothing behind.
    EXPECT_EQ(sink.childCount(), 0);
}

// A member's attributes read as the element gives them: entities resolved, names found in any
// order, and members with more attributes than the reader lists at once.
TEST(Definitions, MemberAttributesReadAsTheElementGivesThem)
{
    Definitions defs;
    std::string many;
    // Together with the six real attributes this makes 36. They are placed before ID, so the ID
    // can only be found after passing all of them.
    for (int i = 0; i < 30; ++i)
        many += " X" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // The same checks run once with the short attribute list and once with the long one, so both
    // ways of reading have to give equal results.
    for (const std::string &extra : {std::string(), many}) {
        XmlFragment fragment("<MEMBER ADDITIONAL=\"x\" TITLE=\"a &amp; &lt;b&gt;\" ACCESS=\"RW\" TYPE=\"OSAL_U8\""
                             " RANGE=\"[1,9]\"" + extra + " ID=\"m\"/>");
        auto member = std::make_unique<TbxXmlStructMemberDef>(&defs.document);
        ASSERT_TRUE(member->FromXmlElement(fragment.root())) << member->GetLastError();
        EXPECT_EQ(member->GetType(), TBX_TYPE_U8);
        EXPECT_EQ(member->GetTitle(), QStringLiteral("a & <b>"));
        EXPECT_EQ(member->GetRangeText(), QStringLiteral("[1,9]"));
        EXPECT_EQ(member->GetAdditional(), QStringLiteral("x"));
        EXPECT_EQ(member->GetID(), QStringLiteral("m"));
        // Outside the member's own reading the element answers for itself.
        EXPECT_STREQ(fragment.root()->Attribute("TITLE"), "a & <b>");
    }
}
