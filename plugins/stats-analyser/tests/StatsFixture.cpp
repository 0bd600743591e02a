/*
 * Builds a register table as XML from a StatsFixtureSpec and loads it into the shared
 * TbxDebugManager, so that tests run against a table of the size and spelling they ask for.
 * Builder declares macros, structs and pages in a FixtureTable, and LoadStatsFixture writes the
 * resulting XML to a file and has the manager read it. The remaining functions work on the table
 * loaded last: they find groups and items by name, copy a group's values to the emulated board or
 * set them to zero. Because the manager is shared, a new load replaces the table of the one
 * before.
 */
#include "StatsFixture.h"

#include "BoardEmulator.h"
#include "FixtureTable.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QDir>

#include <vector>

namespace {

using Member = FixtureTable::Member;

// Scalar type names of the members. A member with another type name holds a struct declared in
// this table, such as FX_GRID_S.
const QString U8 = QStringLiteral("OSAL_U8");
const QString U16 = QStringLiteral("OSAL_U16");
const QString U32 = QStringLiteral("OSAL_U32");
const QString S32 = QStringLiteral("OSAL_S32");

// Collects one table from one spec. Build adds to the table member and does not clear it first, so
// a Builder is meant for a single call.
class Builder
{
public:
    explicit Builder(const StatsFixtureSpec &spec)
        : s(spec)
        , table(spec.codeName, QString::number(spec.platform))
    {
    }

    // The member name of the table's spelling.
    QString N(const char *style0, const char *style1) const
    {
        // Platform 1 takes the second spelling; other values fall back to the first.
        return QString::fromLatin1(s.platform == 1 ? style1 : style0);
    }

    // A count of zero or less becomes 1, so a spec with an empty grid still declares the member:
    // aeRows = 0 makes the zone count 0 and the array one element long. The test comes before the
    // cast because a negative int would turn into a huge quint32.
    Member Array(const char *a, const char *b, const QString &type, int count) const
    {
        return Member(N(a, b), type, {quint32(count > 0 ? count : 1)});
    }

    // Structs are declared before those that contain them. Grids comes first because the AE, AF,
    // AWB and detail structs hold FX_GRID_S members, and Statistics follows the struct methods
    // whose types it combines.
    QByteArray Build()
    {
        Macros();
        Grids();
        AeStructs();
        AfStructs();
        AwbStructs();
        DetailStructs();
        Statistics();
        WhiteBalance();
        Others();
        return table.Xml();
    }

private:
    void Macros()
    {
        // Without macros the arrays below still get their sizes from the spec; the table merely
        // does not state them.
        if (!s.macros)
            return;
        // These are the same spec fields that size the arrays, so macros and arrays agree.
        // MG_ZONE_COLUMN repeats the AE columns, since the FX_MG_S zones are laid out on the AE
        // grid. The stitched column count has no macro here.
        table.Macro(QStringLiteral("BAYER_PATTERN_NUM"), QString::number(s.bayer))
            .Macro(QStringLiteral("AE_ZONE_ROW"), QString::number(s.aeRows))
            .Macro(QStringLiteral("AE_ZONE_COLUMN"), QString::number(s.aeColumns))
            .Macro(QStringLiteral("MG_ZONE_COLUMN"), QString::number(s.aeColumns))
            .Macro(QStringLiteral("AF_ZONE_ROW"), QString::number(s.afRows))
            .Macro(QStringLiteral("AF_ZONE_COLUMN"), QString::number(s.afColumns))
            .Macro(QStringLiteral("AWB_ZONE_ROW"), QString::number(s.awbRows))
            .Macro(QStringLiteral("AWB_ZONE_COLUMN"), QString::number(s.awbColumns))
            .Macro(QStringLiteral("AWB_ZONE_BIN"), QString::number(s.awbBins))
            .Macro(QStringLiteral("ISP_CHN_MAX_NUM"), QString::number(s.channels))
            .Macro(QStringLiteral("VI_MAX_PIPE_NUM"), QString::number(s.pipes))
            .Macro(QStringLiteral("DETAIL_STATS_MAX_ROW"), QString::number(s.detailRows))
            .Macro(QStringLiteral("DETAIL_STATS_MAX_COLUMN"), QString::number(s.detailColumns));
    }

    // The position arrays have 64 entries whatever grid the spec asks for.
    void Grids()
    {
        table.Struct(QStringLiteral("FX_GRID_S"), QString(),
                     {Array("au16GridYPos", "grid_y_pos", U16, 64), Array("au16GridXPos", "grid_x_pos", U16, 64)});
    }

    void AeStructs()
    {
        // Values of one zone grid: with a bayer count of 4 and 2 x 2 zones this is 4 * 2 * 2 = 16.
        const int zone = s.bayer * s.aeRows * s.aeColumns;
        const QString grid = QStringLiteral("FX_GRID_S");
        // FE arrays hold one block per channel, BE arrays a single one. With 4 channels the FE
        // histogram has 4096 entries and the second channel starts at index 1024.
        std::vector<Member> ae = {Array("au16FEGlobalAvg", "fe_global_avg", U16, s.bayer * s.channels),
                                  Array("au16BEGlobalAvg", "be_global_avg", U16, s.bayer),
                                  Array("au16FEZoneAvg", "fe_zone_avg", U16, zone * s.channels),
                                  Array("au16BEZoneAvg", "be_zone_avg", U16, zone),
                                  Array("au32FEHist1024Value", "fe_hist1024_value", U32, 1024 * s.channels),
                                  Array("au32BEHist1024Value", "be_hist1024_value", U32, 1024),
                                  Member(N("stFEGridInfo", "fe_grid_info"), grid),
                                  Member(N("stBEGridInfo", "be_grid_info"), grid)};
        // Added at the end, so that tables with and without the estimate list the other members in
        // the same order.
        if (s.estHist)
            ae.push_back(Array("au32EstBEHist1024Value", "be_estimate_hist1024_value", U32, 1024));
        table.Struct(QStringLiteral("FX_AE_STAT_S"), QString(), ae);
        // Contains BE arrays alone, under the same names as in FX_AE_STAT_S, so the same member
        // name works behind either prefix.
        table.Struct(QStringLiteral("FX_AE_DRC_S"), QString(),
                     {Array("au16BEGlobalAvg", "be_global_avg", U16, s.bayer),
                      Array("au16BEZoneAvg", "be_zone_avg", U16, zone),
                      Array("au32BEHist1024Value", "be_hist1024_value", U32, 1024)});
        // Stitching multiplies the zone arrays by the pipes, but not the global averages and
        // histograms. With 16 values per grid, 4 channels and 2 pipes, the FE zones take 16 * 4 *
        // 2 = 128 entries and the BE zones 32.
        table.Struct(QStringLiteral("FX_AE_STITCH_S"), QString(),
                     {Array("au16FEGlobalAvg", "fe_global_avg", U16, s.bayer * s.channels),
                      Array("au16BEGlobalAvg", "be_global_avg", U16, s.bayer),
                      Array("au16FEZoneAvg", "fe_zone_avg", U16, zone * s.channels * s.pipes),
                      Array("au16BEZoneAvg", "be_zone_avg", U16, zone * s.pipes),
                      Array("au32FEHist1024Value", "fe_hist1024_value", U32, 1024 * s.channels),
                      Array("au32BEHist1024Value", "be_hist1024_value", U32, 1024)});
        table.Struct(QStringLiteral("FX_AE_STITCH_DRC_S"), QString(),
                     {Array("au16BEGlobalAvg", "be_global_avg", U16, s.bayer),
                      Array("au16BEZoneAvg", "be_zone_avg", U16, zone * s.pipes),
                      Array("au32BEHist1024Value", "be_hist1024_value", U32, 1024)});
        table.Struct(QStringLiteral("FX_MG_S"), QString(), {Array("au16ZoneAvg", "zone_avg", U16, zone)});
    }

    void AfStructs()
    {
        // Six U32 values per zone, so 2 x 2 zones give a block of 24. FE has one block per
        // channel. BE has six: its first block and the one five blocks further on, which starts at
        // 5 * 24 = 120 and ends at 144.
        const int block = 6 * s.afRows * s.afColumns;
        table.Struct(QStringLiteral("FX_AF_FE_S"), QString(), {Array("stZoneMetrics", "zone_metrics", U32, block * s.channels)});
        // Room for the BE block that one chip keeps five blocks further on.
        table.Struct(QStringLiteral("FX_AF_BE_S"), QString(), {Array("stZoneMetrics", "zone_metrics", U32, block * 6)});
        table.Struct(QStringLiteral("FX_AF_S"), QString(),
                     {Member(N("stFEAFStat", "fe_af_stat"), QStringLiteral("FX_AF_FE_S")),
                      Member(N("stBEAFStat", "be_af_stat"), QStringLiteral("FX_AF_BE_S")),
                      Member(N("stFEAFGridInfo", "fe_af_grid_info"), QStringLiteral("FX_GRID_S")),
                      Member(N("stBEAFGridInfo", "be_af_grid_info"), QStringLiteral("FX_GRID_S"))});
    }

    void AwbStructs()
    {
        // The bins multiply the zones: 2 x 2 zones with 2 bins make 8 entries in each of the four
        // arrays.
        const int zones = s.awbRows * s.awbColumns * s.awbBins;
        table.Struct(QStringLiteral("FX_WB_S"), QString(),
                     {Member(N("u16GlobalR", "global_r"), U16), Member(N("u16GlobalG", "global_g"), U16),
                      Member(N("u16GlobalB", "global_b"), U16), Member(N("u16CountAll", "count_all"), U16),
                      Array("au16ZoneAvgR", "zone_avg_r", U16, zones), Array("au16ZoneAvgG", "zone_avg_g", U16, zones),
                      Array("au16ZoneAvgB", "zone_avg_b", U16, zones),
                      Array("au16ZoneCountAll", "zone_count_all", U16, zones),
                      Member(N("stGridInfo", "grid_info"), QStringLiteral("FX_GRID_S"))});
        // Uses stitchColumns in place of awbColumns, because a stitched row runs across several
        // pipes. The two fields are independent, so a test that shrinks awbColumns leaves this
        // size alone. With 2 rows, 4 stitched columns and 2 bins it is 16.
        const int stitched = s.awbRows * s.stitchColumns * s.awbBins;
        table.Struct(QStringLiteral("FX_WB_STITCH_S"), QString(),
                     {Member(N("u16ZoneRow", "zone_row"), U16), Member(N("u16ZoneCol", "zone_col"), U16),
                      Array("au16ZoneAvgR", "zone_avg_r", U16, stitched), Array("au16ZoneAvgG", "zone_avg_g", U16, stitched),
                      Array("au16ZoneAvgB", "zone_avg_b", U16, stitched),
                      Array("au16ZoneCountAll", "zone_count_all", U16, stitched)});
    }

    void DetailStructs()
    {
        // The detail grid divides each normal zone further, so the row and column counts multiply:
        // bayer 4, 2 x 2 zones and 2 x 1 detail give 4 * 2 * 2 * 2 * 1 = 32. The AWB count below
        // has neither a bayer nor a bin factor.
        const int aeZones = s.bayer * s.aeRows * s.detailRows * s.aeColumns * s.detailColumns;
        const int awbZones = s.awbRows * s.detailRows * s.awbColumns * s.detailColumns;
        // The detail member names are plain literals and not a call of N, so they are the same for
        // both platforms. Their averages are U32, whereas the normal zone averages are U16.
        table.Struct(QStringLiteral("FX_DETAIL_CFG_S"), QString(),
                     {Member(QStringLiteral("enable"), U8), Member(QStringLiteral("ctrl_key"), U8),
                      Member(QStringLiteral("row"), U8), Member(QStringLiteral("col"), U8)});
        table.Struct(QStringLiteral("FX_DETAIL_AE_S"), QString(),
                     {Member(QStringLiteral("be_zone_avg"), U32, {quint32(aeZones)}),
                      Member(QStringLiteral("ae_grid_info"), QStringLiteral("FX_GRID_S"))});
        table.Struct(QStringLiteral("FX_DETAIL_AWB_S"), QString(),
                     {Member(QStringLiteral("zone_avg_r"), U32, {quint32(awbZones)}),
                      Member(QStringLiteral("zone_avg_g"), U32, {quint32(awbZones)}),
                      Member(QStringLiteral("zone_avg_b"), U32, {quint32(awbZones)}),
                      Member(QStringLiteral("zone_count_all"), U32, {quint32(awbZones)}),
                      Member(QStringLiteral("awb_grid_info"), QStringLiteral("FX_GRID_S"))});
        table.Struct(QStringLiteral("FX_DETAIL_S"), QString(),
                     {Member(QStringLiteral("ae_stats"), QStringLiteral("FX_DETAIL_AE_S")),
                      Member(QStringLiteral("awb_stats"), QStringLiteral("FX_DETAIL_AWB_S"))});
    }

    void Statistics()
    {
        // The names at this level do not depend on the platform; in the AE, AF and AWB structs
        // below them the spelling changes. A full item name for platform 1 therefore mixes both,
        // with stAeStat in front of be_zone_avg.
        std::vector<Member> members = {
            Member(QStringLiteral("stAeStat"), QStringLiteral("FX_AE_STAT_S")),
            Member(QStringLiteral("stAeStatAfterDrc"), QStringLiteral("FX_AE_DRC_S")),
            Member(QStringLiteral("stAeStitchStat"), QStringLiteral("FX_AE_STITCH_S")),
            Member(QStringLiteral("stAeStitchStatAfterDrc"), QStringLiteral("FX_AE_STITCH_DRC_S")),
            Member(QStringLiteral("stMgStat"), QStringLiteral("FX_MG_S")),
            Member(QStringLiteral("stAfStat"), QStringLiteral("FX_AF_S")),
            Member(QStringLiteral("stWbStat"), QStringLiteral("FX_WB_S")),
            Member(QStringLiteral("stWbStitchStat"), QStringLiteral("FX_WB_STITCH_S")),
            Member(QStringLiteral("u16AeRow"), U16),
            Member(QStringLiteral("u16AeColumn"), U16),
            Member(QStringLiteral("u16AfRow"), U16),
            Member(QStringLiteral("u16AfColumn"), U16),
            Member(QStringLiteral("u16AwbRow"), U16),
            Member(QStringLiteral("u16AwbColumn"), U16),
            Member(QStringLiteral("u16AwbBin"), U16),
            Member(QStringLiteral("u32PipeNum"), U32),
            Member(QStringLiteral("u32BindNum"), U32),
            Member(QStringLiteral("detailStatsCfg"), QStringLiteral("FX_DETAIL_CFG_S")),
            Member(QStringLiteral("detailStats"), QStringLiteral("FX_DETAIL_S")),
        };
        // One entry per pipe. A spec can leave the member out to get a table that does not tell
        // the pipe order.
        if (s.pipeOrder)
            members.emplace_back(QStringLiteral("au8Pipe"), U8, std::vector<quint32>{quint32(s.pipes)});
        // The group that StatsItem looks in. Structs that get an address are the ones listed on a
        // page; the FX_ structs serve as member types and are reached through them.
        table.Struct(QStringLiteral("TBX_3A_STATISTICS_S"), QStringLiteral("0x10000"), members);
        if (s.afterDrc)
            table.Struct(QStringLiteral("TBX_AE_STA_AFTERDRC_CONFIG_S"), QStringLiteral("0x20000"),
                         {Member(QStringLiteral("Enable"), U8)});
        // The page may name the second struct only if it was declared above, hence the same
        // condition twice.
        std::vector<QString> contents = {QStringLiteral("TBX_3A_STATISTICS_S")};
        if (s.afterDrc)
            contents.push_back(QStringLiteral("TBX_AE_STA_AFTERDRC_CONFIG_S"));
        table.Page({QStringLiteral("Bin"), QString(), contents, {}});
    }

    void WhiteBalance()
    {
        // The group names follow the platform too, so a test must ask FixtureGroup for the
        // spelling of its spec, for example isp_wb_attr on platform 1.
        const QString wb = N("ISP_WB_ATTR_S", "isp_wb_attr");
        const QString mwb = N("ISP_MWB_ATTR_S", "isp_mwb_attr");
        const QString awb = N("ISP_AWB_ATTR_S", "isp_awb_attr");
        const QString awbEx = N("ISP_AWB_ATTR_EX_S", "isp_awb_attr_ex");
        table.Struct(wb, QStringLiteral("0x21000"),
                     {Member(N("bByPass", "bypass"), U8), Member(N("enOpType", "op_type"), U8),
                      Member(N("enAlgType", "alg_type"), U8)});
        table.Struct(mwb, QStringLiteral("0x22000"),
                     {Member(N("u16Rgain", "r_gain"), U16), Member(N("u16Grgain", "gr_gain"), U16),
                      Member(N("u16Gbgain", "gb_gain"), U16), Member(N("u16Bgain", "b_gain"), U16)});
        table.Struct(QStringLiteral("FX_CT_LIMIT_S"), QString(), {Member(N("enOpType", "op_type"), U8)});
        table.Struct(awb, QStringLiteral("0x23000"),
                     {Array("as32CurvePara", "curve_para", S32, 6), Member(N("u16HighColorTemp", "high_color_temp"), U16),
                      Member(N("u16LowColorTemp", "low_color_temp"), U16),
                      Member(N("stCTLimit", "ct_limit"), QStringLiteral("FX_CT_LIMIT_S")),
                      Array("au16StaticWB", "static_wb", U16, 4)});
        table.Struct(QStringLiteral("FX_LIGHT_S"), QString(),
                     {Member(N("u16WhiteRgain", "white_r_gain"), U16), Member(N("u16WhiteBgain", "white_b_gain"), U16),
                      Member(N("u8LightStatus", "light_status"), U8), Member(N("u8Radius", "radius"), U8)});
        // Four FX_LIGHT_S records in a row, so a light is addressed by an index on the struct and
        // not on its fields.
        table.Struct(awbEx, QStringLiteral("0x24000"),
                     {Member(N("bExtraLightEn", "extra_light_en"), U8),
                      Member(N("u16CurveLLimit", "curve_l_limit"), U16),
                      Member(N("u16CurveRLimit", "curve_r_limit"), U16),
                      Member(N("stLightInfo", "light_info"), QStringLiteral("FX_LIGHT_S"), {4})});
        table.Page({QStringLiteral("WB Attr"), QString(), {wb, mwb, awb, awbEx}, {}});
        // Ends here for a spec without the info group. The "WB Attr" page is already in the table
        // by then and does not depend on this switch.
        if (!s.wbInfo)
            return;
        const QString info = N("ISP_WB_INFO_S", "isp_wb_info");
        // The four gains keep one spelling on both platforms; the group name and the active shift
        // change.
        table.Struct(info, QStringLiteral("0x25000"),
                     {Member(QStringLiteral("u16Rgain"), U16), Member(QStringLiteral("u16Grgain"), U16),
                      Member(QStringLiteral("u16Gbgain"), U16), Member(QStringLiteral("u16Bgain"), U16),
                      Member(N("u16ActiveShift", "active_shift"), U16)});
        table.Page({QStringLiteral("WB Info"), QString(), {info}, {}});
    }

    void Others()
    {
        // The device numbers and their "Top" page come and go together, while the sensor size on
        // "Pub Attr" is part of every table.
        if (s.devNumbers) {
            table.Struct(QStringLiteral("ISP_DEV_NUMBER_S"), QStringLiteral("0x26000"),
                         {Member(QStringLiteral("s32ViPipe"), S32), Member(QStringLiteral("s32ViChn"), S32),
                          Member(QStringLiteral("s32VpssGrp"), S32), Member(QStringLiteral("s32VpssChn"), S32)});
            table.Page({QStringLiteral("Top"), QString(), {QStringLiteral("ISP_DEV_NUMBER_S")}, {}});
        }
        table.Struct(QStringLiteral("FX_SIZE_S"), QString(),
                     {Member(QStringLiteral("u32Width"), U32), Member(QStringLiteral("u32Height"), U32)});
        table.Struct(QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("0x27000"),
                     {Member(QStringLiteral("stSnsSize"), QStringLiteral("FX_SIZE_S"))});
        table.Page({QStringLiteral("Pub Attr"), QString(), {QStringLiteral("ISP_PUB_ATTR_S")}, {}});
    }

    // A reference, not a copy: the spec has to outlive the Builder. StatsFixtureXml meets this by
    // creating and using the Builder within one expression.
    const StatsFixtureSpec &s;
    FixtureTable table;
};

} // namespace

QByteArray StatsFixtureXml(const StatsFixtureSpec &spec) { return Builder(spec).Build(); }

// Writes the XML for the spec into the folder and loads it. If the file cannot be opened or
// written in full, the result is false and the manager still has its earlier table, because the
// reset comes later.
bool LoadStatsFixture(const StatsFixtureSpec &spec, const QString &folder)
{
    // Counts over the whole process, so repeated loads into one folder get stats1.xml, stats2.xml
    // and so on and do not overwrite each other.
    static int serial = 0;
    const QString path = QDir(folder).filePath(QStringLiteral("stats%1.xml").arg(++serial));
    QFile file(path);
    const QByteArray xml = StatsFixtureXml(spec);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return false;
    // write() may leave data in the buffer of the QFile. Closing flushes it, which must happen
    // before the manager opens the same path.
    file.close();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // Drops the table loaded before, so that its groups and values do not mix with the new one.
    manager->Reset();
    return manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
}

// Both names are needed: the page as given to table.Page and the struct name as the table spells
// it.
TbxRegGroup *FixtureGroup(const char *page, const char *group)
{
    return TbxDebugManager::getInstance()->QueryGroup(QString::fromLatin1(page), QString::fromLatin1(group));
}

// Gives null when no statistics table is loaded, so callers can test the result and need no group
// of their own.
TbxRegItem *StatsItem(const QString &name)
{
    TbxRegGroup *group = FixtureGroup("Bin", "TBX_3A_STATISTICS_S");
    return group ? group->QueryItem(name) : nullptr;
}

// Copies the present values of a group into the emulator, at the address the group reads from, so
// that a later read from the board can return them. The group must not be null, as it is used at
// once.
void PutOnBoard(BoardEmulator &board, TbxRegGroup *group)
{
    // Sized to the whole group and zeroed first, so bytes that ToBuffer might not touch have a
    // known value.
    QByteArray bytes(int(group->GetByteSize()), '\0');
    group->ToBuffer(reinterpret_cast<unsigned char *>(bytes.data()), size_t(bytes.size()));
    // The address type comes from the first item and is used for the whole block, so the items of
    // a group are taken to share it. A group without items has none to ask and gets 1.
    const int addressType = group->GetItems().empty() ? 1 : group->GetItems().front()->GetAddressType();
    board.SetRegister(addressType, group->GetReadAddr(), bytes);
}

void ClearGroup(TbxRegGroup *group)
{
    // Values are set one element at a time, so an array needs a pass over its indexes: a histogram
    // of 1024 bins takes 1024 calls, a plain register one.
    for (TbxRegItem *item : group->GetItems()) {
        for (quint32 i = 0; i < item->GetElementCount(); ++i)
            item->SetValue(0, int(i), false);
    }
}
