/*
 * Turns a role and a key style into the text under which a register item or group is found. Key
 * reads one table cell; GridKey, DetailGridKey and LightSourceKey build longer paths from several
 * cells. An empty part makes the whole result empty, so callers get either a complete key or none,
 * not a broken path. The names at the end do not depend on the style and stay outside the table.
 */
#include "model/Tbx3AKeys.h"

namespace TUNEBENCH {
namespace Tbx3AKeys {

namespace {

// Key accepts styles below this count, so a new style needs a new column in each row. A row left
// out still compiles: the keys after it move up by one role and the last entry becomes a null
// pointer.
constexpr int STYLE_COUNT = 2;

// One row per role, one column per style; the order follows Role.
const char *const kKeys[ROLE_COUNT][STYLE_COUNT] = {
    {"ISP_WB_ATTR_S", "isp_wb_attr"},
    {"ISP_MWB_ATTR_S", "isp_mwb_attr"},
    {"ISP_AWB_ATTR_S", "isp_awb_attr"},
    {"ISP_AWB_ATTR_EX_S", "isp_awb_attr_ex"},
    {"ISP_WB_INFO_S", "isp_wb_info"},
    {"stAfStat.stFEAFStat.stZoneMetrics", "stAfStat.fe_af_stat.zone_metrics"},
    {"stAfStat.stBEAFStat.stZoneMetrics", "stAfStat.be_af_stat.zone_metrics"},
    {"stWbStitchStat.u16ZoneRow", "stWbStitchStat.zone_row"},
    {"stWbStitchStat.u16ZoneCol", "stWbStitchStat.zone_col"},
    {"stAeStat.au16FEGlobalAvg", "stAeStat.fe_global_avg"},
    {"stAeStat.au16BEGlobalAvg", "stAeStat.be_global_avg"},
    {"stAeStatAfterDrc.au16BEGlobalAvg", "stAeStatAfterDrc.be_global_avg"},
    {"stAeStitchStat.au16FEGlobalAvg", "stAeStitchStat.fe_global_avg"},
    {"stAeStitchStat.au16BEGlobalAvg", "stAeStitchStat.be_global_avg"},
    {"stAeStitchStatAfterDrc.au16BEGlobalAvg", "stAeStitchStatAfterDrc.be_global_avg"},
    {"stAeStat.au16FEZoneAvg", "stAeStat.fe_zone_avg"},
    {"stAeStat.au16BEZoneAvg", "stAeStat.be_zone_avg"},
    {"stAeStatAfterDrc.au16BEZoneAvg", "stAeStatAfterDrc.be_zone_avg"},
    {"stAeStitchStat.au16FEZoneAvg", "stAeStitchStat.fe_zone_avg"},
    {"stAeStitchStat.au16BEZoneAvg", "stAeStitchStat.be_zone_avg"},
    {"stAeStitchStatAfterDrc.au16BEZoneAvg", "stAeStitchStatAfterDrc.be_zone_avg"},
    {"stMgStat.au16ZoneAvg", "stMgStat.zone_avg"},
    {"stAeStat.au32FEHist1024Value", "stAeStat.fe_hist1024_value"},
    {"stAeStat.au32EstBEHist1024Value", "stAeStat.be_estimate_hist1024_value"},
    {"stAeStat.au32BEHist1024Value", "stAeStat.be_hist1024_value"},
    {"stAeStatAfterDrc.au32BEHist1024Value", "stAeStatAfterDrc.be_hist1024_value"},
    {"stAeStitchStat.au32FEHist1024Value", "stAeStitchStat.fe_hist1024_value"},
    {"stAeStitchStat.au32BEHist1024Value", "stAeStitchStat.be_hist1024_value"},
    {"stAeStitchStatAfterDrc.au32BEHist1024Value", "stAeStitchStatAfterDrc.be_hist1024_value"},
    {"stWbStat.u16GlobalR", "stWbStat.global_r"},
    {"stWbStat.u16GlobalG", "stWbStat.global_g"},
    {"stWbStat.u16GlobalB", "stWbStat.global_b"},
    {"stWbStat.u16CountAll", "stWbStat.count_all"},
    {"stWbStat.au16ZoneAvgR", "stWbStat.zone_avg_r"},
    {"stWbStat.au16ZoneAvgG", "stWbStat.zone_avg_g"},
    {"stWbStat.au16ZoneAvgB", "stWbStat.zone_avg_b"},
    {"stWbStat.au16ZoneCountAll", "stWbStat.zone_count_all"},
    {"stWbStitchStat.au16ZoneAvgR", "stWbStitchStat.zone_avg_r"},
    {"stWbStitchStat.au16ZoneAvgG", "stWbStitchStat.zone_avg_g"},
    {"stWbStitchStat.au16ZoneAvgB", "stWbStitchStat.zone_avg_b"},
    {"stWbStitchStat.au16ZoneCountAll", "stWbStitchStat.zone_count_all"},
    {"", "detailStats.awb_stats.zone_avg_r"},
    {"", "detailStats.awb_stats.zone_avg_g"},
    {"", "detailStats.awb_stats.zone_avg_b"},
    {"", "detailStats.awb_stats.zone_count_all"},
    {"au16GridYPos", "grid_y_pos"},
    {"au16GridXPos", "grid_x_pos"},
    {"stFEGridInfo", "fe_grid_info"},
    {"stBEGridInfo", "be_grid_info"},
    {"stFEAFGridInfo", "fe_af_grid_info"},
    {"stBEAFGridInfo", "be_af_grid_info"},
    {"stGridInfo", "grid_info"},
    {"as32CurvePara", "curve_para"},
    {"u16HighColorTemp", "high_color_temp"},
    {"u16LowColorTemp", "low_color_temp"},
    {"stCTLimit.enOpType", "ct_limit.op_type"},
    {"au16StaticWB", "static_wb"},
    {"u16ActiveShift", "active_shift"},
    {"bExtraLightEn", "extra_light_en"},
    {"u16CurveLLimit", "curve_l_limit"},
    {"u16CurveRLimit", "curve_r_limit"},
    {"stLightInfo", "light_info"},
    {"u16WhiteRgain", "white_r_gain"},
    {"u16WhiteBgain", "white_b_gain"},
    {"u8LightStatus", "light_status"},
    {"u8Radius", "radius"},
    {"bByPass", "bypass"},
    {"enOpType", "op_type"},
    {"u16Rgain", "r_gain"},
    {"u16Grgain", "gr_gain"},
    {"u16Gbgain", "gb_gain"},
    {"u16Bgain", "b_gain"},
    {"enAlgType", "alg_type"},
};

// A composite key is empty when one of its parts is: a style without keys finds nothing.
QString Compose(const QString &pattern, const QString &a, const QString &b)
{
    // The second part counts only when the pattern has a place for it; DetailGridKey passes none.
    if (a.isEmpty() || (pattern.contains(QLatin1String("%2")) && b.isEmpty()))
        return QString();
    // A null second part selects the form with one argument. The form with two replaces both
    // places in one pass, so a percent sign inside the first part is not taken for a place marker.
    return b.isNull() ? pattern.arg(a) : pattern.arg(a, b);
}

} // namespace

QString Key(int style, Role role)
{
    // Next adds an offset without a check, so a role past the end can arrive here; it gives an
    // empty key instead of a read outside the table.
    if (style < 0 || style >= STYLE_COUNT || role < 0 || role >= ROLE_COUNT)
        return QString();
    return QString::fromLatin1(kKeys[role][style]);
}

QString GridKey(int style, Role grid, Role axis)
{
    // Any role other than the AWB and the two AF grids falls through to "stAeStat", so the caller
    // must pass a real grid role. Style 0 with GridFe and GridYPos gives
    // "stAeStat.stFEGridInfo.au16GridYPos"; style 1 with GridFeAf and GridXPos gives
    // "stAfStat.fe_af_grid_info.grid_x_pos".
    const char *pattern = grid == GridAwb ? "stWbStat.%1.%2"
                          : (grid == GridFeAf || grid == GridBeAf) ? "stAfStat.%1.%2"
                                                                   : "stAeStat.%1.%2";
    return Compose(QLatin1String(pattern), Key(style, grid), Key(style, axis));
}

QString DetailGridKey(int style, bool awb, Role axis)
{
    // The grid structure's name is fixed in the pattern and only the axis depends on the style:
    // style 1 with awb true and GridXPos gives "detailStats.awb_stats.awb_grid_info.grid_x_pos".
    return Compose(awb ? QStringLiteral("detailStats.awb_stats.awb_grid_info.%1")
                       : QStringLiteral("detailStats.ae_stats.ae_grid_info.%1"),
                   Key(style, axis), QString());
}

QString LightSourceKey(int style, int index, Role member)
{
    const QString array = Key(style, LightInfo);
    const QString name = Key(style, member);
    if (array.isEmpty() || name.isEmpty())
        return QString();
    // Index 2 with LightRadius gives "stLightInfo[2].u8Radius" in style 0 and
    // "light_info[2].radius" in style 1. The index is not checked against the number of light
    // sources.
    return QStringLiteral("%1[%2].%3").arg(array).arg(index).arg(name);
}

// A const at namespace scope is private to its source file unless declared extern before, so these
// definitions need the header's declarations to be visible elsewhere. They are set from literals
// at compile time and can be used by constructors of static objects.
const char *const PAGE_BIN = "Bin";
const char *const PAGE_WB_ATTR = "WB Attr";
const char *const PAGE_WB_INFO = "WB Info";
const char *const GROUP_STATISTICS = "TBX_3A_STATISTICS_S";
const char *const GROUP_AFTER_DRC = "TBX_AE_STA_AFTERDRC_CONFIG_S";
const char *const AWB_ROW = "u16AwbRow";
const char *const AWB_COLUMN = "u16AwbColumn";
const char *const AWB_BIN = "u16AwbBin";
const char *const PIPE_NUM = "u32PipeNum";
const char *const BIND_NUM = "u32BindNum";
const char *const PIPE_ORDER = "au8Pipe";
const char *const DETAIL_ENABLE = "detailStatsCfg.enable";
const char *const DETAIL_CTRL_KEY = "detailStatsCfg.ctrl_key";
const char *const DETAIL_ROW = "detailStatsCfg.row";
const char *const DETAIL_COL = "detailStatsCfg.col";
const char *const DETAIL_AE_ZONE = "detailStats.ae_stats.be_zone_avg";
const char *const AE_ROW = "u16AeRow";
const char *const AE_COLUMN = "u16AeColumn";
const char *const AF_ROW = "u16AfRow";
const char *const AF_COLUMN = "u16AfColumn";
// WriteAfterDrcEnable in the manager spells this item name out as a literal, so a change here must
// be made there too.
const char *const AFTER_DRC_ENABLE = "Enable";
// The same texts as the style 0 column of WbRGain to WbBGain, but used unchanged in both styles.
const char *const INFO_GAINS[4] = {"u16Rgain", "u16Grgain", "u16Gbgain", "u16Bgain"};

} // namespace Tbx3AKeys
} // namespace TUNEBENCH
