/*
 * Turns the register items of a loaded table into the AE, AF and AWB numbers that views show.
 * Bind() looks up groups and items, loads the shared dimensions and fills the zone descriptors, so
 * it has to run before the getters give useful values. A getter then takes the source, stitch and
 * pipe choices from its descriptor, builds a flat element index and reads the item's current value
 * through At(). Item names depend on the key style, both in Bind() and in getters that look items
 * up on each call, so the style has to be set first and a change needs a new Bind().
 */
#include "model/Tbx3AStatModel.h"

#include "model/Tbx3ADimensions.h"
#include "model/Tbx3AZoneIndex.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"

#include <cmath>

namespace TUNEBENCH {

using namespace Tbx3AKeys;

namespace {

// An element's value; 0 for a missing item or a negative index.
double At(const TbxRegItem *item, qint64 index)
{
    // The upper limit matters because the cast below keeps 32 bits: index 0x100000000 would
    // otherwise wrap round and read element 0.
    if (item == nullptr || index < 0 || index > 0xffffffffLL)
        return 0.0;
    return item->GetValue(static_cast<quint32>(index));
}

// A register value read as a whole number: toward zero, 0 for a NaN.
qint64 Trunc(double value) { return TbxWholeNumber::TruncWide(value); }

TbxRegItem *Query(TbxRegGroup *group, const QString &key)
{
    return group == nullptr || key.isEmpty() ? nullptr : group->QueryItem(key);
}

TbxRegItem *Query(TbxRegGroup *group, const char *key) { return Query(group, QString::fromLatin1(key)); }

TbxRegGroup *FindGroup(const char *page, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    return TbxDebugManager::getInstance()->QueryGroup(QString::fromLatin1(page), id);
}

// The position is the index handed to Tbx3AHistInfo. Positions 0 to 3, 5, 6 and 7 follow the
// source numbers that GetAeZoneAvg() tests, so a reordering here would break that match.
const char *const kHistogramNames[8] = {"FE0 Histogram 1024", "FE1 Histogram 1024", "FE2 Histogram 1024",
                                        "FE3 Histogram 1024", "BE0 Est Histogram 1024", "BE0 Histogram 1024",
                                        "After DRC Histogram 1024", "MG"};

// x = floor(a * s * 256 / d) in single precision, as 16 bits.
quint16 Ratio(quint16 a, quint16 s, quint32 d)
{
    // The step through qint64 keeps the conversion defined when the quotient exceeds 16 bits; the
    // second cast then keeps the low 16 bits, so 65536 becomes 0. The callers rule out d == 0
    // before the division. Example: a = 200, s = 512, d = 102400 gives 256, which is 1.0 with 8
    // fraction bits.
    return static_cast<quint16>(static_cast<qint64>(std::floor(float(a) * float(s) * 256.0f / float(d))));
}

} // namespace

Tbx3AHistInfo::Tbx3AHistInfo(int index, const QString &name, int state)
    : m_index(index)
    , m_name(name)
    , m_state(state)
{
}

Tbx3AStatModel::Tbx3AStatModel()
    : m_graph(std::make_unique<Tbx3AAwbGraphData>())
{
}

Tbx3AStatModel::~Tbx3AStatModel() = default;

// Searches the statistics group by name on every call and gives null before that group is bound.
// Items kept in members avoid this search.
TbxRegItem *Tbx3AStatModel::StatItem(const QString &key) const { return Query(m_statGroup, key); }

// Resets the item pointers only; Bind() assigns the group pointers anew itself. The items are not
// owned here, so nothing is deleted. A new item member has to be added here too, or it would
// outlive its table after a failed bind.
void Tbx3AStatModel::ClearBindings()
{
    m_feAfMetrics = m_beAfMetrics = m_awbRow = m_awbColumn = m_awbBin = nullptr;
    m_stitchZoneRow = m_stitchZoneCol = m_pipeNum = m_bindNum = m_pipeOrder = nullptr;
    m_detailEnable = m_detailCtrlKey = m_detailRow = m_detailCol = m_detailAeZone = nullptr;
    for (int i = 0; i < 4; ++i)
        m_awbGlobal[i] = m_awbZone[i] = m_awbStitchZone[i] = m_detailAwbZone[i] = nullptr;
    for (int axis = 0; axis < 2; ++axis) {
        m_detailAeGrid[axis] = m_detailAwbGrid[axis] = nullptr;
        for (auto &grid : m_grid)
            grid[axis] = nullptr;
    }
}

// Works in steps and leaves at the first required group or item that is missing, with its name in
// m_bindError. Groups and items found before that point stay set, so a caller has to look at the
// result and not at single pointers.
bool Tbx3AStatModel::Bind()
{
    // Nothing of an earlier table stays bound, also when this bind fails.
    ClearBindings();
    m_bindError.clear();
    // Step 1: the groups; the after-DRC and information groups are optional.
    m_statGroup = FindGroup(PAGE_BIN, QString::fromLatin1(GROUP_STATISTICS));
    // The ids of the white-balance groups come from the key style. An empty id yields null in
    // FindGroup(), which for a required group ends the bind below.
    m_wbAttrGroup = FindGroup(PAGE_WB_ATTR, K(GroupWbAttr));
    m_mwbAttrGroup = FindGroup(PAGE_WB_ATTR, K(GroupMwbAttr));
    m_awbAttrGroup = FindGroup(PAGE_WB_ATTR, K(GroupAwbAttr));
    m_awbAttrExGroup = FindGroup(PAGE_WB_ATTR, K(GroupAwbAttrEx));
    m_afterDrcGroup = FindGroup(PAGE_BIN, QString::fromLatin1(GROUP_AFTER_DRC));
    m_wbInfoGroup = FindGroup(PAGE_WB_INFO, K(GroupWbInfo));
    const RequiredGroup groups[] = {{m_statGroup, PAGE_BIN, QString::fromLatin1(GROUP_STATISTICS)},
                                    {m_wbAttrGroup, PAGE_WB_ATTR, K(GroupWbAttr)},
                                    {m_mwbAttrGroup, PAGE_WB_ATTR, K(GroupMwbAttr)},
                                    {m_awbAttrGroup, PAGE_WB_ATTR, K(GroupAwbAttr)},
                                    {m_awbAttrExGroup, PAGE_WB_ATTR, K(GroupAwbAttrEx)}};
    // The array order decides which group is named when several are missing, since the first gap
    // ends the loop.
    for (const RequiredGroup &required : groups) {
        if (!required.group)
            return Refuse(MissingGroupText(required.page, required.id));
    }

    // Step 2.
    m_feAfMetrics = StatItem(K(FeAfMetrics));
    m_beAfMetrics = StatItem(K(BeAfMetrics));
    // These three names are fixed constants, unlike the ones built by K(), which change with the
    // key style.
    m_awbRow = Query(m_statGroup, AWB_ROW);
    m_awbColumn = Query(m_statGroup, AWB_COLUMN);
    m_awbBin = Query(m_statGroup, AWB_BIN);
    if (!Require({{m_feAfMetrics, K(FeAfMetrics)}, {m_beAfMetrics, K(BeAfMetrics)}, {m_awbRow, AWB_ROW},
                  {m_awbColumn, AWB_COLUMN}, {m_awbBin, AWB_BIN}}))
        return false;

    // Step 3.
    for (int i = 0; i < 4; ++i) {
        // Next() steps from the R role to the ones after it, so i is the channel number that the
        // AWB getters take: 0 to 2 for R, G and B, 3 for the count.
        m_awbGlobal[i] = StatItem(K(Next(AwbGlobalR, i)));
        m_awbZone[i] = StatItem(K(Next(AwbZoneR, i)));
        m_awbStitchZone[i] = StatItem(K(Next(StitchAwbZoneR, i)));
        if (!Require({{m_awbGlobal[i], K(Next(AwbGlobalR, i))}, {m_awbZone[i], K(Next(AwbZoneR, i))},
                      {m_awbStitchZone[i], K(Next(StitchAwbZoneR, i))}}))
            return false;
    }

    // Step 4.
    m_stitchZoneRow = StatItem(K(StitchZoneRow));
    m_stitchZoneCol = StatItem(K(StitchZoneCol));
    m_pipeNum = Query(m_statGroup, PIPE_NUM);
    m_bindNum = Query(m_statGroup, BIND_NUM);
    m_pipeOrder = Query(m_statGroup, PIPE_ORDER);
    if (!Require({{m_stitchZoneRow, K(StitchZoneRow)}, {m_stitchZoneCol, K(StitchZoneCol)}, {m_pipeNum, PIPE_NUM},
                  {m_bindNum, BIND_NUM}, {m_pipeOrder, PIPE_ORDER}}))
        return false;

    // Grid and detail items are optional: a missing one stays null and its getters return 0 or
    // false. After a failed bind none of these four calls has run, so the descriptors keep their
    // earlier contents.
    BindGridItems();
    BindDetailItems();
    // Has to come before InitZoneInfos(), which copies the loaded dimensions into the descriptors.
    LoadDimensions();
    InitZoneInfos();
    return true;
}

QString Tbx3AStatModel::MissingGroupText(const char *page, const QString &id)
{
    return QStringLiteral("The table has no group \"%1\" on page \"%2\" that the 3A analyser reads.")
        .arg(id, QString::fromLatin1(page));
}

// Returns false every time, so that a caller can store the reason and leave in one statement.
bool Tbx3AStatModel::Refuse(const QString &error)
{
    m_bindError = error;
    return false;
}

bool Tbx3AStatModel::Require(std::initializer_list<RequiredItem> items)
{
    // Stops at the first null item; later gaps in the same list are not reported.
    for (const RequiredItem &required : items) {
        if (!required.item)
            return Refuse(QStringLiteral("The group \"%1\" has no item \"%2\" that the 3A analyser reads.")
                              .arg(QString::fromLatin1(GROUP_STATISTICS), required.key));
    }
    return true;
}

void Tbx3AStatModel::BindGridItems()
{
    // The order fixes the first index of m_grid, which GetGridPos() selects by number. The second
    // index is the axis, 0 for Y and 1 for X.
    const Role grids[5] = {GridFe, GridBe, GridFeAf, GridBeAf, GridAwb};
    for (int g = 0; g < 5; ++g) {
        m_grid[g][0] = StatItem(GridKey(m_keyStyle, grids[g], GridYPos));
        m_grid[g][1] = StatItem(GridKey(m_keyStyle, grids[g], GridXPos));
    }
}

void Tbx3AStatModel::BindDetailItems()
{
    m_detailEnable = Query(m_statGroup, DETAIL_ENABLE);
    m_detailCtrlKey = Query(m_statGroup, DETAIL_CTRL_KEY);
    m_detailRow = Query(m_statGroup, DETAIL_ROW);
    m_detailCol = Query(m_statGroup, DETAIL_COL);
    m_detailAeZone = Query(m_statGroup, DETAIL_AE_ZONE);
    for (int axis = 0; axis < 2; ++axis) {
        const Role role = axis == 0 ? GridYPos : GridXPos;
        m_detailAeGrid[axis] = StatItem(DetailGridKey(m_keyStyle, false, role));
        m_detailAwbGrid[axis] = StatItem(DetailGridKey(m_keyStyle, true, role));
    }
    for (int i = 0; i < 4; ++i)
        m_detailAwbZone[i] = StatItem(K(Next(DetailAwbZoneR, i)));
}

// Fills one shared object that the index methods read directly, so a new load changes their
// results at once, while the row and column counts in the descriptors change only with
// InitZoneInfos().
void Tbx3AStatModel::LoadDimensions() { Tbx3ADimensions::Get().Load(); }

// Sets names and sizes only. The stitch, source, pipe, item and bin choices are not touched, so
// they survive a new bind. The position of a name in valueNames is the channel or metric number
// that the getters expect.
void Tbx3AStatModel::InitZoneInfos()
{
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    Tbx3AZoneInfo &ae = AeInfo();
    ae.valueNames = {QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"), QStringLiteral("B")};
    ae.rows = d.aeZoneRow;
    ae.columns = d.aeZoneColumn;
    ae.bins = 0;
    ae.pipes = d.viMaxPipeNum;
    Tbx3AZoneInfo &af = AfInfo();
    af.valueNames = {QStringLiteral("V1"), QStringLiteral("H1"), QStringLiteral("V2"),
                     QStringLiteral("H2"), QStringLiteral("Y"),  QStringLiteral("HlCnt")};
    af.rows = d.afZoneRow;
    af.columns = d.afZoneColumn;
    af.bins = 0;
    af.pipes = 0;
    Tbx3AZoneInfo &awb = AwbInfo();
    awb.valueNames = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("CountAll")};
    awb.rows = d.awbZoneRow;
    awb.columns = d.awbZoneColumn;
    awb.bins = d.awbZoneBin;
    awb.pipes = 0;
    DetailAeInfo().rows = ZoneCount(d.detailMaxRow, d.aeZoneRow);
    DetailAeInfo().columns = ZoneCount(d.aeZoneColumn, d.detailMaxColumn);
    DetailAwbInfo().rows = ZoneCount(d.detailMaxRow, d.awbZoneRow);
    DetailAwbInfo().columns = ZoneCount(d.detailMaxColumn, d.awbZoneColumn);

    // Destroys the earlier histogram objects, so pointers taken from Histograms() must not be kept
    // across a bind.
    m_histograms.clear();
    for (int i = 0; i < 8; ++i)
        m_histograms.push_back(std::make_unique<Tbx3AHistInfo>(i, QString::fromLatin1(kHistogramNames[i])));
}

bool Tbx3AStatModel::IsDetailAeEnabled() const
{
    // Needs both the enable item and bit 0 of the control key; bit 1 is the one for AWB. A key of
    // 3 turns both detail modes on, a key of 2 only AWB.
    return m_detailEnable && m_detailCtrlKey && m_detailEnable->GetValue(0) != 0.0
           && (Trunc(m_detailCtrlKey->GetValue(0)) & 1) != 0;
}

bool Tbx3AStatModel::IsDetailAwbEnabled() const
{
    return m_detailEnable && m_detailCtrlKey && m_detailEnable->GetValue(0) != 0.0
           && (Trunc(m_detailCtrlKey->GetValue(0)) & 2) != 0;
}

// AE

int Tbx3AStatModel::GetAeGlobalAvg(int channel)
{
    if (!m_statGroup)
        return 0;
    const bool stitch = AeInfo().stitch;
    const int source = AeInfo().source;
    const int b = Tbx3ADimensions::Get().bayerPatternNum;
    // One item holds the averages of the four FE sources one after the other, b values each. With
    // b = 4, source 2 and channel 1 read element 9. The BE items below have no such source offset.
    if (source >= 0 && source <= 3)
        return int(Trunc(At(StatItem(K(stitch ? StitchFeGlobalAvg : FeGlobalAvg)), qint64(channel) + qint64(b) * source)));
    if (source == 5)
        return int(Trunc(At(StatItem(K(stitch ? StitchBeGlobalAvg : BeGlobalAvg)), channel)));
    if (source == 6)
        return int(Trunc(At(StatItem(K(stitch ? StitchBeGlobalAvgAfterDrc : BeGlobalAvgAfterDrc)), channel)));
    return 0;
}

void Tbx3AStatModel::GetAeZoneKeys(QString &fe, QString &be, QString &beAfterDrc, QString &mg)
{
    const bool stitch = AeInfo().stitch;
    fe = K(stitch ? StitchFeZoneAvg : FeZoneAvg);
    be = K(stitch ? StitchBeZoneAvg : BeZoneAvg);
    beAfterDrc = K(stitch ? StitchBeZoneAvgAfterDrc : BeZoneAvgAfterDrc);
    // The MG key is the same with and without stitching.
    mg = K(MgZoneAvg);
}

// The channel runs fastest, then column, row, source and pipe. With b = 4, 32 columns, 32 rows and
// pipe 0, row 1, column 2, channel 3 of source 1 is 3 + 8 + 128 + 4096 = 4235.
int Tbx3AStatModel::AeFeZoneIndex(int row, int column, int channel)
{
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    const Tbx3AZoneInfo &ae = AeInfo();
    const qint64 b = d.bayerPatternNum, columns = d.aeZoneColumn, rows = d.aeZoneRow;
    // Without stitching the pipe choice is ignored, so a value left over from stitched mode cannot
    // shift the index.
    const qint64 pipe = ae.stitch ? ae.pipe : 0;
    return IntIndex(ZoneIndex({{channel}, {b, column}, {b, columns, row}, {b, columns, rows, ae.source},
                               {b, columns, rows, d.chnMaxNum, pipe}}));
}

// Same layout as the FE index but without a source level, so consecutive pipes lie one zone table
// apart and not chnMaxNum tables. It serves both the BE and the after-DRC item.
int Tbx3AStatModel::AeBeZoneIndex(int row, int column, int channel)
{
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    const Tbx3AZoneInfo &ae = AeInfo();
    const qint64 b = d.bayerPatternNum, columns = d.aeZoneColumn;
    const qint64 pipe = ae.stitch ? ae.pipe : 0;
    return IntIndex(ZoneIndex({{channel}, {b, column}, {b, columns, row}, {b, columns, d.aeZoneRow, pipe}}));
}

int Tbx3AStatModel::GetAeZoneAvg(int row, int column, int channel)
{
    // Only negative positions are refused here. Upper limits are not compared, so a column past
    // the end counts on into the next row.
    if (!m_statGroup || row < 0 || column < 0)
        return 0;
    QString fe, be, drc, mg;
    GetAeZoneKeys(fe, be, drc, mg);
    const int source = AeInfo().source;
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    if (source >= 0 && source <= 3)
        return int(Trunc(At(StatItem(fe), AeFeZoneIndex(row, column, channel))));
    if (source == 5)
        return int(Trunc(At(StatItem(be), AeBeZoneIndex(row, column, channel))));
    if (source == 6)
        return int(Trunc(At(StatItem(drc), AeBeZoneIndex(row, column, channel))));
    // This source has its own column count and no pipe level, so neither AE index method fits it.
    if (source == 7) {
        const qint64 b = d.bayerPatternNum;
        const qint64 index = ZoneIndex({{channel}, {b, column}, {b, d.mgZoneColumn, row}});
        return int(Trunc(At(StatItem(mg), index)));
    }
    return 0;
}

// AF

qint64 Tbx3AStatModel::GetAfZoneMetric(int row, int column, int metric)
{
    if (metric < 0 || metric > 5 || row < 0 || column < 0)
        return 0;
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    const int source = AfInfo().source;
    const qint64 columns = d.afZoneColumn, rows = d.afZoneRow;
    // Each zone holds six metrics side by side, and a block is one whole zone table. FE uses the
    // source number as its block.
    const auto index = [&](qint64 block) {
        return ZoneIndex({{metric}, {6, column}, {6, columns, row}, {6, columns, rows, block}});
    };
    if (source >= 0 && source <= 3)
        return Trunc(At(m_feAfMetrics, index(source)));
    if (source == 5) {
        // On this device the BE values are read from block 5 of the item, on others from block 0.
        // With 17 columns and 15 rows that moves the index by 5 * 6 * 17 * 15 = 7650 elements.
        const bool offset = TbxDebugManager::getInstance()->GetDeviceCodeName() == QLatin1String("CHIP6");
        return Trunc(At(m_beAfMetrics, index(offset ? 5 : 0)));
    }
    return 0;
}

qint64 Tbx3AStatModel::GetAfSelectedMetric(int row, int column) { return GetAfZoneMetric(row, column, AfInfo().item); }

// Detail

qint64 Tbx3AStatModel::GetDetailAeZoneAvg(int row, int column, int channel)
{
    if (!m_detailAeZone || row < 0 || column < 0)
        return 0;
    const int b = Tbx3ADimensions::Get().bayerPatternNum;
    // The row stride comes from the detail descriptor and not from the AE dimensions, so
    // InitZoneInfos() must have run. With b = 4 and 64 columns, row 1, column 2, channel 3 is
    // element 3 + 8 + 256 = 267.
    return Trunc(At(m_detailAeZone, ZoneIndex({{channel}, {b, column}, {b, row, DetailAeInfo().columns}})));
}

qint64 Tbx3AStatModel::GetDetailAwbZoneValue(int row, int column, int channel)
{
    if (channel < 0 || channel > 3 || !m_detailAwbZone[channel] || row < 0 || column < 0)
        return 0;
    return DetailAwbZoneValueAt(row, column, channel);
}

// Does no checks of its own: the channel must be 0 to 3, because it indexes the item array
// directly. GetDetailAwbZoneValue() is the checked way in.
qint64 Tbx3AStatModel::DetailAwbZoneValueAt(int row, int column, int channel)
{
    const double ac = At(m_awbColumn, 0);
    const double detailCol = At(m_detailCol, 0);
    // A detail row is the AWB column count times the detail columns per zone. With 32 and 2, row
    // 1, column 5 is element 69.
    return Trunc(At(m_detailAwbZone[channel], Trunc(std::floor(row * ac * detailCol + column))));
}

// AWB

bool Tbx3AStatModel::StitchedAwb() const { return m_zones[BaseParam::TBX_3A_AWB].stitch && m_imageSource == 2; }

qint64 Tbx3AStatModel::GetAwbGlobal(int channel)
{
    // The unsigned cast turns a negative channel into a large number, so one comparison covers
    // both ends. The stitch flag alone decides here, whereas zone reads also look at the image
    // source.
    if (AwbInfo().stitch || static_cast<unsigned>(channel) > 3)
        return 0;
    return Trunc(At(m_awbGlobal[channel], 0));
}

// Gives the element of one bin of one zone, with the bins of a zone side by side, or -1 when an
// item is missing or the bin is out of range. AwbZoneValues() turns -1 into zeros.
int Tbx3AStatModel::AwbZoneIndex(int row, int column, int bin)
{
    if (!m_awbBin || bin < 0)
        return -1;
    const double nb = m_awbBin->GetValue(0);
    if (bin >= nb)
        return -1;
    if (!StitchedAwb()) {
        if (!m_awbColumn)
            return -1;
        // With 32 columns and 4 bins, row 1, column 2, bin 3 is (2 + 32) * 4 + 3 = 139.
        return TbxWholeNumber::TruncOr(std::floor((column + row * m_awbColumn->GetValue(0)) * nb + bin), -1);
    }
    if (!m_pipeNum)
        return -1;
    const qint64 pn = Trunc(std::floor(m_pipeNum->GetValue(0)));
    // Prevents a division by zero below, as does the test of w. Both cases yield index 0, which
    // AwbZoneValues() treats as a valid element, unlike -1.
    if (pn == 0)
        return 0;
    if (!m_stitchZoneCol || !m_awbColumn || !m_pipeOrder)
        return -1;
    const qint64 tc = Trunc(std::floor(m_stitchZoneCol->GetValue(0)));
    const qint64 w = tc / pn;
    if (w == 0)
        return 0;
    // A displayed column is split into a slot and an offset within it, and the pipe order item
    // tells which stored strip belongs to that slot. With 64 columns, 2 pipes and 4 bins, column
    // 40 has w = 32, slot 1, inner 8. If the order entry for slot 1 is 0, row 1 gives zone 64 + 0
    // + 8 = 72, and bin 1 is element 289.
    const qint64 slot = column / w;
    const qint64 inner = column % w;
    const qint64 q = Trunc(std::floor(At(m_pipeOrder, slot)));
    const qint64 zone = ZoneIndex({{row, tc}, {q, w}, {inner}});
    if (zone < 0)
        return -1;
    return IntIndex(ZoneIndex({{Trunc(std::floor(double(zone) * nb))}, {bin}}));
}

bool Tbx3AStatModel::AwbZoneValues(int index, double values[4]) const
{
    // Has to use the same test as AwbZoneIndex(), because the index is laid out for one of the two
    // item sets.
    TbxRegItem *const *items = StitchedAwb() ? m_awbStitchZone : m_awbZone;
    for (int i = 0; i < 4; ++i)
        values[i] = index < 0 ? 0.0 : At(items[i], index);
    return index >= 0;
}

qint64 Tbx3AStatModel::GetAwbZoneValue(int row, int column, int channel)
{
    if (static_cast<unsigned>(channel) > 3 || row < 0 || column < 0)
        return 0;
    double values[4];
    // The result can be ignored here, since a bad index has already filled the values with zeros.
    AwbZoneValues(AwbZoneIndex(row, column, AwbInfo().bin), values);
    return Trunc(values[channel]);
}

void Tbx3AStatModel::GetAwbGridSize(int &rows, int &columns)
{
    // Leaves both outputs as they were when an item is missing, so the caller has to preset them.
    if (!m_bindNum || !m_pipeNum || !m_stitchZoneRow || !m_stitchZoneCol || !m_awbRow || !m_awbColumn)
        return;
    const double pipes = m_pipeNum->GetValue(0);
    if (m_bindNum->GetValue(0) > 1 && pipes > 0 && StitchedAwb()) {
        rows = TbxWholeNumber::TruncOr(std::floor(m_stitchZoneRow->GetValue(0)), 0);
        // The columns are those of the bound pipes only: 64 stitched columns over 4 pipes with 2
        // bound give 32. The pipes > 0 test above keeps the divisor valid.
        columns = TbxWholeNumber::TruncOr(std::floor(m_stitchZoneCol->GetValue(0) / pipes * m_bindNum->GetValue(0)), 0);
    } else {
        rows = TbxWholeNumber::TruncOr(std::floor(m_awbRow->GetValue(0)), 0);
        columns = TbxWholeNumber::TruncOr(std::floor(m_awbColumn->GetValue(0)), 0);
    }
}

// Multiplies in place, so rows and columns must already hold the plain grid size, and a second
// call would scale them again. They stay unchanged when a detail item is missing.
void Tbx3AStatModel::ScaleDetailGrid(int &rows, int &columns)
{
    if (!m_detailRow || !m_detailCol)
        return;
    rows = TbxWholeNumber::TruncOr(std::floor(rows * m_detailRow->GetValue(0)), 0);
    columns = TbxWholeNumber::TruncOr(std::floor(columns * m_detailCol->GetValue(0)), 0);
}

void Tbx3AStatModel::GetGridPos(int kind, int axis, int index, int &value)
{
    // Set first so that an unknown kind or axis still leaves a defined value.
    value = 0;
    if (axis < 0 || axis > 1)
        return;
    const TbxRegItem *item = nullptr;
    switch (kind) {
    case 0:
        // Sources above 3 use the BE grid. That includes after-DRC and MG, which have no grid
        // entry of their own.
        item = m_grid[AeInfo().source > 3 ? 1 : 0][axis];
        break;
    case 1:
        item = m_grid[AfInfo().source > 3 ? 3 : 2][axis];
        break;
    case 2:
        item = m_grid[4][axis];
        break;
    case 3:
        item = m_detailAeGrid[axis];
        break;
    case 4:
        item = m_detailAwbGrid[axis];
        break;
    default:
        return;
    }
    value = TbxWholeNumber::TruncOr(std::floor(At(item, index)), 0);
}

// White-balance gains

bool Tbx3AStatModel::StaticWhiteBalance(quint16 &s0, quint16 &s1, quint16 &s3) const
{
    const TbxRegItem *item = Query(m_awbAttrGroup, K(StaticWb));
    if (!item)
        return false;
    // Keeps the low 16 bits of the whole number. Element 2 is not read; elements 0, 1 and 3 scale
    // R, G and B in the gain methods.
    s0 = static_cast<quint16>(Trunc(item->GetValue(0)));
    s1 = static_cast<quint16>(Trunc(item->GetValue(1)));
    s3 = static_cast<quint16>(Trunc(item->GetValue(3)));
    return true;
}

// Computes R/G and B/G of the global averages, each scaled by the static white balance, with 256
// standing for 1.0. With stitching on or no static white balance, x and y keep the caller's
// values, so they need a preset.
void Tbx3AStatModel::GetGlobalWbGains(quint16 &x, quint16 &y)
{
    quint16 s0 = 0, s1 = 0, s3 = 0;
    if (AwbInfo().stitch || !StaticWhiteBalance(s0, s1, s3))
        return;
    const quint16 r = static_cast<quint16>(Trunc(At(m_awbGlobal[0], 0)));
    const quint16 g = static_cast<quint16>(Trunc(At(m_awbGlobal[1], 0)));
    const quint16 b = static_cast<quint16>(Trunc(At(m_awbGlobal[2], 0)));
    // Widened first, because two 16-bit factors multiplied as int could overflow; their largest
    // product, 65535 * 65535, fits in 32 unsigned bits.
    const quint32 d = quint32(g) * s1;
    x = d != 0 ? Ratio(r, s0, d) : 0;
    y = d != 0 ? Ratio(b, s3, d) : 0;
}

void Tbx3AStatModel::GetAwbZoneGains(int row, int column, int bin, quint16 &x, quint16 &y)
{
    quint16 s0 = 0, s1 = 0, s3 = 0;
    double values[4];
    // The index is tested before the static values are fetched; if either fails, x and y stay as
    // the caller set them. Stitched zones work here, unlike in the global method.
    if (!AwbZoneValues(AwbZoneIndex(row, column, bin), values) || !StaticWhiteBalance(s0, s1, s3))
        return;
    const quint16 r = static_cast<quint16>(Trunc(values[0]));
    const quint16 g = static_cast<quint16>(Trunc(values[1]));
    const quint16 b = static_cast<quint16>(Trunc(values[2]));
    const quint32 d = quint32(g) * s1;
    x = d != 0 ? Ratio(r, s0, d) : 0;
    y = d != 0 ? Ratio(b, s3, d) : 0;
}

// Derives the same kind of ratios from gains instead of averages. A channel's gain rises as its
// average falls, so the fraction is turned over: G is on top and R or B below. As elsewhere, x and
// y stay untouched when an item is missing.
void Tbx3AStatModel::GetWbInfoGains(quint16 &x, quint16 &y)
{
    quint16 s0 = 0, s1 = 0, s3 = 0;
    TbxRegItem *gains[4];
    for (int i = 0; i < 4; ++i)
        gains[i] = Query(m_wbInfoGroup, INFO_GAINS[i]);
    if (!gains[0] || !gains[1] || !gains[2] || !gains[3] || !StaticWhiteBalance(s0, s1, s3))
        return;
    const quint16 r = static_cast<quint16>(Trunc(gains[0]->GetValue(0)));
    const quint16 b = static_cast<quint16>(Trunc(gains[3]->GetValue(0)));
    // Elements 1 and 2 of the gain list are averaged into one green value, rounded down: 256 and
    // 259 give 257.
    const quint16 g = static_cast<quint16>(Trunc(std::floor((gains[1]->GetValue(0) + gains[2]->GetValue(0)) * 0.5)));
    if (g == 0) {
        x = y = 0;
        return;
    }
    const quint32 dx = quint32(s1) * r;
    const quint32 dy = quint32(s1) * b;
    // With r = 512, g = 256, s0 = 512 and s1 = 256, dx is 131072 and x is 256. Each divisor is
    // tested by itself, so a zero R gain clears x and leaves y valid.
    x = dx != 0 ? Ratio(g, s0, dx) : 0;
    y = dy != 0 ? Ratio(g, s3, dy) : 0;
}

} // namespace TUNEBENCH
