// The statistics texts of the model: CR LF lines, values printed as QString::arg prints a double.
#include "model/Tbx3AStatModel.h"

#include "model/Tbx3ADimensions.h"
#include "model/Tbx3AZoneIndex.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"

#include <QIODevice>

#include <cmath>

namespace TUNEBENCH {

using namespace Tbx3AKeys;

namespace {

// One histogram fills 1024 / 8 = 128 lines. HIST_BINS is also the distance between the histograms
// of successive FE channels in one item.
constexpr int HIST_BINS = 1024;
constexpr int HIST_PER_LINE = 8;
constexpr int FEATURE_FE_AF = 15;

const char *const GLOBAL_AE_HEADER = "    R      GR     GB     B\r\n";
const char *const ZONE_AE_HEADER = "               R     GR     GB      B\r\n";
const char *const AF_HEADER = "              V1     H1     V2     H2     Y      HlCnt\r\n";
const char *const GLOBAL_AWB_HEADER = "R      G      B      C-ALL\r\n";
const char *const ZONE_AWB_HEADER = "              R      G      B      C-ALL\r\n";

// The UTF-8 temporary lives until the end of the statement, so the pointer stays valid during the
// write. Text is written up to its first NUL.
void Put(QIODevice *device, const QString &text) { device->write(text.toUtf8().constData()); }
void Put(QIODevice *device, const char *text) { device->write(text); }

// Reads one element and turns a null item or an index outside the 32-bit range into 0. The table
// writers rely on this: a position that cannot be computed is passed on as -1 and printed as 0, so
// the table keeps its shape.
double At(const TbxRegItem *item, qint64 index)
{
    if (item == nullptr || index < 0 || index > 0xffffffffLL)
        return 0.0;
    return item->GetValue(static_cast<quint32>(index));
}

// Takes a row, column or bin count from element 0 and cuts off its fraction. A null item reads as
// 0, which gives empty loops.
int Count(const TbxRegItem *item) { return TbxWholeNumber::TruncOr(At(item, 0), 0); }

// The element offset places after first; 0 when first names no element.
double After(const TbxRegItem *item, qint64 first, int offset)
{
    return At(item, first < 0 ? -1 : ZoneIndex({{first}, {offset}}));
}

// "%1, %2, %3, %4" of four consecutive elements.
QString Four(const TbxRegItem *item, qint64 k)
{
    return QStringLiteral("%1, %2, %3, %4")
        .arg(After(item, k, 0))
        .arg(After(item, k, 1))
        .arg(After(item, k, 2))
        .arg(After(item, k, 3));
}

// Accepts a null group or an empty key and answers null, so callers need only test the returned
// item.
TbxRegItem *Query(TbxRegGroup *group, const QString &key)
{
    return group == nullptr || key.isEmpty() ? nullptr : group->QueryItem(key);
}

TbxRegItem *Query(TbxRegGroup *group, const char *key) { return Query(group, QString::fromLatin1(key)); }

void WriteHistogramLines(QIODevice *device, const TbxRegItem *item, qint64 base)
{
    for (int j = 0; j < HIST_BINS / HIST_PER_LINE; ++j) {
        // With base 1024 and j = 2 the line starts at element 1040 and ends at 1047.
        const qint64 k = base + qint64(HIST_PER_LINE) * j;
        Put(device, QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8\r\n")
                        .arg(At(item, k)).arg(At(item, k + 1)).arg(At(item, k + 2)).arg(At(item, k + 3))
                        .arg(At(item, k + 4)).arg(At(item, k + 5)).arg(At(item, k + 6)).arg(At(item, k + 7)));
    }
}

// The low 32 bits of a value as an unsigned number.
QString Unsigned(qint64 value) { return QString::number(static_cast<quint32>(value)); }

} // namespace

// Prints one line of four components for each zone. Components lie closest together, then columns,
// then rows rowStride elements apart. With four components, base 0 and rowStride 60, zone (2, 3)
// starts at 4 * 3 + 60 * 2 = 132.
void Tbx3AStatModel::WriteZoneRows(QIODevice *device, int rows, int columns, TbxRegItem *item, qint64 base,
                                   qint64 rowStride)
{
    const qint64 b = Tbx3ADimensions::Get().bayerPatternNum;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A negative base or stride marks a position that could not be computed. Passing -1 on
            // makes all four values 0; adding the zone offset to it could yield a valid index of
            // some other element.
            const qint64 k = base < 0 || rowStride < 0 ? -1 : ZoneIndex({{base}, {b, c}, {rowStride, r}});
            Put(device, QStringLiteral("(%1, %2) : ").arg(r).arg(c) + Four(item, k) + QStringLiteral("\r\n"));
        }
    }
}

// AE

bool Tbx3AStatModel::ExportAe(QIODevice *device)
{
    // The plain or stitched tables and the MG table are independent, and one of them is enough for
    // the export to count as found.
    if (!m_statGroup)
        return false;
    const bool stitched = AeInfo().stitch;
    bool found = stitched ? WriteAeStitchStat(true, device) : WriteAeStat(false, device);
    // The call stands left of || so that it runs even when found is already true; the other way
    // round, the MG table would be missing after a successful AE part. WriteAeStat uses the same
    // order.
    found = WriteMgZoneAvg(device) || found;
    return found;
}

// Writes the global, zone and histogram sections in this order for either set of items. Each
// section puts its heading before it checks its items, so a section without data still leaves its
// heading in the text when another one succeeds.
bool Tbx3AStatModel::WriteAeStat(bool stitched, QIODevice *device)
{
    Put(device, "// AE statistics\r\n\r\n");
    bool found = WriteAeGlobalAvg(stitched, device);
    found = WriteAeZoneAvg(stitched, device) || found;
    found = WriteAeHistograms(stitched, device) || found;
    return found;
}

bool Tbx3AStatModel::WriteAeStitchStat(bool stitched, QIODevice *device) { return WriteAeStat(stitched, device); }

bool Tbx3AStatModel::WriteAeGlobalAvg(bool stitched, QIODevice *device)
{
    Put(device, "// AE Components Average (Global)\r\n");
    TbxRegItem *fe = StatItem(K(stitched ? StitchFeGlobalAvg : FeGlobalAvg));
    TbxRegItem *be = StatItem(K(stitched ? StitchBeGlobalAvg : BeGlobalAvg));
    TbxRegItem *drc = StatItem(K(stitched ? StitchBeGlobalAvgAfterDrc : BeGlobalAvgAfterDrc));
    // FE, BE and after-DRC items are needed together; if one is null, no averages of this section
    // are printed.
    if (!fe || !be || !drc)
        return false;
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    for (int f = 0; f < d.chnMaxNum; ++f) {
        Put(device, QStringLiteral("FE %1:\r\n").arg(f));
        Put(device, GLOBAL_AE_HEADER);
        // The channels follow each other without a gap: with four components, channel 1 reads
        // elements 4 to 7.
        Put(device, Four(fe, qint64(f) * d.bayerPatternNum) + QStringLiteral("\r\n"));
    }
    Put(device, "BE:\r\n");
    Put(device, GLOBAL_AE_HEADER);
    Put(device, Four(be, 0) + QStringLiteral("\r\n"));
    Put(device, "BE After DRC:\r\n");
    Put(device, GLOBAL_AE_HEADER);
    Put(device, Four(drc, 0) + QStringLiteral("\r\n"));
    return true;
}

bool Tbx3AStatModel::WriteAeZoneAvg(bool stitched, QIODevice *device)
{
    Put(device, "\r\n");
    Put(device, "// AE Components Average (Zone)\r\n");
    TbxRegItem *fe = StatItem(K(stitched ? StitchFeZoneAvg : FeZoneAvg));
    TbxRegItem *be = StatItem(K(stitched ? StitchBeZoneAvg : BeZoneAvg));
    TbxRegItem *drc = StatItem(K(stitched ? StitchBeZoneAvgAfterDrc : BeZoneAvgAfterDrc));
    TbxRegItem *rows = Query(m_statGroup, AE_ROW);
    TbxRegItem *columns = Query(m_statGroup, AE_COLUMN);
    // The stitched tables also need the pipe count item to exist, but its value is not read here:
    // the table writers loop over viMaxPipeNum.
    if (!fe || !be || !drc || !rows || !columns || (stitched && !Query(m_statGroup, PIPE_NUM)))
        return false;
    WriteAeFeZoneTables(stitched, device, Count(rows), Count(columns), fe);
    WriteAeBeZoneTables(stitched, device, Count(rows), Count(columns), be);
    WriteAeDrcZoneTables(stitched, device, Count(rows), Count(columns), drc);
    return true;
}

// Prints a table per FE channel, repeated for each pipe when stitched. The unstitched item has no
// pipe dimension, so one pass with pipe 0 covers it.
void Tbx3AStatModel::WriteAeFeZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item)
{
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    const qint64 b = d.bayerPatternNum;
    const int pipes = stitched ? d.viMaxPipeNum : 1;
    for (int p = 0; p < pipes; ++p) {
        for (int f = 0; f < d.chnMaxNum; ++f) {
            Put(device, stitched ? QStringLiteral("PIPE %1 FE %2:\r\n").arg(p).arg(f) : QStringLiteral("FE %1:\r\n").arg(f));
            Put(device, ZONE_AE_HEADER);
            // Tables are spaced for the largest grid, with the channel inside the pipe. For 4
            // components, 10 columns, 5 rows and 4 channels a table takes 200 elements and a pipe
            // 800, so pipe 2, channel 1 starts at 200 + 1600 = 1800.
            const qint64 base = ZoneIndex({{b, d.aeZoneColumn, d.aeZoneRow, f},
                                           {b, d.aeZoneColumn, d.aeZoneRow, d.chnMaxNum, stitched ? p : 0}});
            // The row stride comes from the largest column count, not from columns: a grid that
            // uses fewer columns leaves unused elements at the end of each stored row.
            WriteZoneRows(device, rows, columns, item, base, ZoneIndex({{b, d.aeZoneColumn}}));
            if (stitched)
                Put(device, "\r\n");
        }
    }
}

void Tbx3AStatModel::WriteAeBeZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item)
{
    WriteBeZoneTables(stitched, device, rows, columns, item, "BE", "\r\n");
}

void Tbx3AStatModel::WriteAeDrcZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item)
{
    WriteBeZoneTables(stitched, device, rows, columns, item, "BE After DRC", "\r\n\r\n");
}

// Serves the BE and after-DRC tables, which share one layout without a channel dimension, so pipe
// p starts p full tables into the item. The callers differ in title and in end, which is written
// once after the last pipe.
void Tbx3AStatModel::WriteBeZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item,
                                       const char *title, const char *end)
{
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    const qint64 b = d.bayerPatternNum;
    const int pipes = stitched ? d.viMaxPipeNum : 1;
    const QString name = QLatin1String(title);
    for (int p = 0; p < pipes; ++p) {
        Put(device, stitched ? QStringLiteral("\r\nPIPE %1 %2:\r\n").arg(p).arg(name) : name + QStringLiteral(":\r\n"));
        Put(device, ZONE_AE_HEADER);
        WriteZoneRows(device, rows, columns, item, ZoneIndex({{b, d.aeZoneColumn, d.aeZoneRow, stitched ? p : 0}}),
                      ZoneIndex({{b, d.aeZoneColumn}}));
    }
    Put(device, end);
}

bool Tbx3AStatModel::WriteAeHistograms(bool stitched, QIODevice *device)
{
    Put(device, "// AE Histogram 1024\r\n");
    TbxRegItem *fe = StatItem(K(stitched ? StitchFeHist : FeHist));
    // The estimated BE histogram exists only for the unstitched set and is optional: it is left
    // out of the check below, and without it the other histograms are still written.
    TbxRegItem *est = stitched ? nullptr : StatItem(K(EstBeHist));
    TbxRegItem *be = StatItem(K(stitched ? StitchBeHist : BeHist));
    TbxRegItem *drc = StatItem(K(stitched ? StitchBeHistAfterDrc : BeHistAfterDrc));
    if (!fe || !be || !drc)
        return false;
    WriteFeHistograms(stitched, device, fe);
    if (est)
        WriteEstBeHistogram(stitched, device, est);
    WriteBeHistogram(stitched, device, be);
    WriteDrcHistogram(stitched, device, drc);
    return true;
}

void Tbx3AStatModel::WriteFeHistograms(bool, QIODevice *device, TbxRegItem *item)
{
    for (int f = 0; f < Tbx3ADimensions::Get().chnMaxNum; ++f) {
        Put(device, QStringLiteral("FE %1:\r\n").arg(f));
        // Channel 2 starts at element 2 * 1024 = 2048. The BE, EstBE and after-DRC histograms
        // start at 0.
        WriteHistogramLines(device, item, qint64(f) * HIST_BINS);
        Put(device, "\r\n");
    }
}

void Tbx3AStatModel::WriteEstBeHistogram(bool, QIODevice *device, TbxRegItem *item)
{
    Put(device, "EstBE:\r\n");
    WriteHistogramLines(device, item, 0);
    Put(device, "\r\n");
}

void Tbx3AStatModel::WriteBeHistogram(bool, QIODevice *device, TbxRegItem *item)
{
    Put(device, "BE:\r\n");
    WriteHistogramLines(device, item, 0);
    Put(device, "\r\n");
}

void Tbx3AStatModel::WriteDrcHistogram(bool, QIODevice *device, TbxRegItem *item)
{
    Put(device, "BE After DRC:\r\n");
    WriteHistogramLines(device, item, 0);
    Put(device, "\r\n");
}

bool Tbx3AStatModel::WriteMgZoneAvg(QIODevice *device)
{
    TbxRegItem *rows = Query(m_statGroup, AE_ROW);
    TbxRegItem *columns = Query(m_statGroup, AE_COLUMN);
    TbxRegItem *mg = StatItem(K(MgZoneAvg));
    // The check comes before the first Put, so a missing MG item leaves no heading behind, unlike
    // in the AE sections.
    if (!rows || !columns || !mg)
        return false;
    Put(device, "// MG Components Average (Zone)\r\n");
    Put(device, "\r\n");
    Put(device, ZONE_AE_HEADER);
    const int c = Count(columns);
    // The MG item is packed by the columns in use, not by the largest grid: with 4 components and
    // 8 columns, a row starts every 32 elements. Using the AE stride here would read the wrong
    // zones from row 1 on.
    WriteZoneRows(device, Count(rows), c, mg, 0, ZoneIndex({{Tbx3ADimensions::Get().bayerPatternNum, c}}));
    Put(device, "\r\n");
    return true;
}

// AF

bool Tbx3AStatModel::ExportAf(QIODevice *device)
{
    TbxRegItem *fe = StatItem(K(FeAfMetrics));
    TbxRegItem *be = StatItem(K(BeAfMetrics));
    if (!m_statGroup || !fe || !be)
        return false;
    Put(device, "// AF statistics\r\n\r\n");
    Put(device, "// Focus (Zone)\r\n");
    Put(device, "\r\n");
    TbxRegItem *rowItem = Query(m_statGroup, AF_ROW);
    TbxRegItem *columnItem = Query(m_statGroup, AF_COLUMN);
    // The headings are already in the device at this point, so the caller must discard the text
    // when false comes back, as RunStatExport does with its buffer.
    if (!rowItem || !columnItem)
        return false;
    const int rows = Count(rowItem);
    const int columns = Count(columnItem);
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    const bool feStats = TbxDebugManager::getInstance()->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(FEATURE_FE_AF));
    const int n = d.chnMaxNum;
    // The passes 0 to n - 1 are the FE channels and pass n is BE. Without FE support the loop
    // starts at n, so BE is the only table printed. With n = 4 that is pass 4 alone instead of
    // passes 0 to 4.
    for (int v = feStats ? 0 : n; v <= n; ++v) {
        Put(device, v < n ? QStringLiteral("FE(VC%1):\r\n").arg(v) : QStringLiteral("BE:\r\n"));
        Put(device, AF_HEADER);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Zones are numbered without gaps over the columns in use, while the FE channels
                // are spaced for the largest grid. With 15 columns, zone (2, 3) is number 33 and
                // starts 6 * 33 = 198 elements into its table.
                const qint64 zone = qint64(r) * columns + c;
                const qint64 k = ZoneIndex({{6, d.afZoneRow, d.afZoneColumn, v < n ? v : 0}, {6, zone}});
                const TbxRegItem *item = v < n ? fe : be;
                QString line = QStringLiteral("(%1, %2) : ").arg(r).arg(c);
                for (int m = 0; m < 6; ++m) {
                    if (m > 0)
                        line += QStringLiteral(", ");
                    // The six metrics are printed as signed 32-bit whole numbers, not as doubles
                    // like the AE averages.
                    line += QString::number(static_cast<qint32>(TbxWholeNumber::TruncWide(After(item, k, m))));
                }
                Put(device, line + QStringLiteral("\r\n"));
            }
        }
    }
    Put(device, "\r\n");
    return true;
}

// AWB

bool Tbx3AStatModel::ExportAwb(QIODevice *device)
{
    return StitchedAwb() ? WriteAwbStitchStat(device) : WriteAwbStat(device);
}

// Prints the zone tables of all bins for either set of items. zoneRole only picks the array:
// StitchAwbZoneR means the stitched one, any other role the plain one. Each of the four values has
// an item of its own, so one index from AwbZoneIndex serves all four.
void Tbx3AStatModel::WriteAwbBins(QIODevice *device, int bins, int rows, int columns, const Role zoneRole)
{
    TbxRegItem *const *items = zoneRole == StitchAwbZoneR ? m_awbStitchZone : m_awbZone;
    for (int b = 0; b < bins; ++b) {
        Put(device, QStringLiteral("BIN %1\r\n").arg(b));
        Put(device, ZONE_AWB_HEADER);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int index = AwbZoneIndex(r, c, b);
                Put(device, QStringLiteral("(%1, %2) : %3, %4, %5, %6\r\n")
                                .arg(r).arg(c)
                                .arg(At(items[0], index)).arg(At(items[1], index))
                                .arg(At(items[2], index)).arg(At(items[3], index)));
            }
        }
    }
}

bool Tbx3AStatModel::WriteAwbStat(QIODevice *device)
{
    // Both AWB writers test every item they need before the first Put, so a false result leaves
    // the device untouched.
    if (!m_awbBin || !m_awbRow || !m_awbColumn)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!m_awbGlobal[i] || !m_awbZone[i])
            return false;
    }
    Put(device, "// AWB statistics\r\n\r\n");
    Put(device, "// White balance bayer (Global)\r\n");
    Put(device, "\r\n");
    Put(device, GLOBAL_AWB_HEADER);
    Put(device, QStringLiteral("%1, %2, %3, %4")
                    .arg(At(m_awbGlobal[0], 0)).arg(At(m_awbGlobal[1], 0))
                    .arg(At(m_awbGlobal[2], 0)).arg(At(m_awbGlobal[3], 0)));
    Put(device, "\r\n\r\n");
    const int bins = Count(m_awbBin);
    Put(device, "// White balance bayer (Zone)\r\n");
    Put(device, "\r\n");
    WriteAwbBins(device, bins, Count(m_awbRow), Count(m_awbColumn), AwbZoneR);
    Put(device, "\r\n");
    return true;
}

bool Tbx3AStatModel::WriteAwbStitchStat(QIODevice *device)
{
    if (!m_awbBin || !m_bindNum || !m_pipeNum || !m_stitchZoneRow || !m_stitchZoneCol || !m_awbRow || !m_awbColumn)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!m_awbStitchZone[i])
            return false;
    }
    int rows = 0, columns = 0;
    // The stitched grid size is taken from GetAwbGridSize, whereas the plain export reads the row
    // and column items directly. This text has no global section.
    GetAwbGridSize(rows, columns);
    Put(device, "// AWB statistics (stitched)\r\n\r\n");
    Put(device, "// White balance bayer (Zone)\r\n");
    Put(device, "\r\n");
    WriteAwbBins(device, Count(m_awbBin), rows, columns, StitchAwbZoneR);
    return true;
}

// Detail

void Tbx3AStatModel::WriteDetail(QIODevice *device, const QString &opening, const char *const names[4], int rows,
                                 int columns, bool awb)
{
    // opening ends with the indent of the column heading line, so the four names are appended
    // straight to it. The text is collected in a string and written once at the end.
    QString text = opening;
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("     %1").arg(QLatin1String(names[i]));
    text += QStringLiteral("\r\n");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            text += QStringLiteral("(%1, %2) : ").arg(r).arg(c);
            for (int k = 0; k < 4; ++k) {
                // k selects the component in the order of names, so the names passed in must match
                // the order of the getter that awb chooses.
                const qint64 value = awb ? GetDetailAwbZoneValue(r, c, k) : GetDetailAeZoneAvg(r, c, k);
                // Values are printed modulo 2 to the 32nd power: a getter result of -1 would
                // appear as 4294967295.
                text += Unsigned(value) + (k < 3 ? QStringLiteral(", ") : QStringLiteral("\r\n"));
            }
        }
    }
    const QByteArray bytes = text.toLocal8Bit();
    device->write(bytes.constData(), bytes.size());
}

bool Tbx3AStatModel::ExportDetailAe(QIODevice *device)
{
    TbxRegItem *aeRow = Query(m_statGroup, AE_ROW);
    TbxRegItem *aeColumn = Query(m_statGroup, AE_COLUMN);
    // A null m_statGroup needs no test of its own, as Query then returns null for both items.
    if (!aeRow || !aeColumn || !m_detailRow || !m_detailCol)
        return false;
    // Each AE zone is split into detail rows, so the two counts multiply. The AE count loses its
    // fraction before the product and the product afterwards: 15.5 rows with 2 detail rows give
    // 30, not 31.
    const int rows = TbxWholeNumber::TruncOr(std::trunc(aeRow->GetValue(0)) * m_detailRow->GetValue(0), 0);
    const int columns = TbxWholeNumber::TruncOr(std::trunc(aeColumn->GetValue(0)) * m_detailCol->GetValue(0), 0);
    static const char *const names[4] = {"R", "Gr", "Gb", "B"};
    WriteDetail(device, QStringLiteral("// Detail AE Components Average (Zone)\r\nBE:\r\n          "), names, rows, columns,
                false);
    // The table is written even without the detail item; the result then tells the caller that it
    // holds no statistics.
    return m_detailAeZone != nullptr;
}

bool Tbx3AStatModel::ExportDetailAwb(QIODevice *device)
{
    if (!m_bindNum || !m_pipeNum || !m_stitchZoneRow || !m_stitchZoneCol || !m_awbRow || !m_awbColumn || !m_detailRow
        || !m_detailCol)
        return false;
    int rows = 0, columns = 0;
    GetAwbGridSize(rows, columns);
    // GetAwbGridSize gives whole AWB zones, and the detail counts refine them: 32 rows with 4
    // detail rows each become 128 lines per column.
    rows = TbxWholeNumber::TruncOr(rows * m_detailRow->GetValue(0), 0);
    columns = TbxWholeNumber::TruncOr(columns * m_detailCol->GetValue(0), 0);
    static const char *const names[4] = {"R", "G", "B", "CountAll"};
    WriteDetail(device, QStringLiteral("// Detail AWB statistics\r\n// White balance bayer (Zone)\r\n          "), names,
                rows, columns, true);
    // One of the four component items is enough for success, so a table with some components
    // absent is still exported.
    return m_detailAwbZone[0] || m_detailAwbZone[1] || m_detailAwbZone[2] || m_detailAwbZone[3];
}

} // namespace TUNEBENCH
