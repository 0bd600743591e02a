// Rows of calcPanoLut: the per-camera LUTs of the stitching hardware from a calibration text held
// in memory. The calibration is a text file the row loads into the zero-padded buffer the entry
// point reads; a refusal about its content names the file after the entry point's own text.
#include "sweep.h"

#include "pano_lut.h"
#include "panorama_rig.h"
#include "regular_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 0x5A5A5A5A5A5A5A5Aull;

// The file's bytes zero-padded to the calibration buffer's size, read as the caller reads a
// user's file (a regular file within the buffer); empty with the refusal otherwise.
std::vector<char> calibration_buffer(const std::string &path, std::string &refusal)
{
    std::string bytes;
    if (calcfiles::read_regular_file(path, AVS_LUT_CALIBRATION_TEXT_SIZE, bytes, &refusal) != calcfiles::FileCheck::Ok)
        return {};
    std::vector<char> text(bytes.begin(), bytes.end());
    text.resize(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
    return text;
}

// A whole number after key in the first line that holds key at a word's start, 0 when there is
// none or it is no whole number.
long long KeyValue(const std::string &text, const std::string &key)
{
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        if (at != 0 && text[at - 1] != ' ' && text[at - 1] != '\n')
            continue;
        const char *start = text.c_str() + at + key.size();
        char *end = nullptr;
        const long long value = std::strtoll(start, &end, 10);
        const bool whole = end != start && (*end == ' ' || *end == '\r' || *end == '\n' || *end == '\0');
        return whole && value > 0 && value <= 8192 ? value : 0;
    }
    return 0;
}

// The mask the caller gives: the masks come without their size, which the caller reads from the
// calibration text's camera line (as the fine-tuning page checks it against its images) and
// allocates by. Against a guard page, so that a mask read or drawn past that size ends the call.
sweep::GuardedBuffer CameraMask(const std::vector<char> &text)
{
    const std::string lines(text.data(), strnlen(text.data(), text.size()));
    const long long width = KeyValue(lines, "Width:"), height = KeyValue(lines, "Height:");
    return sweep::GuardedBuffer(std::size_t(std::max(1LL, width * height)) * sizeof(std::uint16_t));
}

// The calibration text with every camera line's height replaced.
std::string WithHeight(std::string text, long long height)
{
    const std::string from = "Height:" + std::to_string(sweeprig::kCameraHeight) + " ";
    const std::string to = "Height:" + std::to_string(height) + " ";
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What the entry point prints on std::cout while it lives; handed on to the kit's capture.
class PrintedText
{
public:
    PrintedText() : previous_(std::cout.rdbuf(text_.rdbuf())) {}
    ~PrintedText() { release(); }
    std::string release()
    {
        if (previous_ != nullptr) {
            std::cout.rdbuf(previous_);
            previous_ = nullptr;
            std::cout << text_.str() << std::flush;
        }
        return text_.str();
    }

private:
    std::ostringstream text_;
    std::streambuf *previous_;
};

} // namespace

SWEEP_ROW(calcPanoLut, "rad_uvu_lut_generate")
{
    row.siblings = sweeprig::kSiblings;
    row.textFile("calibration", "rig.cal", sweeprig::kBackToBackCalibration)
        .field({"camera", "Calibration", "width", "height", "line", "rig.cal", "file_input_vir_addr"})
        .bound(AVS_LUT_CALIBRATION_TEXT_SIZE);
    // The format the calibration text is written in: an AVSP text (camera lines "Width:... Height:...")
    // is no PTGui or Hugin project.
    row.whole("enType", sweep::Kind::Choice, AVS_TYPE_AVSP).upTo(AVS_TYPE_HUGIN).field({"type", "Calibration"})
        .codes(AVS_TYPE_AVSP, AVS_TYPE_HUGIN)
        .within({"calibration"}, "the format of the calibration text", [](const sweep::Args &a) {
            return sweeprig::CalibrationTypes(a, "calibration");
        });
    row.real("stitch_distance", sweep::Kind::Real, 10.0).field({"stitch_distance"}).domain(0.5, 10000)
        .without({"below low bound", "above high bound"}, "a float: the next double beyond a bound is the bound again as the float the call takes");
    row.whole("lut_accuracy", sweep::Kind::Choice, AVS_LUT_ACCURACY_LOW).upTo(AVS_LUT_ACCURACY_LOW)
        .codes(AVS_LUT_ACCURACY_HIGH, AVS_LUT_ACCURACY_LOW);
    row.whole("yaw", sweep::Kind::Whole, 250).field({"yaw"}).domain(-18000, 18000) // hundredths of a degree
        .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the yaw -1");
    // The cameras' height in the text, which the caller's masks are allocated by.
    row.whole("camera height", sweep::Kind::Count, sweeprig::kCameraHeight).field({"height", "camera", "Calibration", "rig.cal"})
        .domain(540, 8192);
    row.whole("HalfMajorAxis", sweep::Kind::Coordinate, 480).width(32).field({"HalfMajorAxis"}).domain(0, 1 << 30)
        .without({"2^32"}, "a uint32_t: 2^32 is the axis 0");
    row.whole("HalfMinorAxis", sweep::Kind::Coordinate, 360).width(32).field({"HalfMinorAxis", "half_minor_axis"})
        .domain(0, 1 << 30).without({"2^32"}, "a uint32_t: 2^32 is the axis 0");
    // The shape's centre, in pixels from the frame's centre.
    for (const char *offset : {"OffsetH", "OffsetV"})
        row.whole(offset, sweep::Kind::Coordinate, 0).width(32).domain(-(1 << 30), 1 << 30)
            .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the offsets 0 and -1");
    row.whole("MaskShape", sweep::Kind::Choice, AVS_MASK_SHAPE_RECT).upTo(AVS_MASK_SHAPE_ELLIPSE)
        .codes({AVS_MASK_SHAPE_RECT, AVS_MASK_SHAPE_ELLIPSE});
    row.flag("same_mask", 0).field({"same_mask"});
    row.flag("input_yuv_mask_flag", 0).field({"input_yuv_mask_flag"});
    row.flag("FineTuningEn", 1).field({"FineTuningEn"});
    row.flag("adjust_enable", 1).field({"adjust_enable"});
    // Hundredths of a degree, as the yaw.
    for (const char *angle : {"pitch", "roll"})
        row.whole(angle, sweep::Kind::Whole, 0).domain(-18000, 18000)
            .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the angle -1");
    // Hundredths of a pixel, up to half the camera's side either way.
    row.whole("offset_x", sweep::Kind::Whole, 0).domain(-100 * (sweeprig::kCameraWidth / 2), 100 * (sweeprig::kCameraWidth / 2))
        .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the offset -1");
    row.whole("offset_y", sweep::Kind::Whole, 0).domain(-100 * (8192 / 2), 100 * (8192 / 2))
        .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the offset -1")
        .within({"camera height"}, "half the camera's height", [](const sweep::Args &a) {
            const double half = 100.0 * double(a.whole("camera height") / 2);
            return sweep::Bounds{-half, half};
        });
    row.unsweptFields({"mask_vir_addr"}, "the caller's masks, allocated by the calibration text's camera size, which "
                                         "the row sweeps as the camera height");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::string refusal;
        std::vector<char> text = calibration_buffer(a.text("calibration"), refusal);
        if (text.empty())
            return c.refused(refusal);
        if (a["camera height"].label != "valid") {
            const std::string changed = WithHeight(std::string(text.data(), strnlen(text.data(), text.size())), a.whole("camera height"));
            std::copy(changed.begin(), changed.end(), text.begin());
            std::fill(text.begin() + std::ptrdiff_t(changed.size()), text.end(), '\0');
        }
        sweep::GuardedBuffer mask = CameraMask(text);
        avs_lut_mask lut_mask{};
        lut_mask.same_mask = std::int32_t(a.whole("same_mask"));
        lut_mask.input_yuv_mask_flag = std::int32_t(a.whole("input_yuv_mask_flag"));
        // Camera 1's mask is camera 0's buffer (both cameras have the text's size).
        lut_mask.mask_vir_addr[0] = lut_mask.mask_vir_addr[1] = mask.as<std::uint16_t>();
        if (lut_mask.input_yuv_mask_flag == 1)
            std::fill(mask.as<std::uint16_t>(), mask.as<std::uint16_t>() + mask.size() / 2, std::uint16_t(0xFFFF));
        for (avs_mask_shape &shape : lut_mask.shape)
            shape = {std::int32_t(a.whole("MaskShape")), std::int32_t(a.whole("OffsetH")), std::int32_t(a.whole("OffsetV")),
                     std::uint32_t(a.whole("HalfMajorAxis")), std::uint32_t(a.whole("HalfMinorAxis"))};
        avs_lut_input input{};
        input.enType = std::uint32_t(a.whole("enType"));
        input.file_input_vir_addr = text.data();
        input.lut_mask = &lut_mask;
        input.stitch_distance = float(a.real("stitch_distance"));
        input.lut_accuracy = std::int32_t(a.whole("lut_accuracy"));
        input.FineTuningEn = std::int32_t(a.whole("FineTuningEn"));
        input.adjust[0] = {std::int32_t(a.whole("adjust_enable")), std::int32_t(a.whole("yaw")), std::int32_t(a.whole("pitch")),
                           std::int32_t(a.whole("roll")), std::int32_t(a.whole("offset_x")), std::int32_t(a.whole("offset_y"))};
        input.adjust[1] = {0, 0, 0, 0, 0, 0}; // camera 1 bypassed: its LUT is not made
        std::vector<std::uint64_t> lut(AVS_LUT_BUFFER_BYTES / 8, kSeed), lut1(AVS_LUT_BUFFER_BYTES / 8, kSeed);
        c.output(lut.data(), AVS_LUT_BUFFER_BYTES, "LUT of camera 0");
        c.output(lut1.data(), AVS_LUT_BUFFER_BYTES, "LUT of camera 1");
        std::uint64_t *out[8] = {lut.data(), lut1.data()};
        PrintedText printed;
        const int result = rad_uvu_lut_generate(&input, out);
        const std::string message = printed.release();
        if (result != 0)
            return c.refused(message + " (the calibration text of " + a.text("calibration") + ")");
        std::size_t written = 0;
        for (std::uint64_t word : lut)
            written += word != kSeed ? 1 : 0;
        // Under fine tuning a camera without its adjustment is bypassed: its LUT is not made.
        if (input.FineTuningEn == 1 && input.adjust[0].adjust_enable == 0) {
            c.expect(written == 0, "the LUT of the bypassed camera 0 is not written");
            return c.accepted();
        }
        c.expect(written > lut.size() / 2, "the LUT of camera 0 is written");
        sweeprig::CheckMeshWords(c, lut.data(), lut.size(), "LUT of camera 0");
        return c.accepted();
    };
}
