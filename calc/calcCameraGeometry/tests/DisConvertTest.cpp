// DIS conversion: the range checks, the fixed-point rounding, and the correction tables checked
// against the lens they invert.

#include "camera_calib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <thread>

namespace {

// The two focal lengths differ by 2 px and the principal point sits 5 px off the centre in
// opposite directions, so swapping the axes changes the numbers. The defaults give focal lengths
// 1000 and 1002 and a principal point of (965, 535). Fields not set here stay zero.
camera_calib_intrinsic_param Intrinsics(double k1, double k2, double k3, uint32_t w = 1920, uint32_t h = 1080,
                                        double f = 1000.0)
{
    camera_calib_intrinsic_param in{};
    in.focal_lengths[0] = f;
    in.focal_lengths[1] = f + 2.0;
    in.dPrincipalPoint[0] = 0.5 * w + 5;
    in.dPrincipalPoint[1] = 0.5 * h - 5;
    in.dist_coeffs[0] = k1;
    in.dist_coeffs[1] = k2;
    in.dist_coeffs[2] = k3;
    in.image_width = w;
    in.image_height = h;
    return in;
}

// A barrel lens of a moderate field: corners at a normalised radius of about 1.
camera_calib_intrinsic_param BarrelLens()
{
    return Intrinsics(-0.28, 0.07, 0.0, 1920, 1080, 1400.0);
}

// Distorted radius of the undistorted radius r, as an odd polynomial up to r^7. BarrelLens at r =
// 1 gives 1 - 0.28 + 0.07 = 0.79.
double Lens(const camera_calib_intrinsic_param &in, double r)
{
    const double r2 = r * r;
    return r * (1 + in.dist_coeffs[0] * r2 + in.dist_coeffs[1] * r2 * r2 + in.dist_coeffs[2] * r2 * r2 * r2);
}

// The curve the correction tables have to invert: t = 1 is the full lens, t = 0 leaves the radius
// as it is, and values between mix the two linearly.
double Blend(const camera_calib_intrinsic_param &in, float t, double r)
{
    return t * Lens(in, r) + (1.0f - t) * r;
}

// The largest undistorted radius of the image corners, by Newton on the lens curve, cut where
// the blended curve stops rising; `scale` shrinks the corners' normalised positions.
double IndependentMaxRadius(const camera_calib_intrinsic_param &in, float t, double scale)
{
    const double w = in.image_width, h = in.image_height;
    // Starting from zero means the result is the largest of the four corner radii. The principal
    // point is off centre, so the corners differ.
    double e = 0.0;
    for (const auto &corner : {std::pair{0.0, 0.0}, {w - 1, 0.0}, {w - 1, h - 1}, {0.0, h - 1}}) {
        const double x = (corner.first - in.dPrincipalPoint[0]) / in.focal_lengths[0] * scale;
        const double y = (corner.second - in.dPrincipalPoint[1]) / in.focal_lengths[1] * scale;
        const double rd = std::hypot(x, y);
        double r = rd;
        // Newton's method solves Lens(r) = rd from the distorted radius itself; the divisor is the
        // derivative of Lens. The full lens is inverted here whatever t is, because the image
        // corners are distorted by the lens and not by the blend.
        for (int i = 0; i < 50; ++i) {
            const double r2 = r * r;
            r -= (Lens(in, r) - rd)
                 / (1 + 3 * in.dist_coeffs[0] * r2 + 5 * in.dist_coeffs[1] * r2 * r2 + 7 * in.dist_coeffs[2] * r2 * r2 * r2);
        }
        e = std::max(e, r);
    }
    // Walks from the centre to e in 999 steps and remembers the last radius at which the blended
    // curve equals or exceeds its highest value so far. On a curve that rises throughout, that is
    // e itself; on one that folds back, it lies within one step of the turn, e / 999.
    double peak = 0.0, rising = 0.0;
    for (int i = 1; i < 1000; ++i) {
        const double r = e * i / 999.0;
        if (Blend(in, t, r) >= peak) {
            peak = Blend(in, t, r);
            rising = r;
        }
    }
    return std::min(e, rising);
}

// The coefficient tables and the junction hold values in steps of 1e-5, so -28000 reads as -0.28.
double Ratio(int32_t v)
{
    return v / 100000.0;
}

// The largest error of family 2's two tables in giving back the radius x from its blended radius,
// over x up to m and blended radii up to yLimit.
double Family2InversionError(const camera_calib_intrinsic_param &in, float ratio, const camera_calib_dis_param &out,
                             double m, double yLimit = INFINITY)
{
    // The junction is a blended radius, not an undistorted one, so it is compared with y below and
    // not with x.
    const double junction = Ratio(out.dst_jun_pt[1]);
    double worst = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const double x = m * i / 1000.0;
        const double y = Blend(in, ratio, x);
        // The break relies on y rising with x up to m: the first sample above the limit ends the
        // comparison, and later ones are not looked at.
        if (y > yLimit)
            break;
        // Entries 4 to 7 hold the inner polynomial and 8 to 11 the outer one, both with the odd
        // powers y, y^3, y^5 and y^7. A radius exactly at the junction uses the inner set.
        const int32_t *c = out.dst_calibration_ratio + (y <= junction ? 4 : 8);
        const double back = Ratio(c[0]) * y + Ratio(c[1]) * std::pow(y, 3) + Ratio(c[2]) * std::pow(y, 5)
                            + Ratio(c[3]) * std::pow(y, 7);
        worst = std::max(worst, std::fabs(back - x));
    }
    return worst;
}

} // namespace

// Runs one bad field at a time through the public entry point and checks the return code, the
// start of the message and the field it names. Most values lie just past a limit, so a limit that
// moves slightly shows up here.
TEST(DisConversion, RangeChecksAndTheirCodes)
{
    struct Case {
        const char *what;
        camera_calib_soctype soc;
        camera_calib_intrinsic_param in;
        float ratio;
        int code;
        const char *text;
        const char *field;
    };
    camera_calib_intrinsic_param lowFocal = Intrinsics(-0.1, 0, 0);
    // Spoils the second focal length and leaves the first valid, so the check has to look at both
    // and name the right index.
    lowFocal.focal_lengths[1] = 63.9;
    camera_calib_intrinsic_param offCentre = Intrinsics(-0.1, 0, 0);
    // 0.34 x 1920 = 652.8, just under the allowed 672, which is 0.35 x 1920.
    offCentre.dPrincipalPoint[0] = 0.34 * 1920;
    const char *range = "Invalid focal_lengths or principal_point\n";
    const char *size = "Invalid image height or widith\n";
    const char *coeffs = "Unsupported dist coeffs\n";
    const Case cases[] = {
        {"ratio above 1", 0, Intrinsics(-0.1, 0, 0), 1.0001f, 6, range, "dist_ratio = 1.0001, allowed 0..1"},
        {"ratio below 0", 2, Intrinsics(-0.1, 0, 0), -0.0001f, 6, range, "dist_ratio = -0.0001, allowed 0..1"},
        {"ratio NaN", 2, Intrinsics(-0.1, 0, 0), NAN, 6, range, "dist_ratio = nan"},
        {"focal length", 1, lowFocal, 0.5f, 6, range, "focal_lengths[1] = 63.9, allowed 64..1173417"},
        {"principal point", 0, offCentre, 0.5f, 6, range, "dPrincipalPoint[0] = 652.8, allowed 672..1248"},
        {"family 1 width", 1, Intrinsics(-0.1, 0, 0, 4097, 2160), 0.5f, 9, size,
         "image_width = 4097, allowed 1280..4096; image_height = 2160, allowed 720..4096"},
        {"small image", 2, Intrinsics(-0.1, 0, 0, 1279, 720), 0.5f, 9, size, "image_width = 1279"},
        {"k1 family 0", 0, Intrinsics(-0.71, 0, 0), 0.5f, 7, coeffs, "dist_coeffs[0] = -0.71, allowed -0.7..1"},
        {"k1 family 1", 1, Intrinsics(-0.71, 0, 0), 0.5f, 7, coeffs, "dist_coeffs[0] = -0.71"},
        {"k3 family 0", 0, Intrinsics(-0.1, 0, 0.11), 0.5f, 7, coeffs, "dist_coeffs[2] = 0.11, allowed -0.1..0.1"},
        {"k2 NaN", 2, Intrinsics(-0.1, NAN, 0), 0.5f, 7, coeffs, "dist_coeffs[1] = nan"},
        {"unknown family", 3, Intrinsics(-0.1, 0, 0), 0.5f, 6, "Lens parameters convert fail...\n", "soc = 3"},
    };
    for (const Case &c : cases) {
        camera_calib_dis_param out;
        // Fills the whole struct with a known pattern so that a stray write can be seen. The
        // message is then made an empty string, because it is searched as text after the call.
        memset(&out, 0x5a, sizeof(out));
        out.message[0] = '\0';
        EXPECT_EQ(c.code, camera_calib_convert_dis_para(c.soc, &c.in, c.ratio, &out)) << c.what;
        EXPECT_EQ(0, strncmp(c.text, out.message, strlen(c.text))) << c.what << ": " << out.message;
        EXPECT_NE(nullptr, strstr(out.message, c.field)) << c.what << ": " << out.message;
        EXPECT_EQ(0x5a5a5a5a, out.focal_len_x) << c.what; // the numbers stay as they were
    }
}

// The counterpart of the range checks: both ends of the ratio, and values that family 1 refuses
// but other families take. A width of 4097 passes for families 0 and 2, and k1 = -0.71 passes for
// family 2.
TEST(DisConversion, AcceptedEdges)
{
    struct Case {
        camera_calib_soctype soc;
        camera_calib_intrinsic_param in;
        float ratio;
    };
    for (const Case &c : {Case{0, Intrinsics(-0.1, 0, 0), 0.0f}, Case{0, Intrinsics(-0.1, 0, 0), 1.0f},
                          Case{0, Intrinsics(-0.1, 0, 0, 4097, 2160), 0.5f},
                          Case{2, Intrinsics(-0.1, 0, 0, 4097, 2160), 0.5f}, Case{2, Intrinsics(-0.71, 0, 0), 0.3f}}) {
        camera_calib_dis_param out{};
        EXPECT_EQ(0, camera_calib_convert_dis_para(c.soc, &c.in, c.ratio, &out)) << c.soc << " " << out.message;
        EXPECT_GT(out.max_du, 0);
    }
}

TEST(DisConversion, Family0CopiesTheLensWithHalvesRoundedAwayFromZero)
{
    // Values chosen to land on halves once scaled by 100000: k1 becomes -0.5 and must give -1, k2
    // becomes 1.5 and must give 2. Rounding halves to even, or adding 0.5 and taking the floor,
    // would turn the first into 0.
    camera_calib_intrinsic_param in = Intrinsics(-0.000005, 0.000015, -0.1);
    // Focal lengths and principal point are stored in hundredths: 1000.125 scales to 100012.5 and
    // must become 100013, where rounding to even would give 100012.
    in.focal_lengths[0] = 1000.125;
    in.dPrincipalPoint[1] = 535.25;
    camera_calib_dis_param out{};
    ASSERT_EQ(0, camera_calib_convert_dis_para(0, &in, 1.0f, &out));
    EXPECT_EQ(100013, out.focal_len_x);
    EXPECT_EQ(100200, out.focal_len_y);
    EXPECT_EQ(96500, out.coord_shift_x);
    EXPECT_EQ(53525, out.coord_shift_y);
    // The leading 100000 is the factor 1 of the linear term; k1, k2 and k3 follow. With a ratio of
    // 1, family 0 writes the same row as source and destination coefficients.
    const int32_t row[4] = {100000, -1, 2, -10000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row[i], out.src_calibration_ratio[i]);
        EXPECT_EQ(row[i], out.dst_calibration_ratio[i]);
    }
    EXPECT_EQ(0, out.src_jun_pt);
    EXPECT_EQ(0, out.dst_jun_pt[1]);
    EXPECT_STREQ("", out.message);
}

// With zero coefficients the blended curve is y = x for any ratio, so the fit must come out as
// exactly 1, 0, 0, 0, with no rounding residue in the higher terms.
TEST(DisConversion, Family1WithoutDistortionIsTheIdentity)
{
    const camera_calib_intrinsic_param in = Intrinsics(0, 0, 0);
    for (float ratio : {0.0f, 0.6f, 1.0f}) {
        camera_calib_dis_param out{};
        ASSERT_EQ(0, camera_calib_convert_dis_para(1, &in, ratio, &out));
        const int32_t row[4] = {100000, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(row[i], out.dst_calibration_ratio[i]) << ratio;
        EXPECT_EQ(0, out.dst_calibration_ratio[4]);
    }
}

// Compares max_du, which carries 16 fractional bits, with the separate Newton solution. The
// tolerance of 2 units is about 3e-5 in normalised radius.
TEST(DisConversion, MaxDuIsTheLargestRisingUndistortedRadius)
{
    for (float ratio : {1.0f, 0.5f}) {
        const camera_calib_intrinsic_param in = BarrelLens();
        camera_calib_dis_param out{};
        ASSERT_EQ(0, camera_calib_convert_dis_para(2, &in, ratio, &out));
        // The library's fixed-point undistortion stops at a step of 1e-5 in its weight.
        EXPECT_NEAR(IndependentMaxRadius(in, ratio, 1.0) * 65536.0, out.max_du, 2.0) << ratio;
    }
    // A lens whose curve turns within the image: the radius ends at the turn.
    const camera_calib_intrinsic_param folding = Intrinsics(-0.6, 0.0, 0.0);
    camera_calib_dis_param out{};
    ASSERT_EQ(0, camera_calib_convert_dis_para(0, &folding, 1.0f, &out));
    // With k1 = -0.6 alone the slope of the curve is 1 - 1.8 r^2, which is zero at r = sqrt(1 /
    // 1.8), about 0.745. The corners lie at a distorted radius of about 1.1, which this lens does
    // not reach.
    const double turn = std::sqrt(1.0 / 1.8);
    EXPECT_NEAR(turn, out.max_du / 65536.0, 0.01); // within one step of the radius scan
}

TEST(DisConversion, Family2InvertsTheBarrelLensAtTheFirstCropRatio)
{
    const camera_calib_intrinsic_param in = BarrelLens();
    const float ratio = 1.0f;
    camera_calib_dis_param out{};
    ASSERT_EQ(0, camera_calib_convert_dis_para(2, &in, ratio, &out)) << out.message;
    EXPECT_EQ(3200000, out.src_jun_pt);
    // The source coefficients are the lens's own k1 and k2, -0.28 and 0.07, in steps of 1e-5.
    EXPECT_EQ(-28000, out.src_calibration_ratio[1]);
    EXPECT_EQ(7000, out.src_calibration_ratio[2]);
    // The first four destination entries and the first junction stay zero; the two fitted sets
    // start at entries 4 and 8.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, out.dst_calibration_ratio[i]);
    EXPECT_EQ(0, out.dst_jun_pt[0]);

    // Undistorted radius back from the distorted one, over the crop ratio's whole range.
    const double m = IndependentMaxRadius(in, ratio, 0.98);
    const double junction = Ratio(out.dst_jun_pt[1]);
    // The junction must split the range usefully: between 35% and 85% of the largest blended
    // radius, so that both polynomials have samples to cover.
    EXPECT_GT(junction, 0.35 * Blend(in, ratio, m));
    EXPECT_LT(junction, 0.85 * Blend(in, ratio, m));
    EXPECT_LT(Family2InversionError(in, ratio, out, m), 1e-4 * m);
}

TEST(DisConversion, Family2InvertsALensThatTurnsBackWithinTheImageOnItsCentre)
{
    // The lens curve turns back at a radius of about 0.6, short of the corners: the image is
    // cropped to where the lens reaches, and the tables invert the curve there.
    for (double k1 : {-1.0, -0.9}) {
        for (float ratio : {1.0f, 0.5f, 0.1f}) {
            // The slope of the full lens reaches zero near r = 0.59 for k1 = -1.0 and near 0.62
            // for k1 = -0.9. A smaller ratio moves the turn outwards, so the 0.58 used below lies
            // on the rising part in each combination.
            camera_calib_intrinsic_param in = BarrelLens();
            in.dist_coeffs[0] = k1;
            camera_calib_dis_param out{};
            ASSERT_EQ(0, camera_calib_convert_dis_para(2, &in, ratio, &out)) << k1 << " " << ratio << out.message;
            const double junction = Ratio(out.dst_jun_pt[1]);
            ASSERT_GT(junction, 0.0) << k1 << " " << ratio;
            // The fitted samples reach beyond junction / 0.85; the turn is beyond 0.58.
            EXPECT_LT(Family2InversionError(in, ratio, out, 0.58, junction / 0.85), 2e-4) << k1 << " " << ratio;
        }
    }
}

TEST(DisConversion, Family1InvertsTheBarrelLensWithinHalfAPercent)
{
    const camera_calib_intrinsic_param in = BarrelLens();
    const float ratio = 0.8f;
    camera_calib_dis_param out{};
    ASSERT_EQ(0, camera_calib_convert_dis_para(1, &in, ratio, &out)) << out.message;
    // Family 1 has one polynomial with the linear factor held at 1 and no y^7 term, which leaves
    // two free coefficients: x = y + a y^3 + b y^5. That is why the error bound is 0.5% of the
    // radius here, against 0.01% for family 2.
    EXPECT_EQ(100000, out.dst_calibration_ratio[0]);
    EXPECT_EQ(0, out.dst_calibration_ratio[3]);
    const double a = Ratio(out.dst_calibration_ratio[1]);
    const double b = Ratio(out.dst_calibration_ratio[2]);
    const double m = IndependentMaxRadius(in, ratio, 0.98);
    double worst = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const double x = m * i / 1000.0;
        const double y = Blend(in, ratio, x);
        worst = std::max(worst, std::fabs(y + a * y * y * y + b * std::pow(y, 5) - x));
    }
    EXPECT_LT(worst, 0.005 * m);
}

TEST(DisConversion, ALensFamily1CannotInvertFails)
{
    // A strong pincushion of a narrow field: the correction's cubic term stays below -0.7 at
    // every crop ratio.
    const camera_calib_intrinsic_param in = Intrinsics(1.0, 0.0, 0.0, 1920, 1080, 2000.0);
    camera_calib_dis_param out;
    memset(&out, 0x5a, sizeof(out));
    EXPECT_EQ(-1, camera_calib_convert_dis_para(1, &in, 1.0f, &out));
    EXPECT_EQ(0, strncmp("Lens parameters convert fail...\nNo crop ratio from 0.98 down to 0", out.message, 64))
        << out.message;
    // Filling both structs by memset makes any padding bytes equal too, so the memcmp over
    // everything in front of the message is meaningful.
    camera_calib_dis_param untouched;
    memset(&untouched, 0x5a, sizeof(untouched));
    EXPECT_EQ(0, memcmp(&untouched, &out, offsetof(camera_calib_dis_param, message))); // the numbers stay
}

// Calls the table writer directly with given polynomials, without a fit. It stores the junction
// and both sets but leaves the focal length alone, as the value 77 shows. Two all-zero sets still
// return 0 and merely put a hint in the message.
TEST(DisConversion, Family2TableWriterGivesAHintForTwoEmptySets)
{
    const double zero[4] = {0, 0, 0, 0};
    const double outer[4] = {1.0, -0.1, 0.02, 0.0};
    camera_calib_dis_param out{};
    out.focal_len_x = 77;
    ASSERT_EQ(0, camera_calib_convert_dis_para_v3r1c2_ratio(BarrelLens(), 0.5, &out, zero, outer));
    EXPECT_EQ(77, out.focal_len_x);
    EXPECT_EQ(50000, out.dst_jun_pt[1]);
    // Entry 9 is the second coefficient of the outer set, which starts at entry 8: -0.1 becomes
    // -10000.
    EXPECT_EQ(-10000, out.dst_calibration_ratio[9]);
    EXPECT_STREQ("", out.message);
    ASSERT_EQ(0, camera_calib_convert_dis_para_v3r1c2_ratio(BarrelLens(), 0.0, &out, zero, zero));
    EXPECT_STREQ("Hint: camera_calib_convert_dis_para_v3r1c2_ratio kc_opt0 =0 and kc_opt1=0\n", out.message);
    // Directly called with no crop ratio, both converters make no fit.
    EXPECT_EQ(-1, camera_calib_convert_dis_para_v3_r1_c2(BarrelLens(), 1.0f, &out, 0.0));
    EXPECT_EQ(-1, camera_calib_convert_dis_para_v3_r1_c1(BarrelLens(), 1.0f, &out, -0.5));
    // The dispatcher answers an unknown family with code 6.
    EXPECT_EQ(6, camera_calib_convert_dis_para_soctype(5, BarrelLens(), 1.0f, &out, 0.98));
}

namespace {

/* Runs call in a child process; its exit status, or -1 when it did not end within the limit. */
int StatusWithin(std::chrono::seconds limit, int (*call)(double), double argument)
{
    // A separate process can be killed if the call does not return, which a thread cannot, so an
    // endless loop fails one check and does not hang the whole run.
    const pid_t child = fork();
    if (child == 0)
        _exit(call(argument) & 0xff);
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The second, blocking waitpid collects the killed child so that it does not stay
            // behind as a zombie.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // -2 means the child ended by a signal, such as a crash. A call that returned -1 arrives as
    // 255 because of the mask, so it cannot be mistaken for the timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Fixes the lens and the ratio so that the crop ratio is the one argument left, which gives the
// plain function pointer StatusWithin takes.
int Family1WithCropRatio(double crop)
{
    camera_calib_dis_param out{};
    return camera_calib_convert_dis_para_v3_r1_c1(BarrelLens(), 1.0f, &out, crop);
}

int Family2WithCropRatio(double crop)
{
    camera_calib_dis_param out{};
    return camera_calib_convert_dis_para_v3_r1_c2(BarrelLens(), 1.0f, &out, crop);
}

} // namespace

TEST(DisConversion, CropRatiosThatNeverStepDownAreRefusedAtOnce)
{
    for (int (*call)(double) : {Family1WithCropRatio, Family2WithCropRatio}) {
        // Subtracting a small step from infinity or 1e308 gives the same double again, and
        // comparisons with NaN are false, so a loop counting such a value down would not end. 1.5
        // shows that a modest value above 1 is refused as well.
        for (double crop : {double(INFINITY), 1e308, 1e6, double(NAN), 1.5})
            EXPECT_EQ(6, StatusWithin(std::chrono::seconds(20), call, crop)) << crop;
    }
}

TEST(DisConversion, RefusedPiecesWriteOnlyTheirMessage)
{
    struct Case {
        const char *what;
        camera_calib_intrinsic_param in;
        float ratio;
        double crop;
        int code;
        const char *field;
    };
    camera_calib_intrinsic_param nanFocal = BarrelLens();
    nanFocal.focal_lengths[0] = NAN;
    camera_calib_intrinsic_param noSize = BarrelLens();
    noSize.image_width = 0;
    noSize.image_height = 0;
    // The principal point moves to zero with the size, so that the image size is what gets
    // reported and not a centre outside the image.
    noSize.dPrincipalPoint[0] = noSize.dPrincipalPoint[1] = 0.0;
    camera_calib_intrinsic_param negativeHeight = BarrelLens();
    // The conversion to unsigned wraps to 4294966216, the number the message must show. The
    // principal point follows at half that height, to stay central.
    negativeHeight.image_height = static_cast<uint32_t>(-1080);
    negativeHeight.dPrincipalPoint[1] = 0.5 * negativeHeight.image_height;
    // An infinite crop ratio is a bad argument with code 6, while 0 is a start from which no fit
    // is made and gives -1.
    const Case cases[] = {
        {"crop inf", BarrelLens(), 1.0f, INFINITY, 6, "crop_ratio = inf"},
        {"crop 0", BarrelLens(), 1.0f, 0.0, -1, "crop_ratio = 0"},
        {"focal NaN", nanFocal, 1.0f, 0.98, 6, "focal_lengths[0] = nan"},
        {"no image", noSize, 1.0f, 0.98, 9, "image_width = 0"},
        {"negative height", negativeHeight, 1.0f, 0.98, 9, "image_height = 4294966216"},
        {"ratio inf", BarrelLens(), INFINITY, 0.98, 6, "dist_ratio = inf"},
    };
    camera_calib_dis_param seeded;
    memset(&seeded, 0x5a, sizeof(seeded));
    for (const Case &c : cases) {
        for (camera_calib_soctype soc : {1, 2}) {
            camera_calib_dis_param out = seeded;
            out.message[0] = '\0';
            // The converters are called directly first and then through the dispatcher, which must
            // return the same code and likewise leave the numbers as they were.
            const int code = soc == 1 ? camera_calib_convert_dis_para_v3_r1_c1(c.in, c.ratio, &out, c.crop)
                                      : camera_calib_convert_dis_para_v3_r1_c2(c.in, c.ratio, &out, c.crop);
            EXPECT_EQ(c.code, code) << c.what << " family " << soc;
            EXPECT_NE(nullptr, strstr(out.message, c.field)) << c.what << ": " << out.message;
            EXPECT_EQ(0, memcmp(&seeded, &out, offsetof(camera_calib_dis_param, message))) << c.what;
            out.message[0] = '\0';
            EXPECT_EQ(c.code, camera_calib_convert_dis_para_soctype(soc, c.in, c.ratio, &out, c.crop)) << c.what;
            EXPECT_EQ(0, memcmp(&seeded, &out, offsetof(camera_calib_dis_param, message))) << c.what;
        }
    }
    // The family 0 converter takes neither ratio nor crop ratio, so it is checked apart, by its
    // message and the untouched numbers.
    camera_calib_dis_param out = seeded;
    out.message[0] = '\0';
    camera_calib_convert_dis_para_v3_r1_c0(nanFocal, &out);
    EXPECT_NE(nullptr, strstr(out.message, "focal_lengths[0] = nan")) << out.message;
    EXPECT_EQ(0, memcmp(&seeded, &out, offsetof(camera_calib_dis_param, message)));
}

TEST(DisConversion, Family2TableWriterRefusesSetsBeyondTheFamilyLimit)
{
    const double good[4] = {1.0, -0.1, 0.02, 0.0};
    const double huge[4] = {1.0, 17.0, 0.0, 0.0};
    const double notANumber[4] = {NAN, 0.0, 0.0, 0.0};
    struct Case {
        const double *inner;
        const double *outer;
        double junction;
        int code;
        const char *field;
    };
    camera_calib_dis_param seeded;
    memset(&seeded, 0x5a, sizeof(seeded));
    // A bad coefficient gives code 7 and names its set, kc_opt0 for the inner and kc_opt1 for the
    // outer; a bad junction gives code 6. 1e308 is finite, but scaling it by 100000 would overflow
    // a double.
    for (const Case &c : {Case{huge, good, 0.5, 7, "kc_opt0[1] = 17"}, Case{good, notANumber, 0.5, 7, "kc_opt1[0] = nan"},
                          Case{good, good, 1e308, 6, "junction = 1e+308"}, Case{good, good, -0.5, 6, "junction = -0.5"},
                          Case{good, good, NAN, 6, "junction = nan"}}) {
        camera_calib_dis_param out = seeded;
        out.message[0] = '\0';
        EXPECT_EQ(c.code, camera_calib_convert_dis_para_v3r1c2_ratio(BarrelLens(), c.junction, &out, c.inner, c.outer))
            << c.field;
        EXPECT_NE(nullptr, strstr(out.message, c.field)) << out.message;
        EXPECT_EQ(0, memcmp(&seeded, &out, offsetof(camera_calib_dis_param, message))) << c.field;
    }
}
