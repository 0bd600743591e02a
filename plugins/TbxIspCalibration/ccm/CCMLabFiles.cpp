/*
 * Reads Lab reference values from two kinds of text and writes them back as text. ParseLabNumbers
 * flattens its lines into one string of numbers split by single spaces, while ParseImatestCsv
 * looks for a header line and takes fixed columns from the 24 lines below it. Both set ok as the
 * last step, and a refused result can still hold values read before the refusal, so ok has to be
 * tested before they are used. Neither parser limits its values; that is left to ClampLab and its
 * caller.
 */
#include "ccm/CCMLabFiles.h"
#include "util/TbxFiniteNumber.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace CCMLabFiles {

const QString InvalidNumbersText = QStringLiteral("This file contains invalid number strings.");
const QString TooFewNumbersText =
    QStringLiteral("The value number this file contains is not expected.Input file must have at least 72 float numbers.");
const QString CsvHeaderMissingText =
    QStringLiteral("Cannot find the target data lines.Maybe this file is modified after exported from imatest.");
const QString CsvDataMissingText =
    QStringLiteral("La*b* data for some patches are missing. Maybe this file is modified after exported from imatest.");

namespace {

// 24 patches with three components each.
constexpr int kMinNumbers = 72;
// The highest field read is index 12: 7 to 9 hold the measured L, a*, b* and 10 to 12 the ideal
// ones.
constexpr int kCsvFields = 13;
// Compared as the start of a line, so the columns after these seven may have other names.
const QString kCsvHeader = QStringLiteral("Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,");

// Field index of a data line as a finite float; false with error naming the file, the line
// (from 1) and the column (its header name, else "field <index>").
bool ReadCsvField(const QStringList &fields, int index, const QStringList &header, const QString &path, int line,
                  float &value, QString &error)
{
    const QString column = index < header.size() && !header[index].isEmpty() ? header[index]
                                                                             : QStringLiteral("field %1").arg(index);
    return TbxFiniteNumber::ReadFloatIn(fields[index], std::numeric_limits<float>::lowest(),
                                        std::numeric_limits<float>::max(), {column, path, line + 1}, value, error);
}

} // namespace

Numbers ParseLabNumbers(const QStringList &lines)
{
    Numbers result;
    QString text;
    // The added space keeps the last number of a line apart from the first of the next.
    for (const QString &line : lines)
        text += line + QLatin1Char(' ');
    for (const QChar blank : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n'), QLatin1Char(',')})
        text.replace(blank, QLatin1Char(' '));
    // Neither pattern below accepts a plus sign, so "+1.5" is read as "1.5" and "1e+3" as "1e3".
    text.remove(QLatin1Char('+'));
    // Takes off the space added after the last line; the split would turn it into an empty piece,
    // which fits neither pattern.
    const int last = text.lastIndexOf(QLatin1Char(' '));
    if (last >= 0)
        text.remove(last, 1);
    // One pass only about halves a run of spaces, four to two, then two to one, hence the loop.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    static const QRegularExpression plain(QStringLiteral("^(-?\\d+)(\\.\\d+)?$"));
    static const QRegularExpression exponent(QStringLiteral("^((-?\\d+.?\\d*)[Ee]{1}(-?\\d+))$"));
    // Empty input still splits into one empty piece, so it is refused as invalid numbers and not
    // as too few.
    const QStringList pieces = text.split(QLatin1Char(' '));
    for (const QString &piece : pieces) {
        if (!plain.match(piece).hasMatch() && !exponent.match(piece).hasMatch()) {
            result.error = InvalidNumbersText;
            return result;
        }
    }
    for (const QString &piece : pieces) {
        // C locale; a piece the exponent pattern lets through ("1x5e3") or an exponent beyond
        // the double range is an invalid number.
        double value = 0.0;
        QString error;
        if (!TbxFiniteNumber::ReadDoubleIn(piece, std::numeric_limits<double>::lowest(),
                                           std::numeric_limits<double>::max(), {}, value, error)) {
            result.values.clear();
            result.error = InvalidNumbersText + QLatin1Char(' ') + error;
            return result;
        }
        result.values.push_back(value);
    }
    // Only the minimum is checked: numbers beyond the 72nd are handed on in values too.
    if (int(result.values.size()) < kMinNumbers) {
        result.error = TooFewNumbersText;
        return result;
    }
    result.ok = true;
    return result;
}

CsvSets ParseImatestCsv(const QStringList &lines, const QString &path)
{
    CsvSets result;
    int at = 0;
    while (at < lines.size() && !lines[at].startsWith(kCsvHeader))
        ++at;
    // A refusal of the file's layout names the file when there is one.
    const auto named = [&path](const QString &text) {
        return path.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, path);
    };
    if (at == lines.size()) {
        result.error = named(CsvHeaderMissingText);
        return result;
    }
    const QStringList header = lines[at].split(QLatin1Char(','));
    for (int patch = 0; patch < 24; ++patch) {
        // The patches have to follow the header without a gap: with the header at index 4, patch 0
        // is at index 5 and patch 23 at index 28.
        const int line = at + 1 + patch;
        // A line past the end gives an empty list, so a shortened file ends in the refusal below
        // instead of an access out of range.
        const QStringList fields = line < lines.size() ? lines[line].split(QLatin1Char(',')) : QStringList();
        if (line >= lines.size() || lines[line].isEmpty() || fields.size() < kCsvFields) {
            result.error = named(CsvDataMissingText);
            return result;
        }
        for (int c = 0; c < 3; ++c) {
            if (!ReadCsvField(fields, 7 + c, header, path, line, result.meas[patch][c], result.error)
                || !ReadCsvField(fields, 10 + c, header, path, line, result.ideal[patch][c], result.error))
                return result;
        }
    }
    result.ok = true;
    return result;
}

double ClampLab(int component, double value)
{
    // Component 0 is L; any other index gets the range of a* and b*.
    return component == 0 ? std::clamp(value, 0.0, 100.0) : std::clamp(value, -128.0, 127.0);
}

QString ExportText(const LabTable &lab)
{
    QStringList lines;
    for (int patch = 0; patch < 24; ++patch) {
        QString cells[3];
        // The padding only adds zeros behind the decimals and leaves the value unchanged: 52.1
        // becomes "52.10", then "52.10000".
        for (int c = 0; c < 3; ++c)
            cells[c] = QString::number(lab[patch][c], 'f', 2).leftJustified(8, QLatin1Char('0'));
        lines << QStringLiteral("%1 %2 %3").arg(cells[0], cells[1], cells[2]);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace CCMLabFiles
