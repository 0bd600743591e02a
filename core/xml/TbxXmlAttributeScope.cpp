/*
 * Lists an element's attributes once so that Find can look names up without walking the element
 * again. Scopes nest per thread, and Find consults only the innermost.
 */
#include "TbxXmlAttributeScope.h"

#include <cstring>
#include <tinyxml2.h>

namespace {

thread_local TbxXmlAttributeScope *t_current = nullptr;

} // namespace

TbxXmlAttributeScope::TbxXmlAttributeScope(const tinyxml2::XMLElement *element)
    : m_element(element)
    , m_previous(t_current)
{
    if (element) {
        for (const tinyxml2::XMLAttribute *a = element->FirstAttribute(); a; a = a->Next()) {
            if (m_count == CAPACITY) {
                // Too many attributes disable the list, so Find returns false instead of calling
                // an unlisted one absent.
                m_count = -1;
                break;
            }
            m_names[m_count] = a->Name();
            m_attributes[m_count] = a;
            ++m_count;
        }
    }
    t_current = this;
}

TbxXmlAttributeScope::~TbxXmlAttributeScope() { t_current = m_previous; }

bool TbxXmlAttributeScope::Find(const tinyxml2::XMLElement *element, const char *name, const char *&value)
{
    const TbxXmlAttributeScope *scope = t_current;
    if (!scope || !element || scope->m_element != element || scope->m_count < 0 || !name)
        return false;
    value = nullptr;
    for (int i = 0; i < scope->m_count; ++i) {
        const char *listed = scope->m_names[i];
        if (listed[0] == name[0] && std::strcmp(listed, name) == 0) {
            value = scope->m_attributes[i]->Value();
            break;
        }
    }
    // True with a null value means the element lacks the attribute; false means the scope can't
    // tell.
    return true;
}
