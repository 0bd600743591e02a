#pragma once

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

// Definitions read from XML fragments into a document of their own, and groups built from them.
class Definitions
{
public:
    template <typename Def>
    Def *Read(const std::string &xml)
    {
        tinyxml2::XMLDocument fragment;
        EXPECT_EQ(fragment.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        auto *def = new Def(&doc);
        EXPECT_TRUE(def->FromXmlElement(fragment.RootElement())) << xml << " " << def->GetLastError().toStdString();
        Add(def);
        return def;
    }

    TbxXmlStructDef *Struct(const std::string &xml) { return Read<TbxXmlStructDef>(xml); }
    TbxXmlEnumDef *Enum(const std::string &xml) { return Read<TbxXmlEnumDef>(xml); }
    TbxXmlRegGroupDef *RegGroup(const std::string &xml) { return Read<TbxXmlRegGroupDef>(xml); }

    // A group of the structure or register group built on a page of its own.
    TbxRegGroup &Group(TbxXmlDef &def)
    {
        auto group = std::make_unique<TbxRegGroup>(page);
        EXPECT_TRUE(group->FromXmlDef(def));
        group->AllocBuffers();
        groups.push_back(std::move(group));
        return *groups.back();
    }

    // The single item of a structure with the one member given.
    TbxRegItem &Member(const std::string &memberXml)
    {
        TbxXmlStructDef *def = Struct("<STRUCT ID=\"S" + std::to_string(++m_serial) + "\">" + memberXml + "</STRUCT>");
        TbxRegGroup &group = Group(*def);
        EXPECT_EQ(group.GetItems().size(), 1u);
        return *group.GetItems().front();
    }

    TbxXmlInstance doc;
    TbxRegPage page;
    std::vector<std::unique_ptr<TbxRegGroup>> groups;

private:
    void Add(TbxXmlStructDef *def) { doc.AddStructDef(def); }
    void Add(TbxXmlEnumDef *def) { doc.AddEnumDef(def); }
    void Add(TbxXmlRegGroupDef *def) { doc.AddRegGroupDef(def); }

    int m_serial = 0;
};

inline std::vector<double> ValuesOf(const TbxRegItem &item)
{
    std::vector<double> values;
    for (quint32 i = 0; i < item.GetValueNum(); ++i)
        values.push_back(item.GetValue(i));
    return values;
}
