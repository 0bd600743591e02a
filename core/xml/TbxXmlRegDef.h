#pragma once

#include "xml/TbxXmlDef.h"

#include <vector>

// One hardware register ("REGISTER"): address, basic type, bit field, ranges and format.
class TBXCORE_EXPORT TbxXmlRegDef : public TbxXmlDef
{
public:
    explicit TbxXmlRegDef(TbxXmlInstance *document);
    ~TbxXmlRegDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    bool ResolveType(const tinyxml2::XMLElement *element);
    bool ResolveRange(const tinyxml2::XMLElement *element);
    // Register-list form: the range text holds "LSB~MSB"; the type text "signed" selects OSAL_S32, else OSAL_U32.
    bool ResolveRangeAndValue(double value, const QString &typeText);
    // Writes LSB, MSB, RANGE and FORMAT into the register element.
    void ToXmlElementRange(tinyxml2::XMLElement *parent, tinyxml2::XMLElement *reg);

    TbxComm::RangeInfo GetMinValue(quint32 index) const;
    TbxComm::RangeInfo GetMaxValue(quint32 index) const;
    void SetMinValue(double value, quint32 index);
    void SetMaxValue(double value, quint32 index);

    const std::vector<TbxComm::RangeInfo> &GetLowerBounds() const { return m_lowers; }
    const std::vector<TbxComm::RangeInfo> &GetUpperBounds() const { return m_uppers; }
    const std::vector<quint32> &GetCounts() const { return m_counts; }
    quint32 GetElementCount() const { return GetTotalCount(m_counts); }
    quint32 GetAddress() const { return m_address; }
    const QString &GetAddressText() const { return m_addressText; }
    int GetAddressType() const { return m_addrType; }
    TbxComm::TbxDataTypeE GetType() const { return m_type; }
    quint32 GetLSB() const { return m_lsb; }
    quint32 GetMSB() const { return m_msb; }
    quint64 GetAccessFlag() const { return m_access; }
    const QString &GetRangeText() const { return m_rangeText; }
    int GetRadix() const { return m_radix; }
    quint32 GetIntBits() const { return m_intBits; }
    quint32 GetFracBits() const { return m_fracBits; }
    quint32 GetByteOffset() const { return m_byteOffset; }
    double GetValue() const { return m_value; }

    void SetCounts(const std::vector<quint32> &counts) { m_counts = counts; }
    void SetAddress(quint32 address) { m_address = address; }
    void SetAddressText(const QString &text) { m_addressText = text; }
    void SetAddressType(int type) { m_addrType = type; }
    void SetLSB(quint32 lsb) { m_lsb = lsb; }
    void SetMSB(quint32 msb) { m_msb = msb; }
    void SetAccessFlag(quint64 flags) { m_access = flags; }
    void SetRangeText(const QString &text) { m_rangeText = text; }
    void SetRadix(int radix) { m_radix = radix; }
    void SetByteOffset(quint32 offset) { m_byteOffset = offset; }
    void SetValue(double value) { m_value = value; }

private:
    std::vector<TbxComm::RangeInfo> m_lowers;
    std::vector<TbxComm::RangeInfo> m_uppers;
    std::vector<quint32> m_counts;
    quint32 m_address = 0;
    QString m_addressText;
    int m_addrType = 1;
    TbxComm::TbxDataTypeE m_type = TbxComm::TBX_TYPE_NONE;
    quint32 m_lsb = 0;
    quint32 m_msb = 0;
    quint64 m_access = 0;
    QString m_accessText; // as read, written back when it names no flag
    QString m_rangeText;
    int m_radix = 10;
    quint32 m_intBits = 0;
    quint32 m_fracBits = 0;
    quint32 m_byteOffset = 0;
    double m_value = 0.0;
};
