/*
 * Turns the value syntax of the table definitions (attributes, access letters, basic types,
 * bounds, formats, counts) into numbers and back. Range text passes from CalcRange, which splits
 * it and clamps the pieces, through CalcSingleRealRange, which checks one pair of bounds, to
 * ConvertValue, which makes a double of a bound. The type look-ups and CalBasicRange share one
 * table indexed by the type value. An object itself holds just the common attributes, the last
 * error and its document; the definitions derived from it here read through FromXmlElement first
 * and start their output with NewElementWithCommon.
 */
#include "xml/TbxXmlDef.h"

#include "TbxXmlAttributeScope.h"

#include "util/QStringUtils.h"
#include "xml/TbxXmlTags.h"
#include "util/TbxFiniteNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tinyxml2.h>

using namespace TbxComm;

namespace {

// One row of the basic type table: width is in bits, size in bytes. CalBasicRange uses largest for
// an unsigned range of full width.
struct BasicTypeInfo {
    const char *name;
    quint32 width;
    quint32 size;
    double largest; // largest value of the full width
};

// The row order is part of the contract: a TbxDataTypeE value is used directly as the index, and
// GetBasicTypeFromString returns the index as the type. A row moved or inserted without the same
// change in the enumeration would give types the wrong name, width and size.
const BasicTypeInfo kBasicTypes[] = {
    {"OSAL_BOOL", 32, 4, 2147483647.0},
    {"OSAL_S8", 8, 1, 127.0},
    {"OSAL_S16", 16, 2, 32767.0},
    {"OSAL_S32", 32, 4, 2147483647.0},
    {"OSAL_S64", 64, 8, 9223372036854775807.0},
    {"OSAL_SL", 32, 4, 2147483647.0},
    {"OSAL_U8", 8, 1, 255.0},
    {"OSAL_U16", 16, 2, 65535.0},
    {"OSAL_U32", 32, 4, 4294967295.0},
    {"OSAL_U64", 64, 8, 18446744073709551615.0},
    {"OSAL_UL", 32, 4, 4294967295.0},
    {"OSAL_FLOAT", 32, 4, 2147483647.0},
    {"OSAL_DOUBLE", 64, 8, 9223372036854775807.0},
    {"OSAL_STRING", 8, 1, 127.0},
};
constexpr int kBasicTypeCount = int(sizeof(kBasicTypes) / sizeof(kBasicTypes[0]));

// Guards every index into the table; a type outside it gets an empty name, width 0 and size 0 from
// the look-ups below.
bool IsBasic(TbxDataTypeE type)
{
    return type >= 0 && type < kBasicTypeCount;
}

// The leading integer of a text, as the C library's integer conversions read it: blanks, a
// sign, "0x" in base 16, then digits of the base; whatever follows is ignored. No digits give 0;
// beyond 64 bits the value saturates. A minus sign makes an unsigned reading 0.
double LeadingInteger(const QString &text, int base, bool unsignedType)
{
    const int n = text.size();
    int i = 0;
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // The prefix is skipped for base 16 alone. In base 10 the text "0x1F" stops at the x and reads
    // 0.
    if (base == 16 && i + 1 < n && text[i] == QLatin1Char('0')
        && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')))
        i += 2;
    constexpr quint64 kMax = std::numeric_limits<quint64>::max();
    quint64 magnitude = 0;
    bool digits = false;
    for (; i < n; ++i) {
        const int digit = TbxXmlDef::DigitValue(text[i]);
        if (digit < 0 || digit >= base)
            break;
        digits = true;
        // The test is rearranged so that the product is never formed when it would wrap. In base
        // 10, 1844674407370955161 may still take the digit 5, giving the 64-bit maximum, but the
        // digit 6 saturates. Once saturated, the value stays there for all further digits.
        const bool overflow = magnitude > (kMax - quint64(digit)) / quint64(base);
        magnitude = overflow ? kMax : magnitude * quint64(base) + quint64(digit);
    }
    if (!digits || (negative && unsignedType))
        return 0.0;
    if (unsignedType)
        return double(magnitude);
    constexpr quint64 kSignedMax = quint64(std::numeric_limits<qint64>::max());
    // A magnitude beyond the signed maximum becomes -2^63 directly, as it would not fit the cast
    // to qint64.
    if (negative)
        return magnitude > kSignedMax ? -9223372036854775808.0 : -double(qint64(magnitude));
    return double(std::min(magnitude, kSignedMax));
}

// The leading decimal number of a text, as the C library reads a floating-point number, in
// single precision unless asked for double.
double LeadingFloat(const QString &text, bool *integral = nullptr, bool doublePrecision = false)
{
    // Group 1 is the mantissa, group 2 the point with its fraction, group 3 the exponent. The
    // pattern is anchored at the start only, so "12abc" reads 12.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    // "12" is integral; "12." and "1e3" are not, because group 2 or 3 is filled. ".5" leaves both
    // empty, hence the separate test for a leading point. Without a match the flag is not written,
    // so the caller must initialise it.
    if (integral)
        *integral = match.capturedRef(2).isEmpty() && match.capturedRef(3).isEmpty()
            && !match.capturedRef(1).startsWith(QLatin1Char('.'));
    const QString digits = match.captured(0).trimmed();
    // The digits are a plain decimal: only a value beyond the precision's range is refused, and
    // it reads as the C library reads it, infinite.
    double value = 0.0;
    float single = 0.0f;
    const TbxFiniteNumber::Reading reading = doublePrecision ? TbxFiniteNumber::ReadDouble(digits, value)
                                                             : TbxFiniteNumber::ReadFloat(digits, single);
    if (reading != TbxFiniteNumber::NUMBER)
        return digits.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    return doublePrecision ? value : double(single);
}

// Relies on the enumerators from BOOL to UL being contiguous, as the table rows are; FLOAT, DOUBLE
// and STRING fall outside.
bool ReadsAsInteger(TbxDataTypeE type)
{
    return type >= TBX_TYPE_BOOL && type <= TBX_TYPE_UL;
}

// A bound is a number the type takes in full: a whole number of the base (integer types, signed
// and unsigned long), or a finite decimal within the precision the type reads.
bool IsBoundText(TbxDataTypeE type, const QString &text)
{
    static const QRegularExpression decimalWhole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    static const QRegularExpression hexWhole(QStringLiteral("^\\s*[+-]?(0[xX])?[0-9a-fA-F]+\\s*$"));
    // Hexadecimal digits count only with the prefix, matching how ConvertValue picks the base.
    // Were "1f" accepted without it, it would be read as decimal and give 1.
    const bool hexadecimal = text.contains(QLatin1String(TbxXmlTags::VAL_HEX_PREFIX), Qt::CaseInsensitive);
    if (ReadsAsInteger(type) && (hexadecimal ? hexWhole : decimalWhole).match(text).hasMatch())
        return true;
    // Integer types also accept a decimal fraction here. From "1.5", ConvertValue then makes 1 for
    // S32 and 1.5 for SL.
    if (type == TBX_TYPE_DOUBLE || ReadsAsInteger(type)) {
        double value = 0.0;
        return TbxFiniteNumber::ReadDouble(text, value) == TbxFiniteNumber::NUMBER;
    }
    float value = 0.0f;
    return TbxFiniteNumber::ReadFloat(text, value) == TbxFiniteNumber::NUMBER;
}

} // namespace

TbxXmlDef::TbxXmlDef(TbxXmlInstance *document)
    : m_document(document)
{
}

TbxXmlDef::~TbxXmlDef() = default;

// The three fields are overwritten even when the result is false, and no error text is set for an
// empty ID.
bool TbxXmlDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    m_id = GetAttribute(element, TbxXmlTags::ATTR_ID);
    m_alias = GetAttribute(element, TbxXmlTags::ATTR_ALIAS);
    m_comment = GetAttribute(element, TbxXmlTags::ATTR_COMMENT);
    return !m_id.isEmpty();
}

// The base has no element of its own to write; derived definitions override this.
bool TbxXmlDef::ToXmlElement(tinyxml2::XMLElement *)
{
    return false;
}

// The new element is not yet linked to parent. The caller must finish with InsertEndChild or, on
// failure, DeleteNode, which is how a half-built element stays out of the tree.
tinyxml2::XMLElement *TbxXmlDef::NewElementWithCommon(tinyxml2::XMLElement *parent, const char *tag) const
{
    if (!parent || m_id.isEmpty())
        return nullptr;
    tinyxml2::XMLElement *element = parent->GetDocument()->NewElement(tag);
    SetAttribute(element, TbxXmlTags::ATTR_ID, m_id);
    if (!m_alias.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_ALIAS, m_alias);
    if (!m_comment.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_COMMENT, m_comment);
    return element;
}

QString TbxXmlDef::AttributeError(const char *name, const QString &text)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(name), text);
}

QString TbxXmlDef::NumberError(const tinyxml2::XMLElement *element, const char *name, const QString &text)
{
    return QStringLiteral("%1 is not a number (line %2)").arg(AttributeError(name, text)).arg(element ? element->GetLineNum() : 0);
}

bool TbxXmlDef::ReadNumberAttribute(const tinyxml2::XMLElement *element, const char *name, double &value)
{
    // An absent attribute and an empty one look the same here, and both succeed. A caller that
    // must know whether a number was given tests the text itself first, as TbxXmlEnumItemDef does.
    const QString text = GetAttribute(element, name);
    if (text.isEmpty())
        return true;
    double read = 0.0;
    if (TbxFiniteNumber::ReadDouble(text, read) != TbxFiniteNumber::NUMBER) {
        m_lastError = NumberError(element, name, text);
        return false;
    }
    value = read;
    return true;
}

QString TbxXmlDef::EmptyError(const char *name)
{
    return QStringLiteral("%1 empty").arg(QLatin1String(name));
}

RangeInfo TbxXmlDef::BoundAt(const std::vector<RangeInfo> &bounds, quint32 index, bool lower)
{
    if (bounds.empty()) {
        RangeInfo unbounded;
        unbounded.value = lower ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
        return unbounded;
    }
    // A short list repeats over the elements: with two bounds, index 3 takes entry 3 % 2 = 1.
    return bounds[index % bounds.size()];
}

// Writes to the entry that BoundAt reads for the same index, so with two bounds a change at index
// 3 also shows at index 1. An empty list stays empty, that is, unbounded.
void TbxXmlDef::SetBoundAt(std::vector<RangeInfo> &bounds, quint32 index, double value)
{
    if (!bounds.empty())
        bounds[index % bounds.size()].value = value;
}

QString TbxXmlDef::AccessTextToWrite(quint64 flags, const QString &readText)
{
    const QString letters = ResolveAccessFlag(flags);
    return letters.isEmpty() ? readText : letters;
}

QString TbxXmlDef::GetAttribute(const tinyxml2::XMLElement *element, const char *name)
{
    if (!element)
        return QString();
    const char *value = nullptr;
    // A true result with a null value means that the scope lists the element and the attribute is
    // absent, so the element is not searched again.
    if (!TbxXmlAttributeScope::Find(element, name, value))
        value = element->Attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

void TbxXmlDef::SetAttribute(tinyxml2::XMLElement *element, const char *name, const QString &value)
{
    // The UTF-8 buffer is a temporary that lives until the end of this statement, which suffices
    // because tinyxml2 copies the value.
    if (element)
        element->SetAttribute(name, value.toUtf8().constData());
}

QString TbxXmlDef::GetText(const tinyxml2::XMLElement *element)
{
    if (!element)
        return QString();
    const char *text = element->GetText();
    return text ? QString::fromUtf8(text) : QString();
}

// Letters are found anywhere in the text, in either case and any order; the rest of the text is
// ignored, and a text with none of them gives 0.
quint64 TbxXmlDef::ResolveAccessFlag(const QString &text)
{
    quint64 flags = 0;
    if (text.contains(QLatin1String(TbxXmlTags::VAL_ACCESS_READ), Qt::CaseInsensitive))
        flags |= ACCESS_READ;
    if (text.contains(QLatin1String(TbxXmlTags::VAL_ACCESS_WRITE), Qt::CaseInsensitive))
        flags |= ACCESS_WRITE;
    if (text.contains(QLatin1String(TbxXmlTags::VAL_ACCESS_HIDDEN), Qt::CaseInsensitive))
        flags |= ACCESS_HIDDEN;
    return flags;
}

QString TbxXmlDef::ResolveAccessFlag(quint64 flags)
{
    QString text;
    if (flags & ACCESS_READ)
        text += QLatin1String(TbxXmlTags::VAL_ACCESS_READ);
    if (flags & ACCESS_WRITE)
        text += QLatin1String(TbxXmlTags::VAL_ACCESS_WRITE);
    if (flags & ACCESS_HIDDEN)
        text += QLatin1String(TbxXmlTags::VAL_ACCESS_HIDDEN);
    // The suffix is added when reading is the sole access; with the write or hidden letter
    // appended the comparison fails.
    if (text == QLatin1String(TbxXmlTags::VAL_ACCESS_READ))
        text += QLatin1String(TbxXmlTags::VAL_ACCESS_ONLY);
    return text;
}

// The name must match exactly, including case.
TbxDataTypeE TbxXmlDef::GetBasicTypeFromString(const QString &text)
{
    for (int i = 0; i < kBasicTypeCount; ++i) {
        if (text == QLatin1String(kBasicTypes[i].name))
            return TbxDataTypeE(i);
    }
    return TBX_TYPE_NONE;
}

QString TbxXmlDef::GetBasicTypeName(TbxDataTypeE type)
{
    return IsBasic(type) ? QString::fromLatin1(kBasicTypes[type].name) : QString();
}

quint32 TbxXmlDef::GetTypeWidth(TbxDataTypeE type)
{
    return IsBasic(type) ? kBasicTypes[type].width : 0;
}

quint32 TbxXmlDef::GetTypeSize(TbxDataTypeE type)
{
    return IsBasic(type) ? kBasicTypes[type].size : 0;
}

bool TbxXmlDef::IsIntegralType(TbxDataTypeE type)
{
    return IsBasic(type) && type != TBX_TYPE_FLOAT && type != TBX_TYPE_DOUBLE;
}

// BOOL is not listed, although CalBasicRange gives it a signed range through a test of its own.
bool TbxXmlDef::IsSignedType(TbxDataTypeE type)
{
    switch (type) {
    case TBX_TYPE_S8:
    case TBX_TYPE_S16:
    case TBX_TYPE_S32:
    case TBX_TYPE_S64:
    case TBX_TYPE_SL:
    case TBX_TYPE_FLOAT:
    case TBX_TYPE_DOUBLE:
        return true;
    default:
        return false;
    }
}

double TbxXmlDef::ConvertValue(TbxDataTypeE type, const QString &text)
{
    // Integers are read at full width, so that a bound beyond the type is clamped to its basic range
    // by the caller rather than wrapped into the type's low bits.
    // "0x" in either case makes the text hexadecimal.
    const int base = text.contains(QLatin1String(TbxXmlTags::VAL_HEX_PREFIX), Qt::CaseInsensitive) ? 16 : 10;
    // The result may lie outside the type: "300" for S8 gives 300, and CalcRange brings it down to
    // 127. For unsigned types "-5" gives 0.
    switch (type) {
    case TBX_TYPE_BOOL:
    case TBX_TYPE_S8:
    case TBX_TYPE_S16:
    case TBX_TYPE_S32:
    case TBX_TYPE_S64:
        return LeadingInteger(text, base, false);
    case TBX_TYPE_U8:
    case TBX_TYPE_U16:
    case TBX_TYPE_U32:
    case TBX_TYPE_U64:
        return LeadingInteger(text, base, true);
    case TBX_TYPE_SL:
    case TBX_TYPE_UL: {
        // Hexadecimal and whole decimal numbers are read as integers, decimal fractions in single precision.
        bool integral = false;
        const double value = LeadingFloat(text, &integral);
        // The base is tested first because the decimal reading of "0x1F" sees just the leading 0;
        // read as an integer it gives 31. "7" is integral and also goes the integer way, while
        // "2.5" keeps its fraction.
        if (base == 16 || integral)
            return LeadingInteger(text, base, type == TBX_TYPE_UL);
        return value;
    }
    case TBX_TYPE_DOUBLE:
        return LeadingFloat(text, nullptr, true);
    default:
        // Single precision, string and unknown types read decimal single precision.
        return LeadingFloat(text);
    }
}

// Gives the range that a field of the given number of bits can hold. More bits than the type has,
// or a type outside the table, is refused with lower and upper untouched.
bool TbxXmlDef::CalBasicRange(TbxDataTypeE type, quint32 bits, RangeInfo &lower, RangeInfo &upper)
{
    if (!IsBasic(type) || bits > kBasicTypes[type].width)
        return false;
    lower.closed = 1;
    upper.closed = 1;
    // The comparison with S64 brings in BOOL, which comes before the signed integers in the table.
    const bool signedRange = type <= TBX_TYPE_S64 || IsSignedType(type);
    if (signedRange) {
        // Zero bits need their own case: the formula below would give half = 0.5 and the range
        // -0.5 to -0.5.
        if (bits == 0) {
            lower.value = 0.0;
            upper.value = 1.0;
        } else if (type == TBX_TYPE_BOOL && bits == 1) {
            // A set one-bit BOOL is -1 as a signed field and 1 as it is shown; both are allowed.
            lower.value = -1.0;
            upper.value = 1.0;
        } else {
            // Two's complement range: 8 bits give half = 128 and so -128 to 127.
            const double half = std::ldexp(1.0, int(bits) - 1);
            lower.value = -half;
            upper.value = half - 1.0;
        }
    } else {
        lower.value = 0.0;
        // A U8 field of 5 bits ends at 2^5 - 1 = 31 and one of 8 bits at 255 from the table.
        // STRING also comes here, and its full width ends at 127.
        upper.value = (bits == kBasicTypes[type].width) ? kBasicTypes[type].largest : std::ldexp(1.0, int(bits)) - 1.0;
    }
    return true;
}

// Parses one interval such as "[0, 10)": the first comma parts it into "[0" and "10)", the
// brackets give closed = 1 and 0, and the bounds become 0 and 10. Whether lower exceeds upper is
// left to CalcRange.
bool TbxXmlDef::CalcSingleRealRange(TbxDataTypeE type, const QString &text, RangeInfo &lower, RangeInfo &upper)
{
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    const QString left = text.left(comma).trimmed();
    const QString right = text.mid(comma + 1).trimmed();
    if (left.isEmpty() || right.isEmpty())
        return false;

    const QChar open = left.at(0);
    if (open != QLatin1Char('(') && open != QLatin1Char('['))
        return false;
    const QChar close = right.at(right.size() - 1);
    if (close != QLatin1Char(')') && close != QLatin1Char(']'))
        return false;
    // The closing bracket may occur once, at the very end; "10))" is refused.
    if (right.indexOf(close) != right.size() - 1)
        return false;

    const QString lowerText = left.mid(1);
    const QString upperText = right.left(right.size() - 1);
    // Every check comes before the first assignment, so a refused text leaves lower and upper as
    // they were.
    if (!IsBoundText(type, lowerText) || !IsBoundText(type, upperText))
        return false;
    lower.closed = open == QLatin1Char('[') ? 1 : 0;
    upper.closed = close == QLatin1Char(']') ? 1 : 0;
    lower.value = ConvertValue(type, lowerText);
    upper.value = ConvertValue(type, upperText);
    return true;
}

// Pairs are appended, lowers[i] and uppers[i] belonging to the same piece. The lists are not
// cleared first, and after a false result they may already hold pairs from earlier pieces.
bool TbxXmlDef::CalcRange(TbxDataTypeE type, quint32 bits, const QString &text, std::vector<RangeInfo> &lowers,
                          std::vector<RangeInfo> &uppers)
{
    RangeInfo basicLower;
    RangeInfo basicUpper;
    if (!CalBasicRange(type, bits, basicLower, basicUpper))
        return false;
    if (text.isEmpty()) {
        lowers.push_back(basicLower);
        uppers.push_back(basicUpper);
        return true;
    }

    std::vector<QString> pieces;
    QStringUtils::StringSplit(text, QString::fromLatin1(TbxXmlTags::SEP_SEMICOLON), pieces);
    if (pieces.empty())
        return false;
    for (const QString &piece : pieces) {
        RangeInfo lower;
        RangeInfo upper;
        if (!CalcSingleRealRange(type, piece, lower, upper))
            return false;
        // For an 8-bit S8, "[-200,50]" becomes -128 to 50.
        if (lower.value < basicLower.value)
            lower.value = basicLower.value;
        if (upper.value > basicUpper.value)
            upper.value = basicUpper.value;
        // This must follow the clamping, as it also catches a piece wholly outside the type:
        // "[200,300]" for an 8-bit S8 leaves 200 above 127. Equal bounds pass.
        if (lower.value > upper.value)
            return false;
        lowers.push_back(lower);
        uppers.push_back(upper);
    }
    return true;
}

bool TbxXmlDef::ResolveFormat(TbxDataTypeE type, const QString &text, quint32 &intBits, quint32 &fracBits)
{
    const quint32 width = GetTypeWidth(type);
    const int point = text.indexOf(QLatin1Char('.'));
    const QString intText = point < 0 ? QString() : text.left(point).trimmed();
    const QString fracText = point < 0 ? QString() : text.mid(point + 1).trimmed();
    // The default is the full width with no fraction bits. It stands when the text has no point or
    // when either side of the point is empty.
    quint32 i = width, f = 0;
    if (!intText.isEmpty() && !fracText.isEmpty()) {
        quint32 readInt = 0, readFrac = 0;
        if (!TbxFiniteNumber::ReadUInt(intText, 0, UINT32_MAX, readInt)
            || !TbxFiniteNumber::ReadUInt(fracText, 0, UINT32_MAX, readFrac))
            return false;
        // A format wider than the type keeps the type's full width.
        if (quint64(readInt) + readFrac <= width) {
            i = readInt;
            f = readFrac;
        }
    }
    intBits = i;
    fracBits = f;
    return true;
}

bool TbxXmlDef::ResolveDisplayCalc(const QString &text, QString &toDisplay, QString &fromDisplay)
{
    if (text.isEmpty()) {
        toDisplay.clear();
        fromDisplay.clear();
        return true;
    }
    // The first semicolon divides the two formulas; later ones stay in fromDisplay. Without one,
    // both outputs remain as they were.
    const int semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon < 0)
        return false;
    toDisplay = text.left(semicolon);
    fromDisplay = text.mid(semicolon + 1);
    return true;
}

// Appends to text rather than replacing it. Counts are written in hexadecimal without a prefix,
// the form ResolveCountArray reads: 16 and 2 become "10,2".
bool TbxXmlDef::ResolveCount(QString &text, const std::vector<quint32> &counts)
{
    if (counts.empty())
        return false;
    QStringList parts;
    for (quint32 count : counts)
        parts << QString::number(count, 16);
    text += parts.join(QLatin1Char(','));
    return true;
}

// An empty list gives 1, the neutral factor. The product is formed in 32 bits, which a list from
// ResolveCountArray fits.
quint32 TbxXmlDef::GetTotalCount(const std::vector<quint32> &counts)
{
    quint32 total = 1;
    for (quint32 count : counts)
        total *= count;
    return total;
}

bool TbxXmlDef::ResolveCountArray(std::vector<quint32> &counts, const QString &text)
{
    // No count text means a single element.
    if (text.isEmpty()) {
        counts.assign(1, 1);
        return true;
    }
    std::vector<QString> pieces;
    QStringUtils::StringSplit(text, QString::fromLatin1(TbxXmlTags::SEP_COMMA), pieces);
    if (pieces.empty())
        return false;
    std::vector<quint32> result;
    // Checked after every factor, the total stays below 2^32 before each multiplication, so the
    // 64-bit product cannot wrap.
    quint64 total = 1;
    for (const QString &piece : pieces) {
        quint32 count = 0;
        if (!TbxFiniteNumber::ReadUInt(piece, 1, UINT32_MAX, count, TbxFiniteNumber::HEXADECIMAL))
            return false;
        // An element count beyond 32 bits cannot be laid out.
        total *= count;
        if (total > std::numeric_limits<quint32>::max())
            return false;
        result.push_back(count);
    }
    counts = std::move(result);
    return true;
}

// Looser than ResolveCountArray: zero is allowed and the product is not limited, but an empty text
// is refused. "10,,2" gives 16, 0, 2. The caller's list is replaced only on success.
bool TbxXmlDef::ResolveSDKCount(std::vector<quint32> &counts, const QString &text)
{
    if (text.isEmpty())
        return false;
    // An empty piece counts 0.
    std::vector<quint32> read;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        quint32 count = 0;
        if (!piece.isEmpty() && !TbxFiniteNumber::ReadUInt(piece, 0, UINT32_MAX, count, TbxFiniteNumber::HEXADECIMAL))
            return false;
        read.push_back(count);
    }
    counts = std::move(read);
    return true;
}

QString TbxXmlDef::FormatNumber(double value)
{
    // The limit of 2^63 keeps the cast to qint64 defined. 3.0 prints as "3", while 2.5, whole
    // numbers from 2^63 up, infinities and NaN take the general form below.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9223372036854775808.0)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The result can exceed the base in use ('g' gives 16), so the caller must compare it with the
// base, as LeadingInteger does.
int TbxXmlDef::DigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return -1;
}
