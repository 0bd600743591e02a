#include "paramviews/TbxSamplePositions.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFiniteNumber.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using PositionRow = std::array<double, TbxSamplePositions::COUNT>;

// Steps of the exponent from 16 down to 0: (count, size).
struct ExponentStep
{
    int count;
    double size;
};
constexpr ExponentStep EXPONENT_STEPS[] = {{64, 1.0 / 128}, {64, 1.0 / 64}, {32, 1.0 / 32}, {16, 1.0 / 16},
                                           {8, 1.0 / 8},    {4, 1.0 / 4},   {3, 1.0 / 2},   {9, 1.0}};

// Row 1 numerators over 2^20.
constexpr double FINE_NUMERATORS[TbxSamplePositions::COUNT] = {
    1048576, 1040080, 1031664, 1023320, 1015040, 1006816, 998672, 990592, 982576, 974624, 966736, 958920, 951160,
    943456,  935824,  928248,  920744,  913296,  905896,  898568, 891296, 884088, 876936, 869832, 862792, 855816,
    848888,  842016,  835200,  828448,  821744,  815096,  808496, 795464, 782640, 770024, 757608, 745400, 733384,
    721552,  709920,  698472,  687216,  676144,  665240,  654512, 643968, 633584, 623368, 613320, 603432, 593704,
    584128,  574720,  565456,  556336,  547368,  538544,  529864, 521316, 512912, 504640, 496500, 488496, 480620,
    465248,  450364,  435960,  422012,  408516,  395448,  382796, 370552, 358696, 347216, 336108, 325352, 314948,
    304868,  295116,  285672,  276532,  267684,  259116,  250824, 242794, 235024, 227504, 220222, 213172, 206350,
    199746,  193350,  187162,  181170,  175370,  169754,  164320, 159056, 153964, 149034, 144262, 139642, 135168,
    130840,  122591,  114861,  107618,  100831,  94471,   88511,  82926,  77692,  72788,  68193,  63885,  59850,
    56068,   52524,   49204,   46092,   43176,   40443,   37882,  35483,  33234,  31127,  29152,  27302,  25568,
    23943,   22421,   20994,   19657,   18404,   17230,   16130,  15098,  14132,  13227,  12379,  11584,  10839,
    10141,   9487,    8873,    8299,    7761,    7256,    6784,   6341,   5926,   5537,   5172,   4831,   4511,
    4211,    3930,    3666,    3419,    3188,    2971,    2768,   2578,   2400,   2232,   2076,   1929,   1792,
    1663,    1542,    1429,    1323,    1223,    1130,    1043,   961,    885,    813,    746,    683,    623,
    568,     516,     468,     422,     379,     339,     302,    267,    234,    203,    174,    147,    122,
    98,      75,      55,      35,      17,      0,
};

// A value held to 13 significant digits.
double ThirteenDigits(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.12e", value);
    double held = value;
    TbxFiniteNumber::ReadDouble(QString::fromLatin1(text), held);
    return held;
}

PositionRow PowerRow()
{
    PositionRow row{};
    double exponent = 16.0;
    int i = 0;
    row[size_t(i++)] = ThirteenDigits(std::exp2(exponent) / 65535.0);
    for (const ExponentStep &step : EXPONENT_STEPS) {
        for (int k = 0; k < step.count; ++k) {
            exponent -= step.size;
            row[size_t(i++)] = ThirteenDigits(std::exp2(exponent) / 65535.0);
        }
    }
    return row;
}

PositionRow FineRow()
{
    PositionRow row{};
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = FINE_NUMERATORS[i] / 1048576.0;
    return row;
}

} // namespace

int TbxSamplePositions::ChipRow(const QString &chip)
{
    for (const char *fine : {"KV530", "CHIP3", "CHIP4", "CHIP5", "CHIP7", "CHIP14"}) {
        if (chip == QLatin1String(fine))
            return 1;
    }
    return 0;
}

int TbxSamplePositions::CurrentChipRow()
{
    return ChipRow(TbxDebugManager::getInstance()->GetDeviceCodeName());
}

const double *TbxSamplePositions::Row(int row)
{
    static const PositionRow power = PowerRow();
    static const PositionRow fine = FineRow();
    return row == 1 ? fine.data() : power.data();
}

double TbxSamplePositions::LogScale(double v)
{
    return std::fabs(v) >= 1e-6 ? std::log2(65536.0 * v) / 16.0 : v / 16.0;
}

double TbxSamplePositions::InverseLogScale(double w)
{
    return std::exp2(16.0 * w) / 65536.0;
}
