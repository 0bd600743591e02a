// Rows of calcCameraGeometry: the DIS and LDC v3 conversions with their pieces, the GDC model
// they validate with, and the intrinsic calibration's checks and steps.
#include "sweep.h"

#include "camera_calib.h"
#include "camera_calib_steps.h"
// The GDC model's records are declared beside the library's sources; the tests are not layered.
#include "../../../calc/calcCameraGeometry/gdc_ldc.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Bytes of the DIS record that lie before its message. It sizes the output region the conversion
// rows hand to c.output, and CheckInt32Fields divides it by four to count the values, so a numeric
// field placed after message would escape both.
constexpr std::size_t kNumbers = offsetof(camera_calib_dis_param, message);
// Focal lengths in pixels. LensAttributeParams multiplies both ends by 100 for the fixed-point
// attributes, which gives 6400 to 117341700 and still fits a signed 32-bit field. The literals 64
// and 1173417 in the checks of the calibration rows repeat these limits and have to change with
// them.
constexpr double kMinFocal = 64, kMaxFocal = 1173417;
constexpr long long kLargestPhotoSide = 65535; // a JPEG photograph's side
// A float parameter: the doubles next to its bounds round to the bounds.
const std::vector<std::string> kFloatBounds{"below low bound", "above high bound"};
// For a bound of 1 the next double is about 1 + 2.2e-16, far finer than a float's step there, so
// the cast to float yields exactly 1 and the entry sees a legal value. The crop ratio is passed as
// a double and therefore keeps these two cases.
constexpr const char *kFloatReason = "the parameter is a float: the next double beyond a bound rounds to the bound";
constexpr const char *kAnyDistortionModel = "0 estimates no coefficient, 1 k1, 3 k1 and k2, every other value all three";
// Refusals inside the domains that a search decides, for which no closed bound exists.
constexpr const char *kCropSearchDecides =
    "whether a coefficient at its family's limits converts is decided by the crop-ratio search finding a fit in "
    "range (family 1 needs about 3 k1^2 - k2 <= 0.5): no closed bound of the others states it";
constexpr const char *kScaleSearchDecides =
    "whether a lens at the domains' ends (a 64-pixel focal length, sides of 1 or 8191, a 100 um pixel) converts is "
    "decided by the LDC scale search converging: no closed bound of the others states it";
constexpr const char *kScaleSearchOrAngleSide =
    "whether a lens at the domains' ends converts is decided by the LDC scale search converging, and a fourth angle "
    "on the other side of the axis than its height is refused by the sheet's sign check: neither is a bound yet";
constexpr const char *kAnyStartCoefficient = "the calibration starts from any coefficient that is a number";

// The principal point lies within 35 % to 65 % of the image's width and height (cy is 535).
void PrincipalPointGroup(sweep::Row &row)
{
    // Both shares are truncated to whole pixels before comparing. For 1920 x 1080 that gives 672
    // to 1248 across and 378 to 702 down. As the row's cy stays at 535, heights from 824 to 1531
    // pass and all others fail, whatever cx is. The constant 535 must stay equal to the one
    // Intrinsics writes.
    row.group("principal point in the image", {"cx", "image"}, [](const sweep::Args &a) {
        const sweep::Extent e = a.extent("image");
        const double cx = a.real("cx");
        return cx >= std::trunc(0.35 * double(e.width)) && cx <= std::trunc(0.65 * double(e.width)) &&
               535 >= std::trunc(0.35 * double(e.height)) && 535 <= std::trunc(0.65 * double(e.height));
    });
}

// The coefficient and image limits of a chip family: families 0 and 1 take k1 in -0.7..1, family 2
// in -16..16; family 1 takes images up to 4096 a side, the others up to 8192; all from 1280 x 720.
void ChipFamilyGroups(sweep::Row &row)
{
    // The limit on k1 depends on the family, which a parameter's own domain cannot express: k1 =
    // -1 suits family 2 and lies outside families 0 and 1. A k1 that is not a number fails the
    // comparisons of either branch.
    row.group("chip family and k1", {"soc", "k1"}, [](const sweep::Args &a) {
        const double k1 = a.real("k1");
        return a.whole("soc") == 2 ? k1 >= -16 && k1 <= 16 : k1 >= -0.7 && k1 <= 1.0;
    });
    // A side of 5000 fits families 0 and 2 and is too long for family 1. Width and height have
    // different minimums, 1280 and 720, but share one maximum.
    row.group("chip family and image", {"soc", "image"}, [](const sweep::Args &a) {
        const sweep::Extent e = a.extent("image");
        const long long most = a.whole("soc") == 1 ? 4096 : 8192;
        return e.width >= 1280 && e.height >= 720 && e.width <= most && e.height <= most;
    });
}

// A barrel lens of a moderate field on a 1920 x 1080 sensor (k1 = -0.28), from the row's
// parameters.
// The focal lengths, which differ by the pixel's aspect, at most 2.
void FocalParams(sweep::Row &row)
{
    // The relation between the two focal lengths is stated once, on fx, and computed from the
    // call's own fy: with fy = 1402 it allows 701 to 2804. Both values also have to stay inside
    // the absolute domain.
    row.real("fx", sweep::Kind::Real, 1400.0).field({"focal_lengths"}).domain(kMinFocal, kMaxFocal)
        .within({"fy"}, "within a pixel aspect of 2 of fy", [](const sweep::Args &a) {
            return sweep::Bounds{a.real("fy") / 2, a.real("fy") * 2};
        });
    row.real("fy", sweep::Kind::Real, 1402.0).field({"focal_lengths"}).domain(kMinFocal, kMaxFocal);
}

// Registers the parameters that Intrinsics later looks up by name, so a name changed here must
// change there too. The k1 arguments let a row for one family narrow the domain or start from
// another lens; the domain of cx is that of the default width of 1920, and the group at the end
// follows the call's actual size.
void IntrinsicParams(sweep::Row &row, double k1 = -0.28, double lowestK1 = -16, double highestK1 = 16)
{
    FocalParams(row);
    row.real("cx", sweep::Kind::Real, 965.0).field({"dPrincipalPoint"}).domain(0.35 * 1920, 0.65 * 1920);
    row.real("k1", sweep::Kind::Real, k1).field({"dist_coeffs"}).domain(lowestK1, highestK1);
    // One range serves both sides, so it starts at the smaller of the two minimums, the height's
    // 720. The width's minimum of 1280 and the shorter limit of family 1 come from
    // ChipFamilyGroups in the rows that add it.
    row.size("image", 1920, 1080).field({"image_width", "image_height", "dPrincipalPoint"}).domain(720, 8192);
    row.real("dist_ratio", sweep::Kind::Ratio, 1.0).domain(0, 1).without(kFloatBounds, kFloatReason);
    PrincipalPointGroup(row);
}

// Builds the lens for the conversion rows. What is not assigned stays zero from the initialiser,
// so k3 is 0 and the message is empty. The sides are converted to unsigned, which turns a side of
// -1 into 4294967295 rather than a small number.
camera_calib_intrinsic_param Intrinsics(const sweep::Args &a)
{
    camera_calib_intrinsic_param in{};
    in.focal_lengths[0] = a.real("fx");
    in.focal_lengths[1] = a.real("fy");
    in.dPrincipalPoint[0] = a.real("cx");
    in.dPrincipalPoint[1] = 535.0;
    in.dist_coeffs[0] = a.real("k1");
    // With the default k1 of -0.28 this k2 gives 3 k1^2 - k2 = 0.2352 - 0.07 = 0.165, well under
    // the rough limit of 0.5 for family 1. At k1 = -0.7 the same sum is 1.4, so the low end of the
    // family's own range already depends on the crop search.
    in.dist_coeffs[1] = 0.07;
    in.image_width = uint32_t(a.extent("image").width);
    in.image_height = uint32_t(a.extent("image").height);
    return in;
}

// Fills the record with a recognisable pattern before a conversion runs: an untouched 32-bit value
// reads 1515870810, which stands out from a value the entry wrote. The message must start empty,
// because the rows pass it on as the refusal's text and the v3_r1_c0 row takes any text in it as a
// failure.
camera_calib_dis_param Seeded()
{
    camera_calib_dis_param out;
    std::memset(&out, 0x5a, sizeof(out));
    out.message[0] = '\0';
    return out;
}

// A conversion fills the whole DIS record and reads the lens's numbers and size only: the message of
// its intrinsics is the calibration's text for the user.
void ConversionFields(sweep::Row &row)
{
    row.outputFields({"camera_calib_dis_param"});
    row.unsweptFields({"camera_calib_intrinsic_param.message"}, "the calibration's text for the user: a conversion "
                                                                "reads the lens's numbers and size only");
}

// The fixed-point lens table of a successful conversion: the lens's own numbers, rounded.
void CheckLensTable(sweep::Call &c, const camera_calib_intrinsic_param &in, const camera_calib_dis_param &out)
{
    // To be used after a successful conversion, with the very intrinsics that were given to it.
    // The default lens gives 1400 -> 140000, 965 -> 96500 and k1 = -0.28 -> -28000. lround rounds
    // halves away from zero, so a conversion that truncated would differ here on values with
    // further decimals.
    c.expect(out.focal_len_x == std::lround(in.focal_lengths[0] * 100), "focal_len_x = fx x 100");
    c.expect(out.coord_shift_x == std::lround(in.dPrincipalPoint[0] * 100), "coord_shift_x = cx x 100");
    c.expect(out.src_calibration_ratio[0] == 100000 && out.src_calibration_ratio[1] == std::lround(in.dist_coeffs[0] * 1e5),
             "src_calibration_ratio row 0 = (1, k1, k2, k3) x 100000");
}

// The conversion's 28 values go into the signed 32-bit fields of the board's LDC attribute group
// (VI_LDCV2_ATTR_S, the LDC v3 attribute image): a value at either end of the field was cut there.
void Int32Field(sweep::Call &c, int32_t value, const std::string &what)
{
    // The accepted range stops one short of the field at both ends, because a saturated result
    // sits exactly on the end and cannot be told from a true value there. Adding 1.0 makes the
    // limits doubles, which hold every 32-bit integer exactly.
    c.within(value, INT32_MIN + 1.0, INT32_MAX - 1.0, what + ", a signed 32-bit field, not cut at its end");
}

void CheckInt32Fields(sweep::Call &c, const camera_calib_dis_param &out)
{
    // Reads the record as one run of 32-bit integers. This holds as long as focal_len_x is the
    // first member and everything up to message is 32 bits wide without padding; a wider or
    // narrower field would shift all the values after it.
    const int32_t *values = &out.focal_len_x;
    for (std::size_t i = 0; i < kNumbers / sizeof(int32_t); ++i)
        Int32Field(c, values[i], "camera_calib_dis_param value " + std::to_string(i));
}

// The correction table a chip family's block takes (coefficients x 100000): family 0 its lens's
// own row within the family's k1, k2, k3 limits, family 1 one row with a in -0.7..1 and b in
// -0.5..0.5, family 2 two rows of coefficients within -16..16 joined at a junction radius.
void CheckFamilyTable(sweep::Call &c, long long soc, const camera_calib_dis_param &out)
{
    // The table is three rows of four coefficients laid end to end: 0 to 3 is row 0, 4 to 7 row 1,
    // 8 to 11 row 2. Limits are the real ones times 100000, so -0.7 becomes -70000. For families 0
    // and 1 the leading term at index 0 is left out of the check.
    const int32_t *dst = out.dst_calibration_ratio;
    if (soc == 0) {
        c.within(dst[1], -70000, 100000, "dst_calibration_ratio k1");
        c.within(dst[2], -50000, 50000, "dst_calibration_ratio k2");
        c.within(dst[3], -10000, 10000, "dst_calibration_ratio k3");
    } else if (soc == 1) {
        c.within(dst[1], -70000, 100000, "dst_calibration_ratio a");
        c.within(dst[2], -50000, 50000, "dst_calibration_ratio b");
    } else {
        // Family 2 is judged on both segment rows, leading terms included, since those are fitted
        // as well; 1600000 stands for 16. Row 0 is not looked at for this family.
        for (int i = 4; i < 12; ++i)
            c.within(dst[i], -1600000, 1600000, "dst_calibration_ratio rows 1 and 2");
        // The upper end itself is allowed here, unlike in Int32Field: the v3r1c2_ratio row sweeps
        // its junction up to INT32_MAX / 1e5, which lands exactly on INT32_MAX, and that row does
        // not run CheckInt32Fields.
        c.within(out.dst_jun_pt[1], 0, INT32_MAX, "dst_jun_pt");
    }
}

using Piece = std::function<int(const camera_calib_intrinsic_param &, float, camera_calib_dis_param *, double)>;

// One DIS conversion piece on the row's lens and crop ratio: refused untouched, or the lens's own
// table and the piece's further checks.
sweep::Outcome CheckedPiece(const Piece &piece, const sweep::Args &a, sweep::Call &c,
                            const std::function<void(const camera_calib_dis_param &)> &more)
{
    // Shared by the rows whose entry takes a crop ratio and reports through its return value. The
    // seeded numbers are handed to c.output before the piece runs, which is what gives a refusal
    // something to be compared with; the message lies outside those bytes, so a refusing piece may
    // write its text.
    const camera_calib_intrinsic_param in = Intrinsics(a);
    camera_calib_dis_param out = Seeded();
    c.output(&out, kNumbers, "camera_calib_dis_param");
    if (piece(in, float(a.real("dist_ratio")), &out, a.real("crop_ratio")) != 0)
        return c.refused(out.message);
    CheckLensTable(c, in, out);
    CheckInt32Fields(c, out);
    // The family's checks run last and on accepted results alone; after a refusal the record still
    // holds the seed pattern and would fail them.
    more(out);
    return c.accepted();
}

// A lens sheet: image heights (mm) over field angles (degrees) of f = 1.8 mm, k1 = -0.1 in tan.
struct LensSheet {
    // Heights and angles are parallel: entry i of one belongs to entry i of the other. The sheet
    // ends at 60 degrees because the curve must keep rising: its slope in t is proportional to 1 -
    // 0.3 t^2, which is still 0.1 at tan 60 = 1.732 and reaches zero near 61.3 degrees.
    std::vector<double> heights, angles;
    explicit LensSheet(int count)
    {
        // Counting starts at 1, so the axis itself (angle 0, height 0) is not a sample. With 50
        // rows the step is 1.2 degrees, the fourth angle is 4.8 and the last height is 1.8 x 1.732
        // x 0.7 = 2.18 mm.
        for (int i = 1; i <= count; ++i) {
            const double angle = 60.0 * i / count;
            const double t = std::tan(angle * M_PI / 180.0);
            angles.push_back(angle);
            heights.push_back(1.8 * t * (1.0 - 0.1 * t * t));
        }
    }
};

// The point query of a converted 1920 x 1080 lens, as the LDC v3 validation builds it.
gdc_pointquery_cfg QueryOf(const gdc_fw_comm_param &comm, const gdc_fw_ldc_exp_param &fw)
{
    // Fields not copied stay zero, which leaves the perspective stage off and its matrix empty. A
    // caller that switches the stage on has to supply a matrix, as QueryConfigOf does.
    gdc_pointquery_cfg cfg{};
    cfg.width = comm.width;
    cfg.height = comm.height;
    cfg.query_width = comm.query_width;
    cfg.query_height = comm.query_height;
    cfg.range_width = comm.range_width;
    cfg.range_height = comm.range_height;
    // Must be set explicitly: 0, the value the initialiser leaves, mirrors the input y, and any
    // other value leaves y as it is.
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
    // The sizes are taken from the destination, so the firmware record's arrays need the same
    // element type and at least the same length; otherwise the copy would read past them or mix up
    // coefficients.
    std::memcpy(cfg.poly0, fw.poly0, sizeof(cfg.poly0));
    std::memcpy(cfg.poly1, fw.poly1, sizeof(cfg.poly1));
    cfg.junction_r2 = fw.junction_r2;
    std::memcpy(cfg.table, fw.table, sizeof(cfg.table));
    cfg.stage1_enable = fw.stage1_enable;
    cfg.stage2_enable = fw.stage2_enable;
    return cfg;
}

// The GDC firmware's fields of lens-correction expert mode: the focal lengths in 17 bits (Q2),
// the centre in 14 (Q2), the inverse focal lengths in 20 with 13 to 26 fraction bits, the
// offsets from -0x1fffffff to 0, the output shift 2.
void CheckFirmwareFields(sweep::Call &c, const gdc_fw_ldc_exp_param &fw)
{
    // The Q2 fields count quarter pixels: 17 bits reach 131071, or 32767.75 pixels of focal
    // length, and 14 bits reach 16383, or 4095.75 pixels for the centre. Both axes are checked, as
    // the sweeps can give them different focal lengths and centres.
    for (int i = 0; i < 2; ++i) {
        c.inField(fw.focal_q2[i], 17, "focal_q2");
        c.inField(fw.center_q2[i], 14, "center_q2");
        c.inField(fw.inv_focal[i], 20, "inv_focal");
        c.within(fw.offset[i], -0x1fffffff, 0, "offset");
    }
    c.within(fw.kinv_dec_bits, 13, 26, "kinv_dec_bits");
    c.expect(fw.out_shift == 2, "out_shift 2");
}

// Builds the attribute set that the GDC rows start from. Lengths are pixels x 100, so 54000 is row
// 540 of a 1080-line image; coefficients are x 100000, so -10000 is k1 = -0.1, and both junctions
// stand at radius 32. A max_du of 0x8000 is 32768, the full weight of the source table in Q15.
gdc_ldc_v3_attr Attributes(int32_t focal, int32_t shiftX)
{
    gdc_ldc_v3_attr attr{};
    attr.aspect = true;
    attr.x_ratio = attr.y_ratio = attr.xy_ratio = 100;
    attr.focal_len_x = attr.focal_len_y = focal;
    attr.coord_shift_x = shiftX;
    attr.coord_shift_y = 54000;
    attr.src_calibration_ratio[0] = 100000;
    attr.src_calibration_ratio[1] = -10000;
    attr.src_jun_pt = attr.dst_jun_pt = 3200000;
    attr.dst_calibration_ratio[0] = 100000;
    attr.max_du = 0x8000;
    return attr;
}

// Converts one fixed lens (focal length 900 pixels, centre 960, 540) into a query configuration.
// The default values in QueryFields belong to this lens, so a change here must be carried over
// there. When the conversion fails cfg is left as the caller passed it.
bool QueryOfLens(gdc_pointquery_cfg &cfg)
{
    const gdc_comm_cfg comm{1920, 1080};
    const gdc_ldc_v3_attr attr = Attributes(90000, 96000);
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    if (gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw) != 0)
        return false;
    cfg = QueryOf(fwComm, fw);
    return true;
}

} // namespace

SWEEP_ROW(calcCameraGeometry, "camera_calib_get_version")
{
    row.noUserData = "writes its fixed version text into the caller's buffer of 8 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[8];
        // The text buffer is uninitialised, so the result code has to be tested first: the &&
        // keeps the comparison from reading it after a failure. Six characters and the terminator
        // take 7 of the 8 bytes.
        c.expect(camera_calib_get_version(text) == 0 && std::string(text) == "V1.3.6", "V1.3.6");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_dis_para")
{
    row.insidePending = kCropSearchDecides;
    // Family 2 is the default because its k1 range covers the whole domain that IntrinsicParams
    // registers; for the other two families the groups added below narrow it.
    row.whole("soc", sweep::Kind::Choice, 2).upTo(2).codes(0, 2);
    IntrinsicParams(row);
    ChipFamilyGroups(row);
    ConversionFields(row);
    row.siblings = "DIS conversion intrinsics";
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const camera_calib_intrinsic_param in = Intrinsics(a);
        camera_calib_dis_param out = Seeded();
        c.output(&out, kNumbers, "camera_calib_dis_param");
        // This entry has no crop ratio argument, which is why the row repeats the steps of
        // CheckedPiece instead of calling it.
        if (camera_calib_convert_dis_para(camera_calib_soctype(a.whole("soc")), &in, float(a.real("dist_ratio")), &out) != 0)
            return c.refused(out.message);
        CheckLensTable(c, in, out);
        CheckInt32Fields(c, out);
        CheckFamilyTable(c, a.whole("soc"), out);
        // The lower limit is 1, so a zero max_du fails although it is a legal 32-bit number;
        // CheckInt32Fields alone would let it pass.
        c.within(out.max_du, 1, INT32_MAX - 1.0, "max_du, a signed 32-bit field, not cut at its end");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "isp_calib_camera_dis_set_check_range")
{
    row.whole("soc", sweep::Kind::Choice, 1).upTo(2).codes(0, 2);
    // The table only states the limits; the conversions refuse a size against them (their rows).
    row.size("image", 1920, 1080).field({"image_width", "image_height"})
        .without({"0 x 0", "0 wide", "0 high", "-1 x -1"}, "the table's bounds are shares of any image size")
        .anyValue("the table states the limits for any image: the conversions refuse a size against them");
    row.outputFields({"camera_calib_ability"});
    row.unsweptFields({"focal_lengths", "dPrincipalPoint", "dist_coeffs", "camera_calib_intrinsic_param.message"},
                      "the limits are the families' own: only the principal point's bounds follow the image size");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        camera_calib_intrinsic_param in{};
        in.image_width = uint32_t(a.extent("image").width);
        in.image_height = uint32_t(a.extent("image").height);
        // The table has one entry for each chip family and the caller must provide all of them,
        // whichever family the call names. Seeding the whole table makes an entry the call did not
        // write fail the exact comparison with 1280, 720 and 64 further down.
        camera_calib_ability table[CAMERA_CALIB_SOC_COUNT];
        std::memset(table, 0x5a, sizeof(table));
        c.output(table, sizeof(table), "camera_calib_ability table");
        if (isp_calib_camera_dis_set_check_range(camera_calib_soctype(a.whole("soc")), &in, table) != 0)
            return c.refused();
        // The principal bounds may be equal: they are shares of the image size, so an image
        // without a size gives 0 for both ends. That is why the comparison is not strict.
        for (const camera_calib_ability &t : table) {
            c.expect(t.min_width == 1280 && t.min_height == 720 && t.min_focal_length == 64, "the fixed limits");
            c.expect(t.min_principal_x <= t.max_principal_x && t.min_principal_y <= t.max_principal_y,
                     "principal bounds in order");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_dis_para_soctype")
{
    row.insidePending = kCropSearchDecides;
    row.whole("soc", sweep::Kind::Choice, 2).upTo(2).codes(0, 2);
    IntrinsicParams(row);
    ChipFamilyGroups(row);
    ConversionFields(row);
    row.siblings = "DIS conversion intrinsics";
    row.real("crop_ratio", sweep::Kind::Ratio, 0.98).field({"crop_ratio", "crop ratio"}).domain(0, 1);
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const camera_calib_soctype soc = camera_calib_soctype(a.whole("soc"));
        // The lambda adapts an entry with an extra leading argument to the Piece signature by
        // carrying the family along. The same family selects the table check, so the lens is
        // converted and judged by one set of limits. The reference to c is sound because both
        // lambdas are used up before the row's call returns.
        return CheckedPiece(
            [soc](const camera_calib_intrinsic_param &in, float t, camera_calib_dis_param *out, double crop) {
                return camera_calib_convert_dis_para_soctype(soc, in, t, out, crop);
            },
            a, c, [&c, soc](const camera_calib_dis_param &out) { CheckFamilyTable(c, soc, out); });
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_dis_para_v3_r1_c0")
{
    // The parameters are registered one by one instead of through IntrinsicParams because this
    // entry takes neither a dist_ratio nor a crop ratio. The k1 range is that of family 0, whose
    // table check is applied to the result.
    FocalParams(row);
    row.real("cx", sweep::Kind::Real, 965.0).field({"dPrincipalPoint"}).domain(0.35 * 1920, 0.65 * 1920);
    row.real("k1", sweep::Kind::Real, -0.28).field({"dist_coeffs"}).domain(-0.7, 1.0);
    row.size("image", 1920, 1080).field({"image_width", "image_height", "dPrincipalPoint"}).domain(720, 8192);
    PrincipalPointGroup(row);
    ConversionFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::Args withRatio = a;
        sweep::Value ratio;
        ratio.real = 1.0;
        withRatio.values.push_back({"dist_ratio", ratio});
        const camera_calib_intrinsic_param in = Intrinsics(withRatio);
        // The empty message that Seeded provides is essential here. The result is judged by the
        // first character of the text, so a record seeded throughout with 0x5a would look like a
        // refusal after a successful conversion.
        camera_calib_dis_param out = Seeded();
        c.output(&out, kNumbers, "camera_calib_dis_param");
        camera_calib_convert_dis_para_v3_r1_c0(in, &out);
        if (out.message[0] != '\0') // its only failure channel: the message, the numbers untouched
            return c.refused(out.message);
        CheckLensTable(c, in, out);
        CheckInt32Fields(c, out);
        CheckFamilyTable(c, 0, out);
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_dis_para_v3_r1_c1")
{
    row.insidePending = kCropSearchDecides;
    // Family 1 takes k1 in -0.7..1.
    IntrinsicParams(row, -0.28, -0.7, 1.0);
    ConversionFields(row);
    row.real("crop_ratio", sweep::Kind::Ratio, 0.98).field({"crop_ratio", "crop ratio"}).domain(0, 1);
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The entry already has the Piece signature and is passed as a plain function; a change to
        // its argument list stops this line from compiling. The second argument fixes family 1, in
        // line with the narrowed k1 range above.
        return CheckedPiece(camera_calib_convert_dis_para_v3_r1_c1, a, c,
                            [&c](const camera_calib_dis_param &out) { CheckFamilyTable(c, 1, out); });
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_dis_para_v3_r1_c2")
{
    // With k1 = -0.9 and k2 = 0.07 the distorted radius r (1 - 0.9 r^2 + 0.07 r^4) peaks at about
    // 0.41, near r = 0.62. The farthest image corner lies at about 0.79 in the same units (965 /
    // 1400 across, 545 / 1402 down), so no undistorted radius maps onto it.
    row.insidePending = kCropSearchDecides;
    // A lens whose curve turns back short of the image corners (k1 = -0.9, and -1 among the
    // derived values): inverted on a crop of the image it reaches.
    IntrinsicParams(row, -0.9);
    ConversionFields(row);
    row.real("crop_ratio", sweep::Kind::Ratio, 0.98).field({"crop_ratio", "crop ratio"}).domain(0, 1);
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        return CheckedPiece(camera_calib_convert_dis_para_v3_r1_c2, a, c,
                            [&c](const camera_calib_dis_param &out) { CheckFamilyTable(c, 2, out); });
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_dis_para_v3r1c2_ratio")
{
    // The junction is a distorted radius that dst_jun_pt holds (x 100000).
    row.real("junction", sweep::Kind::Ratio, 0.5).domain(0, INT32_MAX / 1e5);
    // Named after the array element it fills: index 0 of a coefficient row is the leading term, so
    // index 1 is the first radial coefficient of the inner segment. The outer segment's row stays
    // fixed.
    row.real("kc_opt0[1]", sweep::Kind::Real, -0.1).field({"kc_opt0"}).domain(-16, 16);
    row.real("k1", sweep::Kind::Real, -0.28).field({"dist_coeffs"}).domain(-16, 16);
    row.outputFields({"camera_calib_dis_param"});
    row.unsweptFields({"camera_calib_intrinsic_param.focal_lengths", "camera_calib_intrinsic_param.dPrincipalPoint",
                       "camera_calib_intrinsic_param.image_width", "camera_calib_intrinsic_param.image_height",
                       "camera_calib_intrinsic_param.message"},
                      "the tables are written from the lens's radial coefficients alone");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // A zeroed lens with one coefficient set is enough for this step, and a focal length or
        // image size of 0 must not make it refuse.
        camera_calib_intrinsic_param in{};
        in.dist_coeffs[0] = a.real("k1");
        const double inner[4] = {1.0, a.real("kc_opt0[1]"), 0.02, 0.0};
        const double outer[4] = {1.01, -0.12, 0.03, 0.0};
        camera_calib_dis_param out = Seeded();
        c.output(&out, kNumbers, "camera_calib_dis_param");
        if (camera_calib_convert_dis_para_v3r1c2_ratio(in, a.real("junction"), &out, inner, outer) != 0)
            return c.refused(out.message);
        // The next three lines tie each input to its place in the record: 0.5 becomes a junction
        // of 50000, the inner row starts at index 4 so its first coefficient -0.1 is -10000 at
        // index 5, and the lens's k1 of -0.28 is -28000 in row 0. Swapped inner and outer rows
        // would show at index 5.
        c.expect(out.dst_jun_pt[1] == std::lround(a.real("junction") * 1e5), "dst_jun_pt = junction x 100000");
        c.expect(out.dst_calibration_ratio[5] == std::lround(a.real("kc_opt0[1]") * 1e5), "kc_opt0 x 100000");
        c.expect(out.src_calibration_ratio[1] == std::lround(a.real("k1") * 1e5), "k1 x 100000");
        CheckFamilyTable(c, 2, out);
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_convert_ldcv3_para")
{
    row.insidePending = kScaleSearchOrAngleSide;
    // Micrometres; "pixelsize" and "image HW" as the failed scale search names them.
    row.real("pixel_size", sweep::Kind::Real, 2.0).field({"pixel_size", "pixelsize"}).domain(0, 100);
    row.size("image", 1920, 1080).field({"image_width", "image_height", "image HW"}).domain(1, 8191);
    // Four is the least count because the row edits the fourth sample. The default of 50 makes
    // that sample's own angle 4.8 degrees, equal to the default of angle[3].
    row.whole("count", sweep::Kind::Count, 50).field({"count", "txt data", "data"}).domain(4, 1000);
    // Added to the fourth height (mm): any height the sheet's others leave rising or repeating.
    row.real("height[3]", sweep::Kind::Real, 0.0).field({"data", "height", "heights"}).anyValue("a sheet's height is any length; a repeated or zero one is refused");
    // The fourth sample's field angle (degrees), up to a quarter turn either side of the axis; one on the
    // other side than its height is refused.
    row.real("angle[3]", sweep::Kind::Real, 4.8).field({"angle", "angles", "data"}).domain(-90, 90);
    row.outputFields({"camera_calib_dis_param"});
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long count = a.whole("count");
        // A sheet of count rows (at least 4, at most 1000): a count beyond is refused before any row is read.
        LensSheet sheet(int(std::clamp(count, 4LL, 1000LL)));
        // Index 3 exists for any swept count, since the clamp above keeps at least four rows. The
        // height is shifted while the angle on the next line is replaced, so the defaults of 0 and
        // 4.8 both leave the 50-row sheet as it was drawn.
        sheet.heights[3] += a.real("height[3]");
        sheet.angles[3] = a.real("angle[3]");
        camera_calib_ldcv3_intrinsic_param in{};
        // The intrinsics hold bare pointers into the sheet's vectors. The sheet must outlive the
        // conversion, and nothing may be appended to it after this point, as growth would move the
        // data.
        in.heights = sheet.heights.data();
        in.angles = sheet.angles.data();
        in.count = int32_t(count);
        in.pixel_size = a.real("pixel_size");
        in.image_width = uint32_t(a.extent("image").width);
        in.image_height = uint32_t(a.extent("image").height);
        camera_calib_dis_param out = Seeded();
        c.output(&out, kNumbers, "camera_calib_dis_param");
        if (camera_calib_convert_ldcv3_para(&in, &out) != 0)
            return c.refused(out.message);
        CheckInt32Fields(c, out);
        c.within(out.focal_len_x, 1, INT32_MAX - 1.0, "focal_len_x");
        // The product is taken before the division so that an odd width keeps its half pixel: 1920
        // gives 96000 and 1921 gives 96050, which is 960.5 pixels. Dividing first would give 96000
        // for both.
        c.expect(out.coord_shift_x == int32_t(in.image_width * 100 / 2), "coord_shift_x at the image centre");
        for (int i = 1; i < 4; ++i)
            c.within(out.src_calibration_ratio[i], -1600000, 1600000, "k1, k2, k3 x 100000");
        return c.accepted();
    };
}

namespace {

// The row's whole values for 32-bit fields; false, naming the field, for one the field cannot hold.
bool FitInt32(const sweep::Args &a, const std::vector<std::string> &names, std::string &refusal)
{
    // Must run before the casts to int32_t. Without it 4294967296 would arrive at the entry as 0
    // and the row would judge a different value from the one it reports. The first name that does
    // not fit ends the search, and an empty list fits.
    for (const std::string &name : names) {
        const long long v = a.whole(name);
        if (v < INT32_MIN || v > INT32_MAX) {
            refusal = name + " = " + std::to_string(v) + ": a 32-bit field holds no such value";
            return false;
        }
    }
    return true;
}

// These names are looked up in the call's arguments, so they have to match those that
// LensAttributeParams registers. Both rows that use that helper check this list before they narrow
// the values.
const std::vector<std::string> kLensAttributes{"focal_len_x", "focal_len_y", "coord_shift_x", "coord_shift_y",
                                               "src_calibration_ratio"};

// A lens coefficient x 100000 within +-16.
constexpr long long kLargestLensCoefficient = 1600000;

// The lens of an LDC v3 attribute set on the row's image: focal lengths (x 100), the principal point
// (x 100) within the image, and k1 of the source table (x 100000).
void LensAttributeParams(sweep::Row &row)
{
    // The two focal lengths are swept independently here, without the aspect limit that
    // FocalParams sets. The default of 90000 is 900 pixels.
    for (const char *focal : {"focal_len_x", "focal_len_y"})
        row.whole(focal, sweep::Kind::Whole, 90000).field({focal, "focal", "scale"}).domain(100 * kMinFocal, 100 * kMaxFocal);
    // The firmware's 14-bit centre field holds the principal point in quarter pixels (up to 409587
    // hundredths); rounded to a pixel, it is one of the image's (its border points lie in the query range).
    const auto inImage = [](bool x) {
        // The returned function is kept by the row and runs after LensAttributeParams has ended,
        // so x is captured by value. For a width of 1920 the upper end is 191949: 1919.49 rounds
        // to the last pixel, 1919, whereas 191950 would round to 1920, outside the image.
        return [x](const sweep::Args &a) {
            const sweep::Extent e = a.extent("image");
            return sweep::Bounds{0, 100.0 * double((x ? e.width : e.height) - 1) + 49};
        };
    };
    // 409587 hundredths are 16383.48 quarter pixels, which round to 16383, the largest 14-bit
    // number; one hundredth more gives 16383.52 and rounds to 16384, a 15-bit number. For images
    // less than about 4096 pixels wide the bound from the image is the tighter one.
    row.whole("coord_shift_x", sweep::Kind::Coordinate, 96000).field({"coord_shift", "focal", "scale"})
        .domain(0, 409587).within({"image"}, "a pixel of the image's width", inImage(true));
    row.whole("coord_shift_y", sweep::Kind::Coordinate, 54000).field({"coord_shift", "focal", "scale"})
        .domain(0, 409587).within({"image"}, "a pixel of the image's height", inImage(false));
    row.whole("src_calibration_ratio", sweep::Kind::Whole, -10000).field({"src_calibration_ratio", "scale"})
        .domain(-kLargestLensCoefficient, kLargestLensCoefficient);
}

} // namespace

SWEEP_ROW(calcCameraGeometry, "mpi_gdc_add_ldc_v3_task")
{
    row.insidePending = kScaleSearchDecides;
    row.size("image", 1920, 1080).field({"image_width", "image_height", "width", "height", "focal", "scale"}).domain(1, 8191);
    LensAttributeParams(row);
    row.unsweptFields({"heights", "angles", "count", "pixel_size"},
                      "the validation takes the image size of the intrinsics, the lens from the DIS record");
    row.unsweptFields({"src_jun_pt", "dst_calibration_ratio", "dst_jun_pt", "max_du", "message"},
                      "the validation corrects with the lens's own row 0 of src_calibration_ratio alone");
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Only the size is filled in. The sheet's pointers stay null and its count 0, so this row
        // also relies on the validation not reading them.
        camera_calib_ldcv3_intrinsic_param in{};
        in.image_width = uint32_t(a.extent("image").width);
        in.image_height = uint32_t(a.extent("image").height);
        camera_calib_dis_param dis{};
        std::string refusal;
        if (!FitInt32(a, kLensAttributes, refusal))
            return c.refused(refusal);
        dis.focal_len_x = int32_t(a.whole("focal_len_x"));
        dis.focal_len_y = int32_t(a.whole("focal_len_y"));
        dis.coord_shift_x = int32_t(a.whole("coord_shift_x"));
        dis.coord_shift_y = int32_t(a.whole("coord_shift_y"));
        // The leading term is 1.0 in units of 1/100000. A zero left here by the initialiser would
        // take the linear part out of the lens polynomial.
        dis.src_calibration_ratio[0] = 100000;
        dis.src_calibration_ratio[1] = int32_t(a.whole("src_calibration_ratio"));
        const int result = mpi_gdc_add_ldc_v3_task(&in, &dis);
        if (result != 0)
            return c.refused();
        c.expect(result == 0, "validated");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "gdc_ldc_exp_cfg")
{
    row.insidePending = kScaleSearchDecides;
    row.size("image", 1920, 1080).field({"width", "height", "focal", "scale"}).domain(1, 8191);
    LensAttributeParams(row);
    row.flag("aspect", 1).field({"aspect", "ratio"});
    // The final scale's share of the searched one, in percent (100: the searched scale).
    for (const char *ratio : {"x_ratio", "y_ratio", "xy_ratio"})
        row.whole(ratio, sweep::Kind::Whole, 100).field({ratio, "ratio", "scale"}).domain(0, 100);
    row.whole("dst_calibration_ratio", sweep::Kind::Whole, 0).field({"dst_calibration_ratio", "scale"})
        .domain(-kLargestLensCoefficient, kLargestLensCoefficient);
    // The source table's weight, Q15: 32768 is all source.
    row.whole("max_du", sweep::Kind::Whole, 32768).field({"max_du", "scale"}).domain(0, 32768);
    // A correction whose points all lie on a segment that maps them to the centre has no scale.
    row.whole("dst_jun_pt", sweep::Kind::Whole, 3200000).field({"dst_jun_pt", "scale"}).domain(0, INT32_MAX)
        .because("a junction radius x 100000: every radius is one, those beyond the query's reach put every point "
                 "on the inner segment");
    row.unsweptFields({"src_jun_pt"}, "the source table has one segment: its junction is not read");
    row.outputFields({"gdc_fw_comm_param", "gdc_fw_ldc_exp_param"});
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Copies the shared list and adds this row's own attributes. The aspect is kept out of it,
        // because it goes into a bool and needs a stricter test than a 32-bit field.
        std::vector<std::string> fields = kLensAttributes;
        fields.insert(fields.end(), {"x_ratio", "y_ratio", "xy_ratio", "dst_calibration_ratio", "max_du", "dst_jun_pt"});
        std::string refusal;
        if (!FitInt32(a, fields, refusal))
            return c.refused(refusal);
        const gdc_comm_cfg comm{uint32_t(a.extent("image").width), uint32_t(a.extent("image").height)};
        // The helper supplies a complete set, including src_jun_pt and the leading coefficients,
        // and the swept attributes then replace its values. It gives both axes the same focal
        // length, so focal_len_y has to be assigned after this call, not before.
        gdc_ldc_v3_attr attr = Attributes(int32_t(a.whole("focal_len_x")), int32_t(a.whole("coord_shift_x")));
        const long long aspect = a.whole("aspect");
        // Converting 2 to bool would silently give true, and the entry would run with a value
        // other than the one swept. Such a value is therefore turned away by the row itself.
        if (aspect != 0 && aspect != 1)
            return c.refused("aspect = " + std::to_string(aspect) + ": a bool holds 0 or 1 only");
        attr.aspect = aspect == 1;
        attr.x_ratio = int32_t(a.whole("x_ratio"));
        attr.y_ratio = int32_t(a.whole("y_ratio"));
        attr.xy_ratio = int32_t(a.whole("xy_ratio"));
        attr.focal_len_y = int32_t(a.whole("focal_len_y"));
        attr.coord_shift_y = int32_t(a.whole("coord_shift_y"));
        attr.src_calibration_ratio[1] = int32_t(a.whole("src_calibration_ratio"));
        attr.dst_calibration_ratio[1] = int32_t(a.whole("dst_calibration_ratio"));
        attr.max_du = int32_t(a.whole("max_du"));
        attr.dst_jun_pt = int32_t(a.whole("dst_jun_pt"));
        gdc_fw_comm_param fwComm{};
        gdc_fw_ldc_exp_param fw{};
        if (gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw) != 0)
            return c.refused();
        CheckFirmwareFields(c, fw);
        return c.accepted();
    };
}

namespace {

// Doubles as a marker: QueryConfigParams recognises an enable by comparing the pointer with this
// constant. A field given an equal text written out again might not be recognised and would be
// swept as an ordinary number.
constexpr const char *kEnable = "an 8-bit enable: every non-zero value is on";
constexpr const char *kSearched = "the scale searches scale it past the firmware's 20 bits, which the query holds in "
                                  "128-bit terms";

// One entry drives two steps: QueryConfigParams takes the default, domain and reason from it, and
// QueryConfigOf takes the storage width. The domain is what the query should accept, the width
// what the field can store at all; a value between the two is still passed to the query so that
// its own refusal is exercised.
struct QueryField {
    const char *name;
    long long valid; // the converted lens's value
    int bits;        // 8: an unsigned byte, 32: a signed 32-bit field
    long long lo, hi;
    const char *because; // why every value of a range as wide as the field's means something, or null
};

// The query configuration's fields with the converted lens's values (QueryOfLens) and their domains:
// the sides the query clamps to, the firmware's fields and the shifts the query's arithmetic holds.
const std::vector<QueryField> &QueryFields()
{
    // The defaults follow from the lens in QueryOfLens: 900 pixels x 4 = 3600, 960 x 4 = 3840, k1
    // = -0.1 x 8192 = -819 after rounding, and the junction 32 squared x 4096 = 4194304. The
    // offset is close to minus the centre times the inverse focal length: 960 x 77559 = 74456640.
    // The list is built once and handed out by reference.
    static const std::vector<QueryField> fields{
        {"width", 1920, 32, 1, 8191, nullptr},
        {"height", 1080, 32, 1, 8191, nullptr},
        {"query_width", 1920, 32, 0, 8191, nullptr},
        {"query_height", 1080, 32, 0, 8191, nullptr},
        {"range_width", 1920, 32, 0, 8191, nullptr},
        {"range_height", 1080, 32, 0, 8191, nullptr},
        {"persp_enable", 0, 8, 0, 255, kEnable},
        {"persp_shift", 0, 8, 0, 127, nullptr},
        {"flip_mode", 2, 32, INT32_MIN, INT32_MAX, "0 mirrors the input y, every other value leaves it as it is"},
        {"focal_q2", 3600, 32, 0, 0x1ffff, nullptr},
        {"center_q2", 3840, 32, 0, 0x3fff, nullptr},
        {"inv_focal", 77559, 32, 0, INT32_MAX, kSearched},
        {"offset", -74457040, 32, INT32_MIN, 0, kSearched},
        {"out_shift", 2, 8, 0, 51, nullptr},
        {"kinv_dec_bits", 26, 8, 13, 26, nullptr},
        {"poly0", -819, 32, -131072, 131072, nullptr},
        {"poly1", 0, 32, -131072, 131072, nullptr},
        {"junction_r2", 4194304, 32, 0, INT32_MAX,
         "a squared radius in Q12: one beyond the points' reach puts every point on the inner segment"},
        {"table", 0, 32, INT32_MIN, INT32_MAX,
         "a first-stage coefficient: the stage's products saturate in 64 bits and its gain is clamped"},
        {"table_r2_limit", 0, 32, INT32_MIN, INT32_MAX, "a threshold against r2: every value splits the radii"},
        {"scale_q13", 8192, 32, INT32_MIN, INT32_MAX, "the board multiplies the scale in 32 bits and wraps"},
        {"stage1_enable", 0, 8, 0, 255, kEnable},
        {"stage2_enable", 1, 8, 0, 255, kEnable},
    };
    return fields;
}

// The query configuration's fields as parameters (each array's first element); the query's sides
// bound the query range.
void QueryConfigParams(sweep::Row &row)
{
    for (const QueryField &f : QueryFields()) {
        // Compares addresses, not text, which works because the table above uses the constant
        // itself for its enables.
        const bool enable = f.because == kEnable;
        sweep::Param &p = row.whole(f.name, enable ? sweep::Kind::Flag : sweep::Kind::Whole, f.valid)
                              .field({f.name, "configuration"});
        p.domain(double(f.lo), double(f.hi));
        if (f.because)
            p.because(f.because);
        const std::string name = f.name;
        // The query's sides may not exceed the image's, a limit that depends on the call and so
        // cannot be part of the fixed table. The name of the other side is captured by value,
        // since the bound is evaluated after this loop has ended.
        if (name == "query_width" || name == "query_height") {
            const std::string side = name == "query_width" ? "width" : "height";
            p.within({side}, "at most the " + side, [side](const sweep::Args &a) {
                return sweep::Bounds{0, double(a.whole(side))};
            });
        }
    }
    // 1 << 20 is 1.0 in Q20, the first diagonal entry of an identity matrix. The entry is wider
    // than 32 bits, so it is not part of the table, whose fields are checked for 8 or 32 bits.
    row.whole("persp_matrix", sweep::Kind::Whole, 1 << 20).field({"persp_matrix", "persp"})
        .anyValue("a perspective matrix entry is any Q20 number: the stage computes in 128 bits");
    row.unsweptFields({"persp_shift_enable"}, "the query divides by the perspective's denominator: it never shifts");
}

// The converted lens's configuration with the call's fields; false, naming the field, for a value the
// field's bytes cannot hold.
bool QueryConfigOf(const sweep::Args &a, gdc_pointquery_cfg &cfg, std::string &refusal)
{
    // Starts from the complete converted lens because the sweep sets just the first element of
    // each array; the second axis and the remaining coefficients keep that lens's values. When the
    // result is false cfg may be partly filled, and the callers return without using it.
    if (!QueryOfLens(cfg)) {
        refusal = "the lens of the row gives no query configuration";
        return false;
    }
    // All fields are checked before the first one is narrowed. A width other than 8 is treated as
    // a signed 32-bit field, so an 8-bit field takes 0 to 255 and -1 is turned away instead of
    // becoming 255.
    for (const QueryField &f : QueryFields()) {
        const long long v = a.whole(f.name);
        const bool fits = f.bits == 8 ? v >= 0 && v <= 255 : v >= INT32_MIN && v <= INT32_MAX;
        if (!fits) {
            refusal = std::string(f.name) + " = " + std::to_string(v) + ": the field holds no such value";
            return false;
        }
    }
    const auto w = [&a](const char *name) { return int32_t(a.whole(name)); };
    const auto b = [&a](const char *name) { return uint8_t(a.whole(name)); };
    cfg.width = w("width");
    cfg.height = w("height");
    cfg.query_width = w("query_width");
    cfg.query_height = w("query_height");
    cfg.range_width = w("range_width");
    cfg.range_height = w("range_height");
    cfg.persp_enable = b("persp_enable");
    cfg.persp_shift = b("persp_shift");
    cfg.persp_matrix[0] = a.whole("persp_matrix");
    // QueryOf leaves the matrix zero, so the rest of the diagonal is set to 1.0 in Q20 here. Entry
    // 8 is the constant term of the denominator: left at 0, with the other entries of that row
    // also 0, the division would have nothing to divide by once persp_enable is set.
    cfg.persp_matrix[4] = cfg.persp_matrix[8] = 1 << 20;
    cfg.flip_mode = w("flip_mode");
    cfg.focal_q2[0] = w("focal_q2");
    cfg.center_q2[0] = w("center_q2");
    cfg.inv_focal[0] = w("inv_focal");
    cfg.offset[0] = w("offset");
    cfg.out_shift = b("out_shift");
    cfg.kinv_dec_bits = b("kinv_dec_bits");
    cfg.poly0[0] = w("poly0");
    cfg.poly1[0] = w("poly1");
    cfg.junction_r2 = w("junction_r2");
    cfg.table[0][0] = w("table");
    cfg.table_r2_limit[0] = w("table_r2_limit");
    cfg.scale_q13[0] = w("scale_q13");
    cfg.stage1_enable = b("stage1_enable");
    cfg.stage2_enable = b("stage2_enable");
    return true;
}

// The scale search's border point, a pixel of the query's range.
void BorderParams(sweep::Row &row, long long x, long long y)
{
    // Registers one parameter for each axis. The bound refers to range_width or range_height by
    // name, and the row must register those through QueryConfigParams; it may do so after this
    // call, because the bound is a function evaluated later. The fixed domain is that of the 1920
    // x 1080 range.
    for (const bool horizontal : {true, false}) {
        const std::string range = horizontal ? "range_width" : "range_height";
        row.whole(horizontal ? "border x" : "border y", sweep::Kind::Coordinate, horizontal ? x : y)
            .field({"scale", "border", horizontal ? "x" : "y"})
            .domain(0, horizontal ? 1919 : 1079)
            .within({range}, "within the range", [range](const sweep::Args &a) {
                return sweep::Bounds{0, double(a.whole(range)) - 1};
            });
    }
}

} // namespace

SWEEP_ROW(calcCameraGeometry, "cal_scale_with_bi_search")
{
    // The direction travels as one byte, so codes that differ by a multiple of 256 are the same to
    // the entry. INT_MIN has a low byte of 0 and would be accepted as code 0, hence its removal
    // from the cases.
    row.whole("direction", sweep::Kind::Choice, 2).upTo(2).codes(0, 2)
        .without({"INT_MIN"}, "the direction is a byte: INT_MIN's low byte is the code 0");
    BorderParams(row, 0, 0);
    // The default window of a million pixels either way is so wide that the converted lens's
    // border error already lies in it, and the search can accept its starting scale. Narrower or
    // reversed windows come from sweeping the two ends.
    row.real("upper", sweep::Kind::Real, 1e6).field({"scale", "window"})
        .anyValue("the window's upper end is any border error in pixels; one not above its lower end is refused");
    row.real("lower", sweep::Kind::Real, -1e6).field({"scale", "window"})
        .anyValue("the window's lower end is any border error in pixels; one not below its upper end is refused");
    QueryConfigParams(row);
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // A fresh configuration is built for each call, because the row reads inv_focal back from
        // the same record after the search. One shared between calls would carry a scale from one
        // case into the next.
        gdc_pointquery_cfg cfg{};
        std::string refusal;
        if (!QueryConfigOf(a, cfg, refusal))
            return c.refused(refusal);
        // The converted lens's far corner, with a window its error already lies in.
        const int result = cal_scale_with_bi_search(&cfg, uint8_t(a.whole("direction")),
                                                    kz_point{int32_t(a.whole("border x")), int32_t(a.whole("border y"))},
                                                    kz_point{960, 540},
                                                    ldc_scale_convg_cond{float(a.real("upper")), float(a.real("lower"))});
        if (result != 0)
            return c.refused();
        c.within(cfg.inv_focal[0], 0, INT32_MAX, "inv_focal");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "boarder_error_with_scale")
{
    // A factor above 0: from the smallest positive float.
    row.real("scale", sweep::Kind::Gain, 1.0)
        .domain(double(std::numeric_limits<float>::denorm_min()), FLT_MAX)
        .because("any positive factor scales the inverse focal lengths and offsets, which saturate in their 32-bit fields")
        .without({"below low bound", "above high bound"},
                 "the scale is a float: the next double beyond its smallest positive or largest value rounds to it");
    BorderParams(row, 1919, 1079);
    row.whole("direction", sweep::Kind::Choice, 2).upTo(2).codes(0, 2)
        .without({"INT_MIN"}, "the direction is a byte: INT_MIN's low byte is the code 0");
    QueryConfigParams(row);
    // This entry has no result code. It reports failure through an error that is not finite, so
    // the row turns such a value into a refusal and treats any finite error as a result.
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gdc_pointquery_cfg cfg{};
        std::string refusal;
        if (!QueryConfigOf(a, cfg, refusal))
            return c.refused(refusal);
        float factor = -1.0f;
        const float error = boarder_error_with_scale(&cfg, ldc_scale_info{float(a.real("scale")), uint8_t(a.whole("direction"))},
                                                     kz_point{960, 540},
                                                     kz_point{int32_t(a.whole("border x")), int32_t(a.whole("border y"))}, &factor);
        // The scale is judged as the float the entry receives, not as the swept double: 1e-50 is
        // positive as a double but becomes 0 as a float.
        const float scale = float(a.real("scale"));
        // The named reason is given when the scale itself explains the failure, being zero,
        // negative or not finite. A usable scale that still yields no error is passed on without a
        // text, so that it is not blamed on the scale.
        if (!std::isfinite(error))
            return c.refused(std::isfinite(scale) && scale > 0.0f ? "" : "boarder_error_with_scale: no border error for that scale");
        c.finite(error, "border error");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "gdc_coor_convert_ldc_expert")
{
    // The query range, its ends included.
    row.whole("x", sweep::Kind::Coordinate, 100).domain(0, 8191).within({"query_width"}, "within the query range", [](const sweep::Args &a) {
        return sweep::Bounds{0, double(a.whole("query_width"))};
    });
    row.whole("y", sweep::Kind::Coordinate, 200).domain(0, 8191).within({"query_height"}, "within the query range", [](const sweep::Args &a) {
        return sweep::Bounds{0, double(a.whole("query_height"))};
    });
    QueryConfigParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gdc_pointquery_cfg cfg{};
        std::string refusal;
        if (!QueryConfigOf(a, cfg, refusal))
            return c.refused(refusal);
        // The start value of -77 lets a refusal that altered the point be seen, since c.output
        // receives it before the query runs.
        kz_point q{-77, -77};
        bool clamped = false;
        c.output(q, "dst");
        const kz_point src{int32_t(a.whole("x")), int32_t(a.whole("y"))};
        if (gdc_coor_convert_ldc_expert(&q, src, &clamped, &cfg) != 0) {
            // The far ends count as inside: x = 1920 is legal for a query width of 1920. The test
            // mirrors the domains above, so the refusal names the range just when the point really
            // lies outside it.
            const bool inRange = src.x >= 0 && src.y >= 0 && src.x <= cfg.query_width && src.y <= cfg.query_height;
            return c.refused(inRange ? "" : "gdc_coor_convert_ldc_expert: x, y outside the query range");
        }
        // Within the image, or clamped into the Q4 field and flagged.
        const double most = clamped ? 0x1fffff : 0;
        // In Q4 the last column of a 1920-pixel image is 16 x 1919 = 30704, so a point that was
        // not clamped must lie in 0 to 30704. A clamped one may lie anywhere within 2097151 either
        // side of 0, and the larger of the two limits then applies.
        c.within(q.x, -most, std::max(most, 16.0 * (cfg.width - 1)), "dst x (Q4)");
        c.within(q.y, -most, std::max(most, 16.0 * (cfg.height - 1)), "dst y (Q4)");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "perspective_mapping_function")
{
    row.whole("x", sweep::Kind::Coordinate, 100)
        .anyValue("the stage maps any point; the query refuses a source outside its range first");
    row.whole("y", sweep::Kind::Coordinate, 50)
        .anyValue("the stage maps any point; the query refuses a source outside its range first");
    row.whole("m00", sweep::Kind::Whole, 1 << 20).field({"persp", "persp_matrix"})
        .anyValue("a perspective matrix entry is any Q20 number; a point it maps out of range is refused");
    row.whole("persp_enable", sweep::Kind::Flag, 1).domain(0, 255).because(kEnable);
    row.whole("persp_shift_enable", sweep::Kind::Flag, 0).domain(0, 255).because(kEnable);
    // A shift of the stage's 128-bit terms.
    row.whole("persp_shift", sweep::Kind::Whole, 20).domain(0, 127);
    row.unsweptFields({"width", "height", "query_width", "query_height", "range_width", "range_height", "flip_mode",
                       "focal_q2", "center_q2", "inv_focal", "offset", "out_shift", "kinv_dec_bits", "poly0", "poly1",
                       "junction_r2", "table", "table_r2_limit", "scale_q13", "stage1_enable", "stage2_enable"},
                      "the perspective stage reads the perspective's fields alone");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gdc_pointquery_cfg cfg{};
        // The three fields are bytes, so the row turns away what would wrap: 256 would become 0
        // and switch an enable off. A shift from 128 to 255 still fits its byte and goes on to the
        // stage, which has to refuse it.
        for (const char *name : {"persp_enable", "persp_shift_enable", "persp_shift"}) {
            const long long v = a.whole(name);
            if (v < 0 || v > 255)
                return c.refused(std::string(name) + " = " + std::to_string(v) + ": a byte holds no such value");
        }
        cfg.persp_enable = uint8_t(a.whole("persp_enable"));
        cfg.persp_shift_enable = uint8_t(a.whole("persp_shift_enable"));
        cfg.persp_shift = uint8_t(a.whole("persp_shift"));
        // With the default of 1 << 20 the matrix is the identity in Q20, as the other two diagonal
        // entries are set to 1.0 and the rest stay zero. The sweep thus stretches x alone.
        cfg.persp_matrix[0] = a.whole("m00");
        cfg.persp_matrix[4] = 1 << 20;
        cfg.persp_matrix[8] = 1 << 20;
        kz_point q{-77, -77};
        c.output(q, "dst");
        // The text about the range is given when the shift is legal, because then the point is
        // what the stage turned down. For a shift above 127 the reason is a different one and the
        // row supplies no text.
        if (perspective_mapping_function(&q, kz_point{int32_t(a.whole("x")), int32_t(a.whole("y"))}, &cfg) != 0)
            return c.refused(cfg.persp_shift <= 127 ? "perspective_mapping_function: the point leaves the persp range" : "");
        // The limits are those of a signed 22-bit number, -2097152 to 2097151, hence the one extra
        // value on the negative side.
        c.within(q.x, -0x200000, 0x1fffff, "dst x");
        c.within(q.y, -0x200000, 0x1fffff, "dst y");
        return c.accepted();
    };
}

namespace {

constexpr const char *kMessageText =
    "the text for the user: the entry writes it, or appends a failure's text to what the field holds (kept up to its "
    "terminator or the field's end); a guess's message is not read";
// The order is part of the contract with SetOptionFlags, which pairs these names by index with its
// array of pointers to the options' members. Inserting or moving a name here needs the same change
// there.
const std::vector<std::string> kOptionFlags{"bUseIntrinsicGuess", "fix_k1", "fix_k2", "fix_k3"};

// The options' flags: the guess used, and each coefficient held at the guess's value.
void OptionFlags(sweep::Row &row, long long useGuess)
{
    // The rows call this with the guess in use, so that by default the guess's numbers are read
    // and checked. The second label of each fix flag is the coefficient it holds, so that a
    // refusal naming that coefficient can be matched to the flag.
    row.flag("bUseIntrinsicGuess", useGuess);
    row.flag("fix_k1", 0).field({"fix_k1", "dist_coeffs[0]"});
    row.flag("fix_k2", 0).field({"fix_k2", "dist_coeffs[1]"});
    row.flag("fix_k3", 0).field({"fix_k3", "dist_coeffs[2]"});
}

// The flags of the call into the options; false, with the flag named, for a value no C bool holds (the
// row, the caller, cannot give the entry one).
bool SetOptionFlags(const sweep::Args &a, camera_calib_opt_param &options, std::string &refusal)
{
    // Flags are written as the loop goes, so a refusal at the third name leaves the first two
    // already set. The callers return at once in that case and do not use the options.
    bool *fields[4] = {&options.bUseIntrinsicGuess, &options.fix_k1, &options.fix_k2, &options.fix_k3};
    for (std::size_t i = 0; i < kOptionFlags.size(); ++i) {
        const long long v = a.whole(kOptionFlags[i]);
        if (v != 0 && v != 1) {
            refusal = kOptionFlags[i] + " = " + std::to_string(v) + ": a bool holds 0 or 1 only";
            return false;
        }
        *fields[i] = v == 1;
    }
    return true;
}

} // namespace

SWEEP_ROW(calcCameraGeometry, "check_input_param")
{
    row.outputFields({"camera_calib_measurement", "focal_lengths", "dPrincipalPoint", "dist_coeffs",
                      "camera_calib_intrinsic_param.image_width", "camera_calib_intrinsic_param.image_height"});
    row.unsweptFields({"camera_calib_intrinsic_param.message"}, kMessageText);
    row.unsweptFields({"image_dir", "distortion_model", "bUseIntrinsicGuess", "fix_k1", "fix_k2", "fix_k3"},
                      "the step checks the chessboard's size alone");
    row.whole("u32Width", sweep::Kind::Count, 9).field({"stCbDim"}).domain(3, 1024);
    row.whole("u32Height", sweep::Kind::Count, 6).field({"stCbDim"}).domain(3, 1024);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        camera_calib_opt_param options{};
        options.stCbDim = {uint32_t(a.whole("u32Width")), uint32_t(a.whole("u32Height"))};
        camera_calib_intrinsic_param result{};
        camera_calib_measurement measurement{};
        // The result record is zeroed and passed in for its message, which serves as the text of a
        // refusal. The measurement is handed over because the step takes it, not because the row
        // reads it afterwards.
        if (check_input_param(&options, &result, &measurement) != 0)
            return c.refused(result.message);
        // Repeats the domain limits as literals, so a step that let a board of 2 or 1025 corners a
        // side through would be caught here as well as by its missing refusal.
        c.expect(options.stCbDim.u32Width >= 3 && options.stCbDim.u32Width <= 1024 && options.stCbDim.u32Height >= 3 &&
                     options.stCbDim.u32Height <= 1024,
                 "a board of 3..1024 corners a side");
        return c.accepted();
    };
}

namespace {

// The guess's principal point within the image of the row, in 35 % to 65 % of its width and height
// (the shares as single-precision numbers).
void GuessedPrincipalPoint(sweep::Row &row)
{
    // The shares are floats widened to double, and that shifts the limits slightly: 0.65f is about
    // 0.64999998, so for a width of 1280 the upper end is 831.99997 and cx = 832 lies outside.
    // With double constants the row would expect 832 to be accepted.
    const auto share = [](const sweep::Args &a, bool x) {
        const sweep::Extent e = a.extent("image");
        const double side = double(x ? e.width : e.height);
        return sweep::Bounds{double(0.35f) * side, double(0.65f) * side};
    };
    row.real("cx", sweep::Kind::Real, 640.0).field({"dPrincipalPoint"}).domain(0, kLargestPhotoSide)
        .within({"image"}, "within 35 % to 65 % of the image's width", [share](const sweep::Args &a) { return share(a, true); });
    row.real("cy", sweep::Kind::Real, 360.0).field({"dPrincipalPoint"}).domain(0, kLargestPhotoSide)
        .within({"image"}, "within 35 % to 65 % of the image's height", [share](const sweep::Args &a) { return share(a, false); });
}

} // namespace

SWEEP_ROW(calcCameraGeometry, "check_input_param2")
{
    row.real("fx", sweep::Kind::Real, 900.0).field({"focal_lengths"}).domain(kMinFocal, kMaxFocal);
    row.real("k1", sweep::Kind::Real, -0.1).field({"dist_coeffs"}).anyValue(kAnyStartCoefficient);
    row.size("image", 1280, 720).field({"dPrincipalPoint", "width", "height"}).domain(1, kLargestPhotoSide);
    GuessedPrincipalPoint(row);
    OptionFlags(row, 1);
    row.unsweptFields({"camera_calib_intrinsic_param.message"}, kMessageText);
    row.unsweptFields({"image_dir", "stCbDim", "distortion_model", "camera_calib_intrinsic_param.image_width",
                       "camera_calib_intrinsic_param.image_height"},
                      "the step checks the guess against the image size it is given");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        camera_calib_opt_param options{};
        // The flags come first, since they decide which parts of the guess the step has to look
        // at.
        std::string refusal;
        if (!SetOptionFlags(a, options, refusal))
            return c.refused(refusal);
        camera_calib_intrinsic_param guess{};
        guess.focal_lengths[0] = a.real("fx");
        guess.focal_lengths[1] = 900.0;
        guess.dPrincipalPoint[0] = a.real("cx");
        guess.dPrincipalPoint[1] = a.real("cy");
        guess.dist_coeffs[0] = a.real("k1");
        camera_calib_intrinsic_param result{};
        // The image size is passed as separate arguments, and the guess's own size stays 0. The
        // check of the principal point must therefore use the arguments.
        if (check_input_param2(&options, &guess, &result, uint32_t(a.extent("image").width),
                               uint32_t(a.extent("image").height)) != 0)
            return c.refused(result.message);
        c.expect(result.message[0] == '\0', "no failure text");
        // The focal length has to be in range only when the guess is used as a whole, whereas the
        // coefficient also matters when fix_k1 holds it at the guess's value. A guess that nothing
        // reads may hold any number, and accepting it is correct.
        if (options.bUseIntrinsicGuess)
            c.expect(guess.focal_lengths[0] >= 64 && guess.focal_lengths[0] <= 1173417, "a guess in range");
        if (options.bUseIntrinsicGuess || options.fix_k1)
            c.expect(std::isfinite(guess.dist_coeffs[0]), "a coefficient that is a number");
        return c.accepted();
    };
}

namespace {

// The corners of a 9 x 6 board of 40-pixel squares from (100, 80), slightly tilted.
std::vector<cv::Point2f> BoardCorners(double shiftX)
{
    // Corners are listed row by row, nine to a row, which is the order a dim of 9 x 6 implies.
    // Corner (i, j) lies at x = 100 + shift + 40 j + 2 i, y = 80 + 40 i + j, so without a shift
    // the last of the 54 is at (430, 288). A smaller dim uses the front part of this list.
    std::vector<cv::Point2f> corners;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 9; ++j)
            corners.emplace_back(float(100 + shiftX + 40 * j + 2 * i), float(80 + 40 * i + 1 * j));
    return corners;
}

// Also the number of tilts in WritePhotographs and the most files that the get_files_name row
// accepts.
constexpr int kPhotographs = 6;

// Photographs of what a frame that shows no chessboard holds: black, saturated, grey or noise.
bool WriteFramesOfNoBoard(const std::string &folder, sweep::Fill fill)
{
    const std::vector<uint8_t> samples =
        sweep::SamplesAs<uint8_t>(fill, std::size_t(1280) * 720, 8, [](std::size_t) { return 128.0; });
    // The matrix wraps the vector's memory without copying it, so samples must live until the last
    // image is written. The const_cast is needed because the constructor takes a plain pointer;
    // writing a file only reads the pixels.
    const cv::Mat photo(720, 1280, CV_8UC1, const_cast<uint8_t *>(samples.data()));
    // The names are the same as those of the drawn boards, so these frames replace the boards that
    // an earlier call may have left in the folder. With other names the calibration would still
    // find the old chessboards.
    for (int v = 0; v < kPhotographs; ++v)
        if (!cv::imwrite(folder + "/view_" + std::to_string(v) + ".jpg", photo))
            return false;
    return true;
}

// Photographs of a chessboard seen from a few sides, drawn with their perspective, or of a
// frame that shows none.
bool WritePhotographs(const std::string &folder, sweep::Fill fill = sweep::Fill::Valid)
{
    // A folder that exists already is fine, because rows and repeated calls share it. mkdir makes
    // one level, so any parent of the folder has to be there.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    if (fill != sweep::Fill::Valid)
        return WriteFramesOfNoBoard(folder, fill);
    // Pixels per square on the flat drawing, which is 720 x 540 in all. The dark squares are those
    // with an even r + c inside the margin; 10 x 7 squares meet in 9 x 6 inner corners, the size
    // the calibration row asks for.
    const int square = 60;
    // 10 x 7 squares (9 x 6 inner corners) in a white margin of one square.
    cv::Mat board(9 * square, 12 * square, CV_8UC1, cv::Scalar(255));
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c)
            if (r >= 1 && r < 8 && c >= 1 && c < 11 && (r + c) % 2 == 0)
                board(cv::Rect(c * square, r * square, square, square)).setTo(0);
    // A pinhole camera (fx = fy = 900, centre (640, 360)) sees the board, 18 squares away, tilted.
    const cv::Matx33d camera(900, 0, 640, 0, 900, 360, 0, 0, 1);
    // Turns drawing pixels into squares measured from the middle of the board: columns 0 and 720
    // become -6 and 6, rows 0 and 540 become -4.5 and 4.5. The tilts then turn the board about its
    // centre, so it does not swing out of view.
    const cv::Matx33d toBoard(1.0 / square, 0, -board.cols / (2.0 * square), 0, 1.0 / square,
                              -board.rows / (2.0 * square), 0, 0, 1);
    // Rotations about the x and y axes in degrees. The views have to differ in tilt: boards that
    // are all parallel to the sensor do not fix the focal length, as size and distance could be
    // traded against each other.
    const double tilts[kPhotographs][2] = {{0, 0}, {20, 0}, {-20, 5}, {5, 20}, {0, -20}, {15, 15}};
    for (int v = 0; v < kPhotographs; ++v) {
        const double ax = tilts[v][0] * CV_PI / 180, ay = tilts[v][1] * CV_PI / 180;
        const cv::Matx33d rx(1, 0, 0, 0, std::cos(ax), -std::sin(ax), 0, std::sin(ax), std::cos(ax));
        const cv::Matx33d ry(std::cos(ay), 0, std::sin(ay), 0, 1, 0, -std::sin(ay), 0, std::cos(ay));
        const cv::Matx33d r = ry * rx;
        // The board is flat at z = 0, so the rotation's third column drops out and the translation
        // takes its place. At a distance of 18 squares one square spans about 900 / 18 = 50
        // pixels, and the shift, which grows with v, moves the first board 50 pixels to the left
        // and 40 up from the centre.
        const cv::Matx33d pose(r(0, 0), r(0, 1), 0.5 * v - 1, r(1, 0), r(1, 1), 0.3 * v - 0.8, r(2, 0), r(2, 1), 18);
        const cv::Matx33d homography = camera * pose * toBoard;
        cv::Mat photo;
        // The homography maps the drawing to the photograph, the direction warpPerspective expects
        // when no inverse flag is given. Everything outside the board becomes mid grey, so that
        // the white margin stays visible as the board's border.
        cv::warpPerspective(board, photo, cv::Mat(homography), cv::Size(1280, 720),
                            cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(128));
        cv::GaussianBlur(photo, photo, cv::Size(3, 3), 0.8);
        if (!cv::imwrite(folder + "/view_" + std::to_string(v) + ".jpg", photo))
            return false;
    }
    return true;
}

} // namespace

SWEEP_ROW(calcCameraGeometry, "camera_calib_get_intrinsic_params")
{
    row.text("image_dir", sweep::Kind::FilePath, "photos").field({"image", "directory", "jpg"});
    // The photographs of the chessboard, each a scene the corners are measured in.
    row.frame("photographs", 8).field({"chessboard", "image"})
        .without({"above the bit depth"}, "the photographs are 8-bit JPEG images, whose samples hold 8 bits")
        .measuredAsScene();
    // The inner corners of a row of the board the photographs show.
    row.whole("u32Width", sweep::Kind::Count, 9).field({"stCbDim", "chessboard"}).codes({9});
    row.whole("u32Height", sweep::Kind::Count, 6).field({"stCbDim", "chessboard"}).codes({6});
    row.whole("distortion_model", sweep::Kind::Choice, 7).upTo(7).anyValue(kAnyDistortionModel);
    // The defaults of the guess are the camera the photographs are drawn with: fx = fy = 900,
    // centre (640, 360) and no distortion. A change of that camera needs new defaults here.
    row.real("guess fx", sweep::Kind::Real, 900.0).field({"focal_lengths"}).domain(kMinFocal, kMaxFocal);
    // The guess's principal point within 35 % to 65 % of the photographs' 1280 x 720.
    row.real("guess cx", sweep::Kind::Real, 640.0).field({"dPrincipalPoint"})
        .domain(double(0.35f) * 1280, double(0.65f) * 1280);
    row.real("guess k1", sweep::Kind::Real, 0.0).field({"dist_coeffs"}).anyValue(kAnyStartCoefficient);
    OptionFlags(row, 1);
    row.outputFields({"camera_calib_measurement"});
    row.unsweptFields({"camera_calib_intrinsic_param.message"}, kMessageText);
    row.unsweptFields({"camera_calib_intrinsic_param.image_width", "camera_calib_intrinsic_param.image_height"},
                      "the photographs give the size: the guess's is not read, the result's is written");
    row.deadlineSeconds = 120;
    // The calibration's report of its reprojection errors on success.
    row.successTexts = {"every image error\uff1a", "avr error new:", "Total average error\uff1a"};
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The pictures go to the fixed folder whatever image_dir says. A swept image_dir thus
        // points at a place without photographs, which tests how the calibration handles a missing
        // or empty folder.
        if (!WritePhotographs("photos", a.fill("photographs")))
            return c.refused("the row cannot draw its photographs");
        camera_calib_opt_param options{};
        // Cuts a path that is too long for the field and still terminates it, so a very long path
        // reaches the calibration shortened instead of overrunning the options.
        snprintf(options.image_dir, sizeof(options.image_dir), "%s", a.text("image_dir").c_str());
        options.stCbDim = {uint32_t(a.whole("u32Width")), uint32_t(a.whole("u32Height"))};
        options.distortion_model = uint32_t(a.whole("distortion_model"));
        std::string refusal;
        if (!SetOptionFlags(a, options, refusal))
            return c.refused(refusal);
        camera_calib_intrinsic_param guess{};
        guess.focal_lengths[0] = a.real("guess fx");
        guess.focal_lengths[1] = 900.0;
        guess.dPrincipalPoint[0] = a.real("guess cx");
        guess.dPrincipalPoint[1] = 360.0;
        guess.dist_coeffs[0] = a.real("guess k1");
        camera_calib_intrinsic_param result{};
        camera_calib_measurement measurement{};
        if (camera_calib_get_intrinsic_params(&options, &guess, &result, &measurement) != 0)
            return c.refused(result.message);
        const double values[7] = {result.focal_lengths[0], result.focal_lengths[1], result.dPrincipalPoint[0],
                                  result.dPrincipalPoint[1], result.dist_coeffs[0], result.dist_coeffs[1],
                                  result.dist_coeffs[2]};
        // Finiteness is checked over the four camera numbers and the three coefficients together,
        // while ranges are checked for fx and cx. The range of cx is the whole picture, wider than
        // the 35 % to 65 % asked of a guess, because this one is a measured result.
        c.finite(values, 7, "intrinsics");
        c.within(result.focal_lengths[0], 64, 1173417, "fx");
        c.within(result.dPrincipalPoint[0], 0, 1280, "cx");
        c.expect(measurement.total_match_pts > 0, "corners matched");
        // The corners of drawn boards reproject within a pixel.
        c.fitError(measurement.avr_reproj_error, 1.0, "avr_reproj_error (pixels)");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_inputpara2mat")
{
    row.real("fx", sweep::Kind::Real, 900.0).field({"focal_lengths"})
        .anyValue("the guess is handed on as it is: the calibration's own check refuses one out of range");
    row.real("cx", sweep::Kind::Real, 640.0).field({"dPrincipalPoint"})
        .anyValue("the guess is handed on as it is: the calibration's own check refuses one out of range");
    row.real("k1", sweep::Kind::Real, -0.1).field({"dist_coeffs"}).anyValue(kAnyStartCoefficient);
    row.whole("distortion_model", sweep::Kind::Choice, 3).upTo(7).anyValue(kAnyDistortionModel);
    OptionFlags(row, 1);
    row.unsweptFields({"image_dir", "stCbDim", "camera_calib_intrinsic_param.image_width",
                       "camera_calib_intrinsic_param.image_height", "camera_calib_intrinsic_param.message"},
                      "the starting matrices hold the guess's lens numbers only");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        camera_calib_opt_param options{};
        std::string refusal;
        if (!SetOptionFlags(a, options, refusal))
            return c.refused(refusal);
        options.distortion_model = uint32_t(a.whole("distortion_model"));
        camera_calib_intrinsic_param guess{};
        guess.focal_lengths[0] = a.real("fx");
        guess.focal_lengths[1] = 900.0;
        guess.dPrincipalPoint[0] = a.real("cx");
        guess.dPrincipalPoint[1] = 360.0;
        guess.dist_coeffs[0] = a.real("k1");
        // Both matrices start empty and flags at 0; the step has to allocate and fill them, which
        // the shape check after the call confirms.
        cv::Mat camera, dist;
        int flags = 0;
        if (camera_calib_inputpara2mat(&options, &guess, camera, dist, flags) != 0)
            return c.refused();
        c.expect(camera.rows == 3 && camera.cols == 3 && dist.total() == 5, "a 3 x 3 matrix and 5 coefficients");
        // The guess is handed on as it is when used; the calibration's own check refuses one out of range.
        const double fx = options.bUseIntrinsicGuess ? a.real("fx") : 1.0;
        // A number that is not a number compares unequal even to itself, so that case is tested
        // separately. When the guess is not used the matrix must hold 1.0 in the place of fx, not
        // the swept value.
        c.expect(std::isnan(fx) ? std::isnan(camera.at<double>(0, 0)) : camera.at<double>(0, 0) == fx, "fx handed on");
        // The coefficient reaches the vector on two conditions: the guess is in use or fix_k1
        // holds it, and the distortion model estimates something. With model 0 the expected value
        // is 0 even if a k1 was given and held.
        const bool k1Given = options.bUseIntrinsicGuess || options.fix_k1;
        const double k1 = k1Given && options.distortion_model != 0 ? a.real("k1") : 0.0;
        const double d0 = dist.at<double>(0);
        c.expect(std::isnan(k1) ? std::isnan(d0) : d0 == k1, "k1 handed on when used or held");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "camera_calib_mat2struct")
{
    row.real("fx", sweep::Kind::Real, 900.0).field({"camera_matrix"})
        .anyValue("a camera matrix is copied as it is: the conversions check the focal length they take");
    // OpenCV's vectors hold 5, 8, 12 or 14 coefficients: the row gives them as a row.
    row.whole("dist_coeffs", sweep::Kind::Count, 5).field({"dist_coeffs"}).codes({5, 8, 12, 14});
    row.outputFields({"focal_lengths", "dPrincipalPoint"});
    row.unsweptFields({"image_width", "image_height", "message"},
                      "neither read nor written: the matrices hold no image size and no text");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Starting from the identity keeps the rest of the camera matrix valid, so fx is the one
        // entry that varies.
        cv::Mat camera = cv::Mat::eye(3, 3, CV_64F);
        camera.at<double>(0, 0) = a.real("fx");
        const long long count = a.whole("dist_coeffs");
        // The row has to build the vector itself, and a matrix cannot have a negative number of
        // columns. Counts up to 4096 that are no OpenCV size, such as 6, are still built and left
        // for the function to refuse.
        if (count < 0 || count > 4096)
            return c.refused("camera_calib_mat2struct: the row builds no dist_coeffs of that size");
        const cv::Mat dist = cv::Mat::zeros(1, int(count), CV_64F);
        camera_calib_intrinsic_param result{};
        // A focal length of -3 marks the result before the call, so that a refusal which wrote to
        // it can be noticed.
        result.focal_lengths[0] = -3;
        c.output(result, "result");
        if (camera_calib_mat2struct(camera, dist, &result) != 0)
            return c.refused("camera_calib_mat2struct: bad camera_matrix or dist_coeffs");
        c.expect(std::isnan(a.real("fx")) ? std::isnan(result.focal_lengths[0]) : result.focal_lengths[0] == a.real("fx"),
                 "fx copied");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "push_chessborad_to_vector")
{
    row.whole("u32Width", sweep::Kind::Count, 9).field({"stCbDim"}).domain(3, 1024);
    row.whole("u32Height", sweep::Kind::Count, 6).field({"stCbDim"}).domain(3, 1024);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Masks to 32 bits so that the expected number of points is computed from the same values
        // the uint32_t casts hand over. For the default board it is 9 x 6 = 54.
        const long long w = a.whole("u32Width") & 0xffffffffLL, h = a.whole("u32Height") & 0xffffffffLL;
        std::vector<cv::Point3f> points;
        if (push_chessborad_to_vector(camera_calib_cb_dim{uint32_t(w), uint32_t(h)}, points) != 0)
            return c.refused();
        c.expect(points.size() == size_t(w * h), "u32Width x u32Height points");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "checkimgtype")
{
    row.size("image", 1280, 720).field({"width", "height"}).domain(1, kLargestPhotoSide);
    row.real("shift", sweep::Kind::Real, 0.0)
        .field({"corners"})
        .without({"NaN", "+inf", "-inf"}, "corner coordinates are floats: one that is no number clamps to 0")
        .anyValue("a board may lie anywhere, also partly outside the image");
    // The board's columns and rows, at most the 9 x 6 of the corners given (a smaller board is their first
    // corners).
    row.whole("u32Width", sweep::Kind::Count, 9).field({"dim", "corners"}).domain(3, 9);
    row.whole("u32Height", sweep::Kind::Count, 6).field({"dim", "corners"}).domain(3, 6);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The list behind this call has 54 corners whatever dim says, which is why the domains end
        // at 9 and 6: a 9 x 7 board would need 63.
        const camera_calib_cb_dim dim{uint32_t(a.whole("u32Width")), uint32_t(a.whole("u32Height"))};
        const int kind = checkimgtype(BoardCorners(a.real("shift")), int(a.extent("image").width),
                                      int(a.extent("image").height), dim);
        // The return value carries three meanings: negative for an image without a size, 0 when
        // the corners do not form the board, and 1 to 7 for a combination of three size flags.
        if (kind < 0)
            return c.refused("checkimgtype: no kind in an image without width or height");
        // Every board is small, medium or large: no kind is the answer for corners that make no board.
        if (kind == 0)
            return c.refused("checkimgtype: the corners make no board of that dim");
        c.within(kind, 0, 7, "large, medium and small flags");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "dist2point")
{
    row.size("image", 1280, 720).field({"width", "height"}).domain(1, kLargestPhotoSide);
    // The board's columns, at most the 9 of the corners given (a smaller board is their first columns).
    row.whole("u32Width", sweep::Kind::Count, 9).field({"dim", "corners"}).domain(3, 9);
    row.whole("u32Height", sweep::Kind::Count, 6).field({"dim", "corners"}).domain(3, 6);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // A distance cannot be negative, so an entry the function leaves at -1 after reporting
        // success falls below the range checked at the end.
        double d[4] = {-1, -1, -1, -1};
        c.output(d, sizeof(d), "distances");
        const int rc = dist2point(BoardCorners(0), int(a.extent("image").width), int(a.extent("image").height),
                                  camera_calib_cb_dim{uint32_t(a.whole("u32Width")), uint32_t(a.whole("u32Height"))}, d);
        if (rc != 0)
            return c.refused("dist2point: the corners do not make a board of that dim, or the image has no width or "
                             "height");
        // 100000 leaves room for the diagonal of the largest image: 65535 x 65535 gives about
        // 92681 pixels.
        for (double v : d)
            c.within(v, 0, 100000, "distance to an image corner");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "range_cover_cal")
{
    // Without an image size every kind of board and every corner is missing: the calibration of a
    // folder without photographs reports exactly that, as warnings.
    row.size("image", 1280, 720)
        .field({"width", "height"})
        .without({"0 x 0", "0 wide", "0 high", "-1 x -1"}, "an image without a size is a folder without photographs")
        .domain(0, kLargestPhotoSide);
    row.whole("boards", sweep::Kind::Count, 2).field({"image_points"})
        .anyValue("the boards are a vector, which brings its own count: the row draws at most 16");
    row.whole("u32Width", sweep::Kind::Count, 9).field({"dim"})
        .anyValue("corners that make no board of the dim are no board: the coverage warns that every kind is missing");
    row.whole("u32Height", sweep::Kind::Count, 6).field({"dim"})
        .anyValue("corners that make no board of the dim are no board: the coverage warns that every kind is missing");
    row.unsweptFields({"message"}, "the warnings are appended to the text the field holds, kept up to its terminator "
                                   "or the field's end");
    row.unsweptFields({"focal_lengths", "dPrincipalPoint", "dist_coeffs", "image_width", "image_height"},
                      "the coverage is of the boards' corners in the image size it is given");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long boards = a.whole("boards");
        std::vector<std::vector<cv::Point2f>> points;
        // Draws at most 16 boards however large the count, and none for zero or a negative one.
        // Each is moved 40 pixels further right than the last, one square of the board, so the
        // boards overlap without being identical.
        for (long long i = 0; i < std::min(boards, 16LL); ++i)
            points.push_back(BoardCorners(40.0 * double(i)));
        camera_calib_intrinsic_param result{};
        const camera_calib_cb_dim dim{uint32_t(a.whole("u32Width")), uint32_t(a.whole("u32Height"))};
        const int rc = range_cover_cal(points, int(a.extent("image").width), int(a.extent("image").height), dim,
                                       &result);
        // Missing coverage is a warning: it adds text to the message while the result stays 0, so
        // the row looks at the code and not at the text. The text is used as the reason only when
        // the call really fails.
        if (rc != 0)
            return result.message[0] != '\0' ? c.refused(result.message) : c.refused();
        c.expect(std::strlen(result.message) < sizeof(result.message), "a terminated message");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "clamp_value")
{
    // A coordinate that is no number clamps to 0 (the coverage analysis counts on it), and an
    // empty frame clamps every point to its origin: both are results, not refusals.
    row.real("x", sweep::Kind::Real, 300.0)
        .without({"NaN", "+inf", "-inf"}, "a coordinate that is no number clamps to 0")
        .anyValue("every coordinate clamps into the frame");
    row.size("image", 1280, 720)
        .field({"width", "height"})
        .without({"0 x 0", "0 wide", "0 high", "-1 x -1"}, "an empty frame clamps every point to its origin")
        .anyValue("a point clamps into a frame of any size");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The point is clamped in place through a reference, so p holds the result afterwards. Its
        // y stays at 50, which exercises the height when the image is lower than that.
        cv::Point2f p(float(a.real("x")), 50.0f);
        const int w = int(a.extent("image").width), h = int(a.extent("image").height);
        clamp_value(p, w, h);
        c.expect(std::isfinite(p.x) && std::isfinite(p.y), "a point that is a number");
        // The right and lower edges belong to the range: x may equal the width. A frame with a
        // negative side is treated as empty, which leaves 0 as the one value allowed.
        c.within(p.x, 0, std::max(0, w), "x within 0..width");
        c.within(p.y, 0, std::max(0, h), "y within 0..height");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "get_files_name")
{
    row.text("path", sweep::Kind::Text, "photos").field({"jpg", "directory"})
        .anyValue("a path names a folder, a file or nothing: each lists what it holds");
    row.text("extension", sweep::Kind::Text, ".jpg").field({"jpg", "directory", "files"})
        .anyValue("any extension lists the files that end with it");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The folder is written before each call so that the default path has six files to list,
        // whichever row ran before. Frames left by the calibration row under the same names are
        // overwritten.
        if (!WritePhotographs("photos"))
            return c.refused("the row cannot draw its photographs");
        // The vector starts with an entry that is not a file, to check that the function replaces
        // the list instead of adding to it. Kept beside six photographs it would make seven
        // entries, and it does not begin with the default path.
        std::vector<std::string> files{"seed"};
        const int rc = get_files_name(a.text("path"), a.text("extension"), files);
        if (rc != 0)
            return c.refused();
        c.expect(files.size() <= kPhotographs, "at most the photographs written");
        // Entries are expected to begin with the path as it was given, so the caller can open them
        // without joining names. An empty path matches any entry.
        for (const std::string &f : files)
            c.expect(f.find(a.text("path")) == 0, "files below the path");
        return c.accepted();
    };
}

SWEEP_ROW(calcCameraGeometry, "get_file_log_name")
{
    row.text("path", sweep::Kind::Text, "photos/view_0.jpg").anyValue("every path has a last component, maybe empty");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::string name;
        c.expect(get_file_log_name(a.text("path"), name) == 0, "0");
        // rfind with position 0 tests for the prefix alone, and the second search starts behind
        // its slash. For photos/view_0.jpg a name such as tmp/view_0.jpg passes, while
        // tmp/photos/view_0.jpg fails because a folder was kept. A path that ends in a slash may
        // leave just tmp/.
        c.expect(name.rfind("tmp/", 0) == 0 && name.find('/', 4) == std::string::npos, "tmp/ and the last component");
        return c.accepted();
    };
}
