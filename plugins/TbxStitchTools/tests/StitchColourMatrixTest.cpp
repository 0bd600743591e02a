// The colour matrix's conversions: rows scaled to 256 with the rounding fix-up, the sign-magnitude
// codes, the element reads, the measured buffer and the gamma table.
#include "colour/CCMMatlabAvs.h"

#include "ccm_calib.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One matrix row as given, its integers after scaling, and the register codes. A negative code has
// bit 0x8000 set over the plain magnitude: -77 is 0x4D with that bit, 0x804D.
struct RowCase {
    std::array<double, 3> row;
    std::array<int32_t, 3> integer;
    std::array<int32_t, 3> codes;
};

TEST(StitchColourMatrix, ScalesEachRowTo256AndEncodesItsCodes)
{
    // A row is divided by its own sum, multiplied by 256 and rounded; a remaining difference goes
    // to the element that rounding moved farthest. Three thirds give 85.33 each, and 85 * 3 = 255,
    // so one element takes 1 more, the first on a tie. In the third row 301 - 20 - 24 = 257, and
    // 300.6 had moved farthest, so it becomes 300.
    const RowCase cases[] = {
        {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {86, 85, 85}, {0x56, 0x55, 0x55}},
        {{1.5, -0.3, -0.2}, {384, -77, -51}, {0x180, 0x804D, 0x8033}},
        {{300.6, -20.25, -24.35}, {300, -20, -24}, {300, 0x8014, 0x8018}},
        // The rounding moved the middle element farthest: it takes the difference.
        {{85.4, 85.45, 85.15}, {85, 86, 85}, {85, 86, 85}},
        {{0.2, 0.5, 0.3}, {51, 128, 77}, {51, 128, 77}},
        {{2.0, 2.0, 4.0}, {64, 64, 128}, {64, 64, 128}},
    };
    CCMMatlabAvs *ccm = CCMMatlabAvs::GetInstance();
    for (const RowCase &c : cases) {
        CCMMatlabAvs::Matrix matrix{};
        // The same row fills all three rows of the matrix, which shows that the scaling treats
        // each row by itself.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                matrix[size_t(3 * r + k)] = c.row[size_t(k)];
        ccm->SetMatrix(matrix);
        ASSERT_TRUE(ccm->NormalizeMatrix()) << c.row[0];
        // The codes are made from the scaled integers, so the encoding has to follow a successful
        // NormalizeMatrix.
        ccm->EncodeMatrix();
        for (int r = 0; r < 3; ++r) {
            int32_t sum = 0;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(ccm->IntegerMatrix()[size_t(3 * r + k)], c.integer[size_t(k)]) << c.row[0] << " column " << k;
                int32_t code = -1;
                ASSERT_TRUE(ccm->GetRegisterMatrix(r, k, code));
                EXPECT_EQ(code, c.codes[size_t(k)]) << c.row[0] << " column " << k;
                sum += ccm->IntegerMatrix()[size_t(3 * r + k)];
            }
            EXPECT_EQ(sum, 256);
        }
    }
}

TEST(StitchColourMatrix, ARowThatCannotBeScaledFailsAndKeepsTheIntegers)
{
    CCMMatlabAvs *ccm = CCMMatlabAvs::GetInstance();
    ccm->SetMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
    ASSERT_TRUE(ccm->NormalizeMatrix());
    // A copy, not a reference, so the comparisons below are against the state before the failing
    // calls.
    const CCMMatlabAvs::IntMatrix before = ccm->IntegerMatrix();
    // One bad row each: a sum of 0, which cannot be divided by; 1e6, which scaled to 256000000
    // does not fit under the sign bit of a code; and a NaN.
    for (const CCMMatlabAvs::Matrix &bad : {CCMMatlabAvs::Matrix{1, 0, 0, 0.5, -0.5, 0, 0, 0, 1},
                                           CCMMatlabAvs::Matrix{1, 0, 0, 0, 1, 0, 1e6, -1e6, 1},
                                           CCMMatlabAvs::Matrix{1, 0, 0, 0, 1, 0, NAN, 0, 1}}) {
        ccm->SetMatrix(bad);
        EXPECT_FALSE(ccm->NormalizeMatrix());
        EXPECT_FALSE(ccm->GetErrorInfo().isEmpty());
        EXPECT_EQ(ccm->IntegerMatrix(), before);
    }
}

TEST(StitchColourMatrix, ElementsOutsideTheMatrixAreRefused)
{
    CCMMatlabAvs *ccm = CCMMatlabAvs::GetInstance();
    ccm->SetMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    double value = -1.0;
    int32_t code = -1;
    for (const auto &[row, column] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1}}) {
        EXPECT_FALSE(ccm->GetMatrix(row, column, value));
        EXPECT_FALSE(ccm->GetRegisterMatrix(row, column, code));
    }
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(code, -1);
    // The elements lie row after row, so row 2, column 1 is index 3 * 2 + 1 = 7, the value 8.
    ASSERT_TRUE(ccm->GetMatrix(2, 1, value));
    EXPECT_EQ(value, 8.0);
}

TEST(StitchColourMatrix, DarkMeasuredComponentsAreRaised)
{
    // The values probe the threshold from both sides: 5e-7 is raised to 0.001 while 1e-6 stays as
    // it is. Negative components are raised like 0. The buffer is flat, with three components per
    // patch.
    CCMMatlabAvs::PatchColours measured{};
    measured[0] = {0.0, 5e-7, 1e-6};
    measured[1] = {-3.0, 200.0, 1e-7};
    const auto buffer = CCMMatlabAvs::MeasuredBuffer(measured);
    EXPECT_EQ(buffer[0], 0.001);
    EXPECT_EQ(buffer[1], 0.001);
    EXPECT_EQ(buffer[2], 1e-6);
    EXPECT_EQ(buffer[3], 0.001);
    EXPECT_EQ(buffer[4], 200.0);
    EXPECT_EQ(buffer[5], 0.001);
}

TEST(StitchColourMatrix, TheRecordCarriesTheSrgbTablesTheReferenceLabAndTheOptions)
{
    const auto &table = CCMMatlabAvs::SrgbTable();
    EXPECT_EQ(table[0], 0.0);
    EXPECT_EQ(table[1], 0.01262);
    EXPECT_EQ(table[4], 0.04967);
    EXPECT_EQ(table[1024], 1.0);
    // The table may stay level between neighbours but must not fall.
    for (size_t i = 1; i < table.size(); ++i)
        ASSERT_GE(table[i], table[i - 1]) << i;

    CCMMatlabAvs::PatchColours reference{};
    // Pure white and black have known Lab values, lightness 100 and 0 with no colour, so they
    // check the conversion of the reference without a second implementation.
    reference[0] = {255.0, 255.0, 255.0};
    reference[1] = {0.0, 0.0, 0.0};
    ccm_user_data data{};
    CCMMatlabAvs::FillUserData(reference, data);
    CCMMatlabAvs::SetDefaultParams(data);
    for (int i = 0; i < CCM_GAMMA_LEN; ++i) {
        EXPECT_EQ(data.isp_gamma_file[i], table[size_t(i)]);
        EXPECT_EQ(data.display_gamma_file[i], table[size_t(i)]);
    }
    EXPECT_NEAR(data.lab_ref[0][0], 100.0, 0.01);
    EXPECT_NEAR(data.lab_ref[0][1], 0.0, 0.05);
    EXPECT_NEAR(data.lab_ref[0][2], 0.0, 0.05);
    EXPECT_NEAR(data.lab_ref[1][0], 0.0, 1e-9);
    EXPECT_STREQ(data.color_space, "sRGB");
    EXPECT_EQ(data.auto_gain, 1);
    EXPECT_STREQ(data.color_error_criterion, "CIE2000");
    EXPECT_STREQ(data.color_error_metric, "dCab");
    EXPECT_EQ(data.color_patch_weights[23], 1.0);
    EXPECT_EQ(data.auto_wb_gain, 1);
    EXPECT_EQ(data.user_wb[0], 400.0);
    EXPECT_EQ(data.user_wb[1], 400.0);
    EXPECT_EQ(data.user_gamma, 1);
}

} // namespace
