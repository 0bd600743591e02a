#pragma once

#include "xml/TbxXmlLeafDef.h"

// One hardware register ("REGISTER"): address, basic type, bit field, ranges and format.
class TBXCORE_EXPORT TbxXmlRegDef : public TbxXmlLeafDef
{
public:
    explicit TbxXmlRegDef(TbxXmlInstance *document);
    ~TbxXmlRegDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;
    TbxComm::RegData GetPlacement() const override;

    bool ResolveType(const tinyxml2::XMLElement *element);
    bool ResolveRange(const tinyxml2::XMLElement *element);
    // Register-list form: the range text holds "LSB~MSB"; the type text "signed" selects OSAL_S32, else OSAL_U32.
    bool ResolveRangeAndValue(double value, const QString &typeText);
    // Writes LSB, MSB, RANGE and FORMAT into the register element.
    void ToXmlElementRange(tinyxml2::XMLElement *parent, tinyxml2::XMLElement *reg);

    quint32 GetAddress() const { return m_address; }
    const QString &GetAddressText() const { return m_addressText; }
    int GetAddressType() const { return m_addrType; }
    quint32 GetLSB() const { return m_lsb; }
    quint32 GetMSB() const { return m_msb; }
    double GetValue() const { return m_value; }

    void SetAddress(quint32 address) { m_address = address; }
    void SetAddressText(const QString &text) { m_addressText = text; }
    void SetAddressType(int type) { m_addrType = type; }
    void SetLSB(quint32 lsb) { m_lsb = lsb; }
    void SetMSB(quint32 msb) { m_msb = msb; }
    void SetValue(double value) { m_value = value; }

private:
    quint32 m_address = 0;
    QString m_addressText;
    int m_addrType = 1;
    quint32 m_lsb = 0;
    quint32 m_msb = 0;
    double m_value = 0.0;
};
