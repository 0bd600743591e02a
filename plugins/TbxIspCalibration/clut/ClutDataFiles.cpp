#include "clut/ClutDataFiles.h"

#include "clut/CLUTRgbItem.h"
#include "clut/ClutCubeConverter.h"

#include "util/TbxFiniteNumber.h"

#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace ClutDataFiles {

namespace {

const QString kInvalidString = QStringLiteral("The text file contains invalid string!");
const QString kMixed = QStringLiteral("The text file contain both float numbers and integers!");
const QString kNotIncremental = QStringLiteral("The gamma data is not incremental.");
const QString kNoValue = QStringLiteral("The file is not available for use.");
const QString kLength = QStringLiteral("The maximum length of this gamma is %1.");
const QString kNotOne = QStringLiteral("The maximum value of this gamma is not 1.0.");
const QString kZero = QStringLiteral("The maximum value of this gamma is 0.");
const QString kCubeShort = QStringLiteral("The cube file holds fewer than %1 samples.");
const QString kCubeLine = QStringLiteral("Line %1 of the cube file holds fewer than three numbers.");

QString Compact(QString line)
{
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\t'));
    line.remove(QLatin1Char(' '));
    return line;
}

QStringList Pieces(const QString &data)
{
    return data.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

struct GammaValues
{
    bool integers = false;
    std::vector<qint64> whole;
    std::vector<double> floating;
    size_t Count() const { return integers ? whole.size() : floating.size(); }
};

bool AddGammaValue(const QString &piece, bool integer, GammaValues &values, QString &error)
{
    // A number beyond the range of its type is an invalid string, not 0 or an infinity.
    if (integer) {
        const bool hex = piece.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        bool ok = false;
        const qint64 v = hex ? piece.mid(2).toLongLong(&ok, 16) : piece.toLongLong(&ok, 10);
        if (!ok) {
            error = kInvalidString;
            return false;
        }
        if (!values.whole.empty() && v < values.whole.back()) {
            error = kNotIncremental;
            return false;
        }
        values.whole.push_back(v);
        return true;
    }
    double v = 0.0;
    if (TbxFiniteNumber::ReadDouble(piece, v) != TbxFiniteNumber::NUMBER) {
        error = kInvalidString;
        return false;
    }
    if (!values.floating.empty() && v < values.floating.back()) {
        error = kNotIncremental;
        return false;
    }
    values.floating.push_back(v);
    return true;
}

bool CheckGammaValues(const GammaValues &values, ClutGammaTable &table, QString &error)
{
    const size_t size = size_t(ClutGammaTable::Size);
    if (values.Count() == 0) {
        error = kNoValue;
        return false;
    }
    if (!values.integers) {
        if (values.floating.size() > size) {
            error = kLength.arg(ClutGammaTable::Size);
            return false;
        }
        if (values.floating.back() != 1.0) {
            error = kNotOne;
            return false;
        }
        std::copy(values.floating.begin(), values.floating.end(), table.values);
        table.count = quint32(values.floating.size());
        return true;
    }
    if (values.whole.size() != size) {
        error = kLength.arg(ClutGammaTable::Size);
        return false;
    }
    const qint64 last = values.whole.back();
    if (last == 0) {
        error = kZero;
        return false;
    }
    for (size_t i = 0; i < size; ++i)
        table.values[i] = double(values.whole[i]) / double(last);
    table.count = quint32(size);
    return true;
}

// Up to three blank-separated numbers of a cube line, each read as QString::toShort reads
// it; the number found.
int CubeNumbers(const QString &line, qint16 (&values)[3])
{
    int found = 0;
    const int size = line.size();
    int i = 0;
    while (found < 3) {
        while (i < size && line[i].isSpace())
            ++i;
        if (i >= size)
            break;
        const int start = i;
        while (i < size && !line[i].isSpace())
            ++i;
        values[found++] = line.midRef(start, i - start).toShort();
    }
    return found;
}

} // namespace

RgbLine ParseRgbLine(const QString &line, float (&values)[RgbFields])
{
    if (line.contains(QLatin1String("HSV Lut")))
        return RgbLine::End;
    const QStringList pieces = Pieces(Compact(line));
    if (pieces.size() < RgbFields)
        return RgbLine::Bad;
    // Text that is no number reads as 0; "nan", "inf" and numbers beyond the float range make the row bad.
    for (int k = 0; k < RgbFields; ++k) {
        if (TbxFiniteNumber::ReadFloat(pieces[k], values[k]) == TbxFiniteNumber::NOT_FINITE)
            return RgbLine::Bad;
    }
    return RgbLine::Pair;
}

QString RgbLineText(const CLUTRgbItem &row)
{
    return QStringLiteral("%1, %2, %3, %4, %5, %6\n")
        .arg(double(row.sourceR))
        .arg(double(row.sourceG))
        .arg(double(row.sourceB))
        .arg(double(row.targetR))
        .arg(double(row.targetG))
        .arg(double(row.targetB));
}

MatrixText ReadMatrixText(QTextStream &stream)
{
    MatrixText text;
    bool decimal = false, hex = false;
    QString line;
    while (stream.readLineInto(&line)) {
        if (line.contains(QLatin1String("Double"))) {
            if (decimal || hex)
                break;
            continue;
        }
        if (line.contains(QLatin1String("Decimal"))) {
            if (hex)
                break;
            decimal = true;
            text.data.clear();
            text.base = 10;
            continue;
        }
        if (line.contains(QLatin1String("Hex-decimal"))) {
            hex = true;
            text.data.clear();
            text.base = 16;
            continue;
        }
        text.data += Compact(line);
    }
    return text;
}

int ParseCcm(const MatrixText &text, int (&values)[9])
{
    const QStringList pieces = Pieces(text.data);
    if (pieces.size() < 9 || pieces.front().isEmpty())
        return 0;
    for (int k = 0; k < 9; ++k) {
        QString piece = pieces[k];
        if (piece.contains(QLatin1Char('.')))
            return -1;
        if (text.base == 16 && piece.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            piece = piece.mid(2);
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok, text.base);
        if (!ok || value < 0 || value > 65535)
            return 0;
        values[k] = int(value);
    }
    return 1;
}

bool ParseCsc(const MatrixText &text, double (&values)[15])
{
    const QStringList pieces = Pieces(text.data);
    if (pieces.size() < 15 || pieces.front().isEmpty())
        return false;
    for (int k = 0; k < 15; ++k) {
        if (TbxFiniteNumber::ReadDouble(pieces[k], values[k]) != TbxFiniteNumber::NUMBER)
            return false;
        values[k] = std::clamp(values[k], -128.0, 128.0);
    }
    return true;
}

bool ReadGammaText(QTextStream &stream, ClutGammaTable &table, QString &error)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]\\d*$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    static const QRegularExpression floating(
        QStringLiteral("^[+-]?([0-9]*\\.?[0-9]+|[0-9]+\\.?[0-9]*)([eE][+-]?[0-9]+)?$"));
    QString text, line;
    while (stream.readLineInto(&line)) {
        line = Compact(line);
        if (!line.contains(QLatin1Char(',')))
            line += QLatin1Char(',');
        text += line;
    }
    const QStringList pieces = Pieces(text);
    GammaValues values;
    for (int n = 0; n < pieces.size() && n < ClutGammaTable::Size; ++n) {
        const QString &piece = pieces[n];
        const bool integer = decimal.match(piece).hasMatch() || hexadecimal.match(piece).hasMatch();
        if (!integer && !floating.match(piece).hasMatch()) {
            error = kInvalidString;
            return false;
        }
        if (n > 0 && integer != values.integers) {
            error = kMixed;
            return false;
        }
        values.integers = integer;
        if (!AddGammaValue(piece, integer, values, error))
            return false;
    }
    ClutGammaTable result = table;
    if (!CheckGammaValues(values, result, error))
        return false;
    table = result;
    return true;
}

bool ReadCube(QTextStream &stream, std::vector<qint16> &samples, QString &error)
{
    samples.assign(size_t(ClutCubeConverter::CubeValues), 0);
    QString line;
    bool data = false;
    int lineNumber = 0, count = 0;
    while (count < ClutCubeConverter::CubeSamples && stream.readLineInto(&line)) {
        ++lineNumber;
        if (!data && !line.contains(QLatin1String("0 0 0")))
            continue;
        data = true;
        qint16 values[3];
        const int found = CubeNumbers(line, values);
        if (found == 0)
            continue;
        if (found < 3) {
            error = kCubeLine.arg(lineNumber);
            return false;
        }
        std::copy(values, values + 3, samples.begin() + 3 * count);
        ++count;
    }
    if (count < ClutCubeConverter::CubeSamples) {
        error = kCubeShort.arg(ClutCubeConverter::CubeSamples);
        return false;
    }
    return true;
}

} // namespace ClutDataFiles
