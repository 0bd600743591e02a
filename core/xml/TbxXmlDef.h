#pragma once

#include "TbxCoreExport.h"
#include "xml/TbxCommTypes.h"

#include <QString>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TbxXmlInstance;

// Root of the table definitions: the common attributes (ID, ALIAS, COMMENT), the last error,
// the owning document, and the parsers and printers of the definitions' value syntax.
class TBXCORE_EXPORT TbxXmlDef
{
public:
    explicit TbxXmlDef(TbxXmlInstance *document);
    virtual ~TbxXmlDef();

    TbxXmlDef(const TbxXmlDef &) = delete;
    TbxXmlDef &operator=(const TbxXmlDef &) = delete;

    // Reads the common attributes; false when ID is empty. Kinds call it first.
    virtual bool FromXmlElement(const tinyxml2::XMLElement *element);
    // Appends this definition's element to parent; false (and nothing appended) on failure.
    virtual bool ToXmlElement(tinyxml2::XMLElement *parent);

    const QString &GetID() const { return m_id; }
    const QString &GetAlias() const { return m_alias; }
    const QString &GetComment() const { return m_comment; }
    const QString &GetLastError() const { return m_lastError; }
    TbxXmlInstance *GetDocument() const { return m_document; }
    void SetID(const QString &id) { m_id = id; }
    void SetAlias(const QString &alias) { m_alias = alias; }
    void SetComment(const QString &comment) { m_comment = comment; }
    void SetLastError(const QString &error) { m_lastError = error; }

    // Value syntax.
    static quint64 ResolveAccessFlag(const QString &text);
    static QString ResolveAccessFlag(quint64 flags);
    static TbxComm::TbxDataTypeE GetBasicTypeFromString(const QString &text);
    static double ConvertValue(TbxComm::TbxDataTypeE type, const QString &text);
    static bool CalBasicRange(TbxComm::TbxDataTypeE type, quint32 bits, TbxComm::RangeInfo &lower,
                              TbxComm::RangeInfo &upper);
    static bool CalcSingleRealRange(TbxComm::TbxDataTypeE type, const QString &text, TbxComm::RangeInfo &lower,
                                    TbxComm::RangeInfo &upper);
    static bool CalcRange(TbxComm::TbxDataTypeE type, quint32 bits, const QString &text,
                          std::vector<TbxComm::RangeInfo> &lowers, std::vector<TbxComm::RangeInfo> &uppers);
    // False, the bits as they were, when a part of "<int>.<frac>" is no whole number.
    static bool ResolveFormat(TbxComm::TbxDataTypeE type, const QString &text, quint32 &intBits, quint32 &fracBits);
    static bool ResolveDisplayCalc(const QString &text, QString &toDisplay, QString &fromDisplay);
    static bool ResolveCount(QString &text, const std::vector<quint32> &counts);
    static quint32 GetTotalCount(const std::vector<quint32> &counts);
    static bool ResolveCountArray(std::vector<quint32> &counts, const QString &text);
    static bool ResolveSDKCount(std::vector<quint32> &counts, const QString &text);

    // Basic type table: XML name, width in bits, size in bytes (0 and empty for TBX_TYPE_NONE).
    static QString GetBasicTypeName(TbxComm::TbxDataTypeE type);
    static quint32 GetTypeWidth(TbxComm::TbxDataTypeE type);
    static quint32 GetTypeSize(TbxComm::TbxDataTypeE type);
    // Integral: every basic type except FLOAT and DOUBLE.
    static bool IsIntegralType(TbxComm::TbxDataTypeE type);
    // Signed for ranges: S8..SL, FLOAT and DOUBLE.
    static bool IsSignedType(TbxComm::TbxDataTypeE type);

    // Number text written into the table: whole numbers as integers, others in their shortest exact form.
    static QString FormatNumber(double value);
    // The value of a digit of bases up to 36 (0-9, then a-z or A-Z); -1 for any other character.
    static int DigitValue(QChar c);

    // UTF-8 attribute and text access; a missing attribute or text reads as empty.
    static QString GetAttribute(const tinyxml2::XMLElement *element, const char *name);
    static void SetAttribute(tinyxml2::XMLElement *element, const char *name, const QString &value);
    static QString GetText(const tinyxml2::XMLElement *element);
    // Error text "%s %s" from an attribute name and its text.
    static QString AttributeError(const char *name, const QString &text);
    // The attribute error of a number that is none, with the element's line in the file.
    static QString NumberError(const tinyxml2::XMLElement *element, const char *name, const QString &text);
    // A decimal attribute value: true with the number; false, value as it was and the number
    // error set, for a text that is no finite number; empty text leaves value and is true.
    bool ReadNumberAttribute(const tinyxml2::XMLElement *element, const char *name, double &value);

protected:
    // New element named tag with ID, then ALIAS and COMMENT when non-empty; null when ID is empty.
    tinyxml2::XMLElement *NewElementWithCommon(tinyxml2::XMLElement *parent, const char *tag) const;
    // Error text "%s empty" for a missing required attribute.
    static QString EmptyError(const char *name);
    // Entry index modulo the list length; an empty list is unbounded.
    static TbxComm::RangeInfo BoundAt(const std::vector<TbxComm::RangeInfo> &bounds, quint32 index, bool lower);
    static void SetBoundAt(std::vector<TbxComm::RangeInfo> &bounds, quint32 index, double value);
    // ACCESS text to write: the letters of the flags, or the text as read when it names no flag.
    static QString AccessTextToWrite(quint64 flags, const QString &readText);

    QString m_id;
    QString m_alias;
    QString m_comment;
    QString m_lastError;
    TbxXmlInstance *m_document = nullptr;
};
