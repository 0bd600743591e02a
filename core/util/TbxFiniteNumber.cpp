#include "util/TbxFiniteNumber.h"

#include <QStringList>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kShownLength = 40;

bool IsDigit(QChar c, TbxFiniteNumber::Base base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return true;
    return base == TbxFiniteNumber::HEXADECIMAL && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
}

// The value of a digit that IsDigit took.
int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= u'9')
        return u - u'0';
    return (u | 0x20) - u'a' + 10;
}

bool IsSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

// The index after the digits that start at i; count gets their number.
int SkipDigits(QStringView text, int i, int &count)
{
    count = 0;
    while (i < text.size() && IsDigit(text[i], TbxFiniteNumber::DECIMAL)) {
        ++i;
        ++count;
    }
    return i;
}

// [+-] digits [. [digits]] or [+-] . digits, then [eE] [+-] digits.
bool IsPlainDecimal(QStringView text)
{
    int i = !text.isEmpty() && IsSign(text[0]) ? 1 : 0;
    int whole = 0, fraction = 0;
    i = SkipDigits(text, i, whole);
    if (i < text.size() && text[i] == QLatin1Char('.'))
        i = SkipDigits(text, i + 1, fraction);
    if (whole + fraction == 0)
        return false;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && IsSign(text[i]))
            ++i;
        int exponent = 0;
        i = SkipDigits(text, i, exponent);
        if (exponent == 0)
            return false;
    }
    return i == text.size();
}

bool IsNanPayload(QStringView text)
{
    if (text.size() < 2 || text.front() != QLatin1Char('(') || text.back() != QLatin1Char(')'))
        return false;
    for (QChar c : text.mid(1, text.size() - 2)) {
        if (!IsDigit(c, TbxFiniteNumber::HEXADECIMAL) && !c.isLetter() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// The spellings C libraries and printf give a NaN or an infinity: "nan", "-nan",
// "NaN(0x1)", "inf", "infinity", and the older Windows forms "1.#INF00", "-1.#IND", "1.#QNAN".
bool SpellsNonFinite(QStringView text)
{
    if (!text.isEmpty() && IsSign(text[0]))
        text = text.mid(1);
    const auto startsWith = [&text](const char *word) { return text.startsWith(QLatin1String(word), Qt::CaseInsensitive); };
    const auto is = [&text](const char *word) { return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("inf") || is("infinity") || is("nan"))
        return true;
    if (startsWith("nan"))
        return IsNanPayload(text.mid(3));
    if (!startsWith("1.#"))
        return false;
    for (const char *word : {"inf", "ind", "qnan", "snan"}) {
        const QStringView rest = text.mid(3);
        if (rest.startsWith(QLatin1String(word), Qt::CaseInsensitive)) {
            int digits = 0;
            const int size = int(std::strlen(word));
            return SkipDigits(rest, size, digits) == rest.size();
        }
    }
    return false;
}

TbxFiniteNumber::Reading ReadPlain(QStringView text, double &value)
{
    value = 0.0;
    const QStringView trimmed = text.trimmed();
    if (!IsPlainDecimal(trimmed))
        return SpellsNonFinite(trimmed) ? TbxFiniteNumber::NOT_FINITE : TbxFiniteNumber::NOT_A_NUMBER;
    bool ok = false;
    const double read = trimmed.toDouble(&ok);
    if (!std::isfinite(read))
        return TbxFiniteNumber::NOT_FINITE;
    // Qt refuses a decimal too small for a double and gives 0, its nearest value.
    value = ok ? read : 0.0;
    return TbxFiniteNumber::NUMBER;
}

TbxFiniteNumber::Reading ReadPlainFloat(QStringView text, float &value)
{
    double read = 0.0;
    const TbxFiniteNumber::Reading reading = ReadPlain(text, read);
    value = 0.0f;
    if (reading != TbxFiniteNumber::NUMBER)
        return reading;
    if (std::fabs(read) > double(FLT_MAX))
        return TbxFiniteNumber::NOT_FINITE;
    value = float(read);
    return TbxFiniteNumber::NUMBER;
}

QString Where(const TbxFiniteNumber::Field &field)
{
    QStringList parts;
    if (!field.file.isEmpty())
        parts << field.file;
    if (field.line > 0)
        parts << QStringLiteral("line %1").arg(field.line);
    if (!field.name.isEmpty())
        parts << field.name;
    return parts.join(QStringLiteral(", "));
}

QString Shown(QStringView text)
{
    if (text.size() <= kShownLength)
        return text.toString();
    return text.left(kShownLength).toString() + QStringLiteral("...");
}

QString Message(QStringView text, const TbxFiniteNumber::Field &field, const QString &wanted)
{
    const QString where = Where(field);
    const QString fault = QStringLiteral("\"%1\" is not %2.").arg(Shown(text), wanted);
    return where.isEmpty() ? fault : where + QStringLiteral(": ") + fault;
}

QString Limit(double value)
{
    return QString::number(value, 'g', 10);
}

QString WantedDecimal(double min, double max, double lowest, double highest)
{
    const bool below = min > lowest, above = max < highest;
    if (below && above)
        return QStringLiteral("a number from %1 to %2").arg(Limit(min), Limit(max));
    if (below)
        return QStringLiteral("a number of at least %1").arg(Limit(min));
    if (above)
        return QStringLiteral("a number of at most %1").arg(Limit(max));
    return QStringLiteral("a finite number");
}

// The magnitude of [+-] [0x] digits in base, false when text has another form or the
// magnitude exceeds 64 bits.
bool ReadWholeText(QStringView text, TbxFiniteNumber::Base base, bool &negative, quint64 &magnitude)
{
    negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (!text.isEmpty() && IsSign(text[0]))
        text = text.mid(1);
    if (base == TbxFiniteNumber::HEXADECIMAL && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    if (text.isEmpty())
        return false;
    magnitude = 0;
    for (QChar c : text) {
        if (!IsDigit(c, base))
            return false;
        const quint64 digit = quint64(DigitValue(c));
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + digit;
    }
    return true;
}

} // namespace

TbxFiniteNumber::Reading TbxFiniteNumber::ReadDouble(const QString &text, double &value)
{
    return ReadPlain(text, value);
}

TbxFiniteNumber::Reading TbxFiniteNumber::ReadFloat(const QString &text, float &value)
{
    return ReadPlainFloat(text, value);
}

double TbxFiniteNumber::ToDouble(const QString &text, bool *ok)
{
    double value = 0.0;
    const bool read = ReadDouble(text, value) == NUMBER;
    if (ok)
        *ok = read;
    return value;
}

float TbxFiniteNumber::ToFloat(const QString &text, bool *ok)
{
    float value = 0.0f;
    const bool read = ReadFloat(text, value) == NUMBER;
    if (ok)
        *ok = read;
    return value;
}

bool TbxFiniteNumber::ReadDoubleIn(QStringView text, double min, double max, const Field &field, double &value,
                                   QString &error)
{
    double read = 0.0;
    if (ReadPlain(text, read) != NUMBER || read < min || read > max) {
        error = Message(text, field, WantedDecimal(min, max, -DBL_MAX, DBL_MAX));
        return false;
    }
    value = read;
    return true;
}

bool TbxFiniteNumber::ReadFloatIn(QStringView text, float min, float max, const Field &field, float &value,
                                  QString &error)
{
    float read = 0.0f;
    if (ReadPlainFloat(text, read) != NUMBER || read < min || read > max) {
        error = Message(text, field, WantedDecimal(double(min), double(max), -double(FLT_MAX), double(FLT_MAX)));
        return false;
    }
    value = read;
    return true;
}

bool TbxFiniteNumber::ReadWholeIn(QStringView text, qint64 min, qint64 max, const Field &field, qint64 &value,
                                  QString &error, Base base)
{
    constexpr quint64 kNegativeLimit = quint64(std::numeric_limits<qint64>::max()) + 1u;
    bool negative = false;
    quint64 magnitude = 0;
    const bool whole = ReadWholeText(text.trimmed(), base, negative, magnitude)
                       && magnitude <= (negative ? kNegativeLimit : quint64(std::numeric_limits<qint64>::max()));
    // The range is checked on the full number; only then is it converted.
    const qint64 read = !whole ? 0 : negative ? qint64(0 - magnitude) : qint64(magnitude);
    if (!whole || read < min || read > max) {
        error = Message(text, field, QStringLiteral("a whole number from %1 to %2").arg(min).arg(max));
        return false;
    }
    value = read;
    return true;
}

bool TbxFiniteNumber::ReadIntIn(QStringView text, int min, int max, const Field &field, int &value, QString &error,
                                Base base)
{
    qint64 read = 0;
    if (!ReadWholeIn(text, min, max, field, read, error, base))
        return false;
    value = int(read);
    return true;
}
