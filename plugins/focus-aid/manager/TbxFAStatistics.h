#pragma once

#include <QtGlobal>

// The AF statistics block as the board sends it, and the focus values derived from it.

constexpr int FA_ZONE_ROWS = 15;
constexpr int FA_ZONE_COLUMNS = 17;
constexpr int FA_ZONES = FA_ZONE_ROWS * FA_ZONE_COLUMNS;

// One zone's measures.
struct TbxFAZoneMetrics
{
    quint16 v1;
    quint16 h1;
    quint16 v2;
    quint16 h2;
    quint16 y;
    quint16 hlCnt;
};
static_assert(sizeof(TbxFAZoneMetrics) == 12, "the board's zone record");

// Little-endian, copied as received; a zone's record is at row x columns + column.
struct TbxFAStatistics
{
    static constexpr int SIZE = 15308;
    quint32 mode;
    quint16 columns;
    quint16 rows;
    TbxFAZoneMetrics first[4 * FA_ZONES];
    TbxFAZoneMetrics second[FA_ZONES];
};
static_assert(sizeof(TbxFAStatistics) == TbxFAStatistics::SIZE, "the board's statistics block");

// Selection, values and maxima of each zone, indexed row x 17 + column, and the averages of
// the selected zones.
struct TbxFAZoneBlock
{
    qint32 selected[FA_ZONES];
    // 0 FV1, 1 FV2.
    qint32 fvSet;
    quint32 fv1[FA_ZONES];
    quint32 fv2[FA_ZONES];
    quint32 max1[FA_ZONES];
    quint32 max2[FA_ZONES];
    quint32 average1;
    quint32 average2;
};
