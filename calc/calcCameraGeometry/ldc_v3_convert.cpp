// LDC v3: a lens data sheet (image heights over field angles) fitted to an odd polynomial in
// tan(angle), turned into fixed-point attributes and validated against the board's GDC model.

#include "camera_calib.h"
#include "gdc_ldc.h"

#include "boundscheck.h"
#include "fixed_point.h"
#include "ldc_final_scale.h"
#include "message_text.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using camgeom::Clamp;
using camgeom::RoundToI32;

constexpr int kMaxSamples = 1000;
constexpr int kMinSamples = 4;
constexpr double kPi = 3.141593; // the lens sheets' angles are converted with this value
constexpr int kScaleSearchFailed = 10;
constexpr int kDataError = 10;

const char kDataErrorText[] = "ERROR: wrong txt data file or repeat height data. please check!\n";
const char kNoConvergenceText[] = "ERROR: scale cannot converged. please check lens calibration parameters "
                                  "(pixelsize, image HW or txt data file)\n\n";

// The board's centre field holds 14 bits of quarter pixels: images up to 8191 pixels a side.
constexpr uint32_t kLargestImageSide = 8191;
// A lens's focal length, 64 to 1173417 pixels, in hundredths of a pixel.
constexpr int32_t kMinFocalHundredths = 6400;
constexpr int32_t kMaxFocalHundredths = 117341700;

bool InFocalRange(int32_t focal)
{
    return focal >= kMinFocalHundredths && focal <= kMaxFocalHundredths;
}

/* A coordinate in hundredths of a pixel within an image side. */
bool InImage(int32_t hundredths, uint32_t side)
{
    return hundredths >= 0 && int64_t(hundredths) <= int64_t(side) * 100;
}

/* The scale searches' direction (0 horizontal, 1 vertical, 2 both) and border point, which must lie
 * in the query's range; false with the field named. */
bool ScaleSearchInput(const gdc_pointquery_cfg &cfg, uint8_t direction, kz_point border)
{
    if (direction > 2) {
        printf("The scale search's direction = %d, allowed 0..2\n", direction);
        return false;
    }
    if (border.x < 0 || border.y < 0 || border.x >= cfg.range_width || border.y >= cfg.range_height) {
        printf("The border point (%d, %d) of the scale search lies outside the range of %d x %d\n", border.x,
               border.y, cfg.range_width, cfg.range_height);
        return false;
    }
    return true;
}

/* The attributes a camera's correction can have: ratios in percent (0..100), the source weight in
 * Q15 (0..32768), coefficients x 100000 within +-16 and a junction radius x 100000 of 0 or above,
 * as a text naming the first field outside; empty when every field lies inside. The constant terms
 * (index 0 of the coefficient rows) are not read. */
std::string AttributeFault(const gdc_ldc_v3_attr &attr)
{
    constexpr int32_t kLargestCoefficient = 1600000;
    char text[160];
    const struct {
        const char *field;
        int32_t value;
    } ratios[] = {{"x_ratio", attr.x_ratio}, {"y_ratio", attr.y_ratio}, {"xy_ratio", attr.xy_ratio}};
    for (const auto &r : ratios) {
        if (r.value < 0 || r.value > 100) {
            snprintf(text, sizeof(text), "%s = %d, allowed 0..100 (percent)", r.field, r.value);
            return text;
        }
    }
    if (attr.max_du < 0 || attr.max_du > 32768) {
        snprintf(text, sizeof(text), "max_du = %d, allowed 0..32768 (Q15)", attr.max_du);
        return text;
    }
    for (int i = 1; i < 8; ++i) {
        const struct {
            const char *field;
            int32_t value;
        } rows[] = {{"src_calibration_ratio", attr.src_calibration_ratio[i]},
                    {"dst_calibration_ratio", attr.dst_calibration_ratio[i]}};
        for (const auto &r : rows) {
            if (r.value < -kLargestCoefficient || r.value > kLargestCoefficient) {
                snprintf(text, sizeof(text), "%s[%d] = %d, allowed %d..%d", r.field, i, r.value,
                         -kLargestCoefficient, kLargestCoefficient);
                return text;
            }
        }
    }
    if (attr.dst_jun_pt < 0) {
        snprintf(text, sizeof(text), "dst_jun_pt = %d, allowed 0 and above", attr.dst_jun_pt);
        return text;
    }
    return {};
}

/* The pixel pitch and the image size as a text naming the field when one cannot be a camera's;
 * empty when both can. */
std::string CameraFault(const camera_calib_ldcv3_intrinsic_param &in)
{
    char text[160];
    if (!(std::isfinite(in.pixel_size) && in.pixel_size > 0.0)) {
        snprintf(text, sizeof(text), "pixel_size = %g, allowed a finite number above 0", in.pixel_size);
        return text;
    }
    const struct {
        const char *field;
        uint32_t value;
    } sides[] = {{"image_width", in.image_width}, {"image_height", in.image_height}};
    for (const auto &side : sides) {
        if (side.value < 1 || side.value > kLargestImageSide) {
            snprintf(text, sizeof(text), "%s = %u, allowed 1..%u", side.field, side.value, kLargestImageSide);
            return text;
        }
    }
    return std::string();
}

struct LensSamples {
    std::vector<double> tangents;
    std::vector<double> heights;
};

/* The table's |tan(angle)| and |height|; false for a zero, repeated or non-finite height, an
 * angle beyond +-90 degrees (named in `signFault`) or whose tangent is not finite, a count outside 4..1000, or a height whose sign is not its angle's (a lens
 * images a field angle on its own side of the axis: a sample and its mirror image, both signs
 * turned, are one), which `signFault` then names. */
bool ReadLensSamples(const camera_calib_ldcv3_intrinsic_param &in, LensSamples &samples, std::string &signFault)
{
    if (in.count <= 0 || in.count > kMaxSamples)
        return false;
    bool repeating = false;
    for (int i = 0; i < in.count; ++i) {
        if (!(std::fabs(in.angles[i]) <= 90.0)) {
            char text[160];
            snprintf(text, sizeof(text), "angle %d (%g) is no field angle: allowed -90..90 degrees\n", i,
                     in.angles[i]);
            signFault = text;
            return false;
        }
        const double tangent = std::tan(in.angles[i] * kPi / 180.0);
        const double t = std::fabs(tangent);
        const double h = std::fabs(in.heights[i]);
        if (h == 0.0 || !std::isfinite(h) || !std::isfinite(t))
            return false;
        if ((tangent < 0.0 && in.heights[i] > 0.0) || (tangent > 0.0 && in.heights[i] < 0.0)) {
            char text[160];
            snprintf(text, sizeof(text), "height %d (%g) has the other sign than tan(angle %g)\n", i, in.heights[i],
                     in.angles[i]);
            signFault = text;
            return false;
        }
        repeating = repeating || std::find(samples.heights.begin(), samples.heights.end(), h) != samples.heights.end();
        samples.tangents.push_back(t);
        samples.heights.push_back(h);
    }
    return in.count >= kMinSamples && !repeating;
}

/* Least squares of h = A1 t + A3 t^3 + A5 t^5 + A7 t^7. */
cv::Vec4d FitOddPolynomial(const LensSamples &samples)
{
    const int n = static_cast<int>(samples.heights.size());
    cv::Mat design(n, 4, CV_64F);
    cv::Mat heights(n, 1, CV_64F);
    for (int i = 0; i < n; ++i) {
        const double t = samples.tangents[i];
        design.at<double>(i, 0) = t;
        design.at<double>(i, 1) = std::pow(t, 3);
        design.at<double>(i, 2) = std::pow(t, 5);
        design.at<double>(i, 3) = std::pow(t, 7);
        heights.at<double>(i) = samples.heights[i];
    }
    cv::Mat coefficients;
    cv::solve(design, heights, coefficients, cv::DECOMP_SVD);
    return {coefficients.at<double>(0), coefficients.at<double>(1), coefficients.at<double>(2),
            coefficients.at<double>(3)};
}

bool FitIsFinite(const cv::Vec4d &a)
{
    return std::all_of(a.val, a.val + 4, [](double v) { return std::isfinite(v); });
}

/* The focal length in hundredths of a pixel: A1, limited to +-10, over the pixel pitch of a camera
 * CameraFault takes (finite and above 0); NaN, which no range check passes, for an A1 that is not
 * finite. */
double FocalLength(const camera_calib_ldcv3_intrinsic_param &in, const cv::Vec4d &a)
{
    if (!std::isfinite(a[0]))
        return std::numeric_limits<double>::quiet_NaN();
    return std::clamp(a[0], -10.0, 10.0) * 100000.0 / in.pixel_size;
}

/* The attributes of the fitted lens of a camera CameraFault takes (its sides within
 * kLargestImageSide, so that the image centre fits its field); false, with nothing written, when a
 * coefficient is not finite or the focal length does not fit its 32-bit field. */
bool FillAttributes(const camera_calib_ldcv3_intrinsic_param &in, const cv::Vec4d &a, camera_calib_dis_param &out)
{
    if (!FitIsFinite(a))
        return false;
    const double focal = FocalLength(in, a);
    const double focalRounded = std::round(focal);
    if (!(focalRounded >= INT32_MIN && focalRounded <= INT32_MAX))
        return false;
    const double m = a[0] == 0.0 ? 1.0 : a[0];
    const double k1 = std::clamp(a[0] == 0.0 ? a[1] : a[1] / a[0], -16.0, 16.0);
    const double k2 = std::clamp(a[2] / m, -16.0, 16.0);
    const double k3 = std::clamp(a[3] / m, -16.0, 16.0);

    memset_s(&out, sizeof(out), 0, sizeof(out));
    out.focal_len_x = RoundToI32(focal);
    out.focal_len_y = out.focal_len_x;
    out.coord_shift_x = static_cast<int32_t>((in.image_width * 100u) >> 1);
    out.coord_shift_y = static_cast<int32_t>((in.image_height * 100u) >> 1);
    out.src_calibration_ratio[0] = 100000;
    out.src_calibration_ratio[1] = RoundToI32(k1 * 100000.0);
    out.src_calibration_ratio[2] = RoundToI32(k2 * 100000.0);
    out.src_calibration_ratio[3] = RoundToI32(k3 * 100000.0);
    return true;
}

/* Percent-of-100000 coefficient in Q13. */
int64_t ToQ13(int32_t value)
{
    const int64_t magnitude = (std::llabs(value) * 8192 + 50000) / 100000;
    return value > 0 ? magnitude : -magnitude;
}

/* The source and destination coefficient blended by the source weight maxDu (Q15). */
int32_t Blend(int32_t source, int32_t destination, int32_t maxDu)
{
    return static_cast<int32_t>((ToQ13(source) * maxDu + ToQ13(destination) * (32768 - int64_t(maxDu))) / 32768);
}

gdc_pointquery_cfg QueryConfig(const gdc_fw_comm_param &comm, const gdc_fw_ldc_exp_param &fw)
{
    gdc_pointquery_cfg cfg{};
    cfg.width = comm.width;
    cfg.height = comm.height;
    cfg.query_width = comm.query_width;
    cfg.query_height = comm.query_height;
    cfg.range_width = comm.range_width;
    cfg.range_height = comm.range_height;
    cfg.persp_enable = 0;
    cfg.flip_mode = 2;
    for (int i = 0; i < 2; ++i) {
        cfg.focal_q2[i] = fw.focal_q2[i];
        cfg.center_q2[i] = fw.center_q2[i];
        cfg.inv_focal[i] = fw.inv_focal[i];
        cfg.offset[i] = fw.offset[i];
        cfg.table_r2_limit[i] = fw.table_r2_limit[i];
        cfg.scale_q13[i] = fw.scale_q13[i];
    }
    cfg.out_shift = fw.out_shift;
    cfg.kinv_dec_bits = fw.kinv_dec_bits;
    std::copy(fw.poly0, fw.poly0 + 3, cfg.poly0);
    std::copy(fw.poly1, fw.poly1 + 4, cfg.poly1);
    cfg.junction_r2 = fw.junction_r2;
    for (int r = 0; r < 3; ++r)
        std::copy(fw.table[r], fw.table[r] + 4, cfg.table[r]);
    cfg.stage1_enable = fw.stage1_enable;
    cfg.stage2_enable = fw.stage2_enable;
    return cfg;
}

struct ReferencePoints {
    kz_point centre;
    kz_point farCorner;
    kz_point horizontalEdge;
    kz_point verticalEdge;
};

ReferencePoints ReferencePointsOf(const gdc_ldc_v3_attr &attr, const gdc_fw_comm_param &comm)
{
    const int32_t w = comm.range_width;
    const int32_t h = comm.range_height;
    const int32_t cx = static_cast<int32_t>((int64_t(attr.coord_shift_x) + 50) / 100);
    const int32_t cy = static_cast<int32_t>((int64_t(attr.coord_shift_y) + 50) / 100);
    const bool rightNearer = cx > (w - 1) - cx;
    const bool bottomNearer = cy > (h - 1) - cy;
    const int32_t nearX = rightNearer ? w - 1 : 0;
    const int32_t farX = rightNearer ? 0 : w - 1;
    const int32_t nearY = bottomNearer ? h - 1 : 0;
    const int32_t farY = bottomNearer ? 0 : h - 1;
    return {{cx, cy}, {farX, farY}, {nearX, cy}, {cx, nearY}};
}

float Ratio(int32_t now, int32_t before)
{
    return before == 0 ? 1.0f : static_cast<float>(now) / static_cast<float>(before);
}

/* The final scale of one axis: two thirds of the searched scale s, moved back towards s by the
 * attribute's ratio (100 gives s). */
float FinalScale(float s, int32_t ratio)
{
    const float b = static_cast<float>(2.0 * s / 3.0);
    return b + (s - b) * static_cast<float>(ratio) / 100.0f;
}

/* Searches the x and y scales that make the corrected border meet the source border, then puts
 * them into the firmware's inverse focal lengths and offsets. 0, 10 or -1. */
int ScaleConfiguration(const gdc_ldc_v3_attr &attr, const gdc_fw_comm_param &comm, gdc_fw_ldc_exp_param &fw)
{
    gdc_pointquery_cfg cfg = QueryConfig(comm, fw);
    const ReferencePoints points = ReferencePointsOf(attr, comm);
    float factor = 1.0f;
    const float e0 = boarder_error_with_scale(&cfg, {1.0f, 2}, points.centre, points.farCorner, &factor);

    float sx = 1.0f;
    float sy = 1.0f;
    if (e0 <= 0.0f) {
        const int32_t before = cfg.inv_focal[0];
        const int result = cal_scale_with_bi_search(&cfg, 2, points.farCorner, points.centre, {0.5f, 0.0f});
        if (result != 0)
            return result;
        sx = sy = Ratio(cfg.inv_focal[0], before);
    } else {
        const int32_t inv[2] = {cfg.inv_focal[0], cfg.inv_focal[1]};
        const int32_t offset[2] = {cfg.offset[0], cfg.offset[1]};
        int result = cal_scale_with_bi_search(&cfg, 0, points.horizontalEdge, points.centre, {0.5f, -0.5f});
        if (result != 0)
            return result;
        sx = Ratio(cfg.inv_focal[0], inv[0]);
        for (int i = 0; i < 2; ++i) {
            cfg.inv_focal[i] = inv[i];
            cfg.offset[i] = offset[i];
        }
        result = cal_scale_with_bi_search(&cfg, 1, points.verticalEdge, points.centre, {0.5f, -0.5f});
        if (result != 0)
            return result;
        sy = Ratio(cfg.inv_focal[1], inv[1]);
    }

    int32_t ratioX = attr.x_ratio;
    int32_t ratioY = attr.y_ratio;
    if (attr.aspect) {
        sx = sy = std::min(sx, sy);
        ratioX = ratioY = attr.xy_ratio;
    }
    return camgeom::ApplyFinalScale(fw, FinalScale(sx, ratioX), FinalScale(sy, ratioY));
}

/* A firmware field's value limited to the field's range, as the firmware defines; a value beyond
 * it adds a note to notes with the field, the attribute it comes from, the value given and the
 * value used. */
int32_t FieldValue(int64_t value, int64_t lowest, int64_t highest, const char *field, int index, const char *from,
                   int32_t source, std::string &notes)
{
    const int64_t used = Clamp(value, lowest, highest);
    if (used != value) {
        char note[160];
        snprintf(note, sizeof(note),
                 "gdc_ldc_exp_cfg: note: %s[%d] of %s = %d is %lld, beyond its field: limited to %lld\n", field,
                 index, from, source, static_cast<long long>(value), static_cast<long long>(used));
        notes += note;
    }
    return static_cast<int32_t>(used);
}

void FillFirmwareParameters(const gdc_comm_cfg &comm, const gdc_ldc_v3_attr &attr, gdc_fw_comm_param &fwComm,
                            gdc_fw_ldc_exp_param &fw, std::string &notes)
{
    fwComm = {};
    fwComm.type = 7;
    fwComm.width = fwComm.query_width = fwComm.range_width = static_cast<int32_t>(comm.width);
    fwComm.height = fwComm.query_height = fwComm.range_height = static_cast<int32_t>(comm.height);

    fw = {};
    fw.out_shift = 2;
    fw.kinv_dec_bits = 26;
    const int32_t focal[2] = {attr.focal_len_x, attr.focal_len_y};
    const int32_t shift[2] = {attr.coord_shift_x, attr.coord_shift_y};
    const char *focalName[2] = {"focal_len_x", "focal_len_y"};
    const char *shiftName[2] = {"coord_shift_x", "coord_shift_y"};
    for (int i = 0; i < 2; ++i) {
        fw.focal_q2[i] =
            FieldValue((4 * int64_t(focal[i]) + 50) / 100, 0, 0x1ffff, "focal_q2", i, focalName[i], focal[i], notes);
        fw.center_q2[i] =
            FieldValue((4 * int64_t(shift[i]) + 50) / 100, 0, 0x3fff, "center_q2", i, shiftName[i], shift[i], notes);
        fw.inv_focal[i] =
            FieldValue(int64_t(6710886400) / focal[i], 0, 0xfffff, "inv_focal", i, focalName[i], focal[i], notes);
        fw.offset[i] = FieldValue(-(int64_t(shift[i]) * (int64_t(1) << 26)) / focal[i], -0x1fffffff, 0, "offset", i,
                                  shiftName[i], shift[i], notes);
        fw.scale_q13[i] = 8192;
    }
    for (int i = 0; i < 3; ++i)
        fw.poly0[i] = Blend(attr.src_calibration_ratio[1 + i], attr.dst_calibration_ratio[1 + i], attr.max_du);
    for (int i = 0; i < 4; ++i)
        fw.poly1[i] = Blend(attr.src_calibration_ratio[4 + i], attr.dst_calibration_ratio[4 + i], attr.max_du);
    // In 128 bits: the square of a radius beyond 47 (x 100000) times 4096 leaves 64.
    const __int128 junction = attr.dst_jun_pt;
    const int64_t junctionR2 = static_cast<int64_t>((junction * junction * 4096 + 5000000000LL) / 10000000000LL);
    fw.junction_r2 = FieldValue(junctionR2, 0, INT32_MAX, "junction_r2", 0, "dst_jun_pt", attr.dst_jun_pt, notes);
    fw.stage1_enable = 0;
    fw.stage2_enable = 1;
}

// boarder_error_with_scale for a scale, direction, border and configuration already checked: the scale
// search checks them once and queries many times.
float ScaledBorderError(gdc_pointquery_cfg *cfg, ldc_scale_info info, kz_point centre, kz_point border, float &factor);

} // namespace

extern "C" {

int camera_calib_convert_ldcv3_para(const camera_calib_ldcv3_intrinsic_param *in, camera_calib_dis_param *out)
{
    if (in == nullptr || in->angles == nullptr || in->heights == nullptr)
        return 1;
    if (out == nullptr)
        return -1;
    LensSamples samples;
    std::string signFault;
    if (!ReadLensSamples(*in, samples, signFault)) {
        camgeom::MessageText message(out->message, sizeof(out->message));
        message.Write("%s", kDataErrorText);
        if (!signFault.empty())
            message.Append("%s", signFault.c_str());
        return kDataError;
    }
    const std::string fault = CameraFault(*in);
    if (!fault.empty()) {
        printf("camera_calib_convert_ldcv3_para: %s\n", fault.c_str());
        camgeom::MessageText(out->message, sizeof(out->message))
            .Write("ERROR: invalid lens calibration parameters: %s\n", fault.c_str());
        return kDataError;
    }
    // The attributes are built in a copy: a validation failure leaves the caller's numbers as they were.
    camera_calib_dis_param work = *out;
    try {
        const cv::Vec4d fitted = FitOddPolynomial(samples);
        if (!FillAttributes(*in, fitted, work)) {
            printf("camera_calib_convert_ldcv3_para: the fitted lens, the pixel size or the image size is out of "
                   "range!\n");
            camgeom::MessageText message(out->message, sizeof(out->message));
            // A finite fit fails only by a pitch so small that the focal length leaves its field.
            if (FitIsFinite(fitted))
                message.Write("ERROR: invalid lens calibration parameters: pixel_size = %g gives the focal length %g "
                              "(hundredths of a pixel), past 32 bits\n",
                              in->pixel_size, FocalLength(*in, fitted));
            else
                message.Write("%s", kDataErrorText);
            return kDataError;
        }
    } catch (const std::exception &e) {
        printf("camera_calib_convert_ldcv3_para: %s\n", e.what());
        camgeom::MessageText(out->message, sizeof(out->message)).Write("%s", kDataErrorText);
        return kDataError;
    }
    const int result = mpi_gdc_add_ldc_v3_task(in, &work);
    if (result != 0) {
        camgeom::MessageText message(out->message, sizeof(out->message));
        if (result == kScaleSearchFailed)
            message.Write("%s", kNoConvergenceText);
        else
            message.Write("ERROR: the lens correction cannot be configured for focal_len_x = %d, focal_len_y = %d "
                          "(code %d): check pixel_size, image_width, image_height and the txt data\n",
                          work.focal_len_x, work.focal_len_y, result);
        printf("mpi_gdc_add_ldc_v3_task fail!!\n");
        return result;
    }
    *out = work;
    return 0;
}

int mpi_gdc_add_ldc_v3_task(const camera_calib_ldcv3_intrinsic_param *intrinsics, const camera_calib_dis_param *dis)
{
    if (intrinsics == nullptr || dis == nullptr)
        return 1;
    gdc_ldc_v3_attr attr{};
    attr.aspect = true;
    attr.x_ratio = attr.y_ratio = attr.xy_ratio = 100;
    attr.focal_len_x = dis->focal_len_x;
    attr.focal_len_y = dis->focal_len_y;
    attr.coord_shift_x = dis->coord_shift_x;
    attr.coord_shift_y = dis->coord_shift_y;
    std::copy(dis->src_calibration_ratio, dis->src_calibration_ratio + 4, attr.src_calibration_ratio);
    attr.src_jun_pt = 3200000;
    attr.dst_calibration_ratio[0] = 100000;
    attr.dst_jun_pt = 3200000;
    attr.max_du = 0x8000;
    const gdc_comm_cfg comm{intrinsics->image_width, intrinsics->image_height};
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    const int result = gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw);
    if (result != 0)
        printf("gdc_ldc_exp_cfg fail!!\n");
    return result;
}

int gdc_ldc_exp_cfg(const gdc_comm_cfg *comm, const gdc_ldc_v3_attr *attr, gdc_fw_comm_param *fw_comm,
                    gdc_fw_ldc_exp_param *fw_ldc)
{
    if (comm == nullptr || attr == nullptr || fw_comm == nullptr || fw_ldc == nullptr)
        return 1;
    if (comm->width < 1 || comm->width > kLargestImageSide || comm->height < 1 || comm->height > kLargestImageSide) {
        printf("The image of width %u, height %u is outside 1..%u a side\n", comm->width, comm->height,
               kLargestImageSide);
        return -1;
    }
    if (!InFocalRange(attr->focal_len_x) || !InFocalRange(attr->focal_len_y)) {
        printf("The focal length of the lens (now %d, %d) must lie within %d..%d hundredths of a pixel\n",
               attr->focal_len_x, attr->focal_len_y, kMinFocalHundredths, kMaxFocalHundredths);
        return -1;
    }
    if (!InImage(attr->coord_shift_x, comm->width) || !InImage(attr->coord_shift_y, comm->height)) {
        printf("The principal point coord_shift (now %d, %d) must lie within the image of width %u, height %u "
               "(hundredths of a pixel)\n",
               attr->coord_shift_x, attr->coord_shift_y, comm->width, comm->height);
        return -1;
    }
    const std::string fault = AttributeFault(*attr);
    if (!fault.empty()) {
        printf("gdc_ldc_exp_cfg: %s\n", fault.c_str());
        return -1;
    }
    // Filled apart, so that a scale that cannot be configured leaves the outputs as they were.
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    std::string notes;
    FillFirmwareParameters(*comm, *attr, fwComm, fw, notes);
    const int result = ScaleConfiguration(*attr, fwComm, fw);
    if (result != 0)
        return result;
    printf("%s", notes.c_str());
    *fw_comm = fwComm;
    *fw_ldc = fw;
    return 0;
}

int cal_scale_with_bi_search(gdc_pointquery_cfg *cfg, uint8_t direction, kz_point border, kz_point centre,
                             ldc_scale_convg_cond window)
{
    if (cfg == nullptr)
        return kScaleSearchFailed;
    if (!(std::isfinite(window.lower) && std::isfinite(window.upper) && window.lower < window.upper)) {
        printf("The scale window [%f, %f) of the border error is not a range\n", window.lower, window.upper);
        return kScaleSearchFailed;
    }
    if (!ScaleSearchInput(*cfg, direction, border))
        return kScaleSearchFailed;
    if (const char *fault = camgeom::QueryConfigFault(*cfg)) {
        printf("cal_scale_with_bi_search: the configuration's %s is outside its range\n", fault);
        return kScaleSearchFailed;
    }
    constexpr int kMaxCorrections = 100;
    float factor = 1.0f;
    float error = ScaledBorderError(cfg, {1.0f, direction}, centre, border, factor);
    for (int corrections = 0;; ++corrections) {
        if (corrections <= kMaxCorrections && window.lower <= error && error < window.upper)
            return 0;
        if (corrections > kMaxCorrections) {
            printf("scale: %f in direction %d, boarder_error: %f, scale cannot converge within 100 iterations, "
                   "please check lens calibration parameters...\n",
                   factor, direction, error);
            return kScaleSearchFailed;
        }
        // A ratio of no distance ends the search as a scale the border error refuses.
        if (!(std::isfinite(factor) && factor > 0.0f))
            error = NAN;
        else
            error = ScaledBorderError(cfg, {factor, direction}, centre, border, factor);
    }
}

float boarder_error_with_scale(gdc_pointquery_cfg *cfg, ldc_scale_info info, kz_point centre, kz_point border,
                               float *factor)
{
    if (cfg == nullptr)
        return 0.0f;
    // No scale, direction or border: no error, the configuration as it was.
    if (!(std::isfinite(info.scale) && info.scale > 0.0f) || !ScaleSearchInput(*cfg, info.direction, border))
        return NAN;
    if (const char *fault = camgeom::QueryConfigFault(*cfg)) {
        printf("boarder_error_with_scale: the configuration's %s is outside its range\n", fault);
        return NAN;
    }
    float ratio = 0.0f;
    const float error = ScaledBorderError(cfg, info, centre, border, ratio);
    if (factor != nullptr)
        *factor = ratio;
    return error;
}

} // extern "C"

namespace {

float ScaledBorderError(gdc_pointquery_cfg *cfg, ldc_scale_info info, kz_point centre, kz_point border, float &factor)
{
    for (int i = 0; i < 2; ++i) {
        cfg->inv_focal[i] = camgeom::TruncToI32(static_cast<float>(cfg->inv_focal[i]) * info.scale);
        cfg->offset[i] = camgeom::TruncToI32(static_cast<float>(cfg->offset[i]) * info.scale);
    }
    kz_point q{0, 0};
    bool clamped = false;
    camgeom::QueryPoint(&q, border, &clamped, cfg);

    const int64_t dx = std::llabs(int64_t(border.x) - centre.x);
    const int64_t dy = std::llabs(int64_t(border.y) - centre.y);
    const float ex = static_cast<float>(16 * dx - std::llabs(int64_t(q.x) - 16 * int64_t(centre.x))) * 0.0625f;
    const float ey = static_cast<float>(16 * dy - std::llabs(int64_t(q.y) - 16 * int64_t(centre.y))) * 0.0625f;
    const float factorX = static_cast<float>(dx) / (static_cast<float>(dx) - ex);
    const float factorY = static_cast<float>(dy) / (static_cast<float>(dy) - ey);
    float error = ex;
    float ratio = factorX;
    if (info.direction == 1) {
        error = ey;
        ratio = factorY;
    } else if (info.direction == 2) {
        error = std::max(ex, ey);
    }
    factor = ratio;
    return error;
}

} // namespace
