/*
 * Builds a colour lookup table from an HSV table and turns it into text for a file. Compute17()
 * fills the 17-point table in place, Print() picks the writer for a version string and collects
 * its output in memory, and Write() hands that text to an atomic file writer. The computed table
 * persists between calls, so Compute17() has to run after a change of the HSV table and before
 * Print() or Write(), or the text shows the earlier state.
 */
#include "paramviews/TbxClutTable.h"

#include "toolkit/ClutUtils.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMemoryStream.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QString UNKNOWN_ERROR = QStringLiteral("Unknown error.");
const QString OPEN_FAILED = QStringLiteral("Failed to open target file for writing.");
const QString VERSION_MISMATCH = QStringLiteral("Ver not match.");
const QString V27 = QStringLiteral("27v1");
const QString V17_2 = QStringLiteral("17v2");
const QString V17_1 = QStringLiteral("17v1");
constexpr int LEVEL_MAX = 4095;

// The table in the form the cubic mapping reads.
QVector<QVector<QVector<TUNEBENCH::hsv>>> ToNodeTable(const TbxHsvTable &table)
{
    QVector<QVector<QVector<TUNEBENCH::hsv>>> out(int(table.size()));
    for (size_t b = 0; b < table.size(); ++b) {
        out[int(b)].resize(int(table[b].size()));
        for (size_t k = 0; k < table[b].size(); ++k)
            out[int(b)][int(k)] = QVector<TUNEBENCH::hsv>(table[b][k].begin(), table[b][k].end());
    }
    return out;
}

// Both conversions cut toward zero: a channel mapped from 2047 to 2000.9 differs by -46.1, which
// becomes -46 and then -5. The clamp matters for mapped values outside 0 to 4095, since a full
// swing of 4095 inside that range gives 511.
int Change(double mapped, int input)
{
    const int change = int(mapped - input) / 8;
    return std::min(std::max(change, TbxClutTable::CHANGE_MIN), TbxClutTable::CHANGE_MAX);
}

// The text a writer prints into a memory stream.
template <typename Lut>
bool PrintInto(int (*writer)(const Lut *, FILE *), const Lut &lut, QByteArray &text)
{
    return TbxMemoryStream::Capture([&](FILE *stream) { return writer(&lut, stream) == 0; }, text);
}

} // namespace

TbxClutTable::TbxClutTable()
    : m_lut17(std::make_unique<clut_calibrate_17v1>())
    , m_lut27(std::make_unique<clut_calibrate_27v1>())
{
}

TbxClutTable::~TbxClutTable() = default;

void TbxClutTable::Compute17(const TbxHsvTable &table, TUNEBENCH::HSVCalibGrid &grid)
{
    // The previously computed table stays in place in this case.
    if (table.empty())
        return;
    const QVector<QVector<QVector<TUNEBENCH::hsv>>> nodes = ToNodeTable(table);
    clut_calibrate_17v1 &lut = *m_lut17;
    lut.blue_gain = lut.green_gain = lut.red_gain = GAIN;
    for (int r = 0; r < NODES; ++r) {
        for (int g = 0; g < NODES; ++g) {
            for (int b = 0; b < NODES; ++b) {
                // The multiplication comes before the integer division: with 17 nodes, node 1 is
                // 4095 / 16 = 255 and node 16 is exactly 4095.
                const int in[3] = {r * LEVEL_MAX / (NODES - 1), g * LEVEL_MAX / (NODES - 1), b * LEVEL_MAX / (NODES - 1)};
                const TUNEBENCH::rgb input{double(in[0]), double(in[1]), double(in[2])};
                TUNEBENCH::rgb output{0, 0, 0};
                TUNEBENCH::MapRgbPixelCubic(&input, &output, nodes, &grid);
                // The tables are indexed red, blue, green, which is not the order of the loops.
                lut.red_lut[r][b][g] = Change(output.r, in[0]);
                lut.blue_lut[r][b][g] = Change(output.b, in[2]);
                lut.green_lut[r][b][g] = Change(output.g, in[1]);
            }
        }
    }
}

bool TbxClutTable::IsKnownVersion(const QString &version)
{
    return version == V27 || version == V17_2 || version == V17_1;
}

bool TbxClutTable::Print(const QString &version, QByteArray &text, QString &error) const
{
    error.clear();
    bool printed = false;
    if (version == V27)
        printed = PrintInto(clut_lut_print_27v1, *m_lut27, text);
    else if (version == V17_2)
        printed = PrintInto(clut_lut_print_17v2, *m_lut17, text);
    else if (version == V17_1)
        printed = PrintInto(clut_lut_print_17v1, *m_lut17, text);
    else
        error = VERSION_MISMATCH;
    return printed;
}

bool TbxClutTable::Write(const QString &path, const QString &version, QString &error) const
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute.isEmpty()) {
        error = UNKNOWN_ERROR;
        return false;
    }
    if (!IsKnownVersion(version)) {
        error = VERSION_MISMATCH;
        return false;
    }
    TbxAtomicWriter writer(absolute);
    if (!writer.Open()) {
        error = OPEN_FAILED;
        return false;
    }
    QByteArray text;
    // Returning before Commit() means that no part of a failed print is handed to the file.
    if (!Print(version, text, error))
        return false;
    QString reason;
    if (!writer.Commit(text, &reason)) {
        error = QStringLiteral("Failed to write the target file: %1").arg(reason);
        return false;
    }
    return true;
}

QString TbxClutTable::RemoveWhitespace(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char(' '));
    return text;
}
