#include "XmlTestUtil.h"

#include <QStringList>
#include <string>
#include <vector>

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlLink.h"
#include "xml/TbxXmlMacroDef.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlStructMemberDef.h"

namespace {

template <typename T>
T *Named(TbxXmlInstance *document, const char *id)
{
    auto *def = new T(document);
    def->SetID(QString::fromLatin1(id));
    return def;
}

} // namespace

TEST(XmlInstance, QueryDefPrefersEnumerationsThenStructuresThenGroups)
{
    TbxXmlInstance document;
    auto *macro = Named<TbxXmlMacroDef>(&document, "SHARED");
    auto *structDef = Named<TbxXmlStructDef>(&document, "SHARED");
    auto *enumDef = Named<TbxXmlEnumDef>(&document, "SHARED");
    auto *group = Named<TbxXmlRegGroupDef>(&document, "SHARED");
    auto *onlyGroup = Named<TbxXmlRegGroupDef>(&document, "GROUP_ONLY");
    auto *secondEnum = Named<TbxXmlEnumDef>(&document, "SHARED");
    document.AddMacroDef(macro);
    document.AddStructDef(structDef);
    document.AddRegGroupDef(group);
    document.AddRegGroupDef(onlyGroup);
    document.AddEnumDef(enumDef);
    document.AddEnumDef(secondEnum);
    document.AddEnumDef(nullptr);

    EXPECT_EQ(document.QueryDef(QStringLiteral("SHARED")), enumDef);
    EXPECT_EQ(document.QueryDef(QStringLiteral("GROUP_ONLY")), onlyGroup);
    EXPECT_EQ(document.QueryDef(QStringLiteral("shared")), nullptr);
    EXPECT_EQ(document.QueryMacroDef(QStringLiteral("SHARED")), macro);
    EXPECT_EQ(document.QueryMacroDef(QStringLiteral("GROUP_ONLY")), nullptr);
    // The lists keep their order and everything added.
    EXPECT_EQ(document.GetEnumDefs(), (std::vector<TbxXmlEnumDef *>{enumDef, secondEnum}));

    document.ClearRegGroupDefs();
    EXPECT_TRUE(document.GetRegGroupDefs().empty());
    EXPECT_EQ(document.QueryDef(QStringLiteral("GROUP_ONLY")), nullptr);
    EXPECT_EQ(document.QueryDef(QStringLiteral("SHARED")), enumDef);
}

TEST(XmlInstance, MembersFindOnlyDefinitionsReadBefore)
{
    TbxXmlInstance document;
    XmlFragment outer("<STRUCT ID=\"OUTER\"><MEMBER ID=\"in\" TYPE=\"INNER\" ACCESS=\"RW\"/></STRUCT>");
    XmlFragment inner("<STRUCT ID=\"INNER\"><MEMBER ID=\"v\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/></STRUCT>");

    TbxXmlStructDef early(&document);
    EXPECT_FALSE(early.FromXmlElement(outer.root()));
    EXPECT_EQ(early.GetLastError(), QStringLiteral("in TYPE INNER"));

    auto *innerDef = new TbxXmlStructDef(&document);
    ASSERT_TRUE(innerDef->FromXmlElement(inner.root()));
    document.AddStructDef(innerDef);
    TbxXmlStructDef late(&document);
    ASSERT_TRUE(late.FromXmlElement(outer.root()));
    EXPECT_EQ(late.GetMembers()[0]->GetRefDef(), innerDef);
    EXPECT_EQ(late.GetSize(), 2u);

    // Without a document no name resolves.
    TbxXmlStructDef orphan(nullptr);
    EXPECT_FALSE(orphan.FromXmlElement(outer.root()));
    EXPECT_EQ(orphan.GetLastError(), QStringLiteral("in TYPE INNER"));
}

TEST(XmlInstance, SavedValuesKeepTheFirstValueInPathOrder)
{
    TbxXmlInstance document;
    EXPECT_TRUE(document.InsertSaveData(QStringLiteral("b.x"), QStringLiteral("1,2")));
    EXPECT_TRUE(document.InsertSaveData(QStringLiteral("B.x"), QStringLiteral("3")));
    EXPECT_FALSE(document.InsertSaveData(QStringLiteral("b.x"), QStringLiteral("9")));
    EXPECT_TRUE(document.InsertSaveData(QStringLiteral("a.y"), QStringLiteral("4")));
    EXPECT_EQ(document.QuerySaveData(QStringLiteral("b.x")), QStringLiteral("1,2"));
    EXPECT_EQ(document.QuerySaveData(QStringLiteral("c.z")), QString());
    EXPECT_EQ(document.GetSaveDatas().keys(),
              (QStringList{QStringLiteral("B.x"), QStringLiteral("a.y"), QStringLiteral("b.x")}));
    document.ClearSaveDatas();
    EXPECT_TRUE(document.GetSaveDatas().isEmpty());
}

TEST(XmlInstance, DeviceFieldsPlatformsAndAddresses)
{
    TbxXmlInstance document;
    EXPECT_EQ(document.GetDevicePlatform(), 0u);
    EXPECT_EQ(document.GetDefaultRoute(), 0);
    EXPECT_TRUE(document.GetLastError().isEmpty());

    struct Case {
        const char *text;
        qint32 platform;
    };
    const Case cases[] = {{"UD", 2}, {"V8", 1}, {"ud", 0}, {"V9", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TbxXmlInstance::GetPlatform(QString::fromLatin1(c.text)), c.platform) << c.text;

    TbxXmlRegDef reg(&document);
    EXPECT_TRUE(document.ParseAddress(&reg, QStringLiteral("0x1F00")));
    EXPECT_EQ(reg.GetAddress(), 0x1F00u);
    EXPECT_EQ(reg.GetAddressText(), QStringLiteral("0x1F00"));
    // An address that is no hexadecimal word is refused and leaves the register as it was.
    for (const char *text : {"zz", "", "0x100000000", "-1", "1.5"}) {
        EXPECT_FALSE(document.ParseAddress(&reg, QString::fromLatin1(text))) << text;
        EXPECT_EQ(reg.GetAddress(), 0x1F00u) << text;
        EXPECT_EQ(reg.GetAddressText(), QStringLiteral("0x1F00")) << text;
    }
    EXPECT_FALSE(document.ParseAddress(nullptr, QStringLiteral("0x1")));

    document.AddRoute(QStringLiteral("r0"), -3);
    document.AddParameter(QStringLiteral("k"), QStringLiteral("v"));
    document.AddParameter(QStringLiteral("k"), QStringLiteral("w"));
    ASSERT_EQ(document.GetRoutes().size(), 1u);
    EXPECT_EQ(document.GetRoutes()[0].number, -3);
    EXPECT_EQ(document.GetParameters().size(), 2u);
}

TEST(XmlInstance, ResetDeletesOnlyTheLinks)
{
    TbxXmlInstance document;
    document.AddLink(new TbxXmlLink);
    document.AddLink(new TbxXmlLink);
    document.AddMacroDef(Named<TbxXmlMacroDef>(&document, "M"));
    document.SetCodeName(QStringLiteral("KV530"));
    document.Reset();
    EXPECT_TRUE(document.GetLinks().empty());
    EXPECT_EQ(document.GetMacroDefs().size(), 1u);
    EXPECT_EQ(document.GetCodeName(), QStringLiteral("KV530"));
}

TEST(XmlInstance, RoutesTakeTheLastDefaultAndWriteItBack)
{
    struct Case {
        const char *routes;
        std::vector<qint32> numbers;
        qint32 defaultRoute;
        std::string written; // ROUTES as saved
    };
    const Case cases[] = {
        {"<ROUTE ID=\"a\" NUMBER=\"1\" DEFAULT=\"TRUE\"/><ROUTE ID=\"b\" NUMBER=\"-3\" DEFAULT=\"TRUE\"/>", {1, -3}, 1,
         "<ROUTES><ROUTE ID=\"a\" NUMBER=\"1\"/><ROUTE ID=\"b\" NUMBER=\"-3\" DEFAULT=\"TRUE\"/></ROUTES>"},
        {"<ROUTE ID=\"a\" NUMBER=\"0\"/><ROUTE ID=\"b\" NUMBER=\"2\" DEFAULT=\"true\"/>", {0, 2}, 0,
         "<ROUTES><ROUTE ID=\"a\" NUMBER=\"0\" DEFAULT=\"TRUE\"/><ROUTE ID=\"b\" NUMBER=\"2\"/></ROUTES>"},
    };
    for (const Case &c : cases) {
        XmlFragment fragment(std::string("<DEVICE><ROUTES>") + c.routes + "</ROUTES></DEVICE>");
        TbxXmlInstance document;
        ASSERT_TRUE(document.ObtainDeviceInfo(fragment.root())) << c.routes;
        std::vector<qint32> numbers;
        for (const TbxXmlInstance::RouteInfo &route : document.GetRoutes())
            numbers.push_back(route.number);
        EXPECT_EQ(numbers, c.numbers) << c.routes;
        EXPECT_EQ(document.GetDefaultRoute(), c.defaultRoute) << c.routes;

        XmlSink sink;
        ASSERT_TRUE(document.FillDeviceInfo(sink.parent));
        tinyxml2::XMLPrinter printer(nullptr, true);
        sink.first()->FirstChildElement("ROUTES")->Accept(&printer);
        EXPECT_EQ(std::string(printer.CStr()), c.written) << c.routes;
    }

    // A route number that is no whole number is refused, naming it.
    for (const char *number : {"abc", "1.5", "99999999999", ""}) {
        XmlFragment fragment(std::string("<DEVICE><ROUTES><ROUTE ID=\"a\" NUMBER=\"") + number + "\"/></ROUTES></DEVICE>");
        TbxXmlInstance document;
        EXPECT_FALSE(document.ObtainDeviceInfo(fragment.root())) << number;
        EXPECT_TRUE(document.GetRoutes().empty()) << number;
        if (*number != '\0') {
            EXPECT_TRUE(document.GetLastError().contains(QString::fromLatin1(number))) << document.GetLastError().toStdString();
        }
    }
}
