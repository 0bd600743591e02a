#pragma once

#include "clut/ClutGammaTable.h"

#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;
struct CLUTRgbItem;

// The texts that the colour LUT page reads and writes itself: the RGB table, the CCM and
// CSC matrices, the gamma data behind "Customize..." and the 3D LUT cube. Numbers are read
// with Qt's C-locale conversions (0 for text that is no number).
namespace ClutDataFiles {

// RGB table text: six numbers a line (source R, G, B, target R, G, B) separated by ",".
enum class RgbLine { Pair, Bad, End };
static constexpr int RgbFields = 6;
// A line without blanks, tabs, CR and LF split at ","; End for a line holding "HSV Lut",
// Bad for fewer than six pieces or a piece that reads as "nan", "inf" or beyond the float range.
RgbLine ParseRgbLine(const QString &line, float (&values)[RgbFields]);
// "%1, %2, %3, %4, %5, %6\n" with the row's six values (six significant digits).
QString RgbLineText(const CLUTRgbItem &row);

// The data of a CCM or CSC text without line breaks, blanks and tabs, from its last
// "Decimal" or "Hex-decimal" section (a "Double" header after one ends the reading), and
// the number base (16 after a "Hex-decimal" header).
struct MatrixText
{
    QString data;
    int base = 10;
};
MatrixText ReadMatrixText(QTextStream &stream);

// CCM pieces: -1 when a piece holds ".", 0 when there are fewer than nine pieces, the first
// is empty or a piece is no integer in base within 0..65535, else 1 with the nine values.
int ParseCcm(const MatrixText &text, int (&values)[9]);
// CSC pieces: false when there are fewer than fifteen pieces, the first is empty or a piece
// is no finite number; the values clamped to -128..128.
bool ParseCsc(const MatrixText &text, double (&values)[15]);

// A gamma data text into table: 1025 integers (the curve is value i / value 1024) or at
// most 1025 floating values ending at 1.0, non-decreasing; false with the message in
// error, and the table unchanged.
bool ReadGammaText(QTextStream &stream, ClutGammaTable &table, QString &error);

// A ".3dl" cube: the lines from the first one holding "0 0 0", each giving the red, green
// and blue of one sample (first three numbers separated by blanks); 262144 samples are
// read into samples (three values each). False with the message in error when the file
// holds fewer samples or a data line fewer than three numbers.
bool ReadCube(QTextStream &stream, std::vector<qint16> &samples, QString &error);

} // namespace ClutDataFiles
