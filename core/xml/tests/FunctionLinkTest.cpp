/*
 * Checks how TbxXmlFunction and TbxXmlLink read themselves from XML and write themselves back.
 * Well-formed input goes through FromXmlElement, the getters are checked, ToXmlElement writes into
 * an XmlSink, and in the round-trip tests a second object reads that output and must match the
 * first. Malformed input comes from tables that pin both the refusal and the exact text of
 * GetLastError, which is empty for some failures. Each table row uses its own fragment and its own
 * object, so no state passes from one row to the next.
 */
#include "XmlTestUtil.h"

#include "xml/TbxXmlFunction.h"
#include "xml/TbxXmlLink.h"

#include <vector>

namespace {

const char *kFunction = "<FUNCTION ID=\"AE\" TYPE=\"EXTERNAL\" MODULE=\"AeModule\" IMAGE=\"3\" SELECTED_IMAGE=\"9\">"
                        "<CONTENTS><CONTENT>ISP_AE_ATTR_S</CONTENT><CONTENT> AE_REGS </CONTENT></CONTENTS>"
                        "<PARAMETERS><PARAM KEY=\"mode\" VALUE=\"1\"/><PARAM KEY=\"empty\"/>"
                        "<PARAM KEY=\"mode\" VALUE=\"2\"/></PARAMETERS>"
                        "<EXPORT_STRUCTS><STRUCT NAME=\"ae_cfg\" COMMENT=\"AE\"><T TYPE=\"ISP_AE_ATTR_S\"/><T/></STRUCT>"
                        "<STRUCT NAME=\"ae_route\"/></EXPORT_STRUCTS>"
                        "</FUNCTION>";

void ExpectSameFunction(const TbxXmlFunction &a, const TbxXmlFunction &b)
{
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetModule(), b.GetModule());
    EXPECT_EQ(a.GetImage(), b.GetImage());
    EXPECT_EQ(a.GetSelectedImage(), b.GetSelectedImage());
    EXPECT_EQ(a.GetContents(), b.GetContents());
    EXPECT_EQ(a.GetParameters(), b.GetParameters());
    // Has to be fatal: the loop indexes both lists by the length of a, so a shorter b would be
    // read past its end. In this void helper it ends only the helper, not the calling test.
    ASSERT_EQ(a.GetExportStruts().size(), b.GetExportStruts().size());
    for (size_t i = 0; i < a.GetExportStruts().size(); ++i) {
        EXPECT_EQ(a.GetExportStruts()[i].name, b.GetExportStruts()[i].name);
        EXPECT_EQ(a.GetExportStruts()[i].comment, b.GetExportStruts()[i].comment);
        EXPECT_EQ(a.GetExportStruts()[i].types, b.GetExportStruts()[i].types);
    }
}

} // namespace

TEST(Functions, ReadWriteReadKeepsEverything)
{
    XmlFragment fragment(kFunction);
    TbxXmlFunction function;
    ASSERT_TRUE(function.FromXmlElement(fragment.root())) << function.GetLastError();
    EXPECT_EQ(function.GetType(), TbxXmlFunction::KIND_EXTERNAL);
    EXPECT_EQ(function.GetModule(), QStringLiteral("AeModule"));
    EXPECT_EQ(function.GetImage(), 3);
    // The input holds 9, above the highest index, and is pulled down to 7; IMAGE 3 lies within 0
    // to 7 and stays as it is.
    EXPECT_EQ(function.GetSelectedImage(), 7);
    EXPECT_EQ(function.GetContents(), (std::vector<QString>{QStringLiteral("ISP_AE_ATTR_S"), QStringLiteral(" AE_REGS ")}));
    EXPECT_EQ(function.GetParameters().size(), 3u);
    // Both "mode" entries are stored, hence the count of three, and the lookup returns the first
    // match, 1 and not 2.
    EXPECT_EQ(function.QueryParameter(QStringLiteral("mode")), QStringLiteral("1"));
    // Qt compares a null and an empty QString as equal, so a key without VALUE gives the same
    // result as the unknown key below. "Mode" is unknown because keys are matched by case.
    EXPECT_EQ(function.QueryParameter(QStringLiteral("empty")), QString());
    EXPECT_EQ(function.QueryParameter(QStringLiteral("Mode")), QString());
    ASSERT_EQ(function.GetExportStruts().size(), 2u);
    // A T without TYPE is kept as an empty entry instead of being skipped.
    EXPECT_EQ(function.GetExportStruts()[0].types, (std::vector<QString>{QStringLiteral("ISP_AE_ATTR_S"), QString()}));

    XmlSink sink;
    ASSERT_TRUE(function.ToXmlElement(sink.parent));
    const tinyxml2::XMLElement *out = sink.first();
    EXPECT_STREQ(out->Name(), "FUNCTION");
    EXPECT_STREQ(AttrOf(out, "TYPE"), "EXTERNAL");
    EXPECT_STREQ(AttrOf(out, "IMAGE"), "3");
    EXPECT_STREQ(AttrOf(out, "SELECTED_IMAGE"), "7");
    EXPECT_STREQ(out->FirstChildElement()->Name(), "CONTENTS");
    EXPECT_STREQ(out->FirstChildElement()->FirstChildElement()->Name(), "CONTENT");
    // The order of the children matters: the reader refuses PARAMETERS placed ahead of CONTENTS,
    // as a row in ReadingErrors requires.
    EXPECT_STREQ(out->FirstChildElement()->NextSiblingElement()->Name(), "PARAMETERS");
    EXPECT_NE(out->FirstChildElement("EXPORT_STRUCTS"), nullptr);

    TbxXmlFunction again;
    ASSERT_TRUE(again.FromXmlElement(out)) << again.GetLastError() << sink.text();
    ExpectSameFunction(function, again);
}

// Reading forces an index into 0 to 7. Writing leaves IMAGE out when it equals 1, which is also
// the value an absent attribute gives, so the omission loses nothing on the next read.
TEST(Functions, IconIndexesAreClamped)
{
    struct Case {
        const char *image; // null: attribute absent
        int expected;
        const char *written; // null: not written
    };
    // 99999999999 does not fit in 32 bits, yet it has to end at 7 just as 9 does, without wrapping
    // around or being refused.
    const Case cases[] = {
        {"9", 7, "7"}, {"-3", 0, "0"}, {"99999999999", 7, "7"}, {"1", 1, nullptr}, {nullptr, 1, nullptr},
    };
    for (const Case &c : cases) {
        XmlFragment fragment("<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\" MODULE=\"ignored\"><CONTENTS/><PARAMETERS/></FUNCTION>");
        PatchAttribute(fragment.root(), "IMAGE", c.image);
        TbxXmlFunction function;
        ASSERT_TRUE(function.FromXmlElement(fragment.root()));
        EXPECT_EQ(function.GetImage(), c.expected);
        // For REG_API_MPI the MODULE in the input is neither stored nor written. For EXTERNAL it
        // is mandatory, and a missing one fails with "MODULE empty".
        EXPECT_EQ(function.GetModule(), QString());
        XmlSink sink;
        ASSERT_TRUE(function.ToXmlElement(sink.parent));
        if (c.written) {
            EXPECT_STREQ(AttrOf(sink.first(), "IMAGE"), c.written);
        } else {
            EXPECT_EQ(AttrOf(sink.first(), "IMAGE"), nullptr);
        }
        EXPECT_STREQ(AttrOf(sink.first(), "TYPE"), "REG_API_MPI");
        EXPECT_EQ(AttrOf(sink.first(), "MODULE"), nullptr);
        EXPECT_EQ(sink.first()->FirstChildElement("EXPORT_STRUCTS"), nullptr);
    }

    // An index that is no whole number is refused, naming the attribute.
    for (const char *image : {"abc", "1.5", ""}) {
        XmlFragment fragment("<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"><CONTENTS/><PARAMETERS/></FUNCTION>");
        PatchAttribute(fragment.root(), "SELECTED_IMAGE", image);
        TbxXmlFunction function;
        // The right-hand side is true only for the empty string, so an empty attribute is
        // accepted, while "abc" and "1.5" must make the read fail.
        EXPECT_EQ(function.FromXmlElement(fragment.root()), *image == '\0') << image;
        if (*image != '\0') {
            EXPECT_EQ(function.GetLastError(), QStringLiteral("SELECTED_IMAGE %1").arg(QLatin1String(image)));
        }
    }
}

// A text is set for missing CONTENTS or PARAMETERS and for an empty MODULE or CONTENT. A wrong
// element name, a missing or lower-case TYPE and a PARAM without KEY fail with an empty text, so
// callers must test the return value, not the text.
TEST(Functions, ReadingErrors)
{
    struct Case {
        const char *xml;
        const char *error;
    };
    const Case cases[] = {
        {"<FUNC ID=\"F\" TYPE=\"REG_API_MPI\"><CONTENTS/><PARAMETERS/></FUNC>", ""},
        {"<FUNCTION ID=\"F\" TYPE=\"reg_api_mpi\"><CONTENTS/><PARAMETERS/></FUNCTION>", ""},
        {"<FUNCTION ID=\"F\"><CONTENTS/><PARAMETERS/></FUNCTION>", ""},
        {"<FUNCTION ID=\"F\" TYPE=\"EXTERNAL\"><CONTENTS/><PARAMETERS/></FUNCTION>", "MODULE empty"},
        {"<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"><CONTENTS><CONTENT>A</CONTENT><CONTENT/></CONTENTS><PARAMETERS/></FUNCTION>",
         "CONTENT empty"},
        {"<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"><CONTENTS/><PARAMETERS><PARAM VALUE=\"1\"/></PARAMETERS></FUNCTION>", ""},
        {"<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"><PARAMETERS/><CONTENTS/></FUNCTION>", ""},
        {"<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"><CONTENTS/><PARAMETERS/>"
         "<EXPORT_STRUCTS><S COMMENT=\"no name\"/></EXPORT_STRUCTS></FUNCTION>",
         ""},
        // Missing child elements are errors with a text.
        {"<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"/>", "CONTENTS cannot find"},
        {"<FUNCTION ID=\"F\" TYPE=\"REG_API_MPI\"><CONTENTS/></FUNCTION>", "PARAMETERS cannot find"},
    };
    for (const Case &c : cases) {
        XmlFragment fragment(c.xml);
        TbxXmlFunction function;
        EXPECT_FALSE(function.FromXmlElement(fragment.root())) << c.xml;
        EXPECT_EQ(function.GetLastError(), QString::fromLatin1(c.error)) << c.xml;
    }
    TbxXmlFunction none;
    EXPECT_FALSE(none.FromXmlElement(nullptr));

    // An empty ID is read, but not written.
    XmlFragment noId("<FUNCTION TYPE=\"REG_API_MPI\"><CONTENTS/><PARAMETERS/></FUNCTION>");
    TbxXmlFunction anonymous;
    ASSERT_TRUE(anonymous.FromXmlElement(noId.root()));
    XmlSink sink;
    EXPECT_FALSE(anonymous.ToXmlElement(sink.parent));
    // The refusal must not leave a partly built FUNCTION in the parent.
    EXPECT_EQ(sink.childCount(), 0);
}

TEST(Functions, WritingStopsAtAnEmptyKey)
{
    TbxXmlFunction function;
    function.SetID(QStringLiteral("F"));
    function.SetType(TbxXmlFunction::KIND_NONE);
    function.AddContent(QStringLiteral("A"));
    function.AddParameter(QStringLiteral("k"), QStringLiteral("v"));
    XmlSink ok;
    ASSERT_TRUE(function.ToXmlElement(ok.parent));
    // With KIND_NONE the TYPE attribute is left out and writing still succeeds. Reading requires
    // TYPE, so such an element cannot be read back.
    EXPECT_EQ(AttrOf(ok.first(), "TYPE"), nullptr);
    const tinyxml2::XMLElement *param = ok.first()->FirstChildElement("PARAMETERS")->FirstChildElement();
    EXPECT_STREQ(param->Name(), "PARAM");
    EXPECT_STREQ(AttrOf(param, "KEY"), "k");
    EXPECT_STREQ(AttrOf(param, "VALUE"), "v");

    // One empty key makes the whole write fail: the content and the pair k and v added earlier are
    // valid, yet none of it may reach the parent.
    function.AddParameter(QString(), QStringLiteral("x"));
    XmlSink refused;
    EXPECT_FALSE(function.ToXmlElement(refused.parent));
    EXPECT_EQ(refused.childCount(), 0);
}

// PARAM is a comma-separated list. Reading drops empty parts, so "a,,b" becomes a and b and is
// written as "a,b". Blanks belong to the entries, so " x , y " comes through unchanged.
TEST(Links, ReadWriteReadBothSides)
{
    struct Case {
        const char *param; // null: attribute absent
        std::vector<QString> params;
        const char *written;
    };
    const std::vector<Case> cases = {
        {"a,,b", {QStringLiteral("a"), QStringLiteral("b")}, "a,b"},
        {"one two", {QStringLiteral("one two")}, "one two"},
        {" x , y ", {QStringLiteral(" x "), QStringLiteral(" y ")}, " x , y "},
        {nullptr, {}, nullptr},
    };
    for (const Case &c : cases) {
        // Only the first PUBLISHER is taken; the second is ignored without an error and is not
        // written again. CONDITON is the spelling the reader expects.
        XmlFragment fragment("<LINK><PUBLISHERS><PUBLISHER PATH=\"ae.ATTR.u8Mode\" CONDITON=\"EQUAL\"/>"
                             "<PUBLISHER PATH=\"dropped\" CONDITON=\"X\"/></PUBLISHERS>"
                             "<SUBSCRIBERS><SUBSCRIBER PATH=\"ae.ATTR.u32Gain\" ACTION=\"ENABLE\"/></SUBSCRIBERS></LINK>");
        // SUBSCRIBERS is the last child of LINK, so this sets PARAM on the SUBSCRIBER, and it has
        // to happen before the link reads the fragment.
        PatchAttribute(fragment.root()->LastChildElement()->FirstChildElement(), "PARAM", c.param);
        TbxXmlLink link;
        ASSERT_TRUE(link.FromXmlElement(fragment.root())) << link.GetLastError();
        EXPECT_EQ(link.GetPublisherPath(), QStringLiteral("ae.ATTR.u8Mode"));
        EXPECT_EQ(link.GetCondition(), QStringLiteral("EQUAL"));
        EXPECT_EQ(link.GetSubscriberPath(), QStringLiteral("ae.ATTR.u32Gain"));
        EXPECT_EQ(link.GetAction(), QStringLiteral("ENABLE"));
        EXPECT_EQ(link.GetParams(), c.params);

        XmlSink sink;
        ASSERT_TRUE(link.ToXmlElement(sink.parent));
        const tinyxml2::XMLElement *out = sink.first();
        const tinyxml2::XMLElement *publishers = out->FirstChildElement();
        ASSERT_STREQ(publishers->Name(), "PUBLISHERS");
        EXPECT_EQ(publishers->FirstChildElement()->NextSiblingElement(), nullptr);
        EXPECT_STREQ(publishers->FirstChildElement()->Name(), "PUBLISHER");
        const tinyxml2::XMLElement *subscriber = publishers->NextSiblingElement()->FirstChildElement();
        EXPECT_STREQ(subscriber->Name(), "SUBSCRIBER");
        if (c.written) {
            EXPECT_STREQ(AttrOf(subscriber, "PARAM"), c.written);
        } else {
            EXPECT_EQ(AttrOf(subscriber, "PARAM"), nullptr);
        }

        TbxXmlLink again;
        ASSERT_TRUE(again.FromXmlElement(out)) << again.GetLastError();
        EXPECT_EQ(again.GetPublisherPath(), link.GetPublisherPath());
        EXPECT_EQ(again.GetCondition(), link.GetCondition());
        EXPECT_EQ(again.GetSubscriberPath(), link.GetSubscriberPath());
        EXPECT_EQ(again.GetAction(), link.GetAction());
        EXPECT_EQ(again.GetParams(), link.GetParams());
    }
}

// Reading drops empty parts, so "1," would come back as one entry. Writing a blank for the empty
// entry gives "1, ", which keeps both.
TEST(Links, EmptyParametersAreWrittenAsBlanks)
{
    TbxXmlLink link;
    link.SetPublisherPath(QStringLiteral("a.b.c"));
    link.SetCondition(QStringLiteral("C"));
    link.SetSubscriberPath(QStringLiteral("d.e.f"));
    link.SetAction(QStringLiteral("A"));
    link.GetParams() = {QStringLiteral("1"), QString()};
    XmlSink sink;
    ASSERT_TRUE(link.ToXmlElement(sink.parent));
    EXPECT_STREQ(AttrOf(sink.first()->LastChildElement()->FirstChildElement(), "PARAM"), "1, ");
    // ToXmlElement changes the link itself: the empty entry is now a blank in the stored list too,
    // so the object agrees with what was written.
    EXPECT_EQ(link.GetParams(), (std::vector<QString>{QStringLiteral("1"), QStringLiteral(" ")}));
}

// Values are stored as they are read, so a failed read can leave the link partly filled. With an
// empty CONDITON the publisher path "p.g.i" is already in place. A wrongly named child such as
// PUBS fails with an empty text, while an absent one is named in the text.
TEST(Links, ReadingErrors)
{
    struct Case {
        std::string xml;
        const char *error;
        const char *publisherPath; // already stored when the failure comes later
    };
    const std::string pub = "<PUBLISHERS><PUBLISHER PATH=\"p.g.i\" CONDITON=\"EQUAL\"/></PUBLISHERS>";
    const std::string sub = "<SUBSCRIBERS><SUBSCRIBER PATH=\"s.g.i\" ACTION=\"SET\"/></SUBSCRIBERS>";
    const std::vector<Case> cases = {
        {"<LNK>" + pub + sub + "</LNK>", "", ""},
        {"<LINK><PUBS/>" + sub + "</LINK>", "", ""},
        {"<LINK><PUBLISHERS><PUBLISHER CONDITON=\"EQUAL\"/></PUBLISHERS>" + sub + "</LINK>", "PATH empty", ""},
        {"<LINK><PUBLISHERS><PUBLISHER PATH=\"p.g.i\" CONDITON=\"\"/></PUBLISHERS>" + sub + "</LINK>",
         "CONDITON empty", "p.g.i"},
        {"<LINK>" + pub + "<SUBS/></LINK>", "", "p.g.i"},
        {"<LINK>" + pub + "<SUBSCRIBERS><SUBSCRIBER ACTION=\"SET\"/></SUBSCRIBERS></LINK>", "PATH empty", "p.g.i"},
        {"<LINK>" + pub + "<SUBSCRIBERS><SUBSCRIBER PATH=\"s.g.i\"/></SUBSCRIBERS></LINK>", "ACTION empty", "p.g.i"},
        // Missing child elements are errors with a text.
        {"<LINK/>", "PUBLISHERS cannot find", ""},
        {"<LINK><PUBLISHERS/>" + sub + "</LINK>", "PUBLISHER cannot find", ""},
        {"<LINK>" + pub + "</LINK>", "SUBSCRIBERS cannot find", "p.g.i"},
        {"<LINK>" + pub + "<SUBSCRIBERS/></LINK>", "SUBSCRIBER cannot find", "p.g.i"},
    };
    for (const Case &c : cases) {
        XmlFragment fragment(c.xml);
        TbxXmlLink link;
        EXPECT_FALSE(link.FromXmlElement(fragment.root())) << c.xml;
        EXPECT_EQ(link.GetLastError(), QString::fromLatin1(c.error)) << c.xml;
        EXPECT_EQ(link.GetPublisherPath(), QString::fromLatin1(c.publisherPath)) << c.xml;
    }
}
