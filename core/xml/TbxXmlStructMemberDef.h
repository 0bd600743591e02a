#pragma once

#include "xml/TbxXmlLeafDef.h"

#include <vector>

// One member of a structure or union ("MEMBER"): a basic type or a reference to another definition,
// with its bit width, array dimensions, ranges, format, display conversion and computed placement.
class TBXCORE_EXPORT TbxXmlStructMemberDef : public TbxXmlLeafDef
{
public:
    explicit TbxXmlStructMemberDef(TbxXmlInstance *document);
    ~TbxXmlStructMemberDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;
    // The bit offset and width in its word; a member without bits has no basic type to place.
    TbxComm::RegData GetPlacement() const override;

    bool ResolveDataType(const tinyxml2::XMLElement *element);
    bool ResolveDataRange(const tinyxml2::XMLElement *element);
    // Writes BITS, RANGE, RANGE_DEPEND and FORMAT into the member element.
    bool ToXmlElementRange(tinyxml2::XMLElement *parent, tinyxml2::XMLElement *member);

    bool NeedSwitchDisplay() const { return !m_displayCalc.isEmpty() || !m_displayReflect.isEmpty(); }

    // The definition named by TYPE when it is no basic type (owned by the document).
    TbxXmlDef *GetRefDef() const { return m_refDef; }
    quint32 GetBits() const { return m_bits; }
    const std::vector<quint32> &GetSDKCounts() const { return m_sdkCounts; }
    const QString &GetRangeDepend() const { return m_rangeDepend; }
    const QString &GetDisplayCalc() const { return m_displayCalc; }
    const QString &GetDisplayReflect() const { return m_displayReflect; }
    const QString &GetAdditional() const { return m_additional; }
    const QString &GetTitle() const { return m_title; }
    quint32 GetBitOffset() const { return m_bitOffset; }

    void SetBitOffset(quint32 offset) { m_bitOffset = offset; }

private:
    // SDK dimensions that hold more elements than COUNT fail, with the last error set.
    bool CheckSDKCounts();

    TbxXmlDef *m_refDef = nullptr;
    quint32 m_bits = 0;
    std::vector<quint32> m_sdkCounts;
    QString m_sdkCountText; // as read
    QString m_rangeDepend;
    QString m_displayCalc;
    QString m_displayReflect;
    QString m_additional;
    QString m_title;
    quint32 m_bitOffset = 0;
};
