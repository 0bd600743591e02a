#pragma once

namespace tinyxml2 {
class XMLAttribute;
class XMLElement;
} // namespace tinyxml2

// While alive, the attributes of one element listed once, so that the many attributes read
// from a structure member cost one walk over its attributes instead of one per name (internal
// to the xml area). Attribute reads of that element on the same thread go through it and find
// what the element's own look-up finds: the first attribute of the name.
class TbxXmlAttributeScope
{
public:
    explicit TbxXmlAttributeScope(const tinyxml2::XMLElement *element);
    ~TbxXmlAttributeScope();

    // Sets value (nullptr when the element has no such attribute) and returns true when a scope
    // of this thread lists the element; false otherwise.
    static bool Find(const tinyxml2::XMLElement *element, const char *name, const char *&value);

private:
    TbxXmlAttributeScope(const TbxXmlAttributeScope &) = delete;
    TbxXmlAttributeScope &operator=(const TbxXmlAttributeScope &) = delete;

    static constexpr int CAPACITY = 24;

    const tinyxml2::XMLElement *m_element = nullptr;
    int m_count = 0; // -1: more attributes than listed, not used
    const char *m_names[CAPACITY] = {};
    const tinyxml2::XMLAttribute *m_attributes[CAPACITY] = {};
    TbxXmlAttributeScope *m_previous = nullptr;
};
