/*
 * Reads a group of registers from XML, packs them back to back and writes them out again. Reading
 * builds one TbxXmlRegDef per child element, then CalcRegGroupSizes sets the byte offset of each
 * register and the size of the group. The group deletes its registers with itself, so pointers
 * taken from GetRegisters must not outlive it.
 */
#include "xml/TbxXmlRegGroupDef.h"

#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlTags.h"

#include <limits>
#include <tinyxml2.h>

TbxXmlRegGroupDef::TbxXmlRegGroupDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlRegGroupDef::~TbxXmlRegGroupDef()
{
    for (TbxXmlRegDef *reg : m_registers)
        delete reg;
}

// Leaves offsets and size as they were, so CalcRegGroupSizes must run after the last addition.
// Null is ignored.
void TbxXmlRegGroupDef::AddRegister(TbxXmlRegDef *reg)
{
    if (reg)
        m_registers.push_back(reg);
}

bool TbxXmlRegGroupDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    const QString radixText = GetAttribute(element, TbxXmlTags::ATTR_RADIX);
    m_radix = radixText.isEmpty() ? -1 : (radixText == QLatin1String(TbxXmlTags::VAL_RADIX_HEX) ? 16 : 10);
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto *reg = new TbxXmlRegDef(m_document);
        if (!reg->FromXmlElement(child)) {
            m_lastError = QStringLiteral("%1 %2").arg(reg->GetID(), reg->GetLastError());
            delete reg;
            return false;
        }
        m_registers.push_back(reg);
    }
    // The result is not checked: a group whose layout stops still loads, with size 0.
    CalcRegGroupSizes();
    return true;
}

bool TbxXmlRegGroupDef::CalcRegGroupSizes()
{
    quint64 offset = 0;
    m_size = 0;
    for (TbxXmlRegDef *reg : m_registers) {
        if (reg->GetType() == TbxComm::TBX_TYPE_NONE)
            return false;
        reg->SetByteOffset(quint32(offset));
        // Three elements of 2 bytes followed by one of 4 bytes get offsets 0 and 6 and a size of
        // 10. The sum is 64 bits wide so that passing the 32-bit limit is seen before narrowing.
        offset += quint64(reg->GetElementCount()) * GetTypeSize(reg->GetType());
        if (offset > std::numeric_limits<quint32>::max())
            return false;
    }
    m_size = quint32(offset);
    return true;
}

bool TbxXmlRegGroupDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_GROUP);
    if (!element)
        return false;
    if (m_radix != -1)
        SetAttribute(element, TbxXmlTags::ATTR_RADIX, QString::number(m_radix));
    for (TbxXmlRegDef *reg : m_registers) {
        if (!reg->ToXmlElement(element)) {
            // The element is not linked to the parent yet, so deleting it leaves the parent as it
            // was.
            parent->GetDocument()->DeleteNode(element);
            return false;
        }
    }
    parent->InsertEndChild(element);
    return true;
}
