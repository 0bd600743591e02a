#pragma once

#include "xml/TbxXmlDef.h"

#include <vector>

class TbxXmlStructMemberDef;

// A chip SDK structure or union ("STRUCT") with its owned members and its computed byte layout.
class TBXCORE_EXPORT TbxXmlStructDef : public TbxXmlDef
{
public:
    explicit TbxXmlStructDef(TbxXmlInstance *document);
    ~TbxXmlStructDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    // Reads ADDRESS and ADDRESSW (which defaults to ADDRESS).
    bool AddrFromXmlElement(const tinyxml2::XMLElement *element);
    // Lay the members out as a structure or as a union; false when the layout stops.
    bool CalcStructSizes();
    bool CalcUnionSizes();
    // Size = byte count rounded up to the alignment.
    void CalcSize(quint32 bytes);

    const std::vector<TbxXmlStructMemberDef *> &GetMembers() const { return m_members; }
    quint32 GetAddress() const { return m_address; }
    quint32 GetWriteAddress() const { return m_writeAddress; }
    bool IsUnion() const { return m_union; }
    bool IsReadIngore() const { return m_readIgnore; }
    bool IsWriteIngore() const { return m_writeIgnore; }
    quint32 GetSize() const { return m_size; }
    quint32 GetAlignment() const { return m_alignment; }
    int GetRadix() const { return m_radix; }
    void SetRadix(int radix) { m_radix = radix; }
    bool HasDisplayCalc() const { return m_hasDisplayCalc; }

private:
    std::vector<TbxXmlStructMemberDef *> m_members;
    quint32 m_address = 0;
    quint32 m_writeAddress = 0;
    bool m_union = false;
    bool m_readIgnore = false;
    bool m_writeIgnore = false;
    quint32 m_size = 0;
    int m_radix = -1;
    bool m_hasDisplayCalc = false;
    quint32 m_alignment = 0;
};
