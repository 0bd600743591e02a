#pragma once

#include "clut/ClutGammaTable.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QTextStream;
struct CLUTRgbItem;

// The texts that the colour LUT page reads and writes itself: the RGB table, the CCM and
// CSC matrices, the gamma data behind "Customize..." and the 3D LUT cube. Every number goes
// through TbxFiniteNumber; a refused one gives its message with the file (file: the path
// shown in it), the line and the field.
namespace ClutDataFiles {

// RGB table text: six numbers a line (source R, G, B, target R, G, B) separated by ",".
enum class RgbLine { Pair, Bad, End };
static constexpr int RgbFields = 6;
// A line without blanks, tabs, CR and LF split at ","; End for a line holding "HSV Lut",
// Bad for fewer than six pieces, or for a piece that is no finite float (reason in error).
RgbLine ParseRgbLine(const QString &line, const QString &file, int lineNumber, float (&values)[RgbFields],
                     QString &error);
// "%1, %2, %3, %4, %5, %6\n" with the row's six values (six significant digits).
QString RgbLineText(const CLUTRgbItem &row);

// The data of a CCM or CSC text without line breaks, blanks and tabs, from its last
// "Decimal" or "Hex-decimal" section (a "Double" header after one ends the reading), and
// the number base (16 after a "Hex-decimal" header).
struct MatrixText
{
    QString data;
    int base = 10;
    // Where each file line's data starts in data, and the line's number (from 1).
    std::vector<std::pair<int, int>> lineStarts;
    // The file line of the data at offset.
    int LineAt(int offset) const;
};
MatrixText ReadMatrixText(QTextStream &stream);

// CCM pieces: -1 when a piece holds ".", 0 when there are fewer than nine pieces or the first
// is empty (error empty), or when a piece is no integer in base within 0..65535 (the reason in
// error); else 1 with the nine values.
int ParseCcm(const MatrixText &text, const QString &file, int (&values)[9], QString &error);
// CSC pieces: false when there are fewer than fifteen pieces or the first is empty (error
// empty), or when a piece is no finite number (the reason in error); the values clamped to
// -128..128, each clamped one noted in notes with its file, line and field.
bool ParseCsc(const MatrixText &text, const QString &file, double (&values)[15], QString &error,
              QStringList *notes = nullptr);

// A gamma data text into table: 1025 integers of at least 0 (the curve is value i / value
// 1024) or at most 1025 floating values within 0..1 ending at 1.0, non-decreasing; false with
// the message in error, and the table unchanged.
bool ReadGammaText(QTextStream &stream, const QString &file, ClutGammaTable &table, QString &error);

// A ".3dl" cube: the lines from the first one holding "0 0 0", each giving the red, green
// and blue of one sample (first three numbers separated by blanks, each a 12-bit value
// 0..4095); 262144 samples are read into samples (three values each). False with the message
// in error when the file holds fewer samples, a data line fewer than three numbers, or a
// value that is no 12-bit value.
bool ReadCube(QTextStream &stream, const QString &file, std::vector<qint16> &samples, QString &error);

} // namespace ClutDataFiles
