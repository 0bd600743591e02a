#pragma once

#include "xml/TbxXmlDef.h"

#include <vector>

// What a register ("REGISTER") and a structure member ("MEMBER") have in common: a field of
// values with a basic type, access flags, display radix, array dimensions, allowed ranges and
// a fixed-point format, with their XML reading and writing.
class TBXCORE_EXPORT TbxXmlLeafDef : public TbxXmlDef
{
public:
    explicit TbxXmlLeafDef(TbxXmlInstance *document);
    ~TbxXmlLeafDef() override;

    // Where one value of the field sits in its word: type and bit positions.
    virtual TbxComm::RegData GetPlacement() const = 0;

    // Bound of element index (entry index modulo the list length); without bounds the value is unbounded.
    TbxComm::RangeInfo GetMinValue(quint32 index) const;
    TbxComm::RangeInfo GetMaxValue(quint32 index) const;
    void SetMinValue(double value, quint32 index);
    void SetMaxValue(double value, quint32 index);
    // A value as a field's item holds it: a one-bit flag 0 or 1, then limited into the bounds and
    // stepped inside an open one (by 0.001 for a floating-point type, else by 1).
    static double LimitToBounds(double value, TbxComm::TbxDataTypeE type, bool oneBitBool,
                                const TbxComm::RangeInfo &lower, const TbxComm::RangeInfo &upper);
    // The same for element index of this field.
    double LimitToBounds(double value, quint32 index) const;

    const std::vector<TbxComm::RangeInfo> &GetLowerBounds() const { return m_lowers; }
    const std::vector<TbxComm::RangeInfo> &GetUpperBounds() const { return m_uppers; }
    TbxComm::TbxDataTypeE GetType() const { return m_type; }
    quint64 GetAccessFlag() const { return m_access; }
    int GetRadix() const { return m_radix; }
    const std::vector<quint32> &GetCounts() const { return m_counts; }
    quint32 GetElementCount() const { return GetTotalCount(m_counts); }
    const QString &GetRangeText() const { return m_rangeText; }
    quint32 GetIntBits() const { return m_intBits; }
    quint32 GetFracBits() const { return m_fracBits; }
    quint32 GetByteOffset() const { return m_byteOffset; }

    void SetCounts(const std::vector<quint32> &counts) { m_counts = counts; }
    void SetAccessFlag(quint64 flags) { m_access = flags; }
    void SetRangeText(const QString &text) { m_rangeText = text; }
    void SetRadix(int radix) { m_radix = radix; }
    void SetByteOffset(quint32 offset) { m_byteOffset = offset; }

protected:
    // ACCESS (required), RADIX and COUNT of the element; false with the last error set.
    bool ReadAccessRadixCount(const tinyxml2::XMLElement *element);
    // The bounds of a field of bits bits from the range text; false with the last error set.
    bool ReadBounds(quint32 bits);
    // FORMAT of the element for the field's type.
    bool ReadFormat(const tinyxml2::XMLElement *element);
    // ACCESS, a RADIX other than decimal and a COUNT other than one value.
    void WriteAccessRadix(tinyxml2::XMLElement *element) const;
    void WriteCount(tinyxml2::XMLElement *element) const;
    // FORMAT as "int.frac".
    void WriteFormat(tinyxml2::XMLElement *element) const;

    std::vector<TbxComm::RangeInfo> m_lowers;
    std::vector<TbxComm::RangeInfo> m_uppers;
    TbxComm::TbxDataTypeE m_type = TbxComm::TBX_TYPE_NONE;
    quint64 m_access = 0;
    QString m_accessText; // as read, written back when it names no flag
    int m_radix = 10;
    std::vector<quint32> m_counts;
    QString m_rangeText;
    quint32 m_intBits = 0;
    quint32 m_fracBits = 0;
    quint32 m_byteOffset = 0;
};
