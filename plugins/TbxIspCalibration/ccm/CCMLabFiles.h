#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The Lab reference files of the colour matrix calibration: a text of at least 72 numbers
// (L, a*, b* patch by patch), the colour patches of an Imatest CSV export, and the text
// the Lab export writes (a valid text import).
namespace CCMLabFiles {

using LabTable = double[24][3];

struct Numbers
{
    bool ok = false;
    QString error;
    std::vector<double> values;
};
// The numbers of a text file's lines; a piece that is no finite number fails with
// InvalidNumbersText and the piece.
Numbers ParseLabNumbers(const QStringList &lines);

struct CsvSets
{
    bool ok = false;
    QString error;
    float meas[24][3] = {};
    float ideal[24][3] = {};
};
// The measured and ideal Lab sets after the data header line of the file at path; every refusal
// names the file (a field that is no finite number also its line and column).
CsvSets ParseImatestCsv(const QStringList &lines, const QString &path = QString());

// Lab clamped to L 0..100, a* and b* -128..127.
double ClampLab(int component, double value);

// 24 lines "L a b", each number with two decimals padded to 8 characters with "0".
QString ExportText(const LabTable &lab);

extern const QString InvalidNumbersText;
extern const QString TooFewNumbersText;
extern const QString CsvHeaderMissingText;
extern const QString CsvDataMissingText;

} // namespace CCMLabFiles
