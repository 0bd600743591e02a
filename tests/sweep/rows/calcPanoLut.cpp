// Rows of calcPanoLut: the per-camera LUTs of the stitching hardware from a calibration text held
// in memory. The calibration is a text file the row loads into the zero-padded buffer the entry
// point reads; a refusal about its content names the file after the entry point's own text.
#include "sweep.h"

#include "pano_lut.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One equidistant camera of 1920 x 1080 looking along -z, without distortion.
const char *const kCalibration =
    "Width:1920 Height:1080 Lens:1 Hfov:180\n"
    "C_0:0 C_1:0 C_2:0 A_th:3.141592653589793 A_ph:0 H_0:-611 H_1:0 H_2:-959.5 "
    "V_0:0 V_1:611 V_2:-539.5 O_th:3.141592653589793 O_ph:0 rho_0:0 rho_1:0 rho_2:0 L:0\n";
constexpr std::uint64_t kSeed = 0x5A5A5A5A5A5A5A5Aull;

// The file's bytes zero-padded to the calibration buffer's size (empty when it cannot be read).
std::vector<char> calibration_buffer(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::vector<char> text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    text.resize(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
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
    row.textFile("calibration", "rig.cal", kCalibration).field({"camera", "Calibration", "width", "height", "line"});
    row.whole("enType", sweep::Kind::Choice, AVS_TYPE_AVSP).upTo(AVS_TYPE_HUGIN).field({"type", "Calibration"});
    row.real("stitch_distance", sweep::Kind::Real, 10.0).field({"stitch_distance"});
    row.whole("lut_accuracy", sweep::Kind::Choice, AVS_LUT_ACCURACY_LOW).upTo(AVS_LUT_ACCURACY_LOW);
    row.whole("yaw", sweep::Kind::Whole, 250)
        .field({"yaw"});
    row.whole("HalfMajorAxis", sweep::Kind::Coordinate, 960).width(32).field({"HalfMajorAxis"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::vector<char> text = calibration_buffer(a.text("calibration"));
        if (text.empty())
            return c.refused("the calibration file cannot be read");
        std::vector<std::uint16_t> mask(std::size_t(1920) * 1080, 0);
        avs_lut_mask lut_mask{};
        lut_mask.mask_vir_addr[0] = mask.data();
        for (avs_mask_shape &shape : lut_mask.shape)
            shape = {AVS_MASK_SHAPE_RECT, 0, 0, std::uint32_t(a.whole("HalfMajorAxis")), 540};
        avs_lut_input input{};
        input.enType = std::uint32_t(a.whole("enType"));
        input.file_input_vir_addr = text.data();
        input.lut_mask = &lut_mask;
        input.stitch_distance = float(a.real("stitch_distance"));
        input.lut_accuracy = std::int32_t(a.whole("lut_accuracy"));
        input.FineTuningEn = 1;
        input.adjust[0] = {1, std::int32_t(a.whole("yaw")), 0, 0, 0, 0};
        std::vector<std::uint64_t> lut(AVS_LUT_BUFFER_BYTES / 8, kSeed);
        c.output(lut.data(), AVS_LUT_BUFFER_BYTES, "LUT of camera 0");
        std::uint64_t *out[8] = {lut.data()};
        PrintedText printed;
        const int result = rad_uvu_lut_generate(&input, out);
        const std::string message = printed.release();
        if (result != 0)
            return c.refused(message + " (the calibration text of " + a.text("calibration") + ")");
        std::size_t written = 0;
        for (std::uint64_t word : lut)
            written += word != kSeed ? 1 : 0;
        c.expect(written > lut.size() / 2, "the LUT of camera 0 is written");
        return c.accepted();
    };
}
