#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tinyxml2.h>

// A parsed XML fragment whose root element the tests hand to the readers.
struct XmlFragment {
    tinyxml2::XMLDocument doc{true, tinyxml2::PRESERVE_WHITESPACE};

    explicit XmlFragment(const std::string &xml)
    {
        const tinyxml2::XMLError rc = doc.Parse(xml.c_str());
        EXPECT_EQ(rc, tinyxml2::XML_SUCCESS) << xml;
    }
    tinyxml2::XMLElement *root() { return doc.RootElement(); }
};

// A document with one "PARENT" element that writers append to.
struct XmlSink {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *parent = nullptr;

    XmlSink()
    {
        parent = doc.NewElement("PARENT");
        doc.InsertEndChild(parent);
    }
    tinyxml2::XMLElement *first() { return parent->FirstChildElement(); }
    int childCount() const
    {
        int n = 0;
        for (const tinyxml2::XMLElement *e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
            ++n;
        return n;
    }
    std::string text() const
    {
        tinyxml2::XMLPrinter printer(nullptr, true);
        doc.Print(&printer);
        return printer.CStr();
    }
};

inline const char *AttrOf(const tinyxml2::XMLElement *element, const char *name)
{
    return element ? element->Attribute(name) : nullptr;
}

// Sets (value non-null) or removes (value null) one attribute of an element.
inline void PatchAttribute(tinyxml2::XMLElement *element, const char *name, const char *value)
{
    if (value)
        element->SetAttribute(name, value);
    else
        element->DeleteAttribute(name);
}

inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}
