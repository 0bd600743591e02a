#pragma once

#include "xml/TbxXmlDef.h"

#include <vector>

class TbxXmlRegDef;

// A group of hardware registers ("GROUP"), packed in order without alignment.
class TBXCORE_EXPORT TbxXmlRegGroupDef : public TbxXmlDef
{
public:
    explicit TbxXmlRegGroupDef(TbxXmlInstance *document);
    ~TbxXmlRegGroupDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    // Byte offsets of the registers and the group size; false (size 0) when a register has no basic type.
    bool CalcRegGroupSizes();

    const std::vector<TbxXmlRegDef *> &GetRegisters() const { return m_registers; }
    // Takes ownership.
    void AddRegister(TbxXmlRegDef *reg);
    quint32 GetSize() const { return m_size; }
    int GetRadix() const { return m_radix; }
    void SetRadix(int radix) { m_radix = radix; }

private:
    std::vector<TbxXmlRegDef *> m_registers;
    quint32 m_size = 0;
    int m_radix = -1;
};
