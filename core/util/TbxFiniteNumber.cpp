/*
 * Reads numbers from Qt strings by handing their trimmed UTF-8 text to numbertext and converting
 * the result back. The forms that take a Field go through ReadRanged, which also carries the error
 * message over; the others call numbertext without one. The 32-bit integer forms use a 64-bit
 * reader with their own limits through ReadNarrow, so the range is tested before the cast. The
 * integer forms and ReadRegisterValue read into a local and assign it on success, whereas
 * ReadDouble and ReadFloat write 0 for a text that is no finite number.
 */
#include "util/TbxFiniteNumber.h"

#include "number_text.h"

#include <QByteArray>
#include <QLocale>

#include <limits>
#include <string>

namespace {

// The text without the blanks around it (every Unicode blank, as QString::trimmed), in UTF-8.
QByteArray Utf8(QStringView text)
{
    return text.trimmed().toUtf8();
}

std::string_view View(const QByteArray &bytes)
{
    // Owns nothing, so bytes must outlive the view. View(Utf8(text)) works as a call's argument
    // because the temporary array lives until the whole expression ends.
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

TbxFiniteNumber::Reading Converted(numbertext::Reading reading)
{
    switch (reading) {
    case numbertext::Reading::number:
        return TbxFiniteNumber::NUMBER;
    case numbertext::Reading::not_finite:
        return TbxFiniteNumber::NOT_FINITE;
    case numbertext::Reading::not_a_number:
        break;
    }
    // Also the answer for a value outside the enum, so an unknown result does not pass as a
    // number.
    return TbxFiniteNumber::NOT_A_NUMBER;
}

numbertext::Base Converted(TbxFiniteNumber::Base base)
{
    switch (base) {
    case TbxFiniteNumber::HEXADECIMAL:
        return numbertext::Base::hexadecimal;
    case TbxFiniteNumber::PREFIXED:
        return numbertext::Base::prefixed;
    case TbxFiniteNumber::DECIMAL:
        break;
    }
    return numbertext::Base::decimal;
}

// The field in UTF-8, kept alive for the reader's view of it.
struct FieldText
{
    explicit FieldText(const TbxFiniteNumber::Field &field)
        : name(field.name.toUtf8()), file(field.file.toUtf8()), line(field.line)
    {
    }
    // The leading colons reach the free function, which this member's name hides. The result
    // points into name and file, so this object must live as long as the result is used.
    numbertext::Field View() const { return {::View(name), ::View(file), line}; }
    QByteArray name;
    QByteArray file;
    int line;
};

template <typename Decimal>
TbxFiniteNumber::Reading ReadDecimal(QStringView text, Decimal &value)
{
    // The type of read selects the range: "1e39" is a number for double but NOT_FINITE for float,
    // whose largest value is about 3.4e38.
    Decimal read = 0;
    const TbxFiniteNumber::Reading reading = Converted(numbertext::read_decimal(View(Utf8(text)), read));
    // Written on failure too, so a caller that must keep its old value has to pass a local.
    value = reading == TbxFiniteNumber::NUMBER ? read : 0;
    return reading;
}

// Calls the reader's ranged form read with the text and the field in UTF-8 and the error as a std::string.
template <typename Read>
bool ReadRanged(QStringView text, const TbxFiniteNumber::Field &field, QString &error, Read read)
{
    // The array and the field's text are named locals because read gets views into both and they
    // must last through the call.
    const QByteArray bytes = Utf8(text);
    const FieldText where(field);
    std::string message;
    if (read(View(bytes), where.View(), message))
        return true;
    // Set on failure alone; a success leaves an older text in error, so callers must go by the
    // return value.
    error = QString::fromStdString(message);
    return false;
}

// Reads in the wide type and then narrows. With limits 0 to 100, "4294967297" is refused as a
// 64-bit number, whereas a cast to 32 bits before the test would give 1 and pass. Calls name Wide
// themselves, as it cannot be deduced from the arguments.
template <typename Narrow, typename Wide, typename ReadWide>
bool ReadNarrow(Narrow &value, ReadWide readWide)
{
    Wide read = 0;
    if (!readWide(read))
        return false;
    value = Narrow(read); // within the narrow range the wide reader checked
    return true;
}

} // namespace

TbxFiniteNumber::Reading TbxFiniteNumber::ReadDouble(const QString &text, double &value)
{
    return ReadDecimal(text, value);
}

TbxFiniteNumber::Reading TbxFiniteNumber::ReadFloat(const QString &text, float &value)
{
    return ReadDecimal(text, value);
}

bool TbxFiniteNumber::ReadDoubleIn(QStringView text, double min, double max, const Field &field, double &value,
                                   QString &error)
{
    // min, max and value are double here and float in ReadFloatIn, so each form has its limits
    // compared in its own type.
    return ReadRanged(text, field, error, [&](std::string_view bytes, const numbertext::Field &where, std::string &message) {
        return numbertext::read_decimal_in(bytes, min, max, where, value, message);
    });
}

bool TbxFiniteNumber::ReadFloatIn(QStringView text, float min, float max, const Field &field, float &value,
                                  QString &error)
{
    return ReadRanged(text, field, error, [&](std::string_view bytes, const numbertext::Field &where, std::string &message) {
        return numbertext::read_decimal_in(bytes, min, max, where, value, message);
    });
}

bool TbxFiniteNumber::ReadWholeIn(QStringView text, qint64 min, qint64 max, const Field &field, qint64 &value,
                                  QString &error, Base base)
{
    return ReadRanged(text, field, error, [&](std::string_view bytes, const numbertext::Field &where, std::string &message) {
        // std::int64_t and qint64 can be distinct types of the same width, such as long and long
        // long, and a reference to one does not bind to the other; hence the local and the copy.
        std::int64_t read = 0;
        if (!numbertext::read_signed_in(bytes, min, max, where, read, message, Converted(base)))
            return false;
        value = read;
        return true;
    });
}

bool TbxFiniteNumber::ReadIntIn(QStringView text, int min, int max, const Field &field, int &value, QString &error,
                                Base base)
{
    // The int limits widen without loss, and the message comes from the wide reader, which is
    // given these same limits.
    return ReadNarrow<int, qint64>(value, [&](qint64 &read) { return ReadWholeIn(text, min, max, field, read, error, base); });
}

bool TbxFiniteNumber::ReadUnsignedIn(QStringView text, quint64 min, quint64 max, const Field &field, quint64 &value,
                                     QString &error, Base base)
{
    return ReadRanged(text, field, error, [&](std::string_view bytes, const numbertext::Field &where, std::string &message) {
        std::uint64_t read = 0;
        if (!numbertext::read_unsigned_in(bytes, min, max, where, read, message, Converted(base)))
            return false;
        value = read;
        return true;
    });
}

bool TbxFiniteNumber::ReadUIntIn(QStringView text, quint32 min, quint32 max, const Field &field, quint32 &value,
                                 QString &error, Base base)
{
    // Both limits are 32-bit values, so a number that passes fits quint32 and the cast keeps it
    // whole.
    return ReadNarrow<quint32, quint64>(
        value, [&](quint64 &read) { return ReadUnsignedIn(text, min, max, field, read, error, base); });
}

bool TbxFiniteNumber::ReadWhole(QStringView text, qint64 min, qint64 max, qint64 &value, Base base)
{
    std::int64_t read = 0;
    if (!numbertext::read_signed(View(Utf8(text)), min, max, read, Converted(base)))
        return false;
    value = read;
    return true;
}

bool TbxFiniteNumber::ReadInt(QStringView text, int min, int max, int &value, Base base)
{
    return ReadNarrow<int, qint64>(value, [&](qint64 &read) { return ReadWhole(text, min, max, read, base); });
}

bool TbxFiniteNumber::ReadRegisterValue(QStringView text, double &value)
{
    // A text holding "0x" is held to the hexadecimal form and not tried again as a decimal if that
    // fails: "0x10" gives 16, "10" gives 10.
    if (text.contains(QLatin1String("0x"), Qt::CaseInsensitive)) {
        quint32 word = 0;
        if (!ReadUInt(text, 0, std::numeric_limits<quint32>::max(), word, HEXADECIMAL))
            return false;
        // A double holds each 32-bit whole number exactly, so nothing is rounded.
        value = double(word);
        return true;
    }
    // ReadDecimal writes 0 on failure, so it gets a local and value keeps what it had.
    double read = 0.0;
    if (ReadDecimal(text, read) != NUMBER)
        return false;
    value = read;
    return true;
}

bool TbxFiniteNumber::ReadUInt(QStringView text, quint32 min, quint32 max, quint32 &value, Base base)
{
    // Calls the 64-bit reader right here, since the unsigned 64-bit form of this class,
    // ReadUnsignedIn, comes with a field and a message.
    return ReadNarrow<quint32, quint64>(value, [&](quint64 &read) {
        std::uint64_t wide = 0;
        if (!numbertext::read_unsigned(View(Utf8(text)), min, max, wide, Converted(base)))
            return false;
        read = wide;
        return true;
    });
}

QString TbxFiniteNumber::LimitedNote(const Field &field, const QString &given, const QString &used)
{
    // The last three texts go in with one arg call, which does not search inserted texts for
    // markers, so a "%5" within the name stays as it is.
    return QStringLiteral("%1, line %2, %3: %4 is limited to %5.").arg(field.file).arg(field.line).arg(field.name, given, used);
}

QString TbxFiniteNumber::LimitedNote(const Field &field, double given, double used)
{
    // given gets as many digits as it takes to read the same double back, so 1.23456789 appears in
    // full; used is written with arg's default of six significant digits.
    return QStringLiteral("%1, line %2, %3: %4 is limited to %5.")
        .arg(field.file)
        .arg(field.line)
        .arg(field.name)
        .arg(given, 0, 'g', QLocale::FloatingPointShortest)
        .arg(used);
}
