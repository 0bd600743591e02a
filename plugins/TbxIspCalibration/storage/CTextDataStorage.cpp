/*
 * Carries a class's settings between its variables and the attributes of an XML element. AddItem
 * builds a table of named, typed pointers; SaveToXml turns its entries into text, and LoadFromXml
 * goes over it twice, first to test the numbers and then to store. Derived classes can put the
 * Check methods before that load, to refuse a project, and the Limited methods after it, to clamp
 * values and note the change. Regions of interest take their own path through ScanRect,
 * ClipToImage and StoreRect, on a copy that replaces the caller's region only on success.
 */
#include "storage/CTextDataStorage.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QVector>

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>
#include <cstring>
#include <utility>

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

namespace {

const char kRectError[] = "RectSel input error.";
// ScanRect expects these same words, "botton" included; a changed spelling here would make it
// refuse the rectangles written, and a change in both places would refuse those of existing
// projects.
const char kRectFormat[] = "left: %1 top: %2 right: %3 botton: %4";

// The cast is unchecked: T has to be the type that the entry's tag stands for. The AddItem
// overloads set tag and pointer together, and the switches here rely on that pairing.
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
        // Six significant digits, so 0.123456789 is written as 0.123457 and 1234567 as
        // 1.23457e+06; list values can come back rounded, unlike single doubles.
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
        // Seventeen significant digits bring any finite double back unchanged; 0.1 is written as
        // 0.10000000000000001.
        text = QString::asprintf("%.17g", VariableOf<double>(item));
        return true;
    case TEXT_DATA_STRING:
        text = VariableOf<QString>(item);
        return true;
    case TEXT_DATA_DOUBLE_ARRAY:
        // The size counts bytes and a double takes eight, so 24 bytes give three numbers. Without
        // bytes no attribute is written at all.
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

// The parts of a list text; an empty text is an empty list.
QList<QByteArray> ListParts(const QByteArray &text)
{
    // split would turn an empty text into one empty part, which would then be read as a number
    // instead of as no entry.
    return text.isEmpty() ? QList<QByteArray>() : text.split(',');
}

// The readers of one number of a setting: false with error naming field when text is none.
bool ReadUInt16(const QString &text, const TbxFiniteNumber::Field &field, quint16 &value, QString &error)
{
    // Read into a wider type and narrowed after the range test, so 65535 is taken and 65536 is
    // refused instead of wrapping to 0.
    quint32 number = 0;
    if (!TbxFiniteNumber::ReadUIntIn(text, 0, std::numeric_limits<quint16>::max(), field, number, error))
        return false;
    value = quint16(number);
    return true;
}

bool ReadInt32(const QString &text, const TbxFiniteNumber::Field &field, qint32 &value, QString &error)
{
    return TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                                      field, value, error);
}

bool ReadDouble(const QString &text, const TbxFiniteNumber::Field &field, double &value, QString &error)
{
    // lowest is the most negative value; min would be the smallest positive normal one and would
    // shut out zero and the negative numbers.
    return TbxFiniteNumber::ReadDoubleIn(text, std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::max(), field, value, error);
}

bool ReadFloat(const QString &text, const TbxFiniteNumber::Field &field, float &value, QString &error)
{
    return TbxFiniteNumber::ReadFloatIn(text, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(),
                                        field, value, error);
}

// "element/attribute", the field of an attribute's number in a message.
QString AttributeField(const XMLElement *element, const char *attribute)
{
    return QStringLiteral("%1/%2").arg(QString::fromUtf8(element->Name()), QLatin1String(attribute));
}

// Reads the first count parts of a list with read into values; false with error at the first
// part that is none.
template <typename T, typename Read>
bool ReadList(const QList<QByteArray> &parts, int count, const QString &name, QVector<T> &values, QString &error,
              Read read)
{
    // count must not exceed the number of parts. After a failure values may hold the parts read so
    // far, so callers pass a local vector. A bad third part of the list X/Gains is named
    // X/Gains[2] in the message.
    values.resize(count);
    for (int i = 0; i < count; ++i) {
        if (!read(QString::fromUtf8(parts.at(i)), TbxFiniteNumber::Field(QStringLiteral("%1[%2]").arg(name).arg(i)),
                  values[i], error))
            return false;
    }
    return true;
}

// Reads one number with read and, when store is true, stores it into the setting's variable.
template <typename T, typename Read>
bool TakeNumber(const TextDataItem &item, const QByteArray &text, const QString &name, bool store, QString &error,
                Read read)
{
    // The number goes into a local first, so a refused text or a mere test leaves the setting
    // alone.
    T number{};
    if (!read(QString::fromUtf8(text), TbxFiniteNumber::Field(name), number, error))
        return false;
    if (store)
        VariableOf<T>(item) = number;
    return true;
}

// Reads a list with read and, when store is true, stores it into the setting's vector.
template <typename T, typename Read>
bool TakeList(const TextDataItem &item, const QByteArray &text, const QString &name, bool store, QString &error,
              Read read)
{
    const QList<QByteArray> parts = ListParts(text);
    QVector<T> numbers;
    if (!ReadList(parts, parts.size(), name, numbers, error, read))
        return false;
    if (store)
        VariableOf<QVector<T>>(item) = numbers;
    return true;
}

// A flag's text: true exactly when it is "true"; a text that is neither "true" nor "false" is
// logged with the setting's name as taken for false.
bool TakeFlag(const QByteArray &text, const QString &name)
{
    // The comparison is exact: "True" and "1" count as false and are logged.
    if (text != "true" && text != "false")
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, QStringLiteral("The project's %1 \"%2\" is neither true nor "
                                                                         "false and is taken as false.\n")
                                                              .arg(name, QString::fromUtf8(text)));
    return text == "true";
}

// Reads the attribute text for the setting and, when store is true, stores it into the
// setting's variable. A number that is none is refused: false with error naming name, and
// the variable keeps its value.
bool ParseItem(const TextDataItem &item, const char *value, const QString &name, bool store, QString &error)
{
    const QByteArray text(value);
    switch (item.GetType()) {
    case TEXT_DATA_UINT16:
        return TakeNumber<quint16>(item, text, name, store, error, ReadUInt16);
    case TEXT_DATA_BOOL:
        // The text is looked at only when storing; a flag cannot fail the load, and testing it in
        // both passes would log its warning twice.
        if (store)
            VariableOf<bool>(item) = TakeFlag(text, name);
        return true;
    case TEXT_DATA_INT32:
        return TakeNumber<qint32>(item, text, name, store, error, ReadInt32);
    case TEXT_DATA_DOUBLE:
        return TakeNumber<double>(item, text, name, store, error, ReadDouble);
    case TEXT_DATA_STRING:
        if (store)
            VariableOf<QString>(item) = QString::fromUtf8(text);
        return true;
    case TEXT_DATA_DOUBLE_ARRAY: {
        const QList<QByteArray> parts = ListParts(text);
        QVector<double> numbers;
        // The array has a fixed room, so the smaller count wins: with 24 bytes, five parts give
        // the first three numbers and the rest go unread, while two parts leave the third element
        // as it was.
        if (!ReadList(parts, std::min(parts.size(), std::max(item.GetSize(), 0) / 8), name, numbers, error, ReadDouble))
            return false;
        if (store)
            std::copy(numbers.cbegin(), numbers.cend(), static_cast<double *>(item.GetData()));
        return true;
    }
    case TEXT_DATA_INT_VECTOR:
        return TakeList<qint32>(item, text, name, store, error, ReadInt32);
    case TEXT_DATA_FLOAT_VECTOR:
        return TakeList<float>(item, text, name, store, error, ReadFloat);
    default:
        return true;
    }
}

// The range from tab to carriage return covers the codes 9 to 13; with the space these are the
// white space of the C locale, whatever locale is set.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char *SkipBlanks(const char *in)
{
    while (IsBlank(*in))
        ++in;
    return in;
}

// Reads "left: %d top: %d right: %d botton: %d" (a blank of the pattern matches any run of
// blanks, also none): true when all four integers are there and only blanks follow. A number
// beyond the int range saturates; the image clips it anyway.
bool ScanRect(const char *text, int values[4])
{
    static const char kPattern[] = "left: %d top: %d right: %d botton: %d";
    const char *in = text;
    int read[4] = {0, 0, 0, 0};
    int converted = 0;
    for (const char *format = kPattern; *format; ++format) {
        if (*format == ' ') {
            in = SkipBlanks(in);
            continue;
        }
        if (*format != '%') {
            // A text that ends too early brings its ending null here, which equals no pattern
            // letter, so reading stops at it.
            if (*in++ != *format)
                return false;
            continue;
        }
        ++format; // the 'd' of "%d"
        in = SkipBlanks(in);
        bool negative = false;
        // A digit has to follow the sign directly, so "- 5" is refused.
        if (*in == '+' || *in == '-')
            negative = *in++ == '-';
        if (*in < '0' || *in > '9')
            return false;
        long long number = 0;
        // The cap after each digit keeps long long from overflowing on a long row of digits. It
        // lies one above INT_MAX so that -2147483648 is reached exactly; as a positive number the
        // same cap is clamped to 2147483647 below.
        for (; *in >= '0' && *in <= '9'; ++in)
            number = std::min<long long>(number * 10 + (*in - '0'), static_cast<long long>(INT_MAX) + 1);
        number = negative ? -number : number;
        read[converted++] = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
    }
    if (*SkipBlanks(in) != '\0')
        return false;
    std::copy(read, read + 4, values);
    return true;
}

QString RectError(const XMLAttribute &attribute)
{
    return QStringLiteral("%1 %2: \"%3\" does not give four whole numbers.")
        .arg(QString::fromLatin1(kRectError), QString::fromUtf8(attribute.Name()), QString::fromUtf8(attribute.Value()));
}

// A rectangle clipped to an image of width x height; a null rectangle stays as it is.
QRect ClipToImage(const int values[4], qint64 width, qint64 height)
{
    const qint64 left = values[0];
    const qint64 top = values[1];
    const qint64 right = values[2];
    const qint64 bottom = values[3];
    // A null QRect ends one before its start on both axes, as 0,0,-1,-1 does. Clipping would move
    // that end to 0 and make a rectangle of one pixel out of none. The 64-bit numbers keep left -
    // 1 from overflowing.
    if (right == left - 1 && bottom == top - 1)
        return QRect(QPoint(values[0], values[1]), QPoint(values[2], values[3]));
    // The last valid position is width - 1: at width 1920 a right edge of 2000 becomes 1919 and a
    // left edge of -5 becomes 0. Width and height have to be at least 1, or clamp would get its
    // bounds reversed.
    auto clipX = [width](qint64 x) { return static_cast<int>(std::clamp<qint64>(x, 0, width - 1)); };
    auto clipY = [height](qint64 y) { return static_cast<int>(std::clamp<qint64>(y, 0, height - 1)); };
    return QRect(QPoint(clipX(left), clipY(top)), QPoint(clipX(right), clipY(bottom)));
}

// Keeps the rectangle in pixels together with its centre and size as fractions of the image. For
// left 100 and right 299 in a width of 1000, the half is 199 / 2 = 99, the centre is 199 / 1000 =
// 0.199 and the size is (0.199 - 0.1) * 2 = 0.198.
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

// The adjust mode and the common patch size of a region element into roi; false with error
// naming the attribute when one is no number.
bool ReadRoiNumbers(CALIB_ROI_S &roi, const XMLElement *element, QString &error)
{
    const QString name = QString::fromUtf8(element->Name());
    if (const char *coarse = element->Attribute("Coarse")) {
        qint64 mode = 0;
        // An empty Coarse leaves the mode as it is. A positive number counts as 1, so 3 is stored
        // as 1.
        if (*coarse && !TbxFiniteNumber::ReadWholeIn(QString::fromUtf8(coarse), 0, std::numeric_limits<quint16>::max(),
                                                     TbxFiniteNumber::Field(name + QStringLiteral("/Coarse")), mode,
                                                     error))
            return false;
        if (*coarse)
            roi.adjustMode = mode > 0 ? 1 : 0;
    }
    // The references write straight into roi, so SizeX may already be taken when SizeY is refused;
    // that is why LoadRoiFromXml has to hand in a copy.
    const struct {
        const char *attribute;
        float &size;
    } sizes[] = {{"SizeX", roi.patchSize.x}, {"SizeY", roi.patchSize.y}};
    for (const auto &size : sizes) {
        const char *text = element->Attribute(size.attribute);
        if (text && !ReadFloat(QString::fromUtf8(text),
                               TbxFiniteNumber::Field(name + QLatin1Char('/') + QLatin1String(size.attribute)),
                               size.size, error))
            return false;
    }
    return true;
}

} // namespace

CTextDataStorage::CTextDataStorage() = default;

CTextDataStorage::~CTextDataStorage() = default;

// Takes ownership: the table deletes the item, so it has to come from new and be added once.
void CTextDataStorage::AddItem(TextDataItem *item)
{
    m_items.emplace_back(item);
}

// Like the other overloads, this keeps the address of the variable and not its value, so the
// variable has to stay in place as long as the table is used. Members of the storing class fit
// this.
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
        // Table order is the order of new attributes in the element. A setting without a text gets
        // no attribute.
        if (FormatItem(*item, text))
            element->SetAttribute(item->GetName().toUtf8().constData(), text.toUtf8().constData());
    }
}

bool CTextDataStorage::LoadFromXml(const XMLElement *element)
{
    if (!element) {
        m_loadError = QStringLiteral("No element to read the settings of %1 from.").arg(m_name);
        return false;
    }
    // Every attribute is read before any is taken: a number that is none fails the load and
    // changes nothing.
    for (const bool store : {false, true}) {
        for (const std::unique_ptr<TextDataItem> &item : m_items) {
            const XMLAttribute *attribute = element->FindAttribute(item->GetName().toUtf8().constData());
            const QString name = QStringLiteral("%1/%2").arg(QString::fromUtf8(element->Name()), item->GetName());
            // A missing attribute is no error and leaves the variable at its present value. What
            // passes the test round passes the storing round too, as both read the same text.
            if (attribute && !ParseItem(*item, attribute->Value(), name, store, m_loadError))
                return false;
        }
    }
    m_loadError.clear();
    return true;
}

// Does not test for the attribute: a missing one is read as an empty text. A caller that allows it
// to be absent asks first, as CheckWholeSetting does.
bool CTextDataStorage::ReadWholeAttribute(const XMLElement *element, const char *attribute, qint64 min, qint64 max,
                                          qint64 &value)
{
    const QString name = AttributeField(element, attribute);
    return TbxFiniteNumber::ReadWholeIn(QString::fromUtf8(element->Attribute(attribute)), min, max,
                                        TbxFiniteNumber::Field(name), value, m_loadError);
}

bool CTextDataStorage::ReadFloatAttribute(const XMLElement *element, const char *attribute, float min, float max,
                                          float &value)
{
    const QString name = AttributeField(element, attribute);
    return TbxFiniteNumber::ReadFloatIn(QString::fromUtf8(element->Attribute(attribute)), min, max,
                                        TbxFiniteNumber::Field(name), value, m_loadError);
}

bool CTextDataStorage::ReadIntListAttribute(const XMLElement *element, const char *attribute, std::vector<int> &numbers,
                                            QChar separator)
{
    std::vector<int> read;
    const QString name = AttributeField(element, attribute);
    // Empty parts are dropped, so "3,,5," split at commas gives 3 and 5, while TakeList hands
    // every part to its reader. A missing attribute gives an empty list and succeeds. The index in
    // a message counts the parts kept.
    const QStringList parts = QString::fromUtf8(element->Attribute(attribute)).split(separator, Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        int number = 0;
        if (!TbxFiniteNumber::ReadIntIn(parts.at(i), INT_MIN, INT_MAX,
                                        TbxFiniteNumber::Field(QStringLiteral("%1[%2]").arg(name).arg(i)), number,
                                        m_loadError))
            return false;
        read.push_back(number);
    }
    numbers = std::move(read);
    return true;
}

bool CTextDataStorage::CheckWholeSetting(const XMLElement *element, const char *attribute, qint64 min, qint64 max)
{
    qint64 value = 0;
    // The number read is thrown away: only the verdict and the text in m_loadError matter, which
    // lets a derived class refuse a project before its variables change. A missing attribute
    // passes.
    return !element->Attribute(attribute) || ReadWholeAttribute(element, attribute, min, max, value);
}

bool CTextDataStorage::CheckSetting(const XMLElement *element, const char *attribute, double min, double max)
{
    const char *text = element->Attribute(attribute);
    double value = 0.0;
    return !text || TbxFiniteNumber::ReadDoubleIn(QString::fromUtf8(text), min, max,
                                                  TbxFiniteNumber::Field(AttributeField(element, attribute)), value,
                                                  m_loadError);
}

namespace {

// value limited to low..high, a change noted (in notes, else in the log) when element has the attribute.
// An entry of the attribute's list (index 0 on) is named "<attribute>[<index>]".
template <typename T>
T LimitedValue(const XMLElement *element, const char *attribute, T value, T low, T high, QStringList *notes,
               int index = -1)
{
    // low must not exceed high. For an element RLSC with GainScale 20 and the range 0 to 13, the
    // result is 13 and the note says "The project's RLSC GainScale 20 is limited to 13."
    const T used = std::clamp(value, low, high);
    // Without the attribute the value did not come from the project, so it is limited without a
    // note.
    if (used == value || !element->Attribute(attribute))
        return used;
    const QString entry = index < 0 ? QString::fromLatin1(attribute)
                                    : QStringLiteral("%1[%2]").arg(QLatin1String(attribute)).arg(index);
    const QString note = QStringLiteral("The project's %1 %2 %3 is limited to %4.\n")
                             .arg(QString::fromUtf8(element->Name()), entry, CTextDataStorage::NumberText(value),
                                  CTextDataStorage::NumberText(used));
    if (notes)
        notes->append(note);
    else
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    return used;
}

} // namespace

QString CTextDataStorage::NumberText(qint32 value)
{
    return QString::number(value);
}

QString CTextDataStorage::NumberText(qint64 value)
{
    return QString::number(value);
}

QString CTextDataStorage::NumberText(double value)
{
    // The fewest digits that still read back as the same double, so 0.1 appears as 0.1 in a
    // message.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString CTextDataStorage::NumberText(float value)
{
    // The float's shortest digits, written as the double they spell.
    char text[32];
    // Widening 0.1f directly would show 0.10000000149011612; its own shortest digits are "0.1",
    // and the double read from these prints the same. to_chars writes no ending null, so the
    // length comes from the returned pointer.
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value);
    double spelt = 0.0;
    if (TbxFiniteNumber::ReadDouble(QString::fromLatin1(text, int(shortest.ptr - text)), spelt)
        != TbxFiniteNumber::NUMBER)
        return NumberText(double(value));
    return NumberText(spelt);
}

qint32 CTextDataStorage::LimitedSetting(const XMLElement *element, const char *attribute, qint32 value, qint32 low,
                                        qint32 high, QStringList *notes)
{
    return LimitedValue(element, attribute, value, low, high, notes);
}

double CTextDataStorage::LimitedSetting(const XMLElement *element, const char *attribute, double value, double low,
                                        double high, QStringList *notes)
{
    return LimitedValue(element, attribute, value, low, high, notes);
}

qint64 CTextDataStorage::LimitedSetting(const XMLElement *element, const char *attribute, qint64 value, qint64 low,
                                        qint64 high, QStringList *notes)
{
    return LimitedValue(element, attribute, value, low, high, notes);
}

qint32 CTextDataStorage::LimitedEntry(const XMLElement *element, const char *attribute, int index, qint32 value,
                                      qint32 low, qint32 high, QStringList *notes)
{
    return LimitedValue(element, attribute, value, low, high, notes, index);
}

qint32 CTextDataStorage::LimitedChoice(const XMLElement *element, const char *attribute, qint32 value, qint32 highest,
                                       QStringList *notes)
{
    // A negative choice becomes the highest one instead of 0: with highest 3, both -1 and 7 give
    // 3, and 2 stays. The lower bound is raised to highest for this, which leaves clamp one
    // possible result.
    return LimitedValue(element, attribute, value, value < 0 ? highest : 0, highest, notes);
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
    // ParseRoiRects takes the attributes from RectSel0 on as rectangles, whatever their names, so
    // the rectangles are written last and in index order; an attribute added after them could be
    // read as one.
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
    // The numbers are read before any is taken: one that is none changes nothing.
    CALIB_ROI_S read = *roi;
    QString message;
    if (!ReadRoiNumbers(read, element, message)) {
        if (error)
            *error = message;
        return false;
    }
    // A missing Set keeps the flag; a text other than "true" clears it.
    if (const char *set = element->Attribute("Set"))
        read.set = std::strcmp(set, "true") == 0;
    if (!ParseRoiRects(&read, width, height, element->FindAttribute("RectSel0"), error))
        return false;
    *roi = read;
    return true;
}

bool CTextDataStorage::ParseRoiRects(CALIB_ROI_S *roi, quint32 width, quint32 height, const XMLAttribute *first,
                                     QString *error)
{
    if (!roi || width == 0 || height == 0)
        return false;
    if (!first)
        return true;
    // Rectangle corners are int, so the size used for clipping is limited to that range; the
    // fractions below still divide by the full size.
    const qint64 imageWidth = std::min<qint64>(width, INT_MAX);
    const qint64 imageHeight = std::min<qint64>(height, INT_MAX);
    // Every rectangle is read before any is taken: one that is none changes nothing.
    CALIB_ROI_S read = *roi;
    int taken = 0;
    // Goes by position and not by name: the first attribute fills entry 0 and each next one the
    // entry after it, up to the array's length.
    for (const XMLAttribute *attribute = first; attribute && taken < CALIB_ROI_PATCH_COUNT;
         attribute = attribute->Next()) {
        int values[4] = {0, 0, 0, 0};
        if (!ScanRect(attribute->Value(), values)) {
            if (error)
                *error = RectError(*attribute);
            return false;
        }
        StoreRect(read, taken, ClipToImage(values, imageWidth, imageHeight), static_cast<float>(width),
                  static_cast<float>(height));
        ++taken;
    }
    const bool coarse = read.adjustMode == 0;
    // Adjust mode 0 enables the patches just read and another mode disables them. Entries past the
    // last one read keep their rectangle and flag.
    std::fill(read.enabled, read.enabled + taken, coarse);
    *roi = read;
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
        // With no child to enter, climb until an element has a next sibling. In R holding A and C,
        // with B inside A, the walk goes R, A, B, climbs to A and moves on to C; reaching root
        // again ends it, so siblings of root are not visited.
        while (element != root && !element->NextSiblingElement())
            element = element->Parent()->ToElement();
        element = element == root ? nullptr : element->NextSiblingElement();
    }
    return nullptr;
}
