/*
 * Checks colour conversions between linear RGB, Lab, XYZ, LMS and IPT against known values,
 * against their own inverses and on input they have to skip. Small helpers send one colour through
 * a conversion whose output row is filled with -7 beforehand, so a row that was not written can be
 * recognised. Random colours from fixed seeds feed the round trips. The last test covers the
 * general matrix step, its shape check and the message it prints.
 */
#include "clut_ipt.h"
#include "clut_lab.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>

namespace {

using Convert = void (*)(clut_colors &, clut_colors);

std::vector<double> One(Convert convert, std::vector<double> in)
{
    // The conversion writes into a row that already exists. -7 lies outside the clip range 0 to 1
    // of the RGB results, so a skipped row cannot pass for a clipped one.
    clut_colors out(1, std::vector<double>(3, -7.0));
    convert(out, {in});
    return out[0];
}

// The same single-row call for the functions that take a direction: 0 runs the conversion as its
// name reads, 1 runs it backward.
std::vector<double> Stage(void (*convert)(clut_colors &, clut_colors, int), std::vector<double> in, int direction)
{
    clut_colors out(1, std::vector<double>(3, -7.0));
    convert(out, {in}, direction);
    return out[0];
}

void ExpectNear(const std::vector<double> &actual, const std::vector<double> &expected, double tolerance)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, which must return void
    // for it, and the calling test goes on.
    ASSERT_GE(actual.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

clut_colors RandomColours(size_t count, double low, double high, unsigned seed)
{
    // The fixed seed gives the same colours on every run, so a failure can be repeated.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(low, high);
    clut_colors colours(count, std::vector<double>(3));
    for (auto &row : colours)
        for (double &v : row)
            v = value(generator);
    return colours;
}

} // namespace

TEST(LabConversions, ReferenceColours)
{
    ExpectNear(One(clut_rgb2lab_srgb, {0, 0, 0}), {0, 0, 0}, 1e-15);
    ExpectNear(One(clut_lab2rgb_srgb, {0, 0, 0}), {0, 0, 0}, 1e-15);
    /* The matrix white differs slightly from the Lab reference white. */
    for (Convert toLab : {clut_rgb2lab_srgb, clut_rgb2lab_2020})
        ExpectNear(One(toLab, {1, 1, 1}), {100, -0.0000128, -0.0186}, 5e-5);

    // Lab links the two sets of primaries: sRGB red goes in, and the same colour comes out as
    // about 63 % red, 7 % green and 2 % blue of BT.2020.
    const std::vector<double> red = One(clut_rgb2lab_srgb, {1, 0, 0});
    ExpectNear(red, {53.2371, 80.0901, 67.1984}, 5e-4);
    ExpectNear(One(clut_lab2rgb_2020, red), {0.62740, 0.06910, 0.01639}, 5e-5);

    /* BT.2020 red lies outside the sRGB gamut: clipped to (1, 0, 0). */
    EXPECT_EQ(One(clut_lab2rgb_srgb, One(clut_rgb2lab_2020, {1, 0, 0})), (std::vector<double>{1, 0, 0}));

    // Lab (100, 0, 0) is the Lab reference white, not the matrix white, so the three components
    // differ slightly. Only red exceeds 1 and is clipped, which is why it alone is compared
    // exactly.
    const std::vector<double> white = One(clut_lab2rgb_srgb, {100, 0, 0});
    EXPECT_EQ(white[0], 1.0); /* 1.00015 before the clip */
    EXPECT_NEAR(white[1], 0.999987, 1e-6);
    EXPECT_NEAR(white[2], 0.999679, 1e-6);
}

TEST(LabConversions, LightnessBranchesAndOutOfRangeValues)
{
    /* A grey of lightness L has every component proportional to its Y: the cube ((L+16)/116)^3
     * above the threshold (L* 8 just lies above it), L/903.3 below (L* 7.99). */
    const double greenOfWhite = One(clut_lab2rgb_srgb, {100, 0, 0})[1];
    // Dividing by the green of white cancels the matrix and white point factors and leaves Y
    // alone. Green serves because it stays just below 1 for white; red is clipped there and would
    // distort the ratio.
    EXPECT_NEAR(One(clut_lab2rgb_srgb, {8, 0, 0})[1] / greenOfWhite, pow(24.0 / 116.0, 3.0), 1e-15);
    EXPECT_NEAR(One(clut_lab2rgb_srgb, {7.99, 0, 0})[1] / greenOfWhite, 7.99 / 903.3, 1e-15);
    // The two formulas are about 4e-8 apart at L* 7.99, far more than the 1e-15 tolerance, so the
    // check above passes only with the linear branch.
    EXPECT_GT(fabs(pow(23.99 / 116.0, 3.0) - 7.99 / 903.3), 1e-10); /* the branches differ there */

    // With the usual sRGB luminance weights the second colour has Y = 0.1063 - 0.7152 + 0.1444,
    // about -0.46. A plain fractional power of such a value would be NaN.
    for (const std::vector<double> &rgb : {std::vector<double>{-0.2, 0.5, 0.5}, std::vector<double>{0.5, -1, 2}})
        for (double v : One(clut_rgb2lab_srgb, rgb))
            EXPECT_TRUE(isfinite(v));
    const std::vector<double> dark = One(clut_lab2rgb_2020, {-5, 0, 0});
    for (double v : dark)
        EXPECT_EQ(v, 0.0); /* Y = -5/903.3, finite, clipped to 0 */

    /* A row that is not finite, or whose result is not, is skipped. */
    const std::vector<double> untouched(3, -7.0);
    for (Convert convert : {clut_lab2rgb_srgb, clut_lab2rgb_2020, clut_rgb2lab_srgb, clut_rgb2lab_2020}) {
        EXPECT_EQ(One(convert, {NAN, 0, 0}), untouched);
        EXPECT_EQ(One(convert, {0.5, INFINITY, 0}), untouched);
    }
}

TEST(LabConversions, RoundTripsWithEitherPrimaries)
{
    // The colours stay within 0 to 1 because the way back to RGB clips; a colour outside would not
    // return to itself.
    const clut_colors colours = RandomColours(500, 0.0, 1.0, 7);
    const struct {
        Convert toLab, toRgb;
    } pairs[] = {{clut_rgb2lab_srgb, clut_lab2rgb_srgb}, {clut_rgb2lab_2020, clut_lab2rgb_2020}};
    for (const auto &pair : pairs) {
        clut_colors lab(colours.size(), std::vector<double>(3)), back(colours.size(), std::vector<double>(3));
        pair.toLab(lab, colours);
        pair.toRgb(back, lab);
        for (size_t i = 0; i < colours.size(); ++i)
            ExpectNear(back[i], colours[i], 1e-12);
    }

    /* Empty input writes nothing; short rows are skipped. */
    clut_colors out(1, std::vector<double>(3, -7.0));
    clut_rgb2lab_srgb(out, {});
    clut_rgb2lab_srgb(out, {{0.5, 0.5}});
    EXPECT_EQ(out[0], (std::vector<double>(3, -7.0)));
}

TEST(IptConversions, ReferenceColours)
{
    const std::vector<double> white = Stage(clut_convert_rgb_to_xyz, {1, 1, 1}, 0);
    ExpectNear(white, {0.9505, 1.0, 1.089}, 1e-12);
    ExpectNear(Stage(clut_convert_rgb_to_xyz, white, 1), {1, 1, 1}, 1e-12);

    ExpectNear(Stage(clut_convert_xyz_to_ipt, {0.9505, 1.0, 1.089}, 0), {1.0000016, 0.00017855, -0.0000764}, 5e-7);
    ExpectNear(Stage(clut_convert_xyz_to_ipt, Stage(clut_convert_rgb_to_xyz, {1, 0, 0}, 0), 0),
               {0.456105, 0.621101, 0.442913}, 5e-6);

    /* A negative value keeps its sign through the power. */
    ExpectNear(Stage(clut_convert_lms_to_ipt, {-1, 0, 0}, 0), {-0.4, -4.455, -0.8056}, 1e-12);
    const std::vector<double> untouched(3, -7.0);
    for (int direction : {0, 1}) {
        EXPECT_EQ(Stage(clut_convert_lms_to_ipt, {NAN, 0, 0}, direction), untouched);
        EXPECT_EQ(Stage(clut_convert_xyz_to_ipt, {0, -INFINITY, 0}, direction), untouched);
        EXPECT_EQ(Stage(clut_convert_rgb_to_xyz, {0, 0, INFINITY}, direction), untouched);
    }
    /* The backward power reaches only the rows converted. */
    clut_colors out = {{-7.0, -7.0, -7.0}, {0.5, 0.25, 0.125}};
    // The output has one row more than the input. A power applied to the whole output would change
    // 0.5, 0.25 and 0.125 in the second row.
    clut_convert_lms_to_ipt(out, {{0.5, 0, 0}}, 1);
    EXPECT_EQ(out[1], (std::vector<double>{0.5, 0.25, 0.125}));
}

TEST(IptConversions, BothDirectionsAreInverse)
{
    // The range reaches below 0 so that the round trip also meets colours with negative
    // components.
    const clut_colors ipt = RandomColours(300, -0.5, 1.0, 11);
    const clut_colors rgb = RandomColours(300, 0.0, 1.0, 12);
    for (size_t i = 0; i < ipt.size(); ++i) {
        ExpectNear(Stage(clut_convert_xyz_to_ipt, Stage(clut_convert_xyz_to_ipt, ipt[i], 1), 0), ipt[i], 1e-12);
        const std::vector<double> there =
            Stage(clut_convert_xyz_to_ipt, Stage(clut_convert_rgb_to_xyz, rgb[i], 0), 0);
        // The backward stages run in the reverse order of the forward ones: IPT to XYZ first, then
        // XYZ to RGB.
        ExpectNear(Stage(clut_convert_rgb_to_xyz, Stage(clut_convert_xyz_to_ipt, there, 1), 1), rgb[i], 1e-12);
    }
    /* Every non-zero direction of the IPT functions is the backward one. */
    const std::vector<double> colour = {0.5, 0.1, -0.2};
    for (auto convert : {clut_convert_lms_to_ipt, clut_convert_xyz_to_ipt})
        for (int direction : {2, -1})
            EXPECT_EQ(Stage(convert, colour, direction), Stage(convert, colour, 1));
    /* The matrix stages know only 0 and 1. */
    for (auto convert : {clut_convert_rgb_to_xyz, clut_convert_xyz_to_lms})
        EXPECT_EQ(Stage(convert, colour, 2), (std::vector<double>(3, -7.0)));
}

TEST(IptConversions, LinearSpaceWantsThreeByThree)
{
    clut_colors out = {{-7, -7, -7}, {-7, -7, -7}};
    // The diagonal matrix scales the components by 1, 2 and 3, so (1, 2, 3) becomes (1, 4, 9). The
    // fourth value of the last matrix row, 99, takes no part.
    clut_convert_linear_space(out, {{1, 2, 3}, {0, 1, 0}}, {{1, 0, 0}, {0, 2, 0}, {0, 0, 3, 99}});
    EXPECT_EQ(out, (clut_colors{{1, 4, 9}, {0, 2, 0}}));

    const clut_colors before = {{-7, -7, -7}};
    // Three refused shapes: rows of two values, only two rows, and a first row of four values. An
    // extra value in the first row is refused, while one in the last row was accepted above.
    for (const clut_colors &matrix : {clut_colors{{1, 0}, {0, 1}, {0, 0}}, clut_colors{{1, 0, 0}, {0, 1, 0}},
                                      clut_colors{{1, 0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
        out = before;
        // GoogleTest allows one stdout capture at a time, so each must be ended by
        // GetCapturedStdout before the next turn of the loop starts another.
        testing::internal::CaptureStdout();
        clut_convert_linear_space(out, {{1, 2, 3}}, matrix);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "The matrix for color transformation is not 3x3.\n");
        EXPECT_EQ(out, before);
    }
    out = before;
    clut_convert_linear_space(out, {}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(out, before);
}
