#pragma once

#include "xml/TbxXmlDef.h"

#include <vector>

// One member of a structure or union ("MEMBER"): a basic type or a reference to another definition,
// with its bit width, array dimensions, ranges, format, display conversion and computed placement.
class TBXCORE_EXPORT TbxXmlStructMemberDef : public TbxXmlDef
{
public:
    explicit TbxXmlStructMemberDef(TbxXmlInstance *document);
    ~TbxXmlStructMemberDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    bool ResolveDataType(const tinyxml2::XMLElement *element);
    bool ResolveDataRange(const tinyxml2::XMLElement *element);
    // Writes BITS, RANGE, RANGE_DEPEND and FORMAT into the member element.
    bool ToXmlElementRange(tinyxml2::XMLElement *parent, tinyxml2::XMLElement *member);

    bool NeedSwitchDisplay() const { return !m_displayCalc.isEmpty() || !m_displayReflect.isEmpty(); }

    // Bound of element index (entry index modulo the list length); without bounds the value is unbounded.
    TbxComm::RangeInfo GetMinValue(quint32 index) const;
    TbxComm::RangeInfo GetMaxValue(quint32 index) const;
    void SetMinValue(double value, quint32 index);
    void SetMaxValue(double value, quint32 index);

    const std::vector<TbxComm::RangeInfo> &GetLowerBounds() const { return m_lowers; }
    const std::vector<TbxComm::RangeInfo> &GetUpperBounds() const { return m_uppers; }
    TbxComm::TbxDataTypeE GetType() const { return m_type; }
    // The definition named by TYPE when it is no basic type (owned by the document).
    TbxXmlDef *GetRefDef() const { return m_refDef; }
    quint32 GetBits() const { return m_bits; }
    quint64 GetAccessFlag() const { return m_access; }
    int GetRadix() const { return m_radix; }
    const std::vector<quint32> &GetCounts() const { return m_counts; }
    const std::vector<quint32> &GetSDKCounts() const { return m_sdkCounts; }
    quint32 GetElementCount() const { return GetTotalCount(m_counts); }
    const QString &GetRangeText() const { return m_rangeText; }
    const QString &GetRangeDepend() const { return m_rangeDepend; }
    quint32 GetIntBits() const { return m_intBits; }
    quint32 GetFracBits() const { return m_fracBits; }
    const QString &GetDisplayCalc() const { return m_displayCalc; }
    const QString &GetDisplayReflect() const { return m_displayReflect; }
    const QString &GetAdditional() const { return m_additional; }
    const QString &GetTitle() const { return m_title; }
    quint32 GetByteOffset() const { return m_byteOffset; }
    quint32 GetBitOffset() const { return m_bitOffset; }

    void SetByteOffset(quint32 offset) { m_byteOffset = offset; }
    void SetBitOffset(quint32 offset) { m_bitOffset = offset; }

private:
    std::vector<TbxComm::RangeInfo> m_lowers;
    std::vector<TbxComm::RangeInfo> m_uppers;
    TbxComm::TbxDataTypeE m_type = TbxComm::TBX_TYPE_NONE;
    TbxXmlDef *m_refDef = nullptr;
    quint32 m_bits = 0;
    quint64 m_access = 0;
    QString m_accessText;  // as read, written back when it names no flag
    int m_radix = 10;
    std::vector<quint32> m_counts;
    std::vector<quint32> m_sdkCounts;
    QString m_sdkCountText; // as read
    QString m_rangeText;
    QString m_rangeDepend;
    quint32 m_intBits = 0;
    quint32 m_fracBits = 0;
    QString m_displayCalc;
    QString m_displayReflect;
    QString m_additional;
    QString m_title;
    quint32 m_byteOffset = 0;
    quint32 m_bitOffset = 0;
};
