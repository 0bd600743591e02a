/*
 * Checks clut_matrix_cal_lut, which turns lists of source and target colours into three offset
 * tables, a gain and one error per pair. The tests feed it pairs whose answer is known beforehand,
 * such as an identity, an offset linear in the channels or a shift of lightness, and compare nodes
 * or whole tables with that answer. The last test fits a smooth Lab transform on random colours
 * and applies the tables to other colours with its own trilinear reader. Tables are indexed
 * [red][blue][green], and the expected numbers rely on that order. A refused call has to leave the
 * output as it was.
 */
#include "clut_lab.h"
#include "clut_lut.h"
#include "colorimetry.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <random>

namespace {

// Smoothness 1.0 is the lower end of the accepted range. Tests that need the square-root domain,
// the lightness transfer or another colour space change the returned copy.
clut_lut_opt_param Options(int size, int bitMode)
{
    clut_lut_opt_param opt;
    opt.lut_size = size;
    opt.smoothness = 1.0;
    opt.bit_mode = bitMode;
    opt.gamma_mode = 0;
    opt.keep_lightness = 0;
    // Five bytes are the four letters plus the terminating NUL, so the field is a proper C string
    // whatever it held before. The later copies of "2020" and "srgb" do the same.
    memcpy(opt.color_space, "sRGB", 5);
    return opt;
}

// Gives n cubed points with red running fastest: Grid({0.4, 0.6}) has 8 rows, row 0 is (0.4, 0.4,
// 0.4) and row 1 is (0.6, 0.4, 0.4). One grey per value is among them.
clut_colors Grid(std::initializer_list<double> values)
{
    clut_colors points;
    for (double b : values)
        for (double g : values)
            for (double r : values)
                points.push_back({r, g, b});
    return points;
}

/* Pairs whose offset in every channel is c * (R - G): zero on the greys, linear in each
 * component, so that a 2-point lattice fits it exactly (nodes R=1,G=0 hold c, R=0,G=1 -c). */
clut_lut_input_param RedMinusGreen(double c)
{
    clut_lut_input_param input;
    // Red and green differ by 0 or 0.2 here, so even c = 0.7 moves a channel by 0.14 at most and
    // the targets stay between 0.26 and 0.74. A clamp to the range 0 to 1 cannot disturb the
    // linear fit.
    input.source_rgb = Grid({0.4, 0.6});
    for (const auto &s : input.source_rgb) {
        const double offset = c * (s[0] - s[1]);
        input.target_rgb.push_back({s[0] + offset, s[1] + offset, s[2] + offset});
    }
    return input;
}

// Entries are integers truncated toward zero, so the rounding noise of a fit counts as zero: in
// bit mode 2 an offset has to reach 1/4096, about 0.00024, to show. An empty table passes as well;
// the shape is for ExpectShape to check.
bool AllZero(const clut_table_i &table)
{
    for (const auto &plane : table)
        for (const auto &row : plane)
            for (int v : row)
                if (v != 0)
                    return false;
    return true;
}

// ASSERT_EQ needs a function that returns void, and on failure it leaves only this helper: the
// calling test goes on.
void ExpectShape(const clut_table_i &table, size_t size)
{
    ASSERT_EQ(table.size(), size);
    for (const auto &plane : table) {
        ASSERT_EQ(plane.size(), size);
        for (const auto &row : plane)
            ASSERT_EQ(row.size(), size);
    }
}

} // namespace

TEST(LutCalibration, IdenticalListsGiveZeroTablesAndErrors)
{
    clut_lut_input_param input;
    input.source_rgb = Grid({0.05, 0.3, 0.55, 0.8, 0.97});
    input.target_rgb = input.source_rgb;
    for (int size : {5, 17}) {
        clut_lut_output_param out;
        ASSERT_EQ(clut_matrix_cal_lut(Options(size, 2), input, out), CLUT_OK);
        for (const clut_table_i *table : {&out.lut_r, &out.lut_g, &out.lut_b}) {
            ExpectShape(*table, size_t(size));
            EXPECT_TRUE(AllZero(*table));
        }
        ASSERT_EQ(out.rgb_error.size(), input.source_rgb.size()); /* N, not N + 39 */
        // The errors are floating-point and get a tolerance, whereas the integer tables are
        // compared exactly.
        for (double e : out.rgb_error)
            EXPECT_NEAR(e, 0.0, 1e-12);
        EXPECT_EQ(out.gain[0], 128u);
    }
}

TEST(LutCalibration, BitModesTruncateClampAndSetTheGain)
{
    // The expected entry is c times the scale of the bit mode, cut to an integer and limited:
    // scale 512 and limit 255 for mode 1, 4096 and 2047 for mode 2, 1024 and 511 for mode 3. In
    // mode 2, 0.7 * 4096 = 2867.2 exceeds the limit and becomes 2047.
    const struct {
        int bitMode;
        double c;
        int expected;
        uint32_t gain;
    } cases[] = {
        {1, 0.3, 153, 2048},  /* 153.6 truncated */
        {1, 0.6, 255, 2048},  /* 307.2 clamped */
        {1, 0.7, 255, 2048},
        {2, 0.3, 1228, 128},  /* 1228.8 */
        {2, 0.7, 2047, 128},
        {3, 0.3, 307, 512},   /* 307.2 */
        {3, 0.7, 511, 512},
    };
    for (const auto &c : cases) {
        clut_lut_output_param out;
        // Contents as if left from an earlier use: a successful call has to replace the gain of
        // all three channels and bring the error list from 3 entries to one for each of the 8
        // pairs.
        out.gain[0] = out.gain[1] = out.gain[2] = 77;
        out.rgb_error = {1, 2, 3};
        // With 2 nodes per axis the lattice holds only the corners of the cube, so the values at 0
        // and 1 are extrapolated from colours at 0.4 and 0.6.
        ASSERT_EQ(clut_matrix_cal_lut(Options(2, c.bitMode), RedMinusGreen(c.c), out), CLUT_OK);
        for (const clut_table_i *table : {&out.lut_r, &out.lut_g, &out.lut_b}) {
            ExpectShape(*table, 2);
            for (int b = 0; b < 2; ++b) {
                /* [red][blue][green]; negative values are truncated toward zero as well. */
                EXPECT_EQ((*table)[1][b][0], c.expected) << c.bitMode << " " << c.c;
                // The limits are symmetric: -307.2 in mode 1 gives -255, not -256.
                EXPECT_EQ((*table)[0][b][1], -c.expected) << c.bitMode << " " << c.c;
            }
            // Red equals green at these three nodes (blue, black and white), so the offset is zero
            // there.
            EXPECT_EQ((*table)[0][1][0], 0);
            EXPECT_EQ((*table)[0][0][0], 0);
            EXPECT_EQ((*table)[1][1][1], 0);
        }
        const uint32_t gain = c.gain != 0 ? c.gain : 77;
        EXPECT_EQ(out.gain[0], gain);
        EXPECT_EQ(out.gain[1], gain);
        EXPECT_EQ(out.gain[2], gain);
        EXPECT_EQ(out.rgb_error.size(), 8u);
    }
}

TEST(LutCalibration, GreyDiagonalIsZeroWhateverTheFit)
{
    clut_lut_input_param input;
    // Each target has 0.2 more red than its source, the greys included; 0.7 becomes 0.9, still
    // below the cap of 1. The pairs therefore pull the grey nodes away from zero, and the zeros
    // expected there cannot come from the data.
    input.source_rgb = Grid({0.1, 0.5, 0.7});
    for (const auto &s : input.source_rgb)
        input.target_rgb.push_back({std::min(1.0, s[0] + 0.2), s[1], s[2]});
    clut_lut_output_param out;
    ASSERT_EQ(clut_matrix_cal_lut(Options(5, 2), input, out), CLUT_OK);
    int nonZeroOffDiagonal = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out.lut_r[i][i][i], 0);
        EXPECT_EQ(out.lut_g[i][i][i], 0);
        EXPECT_EQ(out.lut_b[i][i][i], 0);
        // Red index i, blue 0, green 4 - i is off the grey diagonal for each i. One nonzero entry
        // among them shows that the diagonal is not zero merely because the whole table is.
        nonZeroOffDiagonal += out.lut_r[i][0][4 - i] != 0;
    }
    EXPECT_GT(nonZeroOffDiagonal, 0);
}

TEST(LutCalibration, SquareRootDomainAndClamps)
{
    /* gamma_mode 2 fits sqrt(target) - sqrt(source): squared pairs give the same tables. */
    const clut_lut_input_param linear = RedMinusGreen(0.3);
    clut_lut_input_param squared = linear;
    // Squares both lists in place. The root taken in mode 2 gives back the values of the linear
    // lists, so the same offsets reach the fit.
    for (clut_colors *list : {&squared.source_rgb, &squared.target_rgb})
        for (auto &row : *list)
            for (double &v : row)
                v *= v;
    clut_lut_opt_param opt = Options(2, 2);
    clut_lut_output_param plain, rooted;
    ASSERT_EQ(clut_matrix_cal_lut(opt, linear, plain), CLUT_OK);
    opt.gamma_mode = 2;
    ASSERT_EQ(clut_matrix_cal_lut(opt, squared, rooted), CLUT_OK);
    EXPECT_EQ(rooted.lut_r, plain.lut_r);
    EXPECT_EQ(rooted.lut_b, plain.lut_b);
    // Ties the equality to a known number, 0.3 * 4096 = 1228.8 cut to 1228, because two tables of
    // zeros would be equal too.
    EXPECT_EQ(plain.lut_r[1][0][0], 1228);

    /* Square root first, then the clamp: 0 and 1e-8 both become 0.0001, an identity. */
    clut_lut_input_param edge;
    edge.source_rgb = Grid({0.2, 0.5, 0.9});
    edge.target_rgb = edge.source_rgb;
    // Without the clamp this pair would carry a red offset of sqrt(1e-8) - sqrt(0) = 0.0001. It is
    // the last row, so the check can read its error with back().
    edge.source_rgb.push_back({0.0, 0.25, 0.25});
    edge.target_rgb.push_back({1e-8, 0.25, 0.25});
    clut_lut_output_param out;
    ASSERT_EQ(clut_matrix_cal_lut(opt, edge, out), CLUT_OK);
    EXPECT_NEAR(out.rgb_error.back(), 0.0, 1e-12);
    EXPECT_TRUE(AllZero(out.lut_r));

    /* Outside the square-root domain: 1.2 is fitted as 1, a negative target as 0.0001. */
    opt.gamma_mode = 0;
    // Overwrites the last row only. The grid rows before it are still identities, so a nonzero
    // blue entry could come only from this pair.
    edge.source_rgb.back() = {1.2, 0.5, 0.0001};
    edge.target_rgb.back() = {1.0, 0.5, -0.3};
    ASSERT_EQ(clut_matrix_cal_lut(opt, edge, out), CLUT_OK);
    EXPECT_NEAR(out.rgb_error.back(), 0.0, 1e-12);
    EXPECT_TRUE(AllZero(out.lut_b));
}

TEST(LutCalibration, KeepLightnessTakesTheSourceLightness)
{
    /* Targets that differ from their sources only in L*: with the transfer the fit is the
     * identity, without it not. */
    clut_lut_input_param input;
    input.source_rgb = Grid({0.2, 0.4, 0.6});
    // The conversions write into their first argument, whose rows are sized beforehand.
    clut_colors lab(input.source_rgb.size(), std::vector<double>(3));
    clut_rgb2lab_srgb(lab, input.source_rgb);
    for (auto &row : lab)
        row[0] += 4.0;
    input.target_rgb = clut_colors(lab.size(), std::vector<double>(3));
    clut_lab2rgb_srgb(input.target_rgb, lab);

    clut_lut_opt_param opt = Options(5, 2);
    clut_lut_output_param kept, changed;
    // The run without the transfer is the control: a shift of 4 in L* is enough to leave nonzero
    // entries, so the zeros of the next run are due to keep_lightness.
    ASSERT_EQ(clut_matrix_cal_lut(opt, input, changed), CLUT_OK);
    EXPECT_FALSE(AllZero(changed.lut_g));
    opt.keep_lightness = 1;
    ASSERT_EQ(clut_matrix_cal_lut(opt, input, kept), CLUT_OK);
    for (const clut_table_i *table : {&kept.lut_r, &kept.lut_g, &kept.lut_b})
        EXPECT_TRUE(AllZero(*table));
    for (double e : kept.rgb_error)
        EXPECT_NEAR(e, 0.0, 1e-9);
    memcpy(opt.color_space, "2020", 5);
    ASSERT_EQ(clut_matrix_cal_lut(opt, input, kept), CLUT_OK);
    EXPECT_FALSE(AllZero(kept.lut_g)); /* the L* of the other primaries is another L* */

}

TEST(LutCalibration, RefusesWhatCannotBeFitted)
{
    // Marker contents for out, which passes through the refused calls one after another. A call
    // that cleared or partly filled it before refusing would lose them.
    clut_lut_output_param before;
    before.rgb_error = {9.0};
    before.gain[0] = 5;
    const auto expectUntouched = [](const clut_lut_output_param &out) {
        EXPECT_EQ(out.rgb_error, (std::vector<double>{9.0}));
        EXPECT_EQ(out.gain[0], 5u);
        EXPECT_TRUE(out.lut_r.empty());
    };
    const clut_lut_input_param good = RedMinusGreen(0.3);

    // These inputs have the right shape but bring NaN into the fit, and that is reported as
    // CLUT_FIT_FAILED. Wrong lengths and options out of range give CLUT_BAD_PARAMETERS instead.
    clut_lut_input_param nanTarget = good;
    nanTarget.target_rgb[3][1] = NAN;
    clut_lut_input_param nanSource = good;
    nanSource.source_rgb[2][0] = NAN;
    clut_lut_input_param negativeRoot = good;
    // Under gamma_mode 2 the root of -0.25 is NaN, and the clamp does not rescue it. Without the
    // root a negative target is merely taken as 0.0001, as SquareRootDomainAndClamps shows.
    negativeRoot.source_rgb[0][2] = -0.25;
    clut_lut_opt_param rooted = Options(3, 1);
    rooted.gamma_mode = 2;
    clut_lut_opt_param nanSmoothness = Options(3, 1);
    // A NaN smoothness ends as a failed fit, while 0.5 and 101 further down are refused as
    // parameters.
    nanSmoothness.smoothness = NAN;

    clut_lut_output_param out = before;
    EXPECT_EQ(clut_matrix_cal_lut(Options(3, 1), nanTarget, out), CLUT_FIT_FAILED);
    expectUntouched(out);
    EXPECT_EQ(clut_matrix_cal_lut(Options(3, 1), nanSource, out), CLUT_FIT_FAILED);
    expectUntouched(out);
    EXPECT_EQ(clut_matrix_cal_lut(rooted, negativeRoot, out), CLUT_FIT_FAILED);
    expectUntouched(out);
    EXPECT_EQ(clut_matrix_cal_lut(nanSmoothness, good, out), CLUT_FIT_FAILED);
    expectUntouched(out);

    // Shape rules: both lists need the same length, and each row needs three components.
    clut_lut_input_param lengths = good;
    lengths.target_rgb.pop_back();
    clut_lut_input_param shortRow = good;
    shortRow.source_rgb[1] = {0.5, 0.5};
    EXPECT_EQ(clut_matrix_cal_lut(Options(3, 1), lengths, out), CLUT_BAD_PARAMETERS);
    EXPECT_EQ(clut_matrix_cal_lut(Options(3, 1), shortRow, out), CLUT_BAD_PARAMETERS);
    EXPECT_EQ(clut_matrix_cal_lut(Options(1, 1), good, out), CLUT_BAD_PARAMETERS);
    EXPECT_EQ(clut_matrix_cal_lut(Options(5000, 1), good, out), CLUT_BAD_PARAMETERS);
    expectUntouched(out);
    /* Options outside what the board and the calibration take: lattices beyond 27 points, bit
     * modes other than 1 to 3, smoothness outside 1 to 100, an unknown colour space for the
     * lightness transfer. */
    clut_lut_opt_param smooth0 = Options(3, 1), smooth101 = Options(3, 1), unknownSpace = Options(3, 1);
    smooth0.smoothness = 0.5;
    smooth101.smoothness = 101;
    unknownSpace.keep_lightness = 1;
    memcpy(unknownSpace.color_space, "srgb", 5);
    for (const clut_lut_opt_param &opt : {Options(28, 1), Options(3, 0), Options(3, 4), smooth0, smooth101, unknownSpace})
        EXPECT_EQ(clut_matrix_cal_lut(opt, good, out), CLUT_BAD_PARAMETERS);
    expectUntouched(out);

    /* No pairs: only the grey anchors, a singular system. Whatever it gives, it is a result
     * or a refusal, never a crash or a NaN in the tables. */
    const int status = clut_matrix_cal_lut(Options(3, 1), clut_lut_input_param{}, out);
    EXPECT_TRUE(status == CLUT_OK || status == CLUT_FIT_FAILED);
    if (status == CLUT_OK) {
        // out still holds the marker error before this call. An accepted empty input has to clear
        // it, since the list has one entry per pair and none for the anchors.
        EXPECT_TRUE(out.rgb_error.empty());
    }
}

namespace {

/* The reference transform: hue turned by 10 degrees and chroma times 1.1 in the sRGB Lab of the
 * library, lightness kept. Greys stay greys. */
clut_colors Transformed(const clut_colors &rgb)
{
    clut_colors lab(rgb.size(), std::vector<double>(3));
    clut_rgb2lab_srgb(lab, rgb);
    const double turn = 10.0 * M_PI / 180.0;
    for (auto &row : lab) {
        // Copies are needed because row[1] is overwritten before row[2] is computed from both. For
        // example (10, 0) becomes about (10.83, 1.91), which is chroma 11 at 10 degrees.
        const double a = row[1], b = row[2];
        row[1] = 1.1 * (a * cos(turn) - b * sin(turn));
        row[2] = 1.1 * (a * sin(turn) + b * cos(turn));
    }
    clut_colors out(rgb.size(), std::vector<double>(3));
    clut_lab2rgb_srgb(out, lab);
    return out;
}

/* Random linear sRGB colours whose transform stays strictly inside the gamut (not clipped). */
void InGamutPairs(std::mt19937 &generator, size_t count, clut_colors &sources, clut_colors &targets)
{
    std::uniform_real_distribution<double> value(0.0, 1.0);
    // Rejection sampling: drawing goes on until count pairs have passed, so the number of draws
    // varies. The length of sources alone ends the loop, so both lists should start empty.
    while (sources.size() < count) {
        // A braced list is evaluated from left to right, so the three draws go to red, green and
        // blue in a fixed order.
        const clut_colors s = {{value(generator), value(generator), value(generator)}};
        const clut_colors t = Transformed(s);
        // A channel clipped to 0 or 1 no longer follows the transform and would put a kink into
        // the data; the margin of 1e-6 drops such colours.
        if (std::all_of(t[0].begin(), t[0].end(), [](double v) { return v > 1e-6 && v < 1.0 - 1e-6; })) {
            sources.push_back(s[0]);
            targets.push_back(t[0]);
        }
    }
}

// Decides which channel the second and third table index stand for. RedBlueGreen is the layout of
// the tables, RedGreenBlue the deliberately wrong reading.
enum class Axes { RedBlueGreen, RedGreenBlue };

/* Offset of one table at a colour, trilinear, reading entry [i][j][k] as the node of the
 * given axis order. */
double Interpolated(const clut_table_i &table, const std::vector<double> &rgb, double scale, Axes axes)
{
    const int size = int(table.size());
    const double red = rgb[0], second = axes == Axes::RedBlueGreen ? rgb[2] : rgb[1],
                 third = axes == Axes::RedBlueGreen ? rgb[1] : rgb[2];
    // Position in node units: with 17 nodes a red of 0.53 gives 8.48, so base 8 and fraction 0.48.
    const double p[3] = {red * (size - 1), second * (size - 1), third * (size - 1)};
    int base[3];
    double frac[3];
    for (int d = 0; d < 3; ++d) {
        // The limit of size - 2 keeps the upper neighbour inside the table. At 1.0 with 17 nodes
        // the position is 16, the base 15 and the fraction 1, so the last node gets the full
        // weight. This needs at least 2 nodes and colours from 0 to 1.
        base[d] = std::min(size - 2, int(floor(p[d])));
        frac[d] = p[d] - base[d];
    }
    double value = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1.0;
        int index[3];
        for (int d = 0; d < 3; ++d) {
            // Bit d of corner picks the lower or upper node along axis d. The eight weights sum to
            // 1.
            const bool up = (corner >> d) & 1;
            index[d] = base[d] + (up ? 1 : 0);
            weight *= up ? frac[d] : 1.0 - frac[d];
        }
        value += weight * table[index[0]][index[1]][index[2]];
    }
    return value / scale;
}

struct Deviation {
    double mean;
    double p95;
};

// Adds the interpolated offsets to the sources and compares the result with the truth in Lab. It
// needs at least one source, since the mean divides by the count and the percentile index uses the
// count less 1.
Deviation DeltaE(const clut_lut_output_param &out, const clut_colors &sources, const clut_colors &truth, Axes axes)
{
    clut_colors predicted = sources;
    for (size_t i = 0; i < sources.size(); ++i) {
        // 4096 is the scale of bit mode 2, the mode the calling test fits with. Tables of another
        // mode need their own scale.
        predicted[i][0] += Interpolated(out.lut_r, sources[i], 4096.0, axes);
        predicted[i][1] += Interpolated(out.lut_g, sources[i], 4096.0, axes);
        predicted[i][2] += Interpolated(out.lut_b, sources[i], 4096.0, axes);
    }
    clut_colors labPredicted(sources.size(), std::vector<double>(3)), labTruth = labPredicted;
    clut_rgb2lab_srgb(labPredicted, predicted);
    clut_rgb2lab_srgb(labTruth, truth);
    std::vector<double> differences;
    for (size_t i = 0; i < sources.size(); ++i) {
        double ch = 0.0, de = 0.0;
        cie2000_uncorr(labPredicted[i][0], labPredicted[i][1], labPredicted[i][2], labTruth[i][0], labTruth[i][1],
                       labTruth[i][2], &ch, &de);
        differences.push_back(de);
    }
    double sum = 0.0;
    for (double d : differences)
        sum += d;
    std::sort(differences.begin(), differences.end());
    // The percentile is a sorted entry without interpolation: 500 values give 0.95 * 499 = 474.05,
    // so entry 474.
    return {sum / differences.size(), differences[size_t(0.95 * (differences.size() - 1))]};
}

} // namespace

TEST(LutCalibration, RecoversAKnownSmoothTransform)
{
    // Both calls draw from this engine, so the second continues the sequence and the held-back
    // colours are not those of the fit. The seed fixes the engine, but standard libraries may map
    // its numbers to the distribution differently, so the checks use bounds rather than exact
    // results.
    std::mt19937 generator(20240611);
    clut_lut_input_param input;
    InGamutPairs(generator, 300, input.source_rgb, input.target_rgb);
    clut_colors heldSources, heldTruth;
    InGamutPairs(generator, 500, heldSources, heldTruth);

    for (int size : {17, 27}) {
        clut_lut_output_param out;
        ASSERT_EQ(clut_matrix_cal_lut(Options(size, 2), input, out), CLUT_OK);
        ASSERT_EQ(out.rgb_error.size(), 300u);
        const Deviation fit = DeltaE(out, heldSources, heldTruth, Axes::RedBlueGreen);
        EXPECT_LE(fit.mean, 0.3) << "L = " << size;
        EXPECT_LE(fit.p95, 0.8) << "L = " << size;
        /* The same tables read with green and blue swapped miss by far. */
        const Deviation swapped = DeltaE(out, heldSources, heldTruth, Axes::RedGreenBlue);
        // Guards the index order: if both readings gave a small mean, the good fit would say
        // nothing about the layout.
        EXPECT_GT(swapped.mean, 3.0) << "L = " << size;
        RecordProperty("deltaE_L" + std::to_string(size), std::to_string(fit.mean) + " / " + std::to_string(fit.p95));
        printf("L = %d: mean dE00 %.3f, p95 %.3f; axes swapped: mean %.3f\n", size, fit.mean, fit.p95, swapped.mean);
    }
}
