// rad_uvu_lut_generate: every camera's LUT from a calibration held in memory: the cube of
// sample directions projected into the camera, a weight from its mask, packed into its buffer.

#include "pano_lut.h"

#include "cube_lut.h"
#include "mask_drawing.h"

#include "calibration_fault.h"
#include "key_value_cal.h"
#include "lut_check.h"
#include "pt_cal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace panolut {

namespace {

// Bound for the offsets and half axes of a drawn shape. Being 64-bit, it widens the 32-bit fields
// it is compared with, so neither sign nor range is lost.
constexpr std::int64_t kShapeLimit = std::int64_t(1) << 30;

// Prints the message (and the value, when given) as one line; the result.
template <typename... Values>
int refuse(int result, const Values &...parts)
{
    (std::cout << ... << parts) << std::endl;
    // Handing the code back lets a caller log and leave in one statement, as in return refuse(5,
    // ...).
    return result;
}

// Translates a reader status into the result of the C interface. Status 5 becomes 3, which is why
// the faults found outside the reader are reported as map_status(5); anything outside 0..7 becomes
// -1.
int map_status(int status)
{
    static const int kMapped[8] = {0, -1, -1, 1, 2, 3, 4, 5};
    return status >= 0 && status <= 7 ? kMapped[status] : -1;
}

// Checks what the calibration itself says, plus the stitch distance, which is tested for every
// calibration type. The count comes first because the later checks read camera 0.
int check_cameras(const stitchcommon::cal &reader, const avs_lut_input &input)
{
    const std::uint64_t count = reader.camera_count();
    if (count == 0 || count > AVS_LUT_CAMERAS)
        return refuse(5, "Number of cameras must be in range 1..8, got: ", count);
    if (!(input.stitch_distance >= 0.5f && input.stitch_distance <= 10000.0f)) // NaN included
        return refuse(5, "stitch_distance must be [0.5, 10000], got: ", input.stitch_distance);
    // Comparing neighbours is enough to prove all sizes equal, so from here on camera 0's size
    // stands for every camera. i + 1 < count avoids subtracting from an unsigned count.
    for (std::uint64_t i = 0; i + 1 < count; ++i) {
        if (reader.cam_height(i) != reader.cam_height(i + 1))
            return refuse(5, "all the camera height size must be same, got: ", reader.cam_height(i), "!=",
                          reader.cam_height(i + 1));
        if (reader.cam_width(i) != reader.cam_width(i + 1))
            return refuse(5, "all the camera width size must be same, got: ", reader.cam_width(i), "!=",
                          reader.cam_width(i + 1));
    }
    if (reader.cam_height(0) < 540 || reader.cam_height(0) > 8192)
        return refuse(5, "height size must be [540, 8192], got: ", reader.cam_height(0));
    if (reader.cam_width(0) < 720 || reader.cam_width(0) > 8192)
        return refuse(5, "width size must be [720, 8192], got: ", reader.cam_width(0));
    return 0;
}

// Validates the fine-tuning records of the cameras in use. With FineTuningEn at 0 the records are
// not looked at, so they may hold anything.
int check_adjust(const avs_lut_input &input, int count, int width, int height)
{
    // The unsigned cast lets one comparison refuse negative values as well as those above 1.
    if (std::uint32_t(input.FineTuningEn) > 1)
        return refuse(5, "FineTuningEn should be TRUE or FALSE, which got:", input.FineTuningEn);
    if (input.FineTuningEn != 1)
        return 0;
    // Offsets are in hundredths of a pixel: for a width of 3840 the bound is 1920 * 100 = 192000
    // either way. 64-bit operands keep the negated bound and the comparison exact.
    const std::int64_t half_w = width / 2, half_h = height / 2;
    const auto outside = [](std::int64_t v, std::int64_t bound) { return v < -bound || v > bound; };
    for (int i = 0; i < count; ++i) {
        const avs_lut_adjust &a = input.adjust[i];
        if (a.adjust_enable != 0 && a.adjust_enable != 1)
            return refuse(5, "adjust[", i, "].adjust_enable should be TRUE or FALSE, which got:", a.adjust_enable);
        // A bypassed camera's angles and offsets are not used, so their ranges do not matter.
        if (a.adjust_enable == 0)
            continue;
        if (outside(a.offset_x, half_w * 100))
            return refuse(5, "adjust[", i, "].offset_x should be [-width/2(", half_w, "), width/2(", half_w,
                          ")], which got:", a.offset_x / 100);
        if (outside(a.offset_y, half_h * 100))
            return refuse(5, "adjust[", i, "].offset_y should be [-height/2(", half_h, "), height / g_double(", half_h,
                          ")], got:", a.offset_y / 100);
        if (outside(a.yaw, 18000))
            return refuse(5, "adjust[", i, "].yaw should be [-18000, 18000], got:", a.yaw);
        if (outside(a.pitch, 18000))
            return refuse(5, "adjust[", i, "].pitch should be [-18000, 18000], got:", a.pitch);
        if (outside(a.roll, 18000))
            return refuse(5, "adjust[", i, "].roll should be [-18000, 18000], got:", a.roll);
    }
    return 0;
}

// Bounds a shape before it reaches draw_mask; i serves only the messages. Half axes of 0 are
// accepted.
int check_shape(const avs_mask_shape &s, int i)
{
    if (s.MaskShape != AVS_MASK_SHAPE_RECT && s.MaskShape != AVS_MASK_SHAPE_ELLIPSE)
        return refuse(5, "MaskShape[", i, "] should be 0 or 1, got:", s.MaskShape);
    if (s.HalfMajorAxis > std::uint64_t(kShapeLimit))
        return refuse(5, "HalfMajorAxis[", i, "] should be [0, 2^30], got:", s.HalfMajorAxis);
    if (s.HalfMinorAxis > std::uint64_t(kShapeLimit))
        return refuse(5, "half_minor_axis[", i, "] should be [0, 2^30], got:", s.HalfMinorAxis);
    if (s.OffsetH < -kShapeLimit || s.OffsetH > kShapeLimit)
        return refuse(5, "OffsetH[", i, "] should be[-2^30, 2^30], got:", s.OffsetH);
    if (s.OffsetV < -kShapeLimit || s.OffsetV > kShapeLimit)
        return refuse(5, "OffsetV[", i, "] should be [-2^30, 2^30], got:", s.OffsetV);
    return 0;
}

// Validates the mask source selected by input_yuv_mask_flag and leaves the other one unread. It
// can check pointers only for null, as the masks carry no sizes.
int check_masks(const avs_lut_mask &mask, int count)
{
    if (std::uint32_t(mask.same_mask) > 1)
        return refuse(5, "lut_input.lut_mask->same_mask should be TRUE or FALSE, which got:", mask.same_mask);
    if (std::uint32_t(mask.input_yuv_mask_flag) > 1)
        return refuse(5, "input_yuv_mask_flag should be TRUE/FALSE, got:", mask.input_yuv_mask_flag);
    if (mask.input_yuv_mask_flag == 1) {
        // Every camera needs a pointer here, even under same_mask, where only entry 0 is read
        // later.
        for (int i = 0; i < count; ++i)
            if (!mask.mask_vir_addr[i])
                return refuse(5, "mask_vir_addr[", i, "] should not be NULL.");
        return 0;
    }
    if (!mask.mask_vir_addr[0])
        return refuse(5, "mask_vir_addr[0] should not be NULL, which got:", static_cast<const void *>(nullptr));
    // Under same_mask only shape 0 is drawn, so the other shapes may be left unset.
    for (int i = 0; i < (mask.same_mask == 1 ? 1 : count); ++i)
        if (int result = check_shape(mask.shape[i], i))
            return result;
    return 0;
}

// Picks the reader for the calibration type; the caller has already refused types above
// AVS_TYPE_HUGIN, so the fallthrough serves the remaining known types. The stitch distance reaches
// only the AVSP reader.
std::unique_ptr<stitchcommon::cal> make_reader(const avs_lut_input &input)
{
    if (input.enType == AVS_TYPE_AVSP)
        return std::make_unique<stitchcommon::helix360_cal_file_for_mesh>(input.stitch_distance);
    return std::make_unique<stitchcommon::pt_cal>();
}

// The mask samples of camera i and their largest value.
struct camera_mask {
    // Borrowed, not owned: points into one of the caller's mask buffers.
    const std::uint16_t *samples = nullptr;
    std::uint16_t maximum = 1;
};

// Fills out with camera i's samples and their maximum, which mask_weight uses as full scale. Drawn
// masks all go into entry 0, so each drawing replaces the previous one and a camera's LUT has to
// be packed before the next camera's mask is prepared.
void prepare_mask(const avs_lut_mask &mask, int i, int width, int height, camera_mask &out)
{
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (mask.input_yuv_mask_flag == 1) {
        const std::uint16_t *samples = mask.mask_vir_addr[mask.same_mask == 1 ? 0 : i];
        out.samples = samples;
        // check_cameras has refused sizes below 720 x 540, so the range is not empty and the
        // result can be dereferenced.
        out.maximum = *std::max_element(samples, samples + count);
        return;
    }
    out.maximum = draw_mask(mask.shape[i], width, height, mask.mask_vir_addr[0]);
    out.samples = mask.mask_vir_addr[0];
}

// The six projected faces packed as the camera's LUT; the fourth block of every band is zero.
std::vector<std::uint64_t> pack_lut(const std::vector<stitchcommon::image_block> &faces, const camera_mask &mask,
                                    int width, int height)
{
    // The faces fill 6 * 65536 = 393216 of the 524288 words; the rest keep this zero.
    std::vector<std::uint64_t> words(kLutWords, 0);
    for (int f = 0; f < kFaces; ++f)
        for (int r = 0; r < kGridSize; ++r) {
            const stitchcommon::image_point_set &row = faces[std::size_t(f)][std::size_t(r)];
            for (int c = 0; c < kGridSize; ++c) {
                const double x = row(c, 0), y = row(c, 1);
                words[lut_index(f, r, c)] = lut_word(x, y, mask_weight(mask.samples, mask.maximum, x, y, width, height));
            }
        }
    return words;
}

// Empty when the projected faces can serve as camera i's LUT (positions that are not numbers
// lie outside the frame, as the packing stores them), else the reason.
std::string lut_fault(const std::vector<stitchcommon::image_block> &faces, int width, int height)
{
    // Collects all six faces before giving its verdict, since a camera may see only some of them.
    stitchcommon::lut_coverage coverage(width, height, false);
    coverage.add(faces);
    return coverage.fault();
}

// Does the work behind the C entry point: checks the arguments, reads the calibration, then
// projects, weighs, checks and packs camera by camera, and copies to the caller at the end. The
// checks build on each other: the number of cameras and their size must be proven before the
// adjustments and masks are checked against them. Exceptions are left to the caller.
int generate(const avs_lut_input *input, std::uint64_t *out[8])
{
    if (!input || !input->lut_mask)
        return refuse(6, "lut_input/lut_input.mask should not be NULL ");
    if (!input->file_input_vir_addr)
        return refuse(5, "file_input_vir_addr should not be NULL ");
    if (input->enType > AVS_TYPE_HUGIN)
        return refuse(5, "type must be AVS_TYPE_AVSP, AVS_TYPE_PTGUI, AVS_TYPE_HUGIN, got:", input->enType);
    std::unique_ptr<stitchcommon::cal> reader = make_reader(*input);
    // The buffer holds the text zero-padded to its full size.
    if (const int status = reader->parse(input->file_input_vir_addr, AVS_LUT_CALIBRATION_TEXT_SIZE))
        return refuse(map_status(status), "Loading Calibration data failed");
    // A text that parses can still hold values the projection cannot use, so the reader's contents
    // are checked before anything relies on them.
    const std::string fault = stitchcommon::calibration_fault(*reader);
    if (!fault.empty())
        return refuse(map_status(5), "Loading Calibration data failed: ", fault);
    if (int result = check_cameras(*reader, *input))
        return result;
    const int count = int(reader->camera_count());
    const int width = reader->cam_width(0), height = reader->cam_height(0);
    if (int result = check_adjust(*input, count, width, height))
        return result;
    const avs_lut_mask &mask = *input->lut_mask;
    if (int result = check_masks(mask, count))
        return result;
    if (input->lut_accuracy != AVS_LUT_ACCURACY_HIGH && input->lut_accuracy != AVS_LUT_ACCURACY_LOW)
        return refuse(5, "lut_accuracy must be 0:AVS_LUT_ACCURACY_HIGH or 1:AVS_LUT_ACCURACY_LOW, got: ",
                      input->lut_accuracy);
    const std::vector<stitchcommon::point_block> grid = cube_grid(input->lut_accuracy == AVS_LUT_ACCURACY_HIGH ? 253 : 129);

    // Every LUT is made and checked before any buffer is written. Under same_mask camera 0's mask
    // and maximum serve every camera, made at the first camera not bypassed: a maximum kept at its
    // start would weigh the samples of mask 0 beyond the 10 bits of a weight.
    std::vector<std::vector<std::uint64_t>> luts(static_cast<std::size_t>(count));
    // camera0 is kept across the loop for same_mask; current is refilled for each camera
    // otherwise.
    camera_mask camera0, current;
    bool camera0_ready = false;
    for (int i = 0; i < count; ++i) {
        const avs_lut_adjust &a = input->adjust[i];
        // The order is pitch, yaw, roll, x, y. Angles change sign and all values leave hundredths:
        // a yaw of 150 becomes -1.5 degrees, an offset_x of 150 becomes 1.5 pixels.
        const std::vector<double> adjustment = {-a.pitch / 100.0, -a.yaw / 100.0, -a.roll / 100.0, a.offset_x / 100.0,
                                                a.offset_y / 100.0};
        // The camera's entry in luts stays empty, which tells the copy loop at the end to skip it.
        if (input->FineTuningEn == 1 && a.adjust_enable == 0) {
            std::cout << "Bypass lut generation and fine tuning for camera: " << i << std::endl;
            continue;
        }
        std::vector<stitchcommon::image_block> faces;
        const bool adjust = input->FineTuningEn == 1 && a.adjust_enable == 1;
        if (const int status = reader->project_point_blocks(grid, std::uint64_t(i), adjust, adjustment, faces))
            return map_status(status);
        // pack_lut indexes all six faces without checking, so a projection that reports success
        // with fewer must stop here.
        if (faces.size() != std::size_t(kFaces))
            return refuse(-1, "the calibration gave no cube faces for camera ", i);
        // Drawing writes to the caller's mask buffer, so entry 0 may have changed even when a
        // later step makes the call fail.
        if (mask.same_mask == 0) {
            prepare_mask(mask, i, width, height, current);
        } else if (!camera0_ready) {
            prepare_mask(mask, 0, width, height, camera0);
            camera0_ready = true;
        }
        // Tested only for cameras that get a LUT: a bypassed camera may have a null entry, and out
        // itself may be null when all are bypassed.
        if (!out || !out[i])
            return refuse(5, "lut_out_vir_addr[", i, "] should not be NULL, got:", static_cast<const void *>(nullptr));
        const std::string unusable = lut_fault(faces, width, height);
        if (!unusable.empty())
            return refuse(map_status(5), "The LUT of camera ", i, " cannot serve: ", unusable);
        luts[std::size_t(i)] = pack_lut(faces, mask.same_mask == 1 ? camera0 : current, width, height);
    }
    // Nothing can fail from here on. Each LUT that is not empty passed the pointer test above, so
    // out[i] can be written.
    for (int i = 0; i < count; ++i)
        if (!luts[std::size_t(i)].empty())
            std::memcpy(out[i], luts[std::size_t(i)].data(), kLutWords * sizeof(std::uint64_t));
    return 0;
}

} // namespace

} // namespace panolut

// The C entry point. It adds no checks of its own and only turns exceptions into the result -1,
// because callers in C cannot handle them.
extern "C" CALC_PANO_LUT_EXPORT int rad_uvu_lut_generate(const avs_lut_input *lut_input, uint64_t *lut_out_vir_addr[8])
{
    try {
        return panolut::generate(lut_input, lut_out_vir_addr);
    } catch (const std::bad_alloc &) {
        // Has to come before the handler for std::exception, which is a base of bad_alloc and
        // would catch it first.
        std::cout << "rad_uvu_lut_generate: out of memory" << std::endl;
    } catch (const std::exception &error) {
        std::cout << "rad_uvu_lut_generate: " << error.what() << std::endl;
    }
    return -1;
}
