#include "TbGammaTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each table against its curve evaluated in double precision: the rounded
// entries lie within half a unit of the last decimal of the exact value.
double Srgb(double x)
{
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

double Rec709(double x)
{
    return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099;
}

double Bt2020(double x)
{
    const double alpha = 1.09929682680944;
    return x < 0.018053968510807 ? 4.5 * x : alpha * std::pow(x, 0.45) - (alpha - 1.0);
}

struct CurveCase {
    const char *name;
    const double *table;
    double (*curve)(double);
    double halfUnit;
};

TEST(GammaTablesHeader, TablesFollowTheirCurvesAndRiseFromZeroToOne)
{
    const CurveCase cases[] = {
        {"sRGB", TbGammaTables::kSrgb, Srgb, 0.5e-5},
        {"Rec709", TbGammaTables::kRec709, Rec709, 0.5e-5},
        {"BT.2020", TbGammaTables::kBt2020, Bt2020, 0.5e-8},
    };
    static_assert(TbGammaTables::kSize == 1025, "1025 samples");
    for (const CurveCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table[0], 0.0);
        EXPECT_EQ(c.table[1024], 1.0);
        for (int i = 0; i < TbGammaTables::kSize; ++i) {
            EXPECT_NEAR(c.table[i], c.curve(i / 1024.0), c.halfUnit + 1e-12) << "entry " << i;
            if (i > 0) {
                EXPECT_GT(c.table[i], c.table[i - 1]) << "entry " << i;
            }
        }
    }
}

TEST(GammaTablesHeader, CheckRows)
{
    EXPECT_EQ(TbGammaTables::kBt2020[4], 0.01757813); // the tie 0.017578125 rounds up
    EXPECT_EQ(TbGammaTables::kBt2020[18], 0.07910156);
    EXPECT_EQ(TbGammaTables::kBt2020[19], 0.08347915);
    EXPECT_EQ(TbGammaTables::kSrgb[3], 0.03785);
    EXPECT_EQ(TbGammaTables::kSrgb[4], 0.04967);
    EXPECT_EQ(TbGammaTables::kSrgb[512], 0.73536);
    // Rec709: 4.5 x up to entry 18 (0.0791015625), the power segment from 19 on.
    EXPECT_EQ(TbGammaTables::kRec709[18], 0.0791);
    EXPECT_EQ(TbGammaTables::kRec709[19], 0.08373);
    EXPECT_EQ(TbGammaTables::kRec709[512], 0.70552); // exact value 0.7055150899...
}

} // namespace
