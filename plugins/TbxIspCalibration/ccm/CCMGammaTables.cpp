/*
 * Supplies gamma curves of 1025 values, either sampled from a built-in formula or read from text.
 * ReadFile turns a file into lines and passes them to Parse, which joins them, splits at the
 * commas, checks the numbers in order and scales integers to 0..1. The first problem ends the
 * parse. Refusals travel back in the Import result with ok false and an empty table, so a caller
 * tests ok first and then whether there is a text to show.
 */
#include "ccm/CCMGammaTables.h"

#include "ccm/CCMCalibData.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace CCMGammaTables {

namespace {

const QString kError = QStringLiteral("Error");
const QString kErrorUpper = QStringLiteral("ERROR");

// Rounds half up to the decimals the scale stands for: 0.123456 with 1e5 becomes 12345.6, then
// 12346, then 0.12346.
double Round(double value, double scale)
{
    return std::floor(value * scale + 0.5) / scale;
}

// Dividing by 1024 rather than by the entry count makes the last index, 1024, land exactly on
// input 1.0.
std::vector<double> Sample(double (*curve)(double))
{
    std::vector<double> table(CCM_GAMMA_ENTRIES);
    for (int i = 0; i < CCM_GAMMA_ENTRIES; ++i)
        table[size_t(i)] = curve(i / 1024.0);
    return table;
}

// Entries 0 to 3 fall on the linear part, as 3 / 1024 is about 0.00293. Entry 512 has x = 0.5 and
// gives 0.73536.
double SrgbCurve(double x)
{
    return Round(x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055, 1e5);
}

// The linear part covers entries 0 to 18, since 0.018 * 1024 is about 18.4.
double Rec709Curve(double x)
{
    return Round(x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099, 1e5);
}

// Subtracting alpha - 1 makes the curve end at 1 for x = 1, so both places have to use the same
// alpha. Eight decimals are kept here, against five in the other two curves.
double Bt2020Curve(double x)
{
    const double alpha = 1.09929682680944;
    return Round(x < 0.018053968510807 ? 4.5 * x : alpha * std::pow(x, 0.45) - (alpha - 1), 1e8);
}

Import Refused(const QString &title, const QString &text)
{
    Import result;
    result.title = title;
    result.text = text;
    return result;
}

// The first number decides the kind for the whole file; a later one of the other kind is refused.
enum class Kind { Undecided, Integers, Fractions };

} // namespace

// The first call builds all three tables; they then live until the program ends, so the returned
// reference stays valid. A value other than Rec709 or Bt2020 gives the sRGB table.
const std::vector<double> &Table(Builtin which)
{
    static const std::vector<double> srgb = Sample(&SrgbCurve);
    static const std::vector<double> rec709 = Sample(&Rec709Curve);
    static const std::vector<double> bt2020 = Sample(&Bt2020Curve);
    return which == Rec709 ? rec709 : which == Bt2020 ? bt2020 : srgb;
}

Import Parse(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        // The first empty line ends the data, and whatever follows it is ignored. A line of blanks
        // alone is not empty in this sense: it adds a lone comma and so an empty part.
        if (line.isEmpty())
            break;
        QString cleaned = line;
        cleaned.remove(QRegularExpression(QStringLiteral("[\\r\\n\\t ]")));
        text += cleaned;
        // A line without a comma holds a single number and gets its separator here; a line with
        // commas is taken to bring its own.
        if (!cleaned.contains(QLatin1Char(',')))
            text += QLatin1Char(',');
    }
    // With one number per line the split gives 1026 parts, the last of them empty.
    QStringList parts = text.split(QLatin1Char(','));
    // The separator appended after the last number of a file does not make a number.
    if (parts.size() == CCM_GAMMA_ENTRIES + 1 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != CCM_GAMMA_ENTRIES)
        return Refused(kError, QStringLiteral("Input Gamma data size is not 1025"));

    // Plain digits also fit the fraction pattern, so the integer patterns are tried first. A bare
    // "0" or "1" therefore counts as an integer, and a fraction file has to write "0.0" and "1.0"
    // or it is refused as mixed.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]\\d*$"));
    static const QRegularExpression hex(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    static const QRegularExpression fraction(
        QStringLiteral("^[+-]?([0-9]*\\.?[0-9]+|[0-9]+\\.?[0-9]*)([eE][+-]?[0-9]+)?$"));
    const QString mixed = QStringLiteral("The text file contain both float numbers and integers!");
    Kind kind = Kind::Undecided;
    std::vector<double> values;
    for (const QString &part : parts) {
        double value = 0.0;
        bool ok = false;
        if (decimal.match(part).hasMatch() || hex.match(part).hasMatch()) {
            if (kind == Kind::Fractions)
                return Refused(kError, mixed);
            kind = Kind::Integers;
            const bool isHex = part.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            qint64 whole = 0;
            QString unused;
            // The hexadecimal prefix is cut off before reading: "0x3FF" is passed on as "3FF" and
            // gives 1023.
            ok = TbxFiniteNumber::ReadWholeIn(isHex ? part.mid(2) : part, std::numeric_limits<qint64>::min(),
                                              std::numeric_limits<qint64>::max(),
                                              {}, whole, unused,
                                              isHex ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL);
            value = double(whole);
        } else if (fraction.match(part).hasMatch()) {
            if (kind == Kind::Integers)
                return Refused(kErrorUpper, mixed);
            kind = Kind::Fractions;
            ok = TbxFiniteNumber::ReadDouble(part, value) == TbxFiniteNumber::NUMBER;
        }
        // A digit string beyond the 64-bit or double range is no number of the table either.
        if (!ok)
            return Refused(kErrorUpper, QStringLiteral("The text file contains invalid string! \"%1\"").arg(part));
        // A curve never goes below 0: integers are at least 0, fractions within 0 to 1.
        if (value < 0.0 || (kind == Kind::Fractions && value > 1.0))
            return Refused(kErrorUpper, QStringLiteral("Gamma value %1, \"%2\", is %3.")
                                            .arg(values.size() + 1)
                                            .arg(part, kind == Kind::Fractions ? QStringLiteral("not within 0 to 1")
                                                                               : QStringLiteral("below 0")));
        // Equal neighbours pass, so a curve may have flat stretches: 5, 5 is accepted, 5, 4 is
        // not.
        if (!values.empty() && values.back() > value)
            return Refused(kError, QStringLiteral("The gamma data is not incremental."));
        values.push_back(value);
    }
    if (values.empty())
        return Refused(kError, QStringLiteral("The file is not available for use."));

    Import result;
    const double last = values.back();
    if (kind == Kind::Fractions) {
        // The silent refusal: ok is false and both texts stay empty.
        if (last != 1.0)
            return result;
        result.table = values;
    } else {
        // The values never fall, so the last one is the maximum and the divisor for the rest. With
        // 4095 at the end, 2048 becomes about 0.5001. A last value of 0 means that all are 0, and
        // the division would fail.
        if (last == 0.0)
            return Refused(kError, QStringLiteral("The maximum value of this gamma is 0."));
        for (double value : values)
            result.table.push_back(value / last);
    }
    result.ok = true;
    return result;
}

Import ReadFile(const QString &path)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ)
        return Refused(kError, TbxBoundedRead::Explain(QStringLiteral("Cannot open the gamma data file!"), path,
                                                       reason));
    QStringList lines;
    QTextStream stream(&file);
    while (!stream.atEnd())
        lines << stream.readLine();
    // Checked after the loop because a failed read ends it just like the end of the file; a
    // cut-off file would otherwise be parsed as if complete.
    if (file.error() != QFile::NoError)
        return Refused(kError, QStringLiteral("Cannot open the gamma data file! (%1)").arg(path));
    Import import = Parse(lines);
    // A refusal with a message names the file.
    if (!import.ok && !import.text.isEmpty())
        import.text += QStringLiteral(" (%1)").arg(path);
    return import;
}

} // namespace CCMGammaTables
