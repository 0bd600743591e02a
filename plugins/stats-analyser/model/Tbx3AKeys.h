#pragma once

#include <QString>

namespace TUNEBENCH {

// The text keys of the statistics register groups and items in the two member spellings of the
// tables: key style 0 (struct spelling, "stWbStat.au16ZoneAvgR") and key style 1 (snake case,
// "stWbStat.zone_avg_r"). The key style is the table's device platform; any other style finds
// nothing (every key is empty).
namespace Tbx3AKeys {

enum Role : int {
    // Group IDs of the white-balance pages.
    GroupWbAttr,
    GroupMwbAttr,
    GroupAwbAttr,
    GroupAwbAttrEx,
    GroupWbInfo,
    // Statistics group.
    FeAfMetrics,
    BeAfMetrics,
    StitchZoneRow,
    StitchZoneCol,
    FeGlobalAvg,
    BeGlobalAvg,
    BeGlobalAvgAfterDrc,
    StitchFeGlobalAvg,
    StitchBeGlobalAvg,
    StitchBeGlobalAvgAfterDrc,
    FeZoneAvg,
    BeZoneAvg,
    BeZoneAvgAfterDrc,
    StitchFeZoneAvg,
    StitchBeZoneAvg,
    StitchBeZoneAvgAfterDrc,
    MgZoneAvg,
    FeHist,
    EstBeHist,
    BeHist,
    BeHistAfterDrc,
    StitchFeHist,
    StitchBeHist,
    StitchBeHistAfterDrc,
    AwbGlobalR, // then G, B, count
    AwbGlobalG,
    AwbGlobalB,
    AwbGlobalCount,
    AwbZoneR, // then G, B, count
    AwbZoneG,
    AwbZoneB,
    AwbZoneCount,
    StitchAwbZoneR, // then G, B, count
    StitchAwbZoneG,
    StitchAwbZoneB,
    StitchAwbZoneCount,
    DetailAwbZoneR, // then G, B, count
    DetailAwbZoneG,
    DetailAwbZoneB,
    DetailAwbZoneCount,
    GridYPos,
    GridXPos,
    GridFe, // grid-information structure names: FE, BE, FE AF, BE AF, AWB
    GridBe,
    GridFeAf,
    GridBeAf,
    GridAwb,
    // AWB attributes.
    CurvePara,
    HighColorTemp,
    LowColorTemp,
    CtLimitOpType,
    StaticWb,
    // White-balance information.
    ActiveShift,
    // AWB extra attributes.
    ExtraLightEn,
    CurveLeftLimit,
    CurveRightLimit,
    LightInfo,
    LightWhiteRGain, // then white B gain, status, radius
    LightWhiteBGain,
    LightStatus,
    LightRadius,
    // White-balance attributes and manual white balance.
    WbBypass,
    WbOpType,
    WbRGain,
    WbGrGain,
    WbGbGain,
    WbBGain,
    WbAlgType,
    ROLE_COUNT
};

// The key of a role in a style; empty for a style other than 0 and 1.
QString Key(int style, Role role);
// Role + offset, for the rows of several entries (R, G, B, count and the like).
inline Role Next(Role role, int offset) { return static_cast<Role>(static_cast<int>(role) + offset); }

// "stAeStat.%1.%2", "stAfStat.%1.%2", "stWbStat.%1.%2" with a grid name and a position array name.
QString GridKey(int style, Role grid, Role axis);
// "detailStats.ae_stats.ae_grid_info.%1" or "detailStats.awb_stats.awb_grid_info.%1".
QString DetailGridKey(int style, bool awb, Role axis);
// "%1[%2].%3": the light-source array, the index and a member.
QString LightSourceKey(int style, int index, Role member);

// Fixed texts, the same in every style.
extern const char *const PAGE_BIN;
extern const char *const PAGE_WB_ATTR;
extern const char *const PAGE_WB_INFO;
extern const char *const GROUP_STATISTICS;
extern const char *const GROUP_AFTER_DRC;
extern const char *const AWB_ROW;
extern const char *const AWB_COLUMN;
extern const char *const AWB_BIN;
extern const char *const PIPE_NUM;
extern const char *const BIND_NUM;
extern const char *const PIPE_ORDER;
extern const char *const DETAIL_ENABLE;
extern const char *const DETAIL_CTRL_KEY;
extern const char *const DETAIL_ROW;
extern const char *const DETAIL_COL;
extern const char *const DETAIL_AE_ZONE;
extern const char *const AE_ROW;
extern const char *const AE_COLUMN;
extern const char *const AF_ROW;
extern const char *const AF_COLUMN;
extern const char *const AFTER_DRC_ENABLE;
// The current gains of the white-balance information group: R, Gr, Gb, B.
extern const char *const INFO_GAINS[4];

} // namespace Tbx3AKeys

} // namespace TUNEBENCH
