/*
 * Parses the page's text formats into plain arrays and tables, and refuses bad input with a
 * message. Matrix and gamma texts are first joined into one string without blanks, with a record
 * of where each file line began, then split at the commas, so that a refused piece can still be
 * traced to its line. RGB rows and cube samples are read line by line instead. The matrix, RGB row
 * and gamma parsers work on local copies and hand over their results only after the last check,
 * whereas ReadCube fills the caller's vector as it goes.
 */
#include "clut/ClutDataFiles.h"

#include "clut/CLUTRgbItem.h"
#include "clut/ClutCubeConverter.h"

#include "util/TbxFiniteNumber.h"

#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cfloat>
#include <limits>

namespace ClutDataFiles {

namespace {

const QString kInvalidString = QStringLiteral("The text file contains invalid string!");
const QString kMixed = QStringLiteral("The text file contain both float numbers and integers!");
const QString kNotIncremental = QStringLiteral("The gamma data is not incremental.");
const QString kNoValue = QStringLiteral("The file is not available for use.");
const QString kLength = QStringLiteral("The maximum length of this gamma is %1.");
const QString kNotOne = QStringLiteral("The maximum value of this gamma is not 1.0.");
const QString kZero = QStringLiteral("The maximum value of this gamma is 0.");
const QString kCubeShort = QStringLiteral("%1: the cube file holds fewer than %2 samples.");
const QString kCubeLine = QStringLiteral("%1, line %2: the cube file holds fewer than three numbers.");
const QString kCubeLong = QStringLiteral("%1, line %2: the cube file holds more than %3 samples.");
const QString kTooMany = QStringLiteral("%1, line %2: the %3 text holds more than %4 numbers.");
const QString kRgbCount = QStringLiteral("%1, line %2: the RGB row holds %3 numbers, fewer than %4.");

QString Compact(QString line)
{
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\t'));
    line.remove(QLatin1Char(' '));
    return line;
}

// Empty parts are kept so that a piece's index stays its position in the table. Splitting empty
// data therefore gives one empty piece, not none, which is why callers also test the first piece.
QStringList Pieces(const QString &data)
{
    return data.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// The file line of each piece of text's data (the line its first character came from).
std::vector<int> PieceLines(const MatrixText &text, const QStringList &pieces)
{
    std::vector<int> lines;
    lines.reserve(size_t(pieces.size()));
    int offset = 0;
    for (const QString &piece : pieces) {
        lines.push_back(text.LineAt(offset));
        // The extra 1 steps over the comma that the split removed, so offset stays an index into
        // the joined data.
        offset += piece.size() + 1;
    }
    return lines;
}

// The first piece from index count on that holds anything, -1 when none: the pieces a text
// holds beyond those it is read for (a trailing comma gives an empty one).
int ExtraPiece(const QStringList &pieces, int count)
{
    for (int k = count; k < pieces.size(); ++k) {
        if (!pieces[k].isEmpty())
            return k;
    }
    return -1;
}

// False with the message naming the line of the first piece beyond count.
bool NoExtraPiece(const MatrixText &text, const QStringList &pieces, int count, const char *what, const QString &file,
                  QString &error)
{
    const int extra = ExtraPiece(pieces, count);
    if (extra < 0)
        return true;
    // The line list has one entry per piece, so extra is a valid index into it. It is built only
    // here, once a message is needed.
    error = kTooMany.arg(file).arg(PieceLines(text, pieces)[size_t(extra)]).arg(QLatin1String(what)).arg(count);
    return false;
}

// Adds a line's compacted data to the text. Nothing is put between two lines, so a row that
// another row follows must bring its own trailing comma, or its last number joins the next row's
// first.
void AppendLine(MatrixText &text, const QString &data, int line)
{
    if (data.isEmpty())
        return;
    // The start is the length before the append. As empty lines are skipped, the starts strictly
    // increase, which the binary search in LineAt relies on.
    text.lineStarts.emplace_back(text.data.size(), line);
    text.data += data;
}

void ClearData(MatrixText &text)
{
    text.data.clear();
    text.lineStarts.clear();
}

// Names the matrix cell of piece k for a message, counting from 1: with 5 columns, k = 7 is row 2
// column 3.
TbxFiniteNumber::Field MatrixField(const char *matrix, int columns, int k, const QString &file, int line)
{
    return {QStringLiteral("%1 row %2 column %3").arg(QLatin1String(matrix)).arg(k / columns + 1).arg(k % columns + 1),
            file, line};
}

// The values of one gamma text. A text is either all integers or all floating, so just one of the
// two vectors is filled, and integers tells which.
struct GammaValues
{
    bool integers = false;
    std::vector<qint64> whole;
    std::vector<double> floating;
    size_t Count() const { return integers ? whole.size() : floating.size(); }
};

// A gamma value through the one reader: an integer of at least 0, or a floating value within
// 0..1, so that no curve falls or goes below 0.
bool AddGammaValue(const QString &piece, bool integer, const TbxFiniteNumber::Field &field, GammaValues &values,
                   QString &error)
{
    if (integer) {
        const bool hex = piece.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        qint64 v = 0;
        if (!TbxFiniteNumber::ReadWholeIn(piece, 0, std::numeric_limits<qint64>::max(), field, v, error,
                                          hex ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL))
            return false;
        // Comparing with the last accepted value is enough to keep the whole list in order. Equal
        // neighbours pass, so flat stretches are allowed.
        if (!values.whole.empty() && v < values.whole.back()) {
            error = kNotIncremental;
            return false;
        }
        values.whole.push_back(v);
        return true;
    }
    double v = 0.0;
    if (!TbxFiniteNumber::ReadDoubleIn(piece, 0.0, 1.0, field, v, error))
        return false;
    if (!values.floating.empty() && v < values.floating.back()) {
        error = kNotIncremental;
        return false;
    }
    values.floating.push_back(v);
    return true;
}

// Checks the finished list and turns it into a curve. AddGammaValue has kept the values in order,
// so the last one is also the largest, and the tests on it cover the whole list.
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
        // The comparison is exact: a curve that ends at 0.99999 is refused.
        if (values.floating.back() != 1.0) {
            error = kNotOne;
            return false;
        }
        // Just the first count entries are written; those after them keep what the table held
        // before, so readers must go by count.
        std::copy(values.floating.begin(), values.floating.end(), table.values);
        table.count = quint32(values.floating.size());
        return true;
    }
    // Integers need the full length, since the entry at index 1024 is the divisor for the others.
    if (values.whole.size() != size) {
        error = kLength.arg(ClutGammaTable::Size);
        return false;
    }
    const qint64 last = values.whole.back();
    // A largest value of 0 means that all values are 0, and the division below would have no valid
    // divisor.
    if (last == 0) {
        error = kZero;
        return false;
    }
    // Scales by the last value, so the curve ends at exactly 1.0: with a last value of 4092, an
    // entry of 1023 becomes 0.25.
    for (size_t i = 0; i < size; ++i)
        table.values[i] = double(values.whole[i]) / double(last);
    table.count = quint32(size);
    return true;
}

// The red, green and blue of one cube sample, each a 12-bit value; the fields carry the file
// and the line for the message.
struct CubeFields
{
    static constexpr int MaxValue = 4095;
    TbxFiniteNumber::Field channels[3];

    explicit CubeFields(const QString &file)
        : channels{{QStringLiteral("R"), file}, {QStringLiteral("G"), file}, {QStringLiteral("B"), file}}
    {
    }
    void SetLine(int line)
    {
        for (TbxFiniteNumber::Field &field : channels)
            field.line = line;
    }
};

// Up to three blank-separated numbers of a cube line; the number of pieces found, or -1 when
// one of them is no 12-bit value (the reason in error).
int CubeNumbers(const QString &line, const CubeFields &fields, qint16 (&values)[3], QString &error)
{
    int found = 0;
    const int size = line.size();
    int i = 0;
    // Reading stops after the third number, so whatever follows on the line is not looked at. A
    // blank line leaves found at 0, which ReadCube skips, while 1 or 2 make it refuse the line.
    while (found < 3) {
        while (i < size && line[i].isSpace())
            ++i;
        if (i >= size)
            break;
        const int start = i;
        while (i < size && !line[i].isSpace())
            ++i;
        int value = 0;
        if (!TbxFiniteNumber::ReadIntIn(QStringView(line).mid(start, i - start), 0, CubeFields::MaxValue,
                                        fields.channels[found], value, error))
            return -1;
        values[found++] = qint16(value);
    }
    return found;
}

} // namespace

RgbLine ParseRgbLine(const QString &line, const QString &file, int lineNumber, float (&values)[RgbFields],
                     QString &error)
{
    static const QString names[RgbFields] = {QStringLiteral("OriR"), QStringLiteral("OriG"), QStringLiteral("OriB"),
                                             QStringLiteral("EstR"), QStringLiteral("EstG"), QStringLiteral("EstB")};
    error.clear();
    // This has to look at the raw line, because Compact would remove the blank inside the marker.
    if (line.contains(QLatin1String("HSV Lut")))
        return RgbLine::End;
    const QStringList pieces = Pieces(Compact(line));
    // Pieces after the sixth are ignored, so a trailing comma does no harm.
    if (pieces.size() < RgbFields) {
        error = kRgbCount.arg(file).arg(lineNumber).arg(pieces.size()).arg(RgbFields);
        return RgbLine::Bad;
    }

    // The numbers are collected here first, so a bad piece leaves the caller's values as they
    // were.
    float read[RgbFields];
    for (int k = 0; k < RgbFields; ++k) {
        if (!TbxFiniteNumber::ReadFloatIn(pieces[k], -FLT_MAX, FLT_MAX, {names[k], file, lineNumber}, read[k], error))
            return RgbLine::Bad;
    }
    std::copy(read, read + RgbFields, values);
    return RgbLine::Pair;
}

// ParseRgbLine can read this line back, as it drops the blanks after the commas. Six digits do not
// always restore a float exactly.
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

int MatrixText::LineAt(int offset) const
{
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset,
                                        [](int at, const std::pair<int, int> &start) { return at < start.first; });
    return after == lineStarts.begin() ? 0 : std::prev(after)->second;
}

// Collects data lines and empties the collection at each "Decimal" or "Hex-decimal" header, so the
// last such section read is what remains. Text without a header is taken as base 10.
MatrixText ReadMatrixText(QTextStream &stream)
{
    MatrixText text;
    bool decimal = false, hex = false;
    QString line;
    int lineNumber = 0;
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        if (line.contains(QLatin1String("Double"))) {
            // Before the other headers a "Double" line is merely skipped: the lines under it are
            // collected, and stay the result if no later header clears them.
            if (decimal || hex)
                break;
            continue;
        }
        // The match is case-sensitive, so a "Hex-decimal" line, with its small d, does not end up
        // here.
        if (line.contains(QLatin1String("Decimal"))) {
            // The two headers are not treated alike: a hexadecimal section replaces a decimal one
            // before it, but a decimal header after a hexadecimal one ends the reading.
            if (hex)
                break;
            decimal = true;
            ClearData(text);
            text.base = 10;
            continue;
        }
        if (line.contains(QLatin1String("Hex-decimal"))) {
            hex = true;
            ClearData(text);
            text.base = 16;
            continue;
        }
        AppendLine(text, Compact(line), lineNumber);
    }
    return text;
}

int ParseCcm(const MatrixText &text, const QString &file, int (&values)[9], QString &error)
{
    error.clear();
    const QStringList pieces = Pieces(text.data);
    // The order of the tests matters: the first two fail with error still empty, and NoExtraPiece
    // runs last and fills it.
    if (pieces.size() < 9 || pieces.front().isEmpty() || !NoExtraPiece(text, pieces, 9, "CCM", file, error))
        return 0;
    const std::vector<int> lines = PieceLines(text, pieces);
    const TbxFiniteNumber::Base base = text.base == 16 ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL;
    int read[9];
    for (int k = 0; k < 9; ++k) {
        // The -1 tells a matrix of floating values from an unreadable one. Pieces are tried in
        // order, so a bad piece ahead of the first "." gives 0 instead.
        if (pieces[k].contains(QLatin1Char('.')))
            return -1;
        if (!TbxFiniteNumber::ReadIntIn(pieces[k], 0, 65535, MatrixField("CCM", 3, k, file, lines[size_t(k)]), read[k],
                                        error, base))
            return 0;
    }
    std::copy(read, read + 9, values);
    return 1;
}

bool ParseCsc(const MatrixText &text, const QString &file, double (&values)[15], QString &error, QStringList *notes)
{
    error.clear();
    const QStringList pieces = Pieces(text.data);
    if (pieces.size() < 15 || pieces.front().isEmpty() || !NoExtraPiece(text, pieces, 15, "CSC", file, error))
        return false;
    const std::vector<int> lines = PieceLines(text, pieces);
    double read[15];
    for (int k = 0; k < 15; ++k) {
        if (!TbxFiniteNumber::ReadDoubleIn(pieces[k], -DBL_MAX, DBL_MAX, MatrixField("CSC", 5, k, file, lines[size_t(k)]),
                                           read[k], error))
            return false;
        // An out-of-range coefficient is limited, not refused: 200 becomes 128 and is noted if the
        // caller passed a list. Notes made before a later piece is refused stay in that list.
        const double limited = std::clamp(read[k], -128.0, 128.0);
        if (limited != read[k] && notes)
            *notes << TbxFiniteNumber::LimitedNote(MatrixField("CSC", 5, k, file, lines[size_t(k)]), read[k], limited);
        read[k] = limited;
    }
    std::copy(read, read + 15, values);
    return true;
}

namespace {

bool ReadGammaValues(QTextStream &stream, const QString &file, ClutGammaTable &table, QString &error)
{
    // The patterns sort a piece into integer or floating before it is read. The minus sign is
    // accepted here so that -5 counts as an integer and is then refused for its range, not as an
    // invalid string.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]\\d*$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    static const QRegularExpression floating(
        QStringLiteral("^[+-]?([0-9]*\\.?[0-9]+|[0-9]+\\.?[0-9]*)([eE][+-]?[0-9]+)?$"));
    MatrixText text;
    QString line;
    int lineNumber = 0;
    while (stream.readLineInto(&line)) {
        line = Compact(line);
        // Gives a line with a single value the comma that separates it from the next line. It also
        // means that no line is empty, so every line gets a start entry.
        if (!line.contains(QLatin1Char(',')))
            line += QLatin1Char(',');
        AppendLine(text, line, ++lineNumber);
    }
    const QStringList pieces = Pieces(text.data);
    if (!NoExtraPiece(text, pieces, ClutGammaTable::Size, "gamma", file, error))
        return false;
    const std::vector<int> lines = PieceLines(text, pieces);
    GammaValues values;
    // Stopping at the table size leaves out the empty piece that a trailing comma adds after a
    // full table. An empty piece before that matches no pattern and is refused.
    for (int n = 0; n < pieces.size() && n < ClutGammaTable::Size; ++n) {
        const QString &piece = pieces[n];
        const bool integer = decimal.match(piece).hasMatch() || hexadecimal.match(piece).hasMatch();
        if (!integer && !floating.match(piece).hasMatch()) {
            error = kInvalidString;
            return false;
        }
        // The first piece sets the kind for the whole text. A bare 0 or 1 counts as an integer, so
        // a floating curve has to write 0.0 and 1.0.
        if (n > 0 && integer != values.integers) {
            error = kMixed;
            return false;
        }
        values.integers = integer;
        const TbxFiniteNumber::Field field(QStringLiteral("gamma value %1").arg(n + 1), file, lines[size_t(n)]);
        if (!AddGammaValue(piece, integer, field, values, error))
            return false;
    }
    // The checks write into this copy, so a refusal leaves the caller's table unchanged.
    ClutGammaTable result = table;
    if (!CheckGammaValues(values, result, error))
        return false;
    table = result;
    return true;
}

} // namespace

// Wraps ReadGammaValues to complete its messages: fixed texts such as kMixed get the path appended
// in brackets, and those that already hold it stay as they are.
bool ReadGammaText(QTextStream &stream, const QString &file, ClutGammaTable &table, QString &error)
{
    if (ReadGammaValues(stream, file, table, error))
        return true;
    // Every refusal names the file.
    if (!error.contains(file))
        error += QStringLiteral(" (%1)").arg(file);
    return false;
}

bool ReadCube(QTextStream &stream, const QString &file, std::vector<qint16> &samples, QString &error)
{
    CubeFields fields(file);
    // The caller's old samples are gone from here on, and after a failure the vector holds only
    // the samples read so far, followed by zeros.
    samples.assign(size_t(ClutCubeConverter::CubeValues), 0);
    QString line;
    bool data = false;
    int lineNumber = 0, count = 0;
    // The count is tested first, so no line is consumed after the last sample and the check for
    // surplus lines below sees the very next one.
    while (count < ClutCubeConverter::CubeSamples && stream.readLineInto(&line)) {
        ++lineNumber;
        // Header lines are skipped without being parsed. The line that ends the skipping is itself
        // the first sample, and after it each line must be blank or hold valid numbers.
        if (!data && !line.contains(QLatin1String("0 0 0")))
            continue;
        data = true;
        qint16 values[3];
        fields.SetLine(lineNumber);
        const int found = CubeNumbers(line, fields, values, error);
        if (found < 0)
            return false;
        if (found == 0)
            continue;
        if (found < 3) {
            error = kCubeLine.arg(file).arg(lineNumber);
            return false;
        }
        // File order is the cube's index order, with blue running fastest: sample 1 is blue cell
        // 1, sample 64 green cell 1 and sample 4096 red cell 1.
        std::copy(values, values + 3, samples.begin() + 3 * count);
        ++count;
    }
    if (count < ClutCubeConverter::CubeSamples) {
        error = kCubeShort.arg(file).arg(ClutCubeConverter::CubeSamples);
        return false;
    }
    // A sample after the last node belongs to no node: the file is no cube of this size.
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        if (!line.trimmed().isEmpty()) {
            error = kCubeLong.arg(file).arg(lineNumber).arg(ClutCubeConverter::CubeSamples);
            return false;
        }
    }
    return true;
}

} // namespace ClutDataFiles
