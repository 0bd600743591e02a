#include "storage/CTextDataStorage.h"
#include "util/TbxFiniteNumber.h"

#include <QByteArray>
#include <QList>

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstring>

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

namespace {

const char kRectError[] = "RectSel input error.";
const char kRectFormat[] = "left: %1 top: %2 right: %3 botton: %4";

template <typename T>
T &VariableOf(const TextDataItem &item)
{
    return *static_cast<T *>(item.GetData());
}

// Numbers of a list joined by ",", as "%g" writes them.
template <typename T>
QString JoinGeneral(const T *values, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::asprintf("%g", static_cast<double>(values[i]));
    }
    return text;
}

QString JoinIntegers(const QVector<qint32> &values)
{
    QString text;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(values.at(i));
    }
    return text;
}

// The text of one setting, or false when the type is not written (or a double array
// has no bytes).
bool FormatItem(const TextDataItem &item, QString &text)
{
    switch (item.GetType()) {
    case TEXT_DATA_UINT16:
        text = QString::number(VariableOf<quint16>(item));
        return true;
    case TEXT_DATA_BOOL:
        text = VariableOf<bool>(item) ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    case TEXT_DATA_INT32:
        text = QString::number(VariableOf<qint32>(item));
        return true;
    case TEXT_DATA_DOUBLE:
        text = QString::asprintf("%.17g", VariableOf<double>(item));
        return true;
    case TEXT_DATA_STRING:
        text = VariableOf<QString>(item);
        return true;
    case TEXT_DATA_DOUBLE_ARRAY:
        if (item.GetSize() <= 0)
            return false;
        text = JoinGeneral(static_cast<const double *>(item.GetData()), item.GetSize() / 8);
        return true;
    case TEXT_DATA_INT_VECTOR:
        text = JoinIntegers(VariableOf<QVector<qint32>>(item));
        return true;
    case TEXT_DATA_FLOAT_VECTOR: {
        const QVector<float> &values = VariableOf<QVector<float>>(item);
        text = JoinGeneral(values.constData(), values.size());
        return true;
    }
    default:
        return false;
    }
}

// Stores the attribute text into the setting's variable; numbers that do not parse are 0.
void ParseItem(const TextDataItem &item, const char *value)
{
    const QByteArray text(value);
    switch (item.GetType()) {
    case TEXT_DATA_UINT16:
        VariableOf<quint16>(item) = text.toUShort(nullptr, 10);
        break;
    case TEXT_DATA_BOOL:
        VariableOf<bool>(item) = text == "true";
        break;
    case TEXT_DATA_INT32:
        VariableOf<qint32>(item) = text.toInt(nullptr, 10);
        break;
    case TEXT_DATA_DOUBLE:
        VariableOf<double>(item) = TbxFiniteNumber::ToDouble(text);
        break;
    case TEXT_DATA_STRING:
        VariableOf<QString>(item) = QString::fromUtf8(text);
        break;
    case TEXT_DATA_DOUBLE_ARRAY: {
        const QList<QByteArray> parts = text.split(',');
        const int count = std::min(parts.size(), std::max(item.GetSize(), 0) / 8);
        double *values = static_cast<double *>(item.GetData());
        for (int i = 0; i < count; ++i)
            values[i] = TbxFiniteNumber::ToDouble(parts.at(i));
        break;
    }
    case TEXT_DATA_INT_VECTOR: {
        QVector<qint32> &values = VariableOf<QVector<qint32>>(item);
        values.clear();
        for (const QByteArray &part : text.split(','))
            values.append(part.toInt(nullptr, 10));
        break;
    }
    case TEXT_DATA_FLOAT_VECTOR: {
        QVector<float> &values = VariableOf<QVector<float>>(item);
        values.clear();
        for (const QByteArray &part : text.split(','))
            values.append(TbxFiniteNumber::ToFloat(part));
        break;
    }
    default:
        break;
    }
}

// Reads "left: %d top: %d right: %d botton: %d" under the rules of C's scanf: the number
// of integers read, or -1 when the text ends before the first one. Integers not reached
// keep their value; a number beyond the int range saturates.
int ScanRect(const char *text, int values[4])
{
    static const char kPattern[] = "left: %d top: %d right: %d botton: %d";
    const char *in = text;
    int converted = 0;
    for (const char *format = kPattern; *format; ++format) {
        if (*format == ' ') {
            while (*in == ' ' || (*in >= '\t' && *in <= '\r'))
                ++in;
            continue;
        }
        if (*format != '%') {
            if (*in == '\0')
                return converted == 0 ? -1 : converted;
            if (*in != *format)
                return converted;
            ++in;
            continue;
        }
        ++format; // the 'd' of "%d"
        while (*in == ' ' || (*in >= '\t' && *in <= '\r'))
            ++in;
        if (*in == '\0')
            return converted == 0 ? -1 : converted;
        bool negative = false;
        if (*in == '+' || *in == '-')
            negative = *in++ == '-';
        if (*in < '0' || *in > '9')
            return converted;
        long long number = 0;
        for (; *in >= '0' && *in <= '9'; ++in)
            number = std::min<long long>(number * 10 + (*in - '0'), static_cast<long long>(INT_MAX) + 1);
        number = negative ? -number : number;
        values[converted++] = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
    }
    return converted;
}

// A rectangle clipped to an image of width x height; a null rectangle stays as it is.
QRect ClipToImage(const int values[4], qint64 width, qint64 height)
{
    const qint64 left = values[0];
    const qint64 top = values[1];
    const qint64 right = values[2];
    const qint64 bottom = values[3];
    if (right == left - 1 && bottom == top - 1)
        return QRect(QPoint(values[0], values[1]), QPoint(values[2], values[3]));
    auto clipX = [width](qint64 x) { return static_cast<int>(std::clamp<qint64>(x, 0, width - 1)); };
    auto clipY = [height](qint64 y) { return static_cast<int>(std::clamp<qint64>(y, 0, height - 1)); };
    return QRect(QPoint(clipX(left), clipY(top)), QPoint(clipX(right), clipY(bottom)));
}

void StoreRect(CALIB_ROI_S &roi, int index, const QRect &rect, float width, float height)
{
    roi.rect[index] = rect;
    const float left = static_cast<float>(rect.left());
    const float top = static_cast<float>(rect.top());
    // The halving truncates toward zero before the division by the image size.
    const qint64 halfWidth = (static_cast<qint64>(rect.right()) - rect.left()) / 2;
    const qint64 halfHeight = (static_cast<qint64>(rect.bottom()) - rect.top()) / 2;
    CALIB_ROI_FRACTION_S &centre = roi.centre[index];
    centre.x = static_cast<float>(rect.left() + halfWidth) / width;
    centre.y = static_cast<float>(rect.top() + halfHeight) / height;
    roi.patchSizes[index].x = (centre.x - left / width) * 2.0f;
    roi.patchSizes[index].y = (centre.y - top / height) * 2.0f;
}

} // namespace

CTextDataStorage::CTextDataStorage() = default;

CTextDataStorage::~CTextDataStorage() = default;

void CTextDataStorage::AddItem(TextDataItem *item)
{
    m_items.emplace_back(item);
}

void CTextDataStorage::AddItem(const QString &name, quint16 &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_UINT16, &variable, 1));
}

void CTextDataStorage::AddItem(const QString &name, bool &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_BOOL, &variable, 1));
}

void CTextDataStorage::AddItem(const QString &name, qint32 &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_INT32, &variable, 1));
}

void CTextDataStorage::AddItem(const QString &name, double &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_DOUBLE, &variable, 1));
}

void CTextDataStorage::AddItem(const QString &name, QString &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_STRING, &variable, 1));
}

void CTextDataStorage::AddItem(const QString &name, QVector<qint32> &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_INT_VECTOR, &variable, 1));
}

void CTextDataStorage::AddItem(const QString &name, QVector<float> &variable)
{
    AddItem(new TextDataItem(name, TEXT_DATA_FLOAT_VECTOR, &variable, 1));
}

void CTextDataStorage::SaveToXml(XMLElement *element)
{
    if (!element)
        return;
    for (const std::unique_ptr<TextDataItem> &item : m_items) {
        QString text;
        if (FormatItem(*item, text))
            element->SetAttribute(item->GetName().toUtf8().constData(), text.toUtf8().constData());
    }
}

bool CTextDataStorage::LoadFromXml(const XMLElement *element)
{
    if (!element)
        return false;
    for (const std::unique_ptr<TextDataItem> &item : m_items) {
        const XMLAttribute *attribute = element->FindAttribute(item->GetName().toUtf8().constData());
        if (attribute)
            ParseItem(*item, attribute->Value());
    }
    return true;
}

void CTextDataStorage::SaveRoiToXml(const CALIB_ROI_S *roi, XMLElement *element, bool only24)
{
    if (!roi || !element)
        return;
    element->SetAttribute("SizeX", QString::asprintf("%.8g", static_cast<double>(roi->patchSize.x)).toUtf8().constData());
    element->SetAttribute("SizeY", QString::asprintf("%.8g", static_cast<double>(roi->patchSize.y)).toUtf8().constData());
    element->SetAttribute("Coarse", roi->adjustMode);
    element->SetAttribute("Set", roi->set ? "true" : "false");
    const int count = only24 ? CALIB_ROI_PATCH_COUNT_24 : CALIB_ROI_PATCH_COUNT;
    for (int i = 0; i < count; ++i) {
        const QRect &rect = roi->rect[i];
        const QString value = QString::fromLatin1(kRectFormat)
                                  .arg(rect.left())
                                  .arg(rect.top())
                                  .arg(rect.right())
                                  .arg(rect.bottom());
        element->SetAttribute(QStringLiteral("RectSel%1").arg(i).toUtf8().constData(), value.toUtf8().constData());
    }
}

bool CTextDataStorage::LoadRoiFromXml(CALIB_ROI_S *roi, const XMLElement *element, quint32 width, quint32 height,
                                      bool only24, QString *error)
{
    Q_UNUSED(only24)
    if (!roi || !element || width == 0 || height == 0)
        return false;
    if (const char *coarse = element->Attribute("Coarse")) {
        if (*coarse)
            roi->adjustMode = QByteArray(coarse).toUShort(nullptr, 10) > 0 ? 1 : 0;
    }
    if (const char *sizeX = element->Attribute("SizeX"))
        roi->patchSize.x = TbxFiniteNumber::ToFloat(QString::fromLatin1(sizeX));
    if (const char *sizeY = element->Attribute("SizeY"))
        roi->patchSize.y = TbxFiniteNumber::ToFloat(QString::fromLatin1(sizeY));
    if (const char *set = element->Attribute("Set"))
        roi->set = std::strcmp(set, "true") == 0;
    return ParseRoiRects(roi, width, height, element->FindAttribute("RectSel0"), error);
}

bool CTextDataStorage::ParseRoiRects(CALIB_ROI_S *roi, quint32 width, quint32 height, const XMLAttribute *first,
                                     QString *error)
{
    if (!roi || width == 0 || height == 0)
        return false;
    if (!first)
        return true;
    const qint64 imageWidth = std::min<qint64>(width, INT_MAX);
    const qint64 imageHeight = std::min<qint64>(height, INT_MAX);
    int taken = 0;
    for (const XMLAttribute *attribute = first; attribute && taken < CALIB_ROI_PATCH_COUNT;
         attribute = attribute->Next()) {
        int values[4] = {0, 0, 0, 0};
        if (ScanRect(attribute->Value(), values) < 0) {
            if (error)
                *error = QString::fromLatin1(kRectError);
            return false;
        }
        StoreRect(*roi, taken, ClipToImage(values, imageWidth, imageHeight), static_cast<float>(width),
                  static_cast<float>(height));
        ++taken;
    }
    const bool coarse = roi->adjustMode == 0;
    std::fill(roi->enabled, roi->enabled + taken, coarse);
    return true;
}

bool CTextDataStorage::ParseRoiRectsFrom(CALIB_ROI_S *roi, const XMLElement *element, quint32 width,
                                         quint32 height, const XMLAttribute *first, QString *error)
{
    if (!roi || !element || width == 0 || height == 0)
        return false;
    return ParseRoiRects(roi, width, height, first, error);
}

const XMLElement *CTextDataStorage::FindXmlElement(const XMLElement *root, const QString &name)
{
    if (!root)
        return nullptr;
    const QByteArray wanted = name.toUtf8();
    // Pre-order walk without recursion, so that a deep document cannot exhaust the stack.
    const XMLElement *element = root;
    while (element) {
        if (std::strcmp(element->Name(), wanted.constData()) == 0)
            return element;
        if (const XMLElement *child = element->FirstChildElement()) {
            element = child;
            continue;
        }
        while (element != root && !element->NextSiblingElement())
            element = element->Parent()->ToElement();
        element = element == root ? nullptr : element->NextSiblingElement();
    }
    return nullptr;
}
