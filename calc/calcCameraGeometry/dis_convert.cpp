// DIS: camera intrinsics turned into the stabiliser's fixed-point lens-correction attributes,
// for the three chip families.

#include "camera_calib.h"

#include "boundscheck.h"
#include "fixed_point.h"
#include "lens_curve.h"
#include "message_text.h"
#include "two_segment_fit.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

using camgeom::BlendedRadius;
using camgeom::MaxUndistortedRadius;
using camgeom::RadialLens;
using camgeom::RoundToI32;

constexpr double kMaxCropRatio = 0.98;
// The converters lower the crop ratio by this much after a fit that is not accepted.
constexpr double kCropStep = 0.01;
constexpr int kSamples = 1000;
// Coefficients and junction radii are stored as integers in units of 1/100000: 1.0 becomes 100000
// and -0.25 becomes -25000.
constexpr double kRatioScale = 100000.0;
// Already in the stored unit: 3200000 / 100000 is a radius of 32.
constexpr int32_t kSourceJunction = 3200000;
constexpr double kFamily2Limit = 16.0;

constexpr int kRangeError = 6;
constexpr int kImageSizeError = 9;
constexpr int kCoefficientError = 7;
constexpr int kConvertFailed = -1;
constexpr int kNoMemory = 5;

const char kConvertFailText[] = "Lens parameters convert fail...\n";

// The text goes through "%s" because it can be an exception's words, where a percent sign must not
// be read as a format.
void WriteMessage(camera_calib_dis_param *out, const char *text)
{
    camgeom::MessageText(out->message, sizeof(out->message)).Write("%s", text);
}

// Both bounds are included. A value that is not a number fails both comparisons and so counts as
// out of range.
bool InRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

/* Radii 0, m / 999, ... accumulated step by step, and the blended curve over them. */
void SampleCurve(const RadialLens &lens, float t, double m, double *undistorted, double *distorted)
{
    undistorted[0] = 0.0;
    distorted[0] = 0.0;
    for (int i = 1; i < kSamples; ++i) {
        // There are 999 steps between 1000 samples, so the last one reaches m up to rounding. Both
        // arrays must hold kSamples values.
        undistorted[i] = undistorted[i - 1] + m / (kSamples - 1);
        distorted[i] = BlendedRadius(lens, t, undistorted[i]);
    }
}

/* Least squares of Ru - Rd = a Rd^3 + b Rd^5. */
cv::Vec2d FitInverseCorrection(const double *ru, const double *rd)
{
    // One row per sample with the columns Rd^3 and Rd^5. The linear term has the fixed factor 1
    // and is moved to the right-hand side as Ru - Rd, so only a and b are solved for.
    cv::Mat design(kSamples, 2, CV_64F);
    cv::Mat rhs(kSamples, 1, CV_64F);
    for (int i = 0; i < kSamples; ++i) {
        design.at<double>(i, 0) = rd[i] * rd[i] * rd[i];
        design.at<double>(i, 1) = rd[i] * rd[i] * rd[i] * rd[i] * rd[i];
        rhs.at<double>(i) = ru[i] - rd[i];
    }
    cv::Mat ab;
    // The system has 1000 equations for two unknowns; the SVD method accepts that, and also
    // columns that depend on each other, where a plain LU solution needs a square, regular matrix.
    cv::solve(design, rhs, ab, cv::DECOMP_SVD);
    return {ab.at<double>(0), ab.at<double>(1)};
}

// The same bounds as the first two lens coefficients have for this family in
// isp_calib_camera_dis_set_check_range; the failure text in ConvertFamily1 spells them out again,
// so the three places belong together. A coefficient that is not a number is refused.
bool Family1Accepts(const cv::Vec2d &ab)
{
    return ab[0] >= -0.7 && ab[0] <= 1.0 && ab[1] >= -0.5 && ab[1] <= 0.5;
}

bool Family2Accepts(const camgeom::TwoSegmentFit &fit)
{
    // Written as a negated "<=" so that a coefficient that is not a number is refused as well.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(fit.inner[i]) <= kFamily2Limit && std::fabs(fit.outer[i]) <= kFamily2Limit))
            return false;
    return fit.inner[0] != 0.0;
}

/* Writes the failure text and the offending field with its bounds into the message. */
void WriteRangeFailure(camera_calib_dis_param *out, const char *text, const char *field, double value, double lo,
                       double hi)
{
    camgeom::MessageText message(out->message, sizeof(out->message));
    message.Write("%s", text);
    message.Append("%s = %g, allowed %.10g..%.10g\n", field, value, lo, hi);
}

/* The largest ratio of the focal lengths in x and y, a pixel's aspect. */
constexpr double kLargestPixelAspect = 2.0;

/* Checks the intrinsics against the family's limits; 0 or the failure code with its text. */
int CheckIntrinsics(camera_calib_soctype soc, const camera_calib_intrinsic_param &in, float t,
                    camera_calib_dis_param *out)
{
    // soc indexes this table, so callers must have made sure it names a family. The checks run in
    // a fixed order and stop at the first failure, so the message names one field only.
    camera_calib_ability table[CAMERA_CALIB_SOC_COUNT];
    isp_calib_camera_dis_set_check_range(soc, &in, table);
    const camera_calib_ability &a = table[soc];
    const char *rangeText = "Invalid focal_lengths or principal_point\n";
    const struct {
        const char *field;
        double value, lo, hi;
    } ranges[] = {{"focal_lengths[0]", in.focal_lengths[0], double(a.min_focal_length), double(a.max_focal_length)},
                  {"focal_lengths[1]", in.focal_lengths[1], double(a.min_focal_length), double(a.max_focal_length)},
                  {"dPrincipalPoint[0]", in.dPrincipalPoint[0], double(a.min_principal_x), double(a.max_principal_x)},
                  {"dPrincipalPoint[1]", in.dPrincipalPoint[1], double(a.min_principal_y), double(a.max_principal_y)},
                  {"dist_ratio", t, 0.0, 1.0}};
    for (const auto &r : ranges) {
        if (!InRange(r.value, r.lo, r.hi)) {
            WriteRangeFailure(out, rangeText, r.field, r.value, r.lo, r.hi);
            return kRangeError;
        }
    }
    // The two focal lengths differ by the pixel's aspect: no sensor's pixel is more than twice as wide as high.
    const double lowestX = in.focal_lengths[1] / kLargestPixelAspect, highestX = in.focal_lengths[1] * kLargestPixelAspect;
    // With focal_lengths[1] = 1000 the first may be 500 to 2000. The loop above has already held
    // focal_lengths[1] to the family's positive range, so the lower bound is below the upper one.
    if (!InRange(in.focal_lengths[0], lowestX, highestX)) {
        WriteRangeFailure(out, rangeText, "focal_lengths[0] (against focal_lengths[1])", in.focal_lengths[0], lowestX,
                          highestX);
        return kRangeError;
    }
    if (in.image_width < a.min_width || in.image_width > a.max_width || in.image_height < a.min_height
        || in.image_height > a.max_height) {
        camgeom::MessageText message(out->message, sizeof(out->message));
        message.Write("Invalid image height or widith\n");
        message.Append("image_width = %u, allowed %u..%u; image_height = %u, allowed %u..%u\n", in.image_width,
                       a.min_width, a.max_width, in.image_height, a.min_height, a.max_height);
        return kImageSizeError;
    }
    const char *coefficientFields[3] = {"dist_coeffs[0]", "dist_coeffs[1]", "dist_coeffs[2]"};
    for (int i = 0; i < 3; ++i) {
        if (!InRange(in.dist_coeffs[i], a.min_dist_coeffs[i], a.max_dist_coeffs[i])) {
            WriteRangeFailure(out, "Unsupported dist coeffs\n", coefficientFields[i], in.dist_coeffs[i],
                              a.min_dist_coeffs[i], a.max_dist_coeffs[i]);
            return kCoefficientError;
        }
    }
    return 0;
}

/* A crop ratio the converters can step down from: finite and at most 1 (0 or below makes no fit). */
int CheckCropRatio(double cropRatio, camera_calib_dis_param *out)
{
    // The converters loop while the ratio is above 0. A ratio of 0 or below would give them no
    // turn at all, so it gets the code of a failed conversion; one above 1, infinite or not a
    // number gets the range code.
    if (std::isfinite(cropRatio) && cropRatio <= 1.0 && cropRatio > 0.0)
        return 0;
    camgeom::MessageText(out->message, sizeof(out->message))
        .Write("Invalid crop ratio: crop_ratio = %g, allowed above 0 up to 1\n", cropRatio);
    return std::isfinite(cropRatio) && cropRatio <= 0.0 ? kConvertFailed : kRangeError;
}

/* The lens's own table (family 0) into out: every other field and the message cleared. */
void FillLensTable(const camera_calib_intrinsic_param &in, camera_calib_dis_param &out)
{
    // Clears the message too, so a text meant to be kept has to be written after this call.
    memset_s(&out, sizeof(out), 0, sizeof(out));
    // Focal lengths and centre are stored in hundredths of a pixel: 1234.5 becomes 123450.
    out.focal_len_x = RoundToI32(in.focal_lengths[0] * 100.0);
    out.focal_len_y = RoundToI32(in.focal_lengths[1] * 100.0);
    out.coord_shift_x = RoundToI32(in.dPrincipalPoint[0] * 100.0);
    out.coord_shift_y = RoundToI32(in.dPrincipalPoint[1] * 100.0);
    // The leading 100000 is the fixed factor 1 of the linear term. Source and destination get the
    // same row here; ConvertFamily1 then replaces the destination, and WriteFamily2Tables writes
    // both tables anew.
    const int32_t row[4] = {100000, RoundToI32(in.dist_coeffs[0] * kRatioScale),
                            RoundToI32(in.dist_coeffs[1] * kRatioScale), RoundToI32(in.dist_coeffs[2] * kRatioScale)};
    for (int i = 0; i < 4; ++i)
        out.src_calibration_ratio[i] = out.dst_calibration_ratio[i] = row[i];
}

/* Hands a converter's work back: all of it on success, only its message on failure. */
int Deliver(int result, const camera_calib_dis_param &work, camera_calib_dis_param *out)
{
    // After a failure the caller's other fields keep what they held before the call, because the
    // converters worked on a copy.
    if (result == 0)
        *out = work;
    else
        memcpy_s(out->message, sizeof(out->message), work.message, sizeof(work.message));
    return result;
}

/* Names the lens and ratio whose curve no crop ratio could invert within the limits. */
void WriteNoCropRatioFits(camera_calib_dis_param &out, const camera_calib_intrinsic_param &in, float dist_ratio,
                          double cropRatio, const char *limits)
{
    camgeom::MessageText(out.message, sizeof(out.message))
        .Write("No crop ratio from %g down to 0 gives correction coefficients within range (%s) for the lens "
               "focal_lengths = (%g, %g), dPrincipalPoint = (%g, %g), dist_coeffs = (%g, %g, %g) with dist_ratio = "
               "%g\n",
               cropRatio, limits, in.focal_lengths[0], in.focal_lengths[1], in.dPrincipalPoint[0],
               in.dPrincipalPoint[1], in.dist_coeffs[0], in.dist_coeffs[1], in.dist_coeffs[2], dist_ratio);
}

int ConvertFamily1(const camera_calib_intrinsic_param &in, float dist_ratio, camera_calib_dis_param &out,
                   double crop_ratio);
int ConvertFamily2(const camera_calib_intrinsic_param &in, float dist_ratio, camera_calib_dis_param &out,
                   double crop_ratio);
int WriteFamily2Tables(const camera_calib_intrinsic_param &in, double junction, camera_calib_dis_param &out,
                       const double kc_opt0[4], const double kc_opt1[4]);

void PrintCoefficients(double a, double b)
{
    printf("kcDst: %lf, %lf, %lf, %lf\n", 1.0, a, b, 0.0);
}


// Searches for the largest crop ratio, in steps of kCropStep from crop_ratio down, whose sampled
// curve can be inverted by a and b within the limits. The first accepted fit ends the search. A
// failure leaves the lens table in out, which Deliver then does not pass on.
int ConvertFamily1(const camera_calib_intrinsic_param &in, float dist_ratio, camera_calib_dis_param &out,
                   double crop_ratio)
{
    FillLensTable(in, out);
    const RadialLens lens = RadialLens::Of(in);
    std::vector<double> ru(kSamples);
    std::vector<double> rd(kSamples);
    // The ratio is lowered by repeated subtraction, so it carries small rounding errors; from 0.98
    // the loop makes about 98 tries before it gives up.
    for (double c = crop_ratio; c > 0.0; c -= kCropStep) {
        const double m = MaxUndistortedRadius(lens, dist_ratio, c);
        SampleCurve(lens, dist_ratio, m, ru.data(), rd.data());
        const cv::Vec2d ab = FitInverseCorrection(ru.data(), rd.data());
        printf("maxRu : %lf\n", m);
        printf("cropRatio : %lf\n", c);
        printf("adRd[%d] : %lf\n", kSamples - 1, rd[kSamples - 1]);
        printf("adRu[%d] : %lf\n", kSamples - 1, ru[kSamples - 1]);
        PrintCoefficients(ab[0], ab[1]);
        if (Family1Accepts(ab)) {
            printf("final /*kcDst*/: %lf, %lf, %lf, %lf\n", 1.0, ab[0], ab[1], 0.0);
            // Only the destination row changes; the source row keeps the lens's own coefficients
            // from FillLensTable. A fit of a = 0.125 is stored as 12500, and the last entry is 0
            // because the model ends at Rd^5.
            out.dst_calibration_ratio[0] = 100000;
            out.dst_calibration_ratio[1] = RoundToI32(ab[0] * kRatioScale);
            out.dst_calibration_ratio[2] = RoundToI32(ab[1] * kRatioScale);
            out.dst_calibration_ratio[3] = 0;
            return 0;
        }
        PrintCoefficients(ab[0], ab[1]);
        printf("Conversion fail, try to lower the \"cropRatio\" value...\n");
    }
    WriteNoCropRatioFits(out, in, dist_ratio, crop_ratio, "-0.7 <= a <= 1, -0.5 <= b <= 0.5");
    return kConvertFailed;
}

// The same downward search as ConvertFamily1, but the inverse curve is fitted in two segments that
// meet at a junction radius. Running out of memory has its own code, and its message is written
// before FillLensTable, which that path no longer reaches.
int ConvertFamily2(const camera_calib_intrinsic_param &in, float dist_ratio, camera_calib_dis_param &out,
                   double crop_ratio)
{
    // One block for both curves: the first kSamples values are the undistorted radii x, the second
    // the distorted radii y.
    std::vector<double> samples;
    try {
        samples.resize(2 * kSamples);
    } catch (const std::bad_alloc &) {
        camgeom::MessageText(out.message, sizeof(out.message)).Write("No memory for the radius samples\n");
        return kNoMemory;
    }
    FillLensTable(in, out);
    double *x = samples.data();
    double *y = samples.data() + kSamples;
    const RadialLens lens = RadialLens::Of(in);
    for (double c = crop_ratio; c > 0.0; c -= kCropStep) {
        SampleCurve(lens, dist_ratio, MaxUndistortedRadius(lens, dist_ratio, c), x, y);
        // A distorted radius beyond the source table's reach (its junction) is no lens the board
        // corrects, and the junction search over it would never end: a smaller crop is tried.
        if (!(y[kSamples - 1] <= kSourceJunction / kRatioScale))
            continue;
        // Reached only when the last distorted radius is at most 32; the negated test above also
        // turns away one that is not a number.
        const camgeom::TwoSegmentFit fit = camgeom::FitTwoSegmentPolynomial(x, y, kSamples);
        if (Family2Accepts(fit)) {
            const double inner[4] = {fit.inner[0], fit.inner[1], fit.inner[2], fit.inner[3]};
            const double outer[4] = {fit.outer[0], fit.outer[1], fit.outer[2], fit.outer[3]};
            return WriteFamily2Tables(in, fit.junction, out, inner, outer);
        }
    }
    WriteNoCropRatioFits(out, in, dist_ratio, crop_ratio, "|coefficient| <= 16, first inner coefficient not 0");
    return kConvertFailed;
}

/* The two coefficient sets and the junction as family 2's tables. */
int WriteFamily2Tables(const camera_calib_intrinsic_param &in, double junction, camera_calib_dis_param &out,
                       const double kc_opt0[4], const double kc_opt1[4])
{
    // The source table holds two sets of four: the lens's own coefficients, then zeros. The
    // destination table holds three: zeros, then kc_opt0, then kc_opt1, with the junctions 0 and
    // the given radius. Fields other than these tables, the junctions and the hint's message are
    // not touched, so a caller who needs them filled must do so first.
    out.src_calibration_ratio[0] = 100000;
    for (int i = 0; i < 3; ++i)
        out.src_calibration_ratio[1 + i] = RoundToI32(in.dist_coeffs[i] * kRatioScale);
    for (int i = 4; i < 8; ++i)
        out.src_calibration_ratio[i] = 0;
    out.src_jun_pt = kSourceJunction;
    for (int i = 0; i < 4; ++i) {
        out.dst_calibration_ratio[i] = 0;
        out.dst_calibration_ratio[4 + i] = RoundToI32(kc_opt0[i] * kRatioScale);
        out.dst_calibration_ratio[8 + i] = RoundToI32(kc_opt1[i] * kRatioScale);
    }
    out.dst_jun_pt[0] = 0;
    out.dst_jun_pt[1] = RoundToI32(junction * kRatioScale);
    // Only a hint: the tables are written and the result is still 0. It cannot come from
    // ConvertFamily2, whose accepted fits have a first inner coefficient other than 0.
    if (kc_opt0[0] == 0.0 && kc_opt1[0] == 0.0)
        WriteMessage(&out, "Hint: camera_calib_convert_dis_para_v3r1c2_ratio kc_opt0 =0 and kc_opt1=0\n");
    return 0;
}

using Converter = int (*)(const camera_calib_intrinsic_param &, float, camera_calib_dis_param &, double);

/* The family's checks, then its converter on a copy of out, handed back by Deliver. */
int CheckedConversion(camera_calib_soctype soc, Converter convert, const camera_calib_intrinsic_param &in,
                      float dist_ratio, camera_calib_dis_param *out, double crop_ratio)
{
    // The checks write their message straight into the caller's struct, and a failure here returns
    // before anything else in it changes.
    const int check = CheckIntrinsics(soc, in, dist_ratio, out);
    if (check != 0)
        return check;
    const int cropCheck = CheckCropRatio(crop_ratio, out);
    if (cropCheck != 0)
        return cropCheck;
    camera_calib_dis_param work = *out;
    // Deliver takes work by reference, so it reads the struct after convert has filled it,
    // although both stand in one call.
    return Deliver(convert(in, dist_ratio, work, crop_ratio), work, out);
}

/* Family 2's table inputs: the lens coefficients and both sets within the family's limit, the
 * junction a radius its field can hold. */
int CheckFamily2Tables(const camera_calib_intrinsic_param &in, double junction, const double kc_opt0[4],
                       const double kc_opt1[4], camera_calib_dis_param *out)
{
    // The limit is the same for lens and fitted coefficients: 16 is stored as 1600000, well inside
    // 32 bits. The first value out of range is named in the message and ends the check.
    const char *text = "Invalid family 2 table input\n";
    const char *lensFields[3] = {"dist_coeffs[0]", "dist_coeffs[1]", "dist_coeffs[2]"};
    for (int i = 0; i < 3; ++i) {
        if (!InRange(in.dist_coeffs[i], -kFamily2Limit, kFamily2Limit)) {
            WriteRangeFailure(out, text, lensFields[i], in.dist_coeffs[i], -kFamily2Limit, kFamily2Limit);
            return kCoefficientError;
        }
    }
    const char *setFields[2][4] = {{"kc_opt0[0]", "kc_opt0[1]", "kc_opt0[2]", "kc_opt0[3]"},
                                   {"kc_opt1[0]", "kc_opt1[1]", "kc_opt1[2]", "kc_opt1[3]"}};
    const double *sets[2] = {kc_opt0, kc_opt1};
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) {
            if (!InRange(sets[s][i], -kFamily2Limit, kFamily2Limit)) {
                WriteRangeFailure(out, text, setFields[s][i], sets[s][i], -kFamily2Limit, kFamily2Limit);
                return kCoefficientError;
            }
        }
    }
    // 2147483647 / 100000 = 21474.83647, the largest radius that still fits a signed 32-bit field
    // after scaling.
    const double largestJunction = INT32_MAX / kRatioScale;
    if (!InRange(junction, 0.0, largestJunction)) {
        WriteRangeFailure(out, text, "junction", junction, 0.0, largestJunction);
        return kRangeError;
    }
    return 0;
}

} // namespace

extern "C" {

// Fills the limits of every family, but the principal point's range only for the family asked
// about; the others keep 0 there. With a null pointer or an unknown family it returns -1 and
// leaves the table as it was.
int isp_calib_camera_dis_set_check_range(camera_calib_soctype soc, const camera_calib_intrinsic_param *in,
                                         camera_calib_ability ability[CAMERA_CALIB_SOC_COUNT])
{
    if (in == nullptr || ability == nullptr)
        return -1;
    if (soc < 0 || soc >= CAMERA_CALIB_SOC_COUNT) {
        printf("isp_calib_camera_dis_set_check_range: soc = %d, allowed 0..%d\n", int(soc), CAMERA_CALIB_SOC_COUNT - 1);
        return -1;
    }
    const uint32_t maxSize[CAMERA_CALIB_SOC_COUNT] = {8192, 4096, 8192};
    // Indexed by family, then lowest or highest, then coefficient; the families stand in the order
    // of their soc values, as in maxSize.
    const double limit[CAMERA_CALIB_SOC_COUNT][2][3] = {{{-0.7, -0.5, -0.1}, {1.0, 0.5, 0.1}},
                                                        {{-0.7, -0.5, -0.1}, {1.0, 0.5, 0.1}},
                                                        {{-16, -16, -16}, {16, 16, 16}}};
    for (int i = 0; i < CAMERA_CALIB_SOC_COUNT; ++i) {
        camera_calib_ability &a = ability[i];
        a = {};
        a.max_width = a.max_height = maxSize[i];
        a.min_width = 1280;
        a.min_height = 720;
        a.min_focal_length = 64;
        a.max_focal_length = 1173417;
        for (int k = 0; k < 3; ++k) {
            a.min_dist_coeffs[k] = limit[i][0][k];
            a.max_dist_coeffs[k] = limit[i][1][k];
        }
        if (i == soc) {
            // The centre may lie in the middle 30 percent of each side: for a width of 1920 that
            // is 672 to 1248. The limits follow the given image size, which CheckIntrinsics tests
            // only after the centre.
            a.min_principal_x = camgeom::TruncToI32(0.35 * in->image_width);
            a.min_principal_y = camgeom::TruncToI32(0.35 * in->image_height);
            a.max_principal_x = camgeom::TruncToI32(0.65 * in->image_width);
            a.max_principal_y = camgeom::TruncToI32(0.65 * in->image_height);
        }
    }
    return 0;
}

// Checks the input, converts on a copy starting from kMaxCropRatio, adds max_du and hands the
// result back. A failed input check returns its own message as it is; a failed conversion has its
// reason put behind the general failure text.
int camera_calib_convert_dis_para(camera_calib_soctype soc, const camera_calib_intrinsic_param *intrinsics,
                                  float dist_ratio, camera_calib_dis_param *out)
{
    if (intrinsics == nullptr || out == nullptr) {
        printf("camera_calib_convert_dis_para: missing intrinsics or output\n");
        return kConvertFailed;
    }
    const camera_calib_intrinsic_param &in = *intrinsics;
    printf("20230728");
    printf("camera_calib_convert_dis_para input_calib_param: %4.5f,%4.5f,%4.5f, %4.5f,%4.5f, %4.5f,%4.5f\n",
           in.focal_lengths[0], in.focal_lengths[1], in.dPrincipalPoint[0], in.dPrincipalPoint[1], in.dist_coeffs[0],
           in.dist_coeffs[1], in.dist_coeffs[2]);
    printf("dist_ratio: %f, max_crop_ratio:%f\n", dist_ratio, kMaxCropRatio);
    // Has to come before CheckIntrinsics, which uses soc as an index.
    if (soc < 0 || soc >= CAMERA_CALIB_SOC_COUNT) {
        WriteMessage(out, kConvertFailText);
        camgeom::MessageText(out->message, sizeof(out->message)).Append("soc = %d, allowed 0..2\n", soc);
        return kRangeError;
    }
    const int check = CheckIntrinsics(soc, in, dist_ratio, out);
    if (check != 0)
        return check;
    camera_calib_dis_param work = *out;
    int result = kConvertFailed;
    // The fits call OpenCV and allocate memory, both of which can throw. The catch turns an
    // exception into a message and a failure code, so it does not leave through the C interface.
    try {
        result = camera_calib_convert_dis_para_soctype(soc, in, dist_ratio, &work, kMaxCropRatio);
        // Set after the conversion because FillLensTable clears the whole struct. It is the radius
        // at crop ratio 1, whatever ratio the fit ended at, in units of 1/65536: 1.5 becomes
        // 98304.
        if (result == 0)
            work.max_du = RoundToI32(MaxUndistortedRadius(RadialLens::Of(in), dist_ratio, 1.0) * 65536.0);
    } catch (const std::exception &e) {
        printf("camera_calib_convert_dis_para: %s\n", e.what());
        WriteMessage(&work, e.what());
        result = kConvertFailed;
    }
    if (result != 0) {
        // Copied first, since the next line overwrites the same buffer; the reason is then
        // appended after the general text.
        const std::string reason = work.message;
        WriteMessage(&work, kConvertFailText);
        camgeom::MessageText(work.message, sizeof(work.message)).Append("%s", reason.c_str());
    }
    return Deliver(result, work, out);
}

int camera_calib_convert_dis_para_soctype(camera_calib_soctype soc, camera_calib_intrinsic_param intrinsics,
                                          float dist_ratio, camera_calib_dis_param *out, double crop_ratio)
{
    if (out == nullptr)
        return kConvertFailed;
    switch (soc) {
    // This family needs no fit: its table is the lens's own coefficients. Neither ratio is used,
    // and 0 is passed to the check because it lies within the allowed 0 to 1.
    case CAMERA_CALIB_SOC_V3R1C0: {
        const int check = CheckIntrinsics(soc, intrinsics, 0.0f, out);
        if (check == 0)
            FillLensTable(intrinsics, *out);
        printf("camera_calib_convert_dis_para_v3_r1_c0");
        return check;
    }
    case CAMERA_CALIB_SOC_V3R1C1: {
        const int result = camera_calib_convert_dis_para_v3_r1_c1(intrinsics, dist_ratio, out, crop_ratio);
        printf("camera_calib_convert_dis_para_v3_r1_c1");
        return result;
    }
    case CAMERA_CALIB_SOC_V3R1C2: {
        const int result = camera_calib_convert_dis_para_v3_r1_c2(intrinsics, dist_ratio, out, crop_ratio);
        printf("camera_calib_convert_dis_para_v3_r1_c2 done\n");
        return result;
    }
    default:
        camgeom::MessageText(out->message, sizeof(out->message)).Write("Invalid chip family: soc = %d, allowed 0..2\n", soc);
        return kRangeError;
    }
}

// Has no return value, so the message is the only sign of a refusal: a successful call clears it
// along with the rest of the struct.
void camera_calib_convert_dis_para_v3_r1_c0(camera_calib_intrinsic_param in, camera_calib_dis_param *out)
{
    if (out == nullptr || CheckIntrinsics(CAMERA_CALIB_SOC_V3R1C0, in, 0.0f, out) != 0)
        return;
    FillLensTable(in, *out);
}

// CheckedConversion repeats the intrinsics check even when camera_calib_convert_dis_para has made
// it, because this function can also be called directly with any crop ratio.
int camera_calib_convert_dis_para_v3_r1_c1(camera_calib_intrinsic_param in, float dist_ratio,
                                           camera_calib_dis_param *out, double crop_ratio)
{
    if (out == nullptr)
        return kConvertFailed;
    return CheckedConversion(CAMERA_CALIB_SOC_V3R1C1, ConvertFamily1, in, dist_ratio, out, crop_ratio);
}

int camera_calib_convert_dis_para_v3_r1_c2(camera_calib_intrinsic_param in, float dist_ratio,
                                           camera_calib_dis_param *out, double crop_ratio)
{
    if (out == nullptr)
        return kConvertFailed;
    printf("camera_calib_convert_dis_para_v3_r1_c2 camera_mx: %4.5f,%4.5f,%4.5f, %4.5f,%4.5f, %4.5f,%4.5f\n",
           in.focal_lengths[0], in.focal_lengths[1], in.dPrincipalPoint[0], in.dPrincipalPoint[1], in.dist_coeffs[0],
           in.dist_coeffs[1], in.dist_coeffs[2]);
    printf("dist_ratio: %f, max_crop_ratio:%f\n", dist_ratio, crop_ratio);
    return CheckedConversion(CAMERA_CALIB_SOC_V3R1C2, ConvertFamily2, in, dist_ratio, out, crop_ratio);
}

// Writes family 2's tables from coefficient sets the caller already has, without any fit. Focal
// lengths, centre and image size are neither checked nor written, so those fields of out stay as
// they were.
int camera_calib_convert_dis_para_v3r1c2_ratio(camera_calib_intrinsic_param in, double junction,
                                               camera_calib_dis_param *out, const double kc_opt0[4],
                                               const double kc_opt1[4])
{
    if (out == nullptr)
        return kConvertFailed;
    // Must precede CheckFamily2Tables, which reads both sets.
    if (kc_opt0 == nullptr || kc_opt1 == nullptr) {
        WriteMessage(out, "Missing coefficient set: kc_opt0 or kc_opt1 is null\n");
        return kConvertFailed;
    }
    const int check = CheckFamily2Tables(in, junction, kc_opt0, kc_opt1, out);
    if (check != 0)
        return check;
    return WriteFamily2Tables(in, junction, *out, kc_opt0, kc_opt1);
}

} // extern "C"
