/*
 * Drives rad_uvu_lut_generate with one defect per table row and checks the result code together
 * with the last line printed. Each row starts from a fresh, valid LutCall over a two-camera rig,
 * so the row's change decides the outcome. The second and third tests also fill the LUT buffers
 * with a marker before the call and count it afterwards, which shows that a failed call wrote
 * nothing. In these tables 3 goes with calibrations that do not load or LUTs that cannot serve, 5
 * with fields that are null or out of range, and 6 with a null lut_mask.
 */
#include "LutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using panoluttest::LutCall;

namespace {

// Cameras of one size spread evenly over a full turn: 2 give yaws of 0 and 180 degrees, 9 give
// steps of 40. The fields not set here keep the defaults of CameraSpec, so rows differ only in
// size and count.
rigrender::Rig rig_of(int width, int height, int count)
{
    std::vector<rigrender::CameraSpec> specs(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        specs[std::size_t(k)].width = width;
        specs[std::size_t(k)].height = height;
        specs[std::size_t(k)].yaw = rigrender::radians(360.0 * k / count);
    }
    return rigrender::Rig::fromSpecs(specs);
}

// The last line of the console.
std::string last_line(const std::string &console)
{
    std::string text = console;
    // Trailing newlines go first, or the text after the last newline would be empty. Spaces stay,
    // and some expected lines do end in one.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

// The calibration text with camera 1's token key:... replaced (an empty replacement removes it).
std::string with_token(std::string text, const std::string &key, const std::string &replacement)
{
    // rfind lands on the last camera, which is camera 1 in a two-camera rig. The leading space and
    // the colon make the key match as a whole: L does not match Lens.
    const std::size_t at = text.rfind(" " + key + ":");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find_first_of(" \r\n", at + 1);
    // The match starts at the space, so an empty replacement removes the separator too and any
    // other puts it back. For a token that ends the text, end is npos and replace cuts the length
    // to what is left.
    return text.replace(at, end - at, replacement.empty() ? "" : " " + replacement);
}

} // namespace

// Code and line are both compared, so a row also fails when a check other than the intended one
// reports first.
TEST(PanoLutChecks, OneChangePerRow)
{
    const rigrender::Rig rig = rig_of(1920, 1080, 2);
    struct Case {
        // Runs on the constructed call before run(), so it can alter the input record, the mask
        // description, the output pointers or the calibration text.
        std::function<void(LutCall &)> change;
        int result;
        std::string line;
    };
    // Offsets in the adjust rows count hundredths of a pixel: 96001 is 960.01, just beyond half of
    // 1920, while the message prints the whole part, 960. The same holds for -54001 against half
    // of 1080. Rows for limits use a value just outside, such as 18001 for an angle or 2^30 + 1
    // for an axis, so a bound that moved by one step would show.
    const std::vector<Case> cases = {
        {[](LutCall &c) { c.input.lut_mask = nullptr; }, 6, "lut_input/lut_input.mask should not be NULL "},
        {[](LutCall &c) { c.input.file_input_vir_addr = nullptr; }, 5, "file_input_vir_addr should not be NULL "},
        {[](LutCall &c) { c.input.enType = 3; }, 5, "type must be AVS_TYPE_AVSP, AVS_TYPE_PTGUI, AVS_TYPE_HUGIN, got:3"},
        // The project reader finds no image line in a key-value text.
        {[](LutCall &c) { c.input.enType = AVS_TYPE_PTGUI; }, 5, "Number of cameras must be in range 1..8, got: 0"},
        {[](LutCall &c) { c.input.stitch_distance = std::nanf(""); }, 5, "stitch_distance must be [0.5, 10000], got: nan"},
        {[](LutCall &c) { c.set_calibration("Width:1920 Height:1080 Lens:7 Hfov:190\n"); }, 3,
         "Loading Calibration data failed"},
        {[](LutCall &c) { c.set_calibration(rigrender::calibrationFileText(rig_of(1920, 1080, 9))); }, 5,
         "Number of cameras must be in range 1..8, got: 9"},
        {[](LutCall &c) { c.input.stitch_distance = 0.4f; }, 5, "stitch_distance must be [0.5, 10000], got: 0.4"},
        {[](LutCall &c) {
             // The third camera has 1000 rows, which is inside [540, 8192], so the mismatch fails
             // and not the range check.
             rigrender::Rig mixed = rig_of(1920, 1080, 2);
             mixed.cameras.push_back(rig_of(1920, 1000, 1).cameras[0]);
             c.set_calibration(rigrender::calibrationFileText(mixed));
         },
         5, "all the camera height size must be same, got: 1080!=1000"},
        {[](LutCall &c) { c.set_calibration(rigrender::calibrationFileText(rig_of(1920, 500, 2))); }, 5,
         "height size must be [540, 8192], got: 500"},
        {[](LutCall &c) { c.set_calibration(rigrender::calibrationFileText(rig_of(700, 600, 2))); }, 5,
         "width size must be [720, 8192], got: 700"},
        {[](LutCall &c) { c.input.FineTuningEn = 2; }, 5, "FineTuningEn should be TRUE or FALSE, which got:2"},
        {[](LutCall &c) { c.input.FineTuningEn = 1; c.input.adjust[0].adjust_enable = 1; c.input.adjust[1].adjust_enable = 2; },
         5, "adjust[1].adjust_enable should be TRUE or FALSE, which got:2"},
        {[](LutCall &c) { c.input.FineTuningEn = 1; c.input.adjust[0] = {1, 0, 0, 0, 96001, 0}; }, 5,
         "adjust[0].offset_x should be [-width/2(960), width/2(960)], which got:960"},
        {[](LutCall &c) { c.input.FineTuningEn = 1; c.input.adjust[0] = {1, 0, 0, 0, 0, -54001}; }, 5,
         "adjust[0].offset_y should be [-height/2(540), height / g_double(540)], got:-540"},
        {[](LutCall &c) { c.input.FineTuningEn = 1; c.input.adjust[0] = {1, 18001, 0, 0, 0, 0}; }, 5,
         "adjust[0].yaw should be [-18000, 18000], got:18001"},
        {[](LutCall &c) { c.input.FineTuningEn = 1; c.input.adjust[0] = {1, 0, -18001, 0, 0, 0}; }, 5,
         "adjust[0].pitch should be [-18000, 18000], got:-18001"},
        {[](LutCall &c) { c.input.FineTuningEn = 1; c.input.adjust[1] = {1, 0, 0, 18001, 0, 0}; }, 5,
         "adjust[1].roll should be [-18000, 18000], got:18001"},
        {[](LutCall &c) { c.mask.same_mask = 2; }, 5, "lut_input.lut_mask->same_mask should be TRUE or FALSE, which got:2"},
        {[](LutCall &c) { c.mask.input_yuv_mask_flag = 2; }, 5, "input_yuv_mask_flag should be TRUE/FALSE, got:2"},
        {[](LutCall &c) { c.mask.input_yuv_mask_flag = 1; }, 5, "mask_vir_addr[1] should not be NULL."},
        {[](LutCall &c) { c.mask.mask_vir_addr[0] = nullptr; }, 5, "mask_vir_addr[0] should not be NULL, which got:0"},
        {[](LutCall &c) { c.mask.shape[1].MaskShape = 2; }, 5, "MaskShape[1] should be 0 or 1, got:2"},
        {[](LutCall &c) { c.mask.shape[0].HalfMajorAxis = (1u << 30) + 1; }, 5,
         "HalfMajorAxis[0] should be [0, 2^30], got:1073741825"},
        {[](LutCall &c) { c.mask.shape[0].HalfMinorAxis = (1u << 30) + 1; }, 5,
         "half_minor_axis[0] should be [0, 2^30], got:1073741825"},
        {[](LutCall &c) { c.mask.shape[1].OffsetH = -(1 << 30) - 1; }, 5,
         "OffsetH[1] should be[-2^30, 2^30], got:-1073741825"},
        {[](LutCall &c) { c.mask.shape[0].OffsetV = (1 << 30) + 1; }, 5, "OffsetV[0] should be [-2^30, 2^30], got:1073741825"},
        {[](LutCall &c) { c.input.lut_accuracy = 2; }, 5,
         "lut_accuracy must be 0:AVS_LUT_ACCURACY_HIGH or 1:AVS_LUT_ACCURACY_LOW, got: 2"},
        {[](LutCall &c) { c.out[1] = nullptr; }, 5, "lut_out_vir_addr[1] should not be NULL, got:0"},
    };
    for (const Case &c : cases) {
        // Built anew for each row, as a null pointer or a changed text would otherwise carry over
        // into the rows that follow.
        LutCall call(rig, 10.0f);
        c.change(call);
        EXPECT_EQ(call.run(), c.result) << c.line;
        EXPECT_EQ(last_line(call.console), c.line);
    }

    // Limits that pass: offsets of half the image, shapes of camera 1 unchecked under same_mask.
    LutCall call(rig, 10.0f);
    call.input.FineTuningEn = 1;
    // The ends of the ranges are allowed: 18000 and -18000 for the angles, 96000 = 100 * 1920 / 2
    // and -54000 = -100 * 1080 / 2 for the offsets.
    call.input.adjust[0] = {1, 18000, -18000, 0, 96000, -54000};
    // Enabled with a zero adjustment: while FineTuningEn is 1, a camera whose adjust_enable is 0
    // is bypassed and gets no LUT.
    call.input.adjust[1] = {1, 0, 0, 0, 0, 0};
    call.mask.same_mask = 1;
    // Without same_mask this 9 would fail as the 2 does in the MaskShape row of the table.
    call.mask.shape[1].MaskShape = 9;
    EXPECT_EQ(call.run(), 0) << call.console;

    // A bad calibration is reported before an invalid accuracy.
    LutCall both(rig, 10.0f);
    // On its own this accuracy returns 5, so the 3 expected below tells which of the two checks
    // ran first.
    both.input.lut_accuracy = 2;
    both.set_calibration("Width:1920 Height:1080 Lens:7 Hfov:190\n");
    EXPECT_EQ(both.run(), 3);
    // The output array is valid here, so the 6 comes from the null record alone.
    EXPECT_EQ(rad_uvu_lut_generate(nullptr, both.out), 6);
}

// Each row spoils either the distance or the calibration text and leaves the other intact. The
// infinities lie outside [0.5, 10000] like any other distance and must fail there, before they
// enter a projection.
TEST(PanoLutChecks, ModelsThatCannotBeProjectedLeaveTheBuffers)
{
    const rigrender::Rig rig = rig_of(1920, 1080, 2);
    const std::string text = rigrender::calibrationFileText(rig);
    struct Case {
        std::string calibration;
        float distance;
        int result;
        std::string line;
    };
    const std::vector<Case> cases = {
        {text, std::numeric_limits<float>::infinity(), 5, "stitch_distance must be [0.5, 10000], got: inf"},
        {text, -std::numeric_limits<float>::infinity(), 5, "stitch_distance must be [0.5, 10000], got: -inf"},
        {with_token(text, "H_0", ""), 10.0f, 3, "Loading Calibration data failed: camera 1 has no parameter H_0"},
        {with_token(text, "V_0", ""), 10.0f, 3, "Loading Calibration data failed: camera 1 has no parameter V_0"},
        {with_token(text, "L", ""), 10.0f, 3, "Loading Calibration data failed: camera 1 has no parameter L"},
        {with_token(text, "H_0", "H_0:nan"), 10.0f, 3,
         "Loading Calibration data failed: line 4: camera 1 H_0 'nan' is not a number"},
        {with_token(text, "rho_1", "rho_1:1e999"), 10.0f, 3,
         "Loading Calibration data failed: line 4: camera 1 rho_1 '1e999' is not a number"},
        {with_token(text, "O_th", "O_th:1e300"), 10.0f, 3,
         "Loading Calibration data failed: camera 1 parameter O_th is 1e+300, beyond an angle (25.1327 at most)"},
        {with_token(text, "A_ph", "A_ph:0abc"), 10.0f, 3,
         "Loading Calibration data failed: line 4: camera 1 A_ph '0abc' is not a number"},
        // The zero bytes after the text are a line of their own, which copied camera 0's record.
        {text.substr(0, text.find('\n') + 1) + text.substr(text.find('\n', text.find('\n') + 1) + 1), 10.0f, 3,
         "Loading Calibration data failed: the calibration has 1 camera lines and 2 camera-model lines"},
    };
    for (const Case &c : cases) {
        LutCall call(rig, c.distance);
        call.set_calibration(c.calibration);
        // The buffers start out as zeros, so a call that wrote zeros would go unnoticed; the 7
        // makes such a write visible.
        for (auto &buffer : call.buffers)
            std::fill(buffer.begin(), buffer.end(), 7u);
        EXPECT_EQ(call.run(), c.result) << c.line;
        EXPECT_EQ(last_line(call.console), c.line);
        // The buffer of camera 0 counts too: its model is intact, yet nothing may be written for
        // it when camera 1 fails.
        for (const auto &buffer : call.buffers)
            EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 7u), std::ptrdiff_t(buffer.size())) << c.line;
    }
}

// Calibrations with finite values whose LUTs cannot serve, and projects that hold no usable
// field of view, radial term or shift: the call fails with its code and line and leaves every
// buffer as it was.
TEST(PanoLutChecks, LutsThatCannotServeLeaveTheBuffers)
{
    // The rig also sizes the mask and the LUT buffers for the project rows, so its two 1920x1080
    // cameras have to agree with the i lines below.
    const rigrender::Rig rig = rig_of(1920, 1080, 2);
    const std::string text = rigrender::calibrationFileText(rig);
    const auto project = [](const std::string &second_line) {
        return "p w3840 h1920 f2 v360\ni w1920 h1080 f3 v190 y0 p0 r0\n" + second_line;
    };
    struct Case {
        std::string name;
        std::uint32_t type;
        std::string calibration;
        int result;
        std::string line;
    };
    // The rows fail at different stages. C_1:1e12 is over the loader's bound of 1e9, while C_1:1e8
    // passes it and fails only once the positions are known, as none lies in the frame. Likewise
    // rho_1:1e12 is over the bound of 1000, but b1e10 in a project loads and is caught by its LUT.
    // For v, 0 and 361 parse and fall outside (0, 360], whereas nan and 1e400 are refused as
    // numbers.
    const std::vector<Case> cases = {
        {"huge centre", AVS_TYPE_AVSP, with_token(text, "C_1", "C_1:1e12"), 3,
         "Loading Calibration data failed: camera 1 parameter C_1 is 1e+12, beyond a centre coordinate (1e+09 at "
         "most)"},
        {"centre far off", AVS_TYPE_AVSP, with_token(text, "C_1", "C_1:1e8"), 3,
         "The LUT of camera 1 cannot serve: none of its positions lies in the 1920x1080 frame"},
        {"huge radial term", AVS_TYPE_AVSP, with_token(text, "rho_1", "rho_1:1e12"), 3,
         "Loading Calibration data failed: camera 1 parameter rho_1 is 1e+12, beyond a radial term (1000 at most)"},
        {"no field of view", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 vnan y180 p0 r0\n"), 3,
         "Loading Calibration data failed: line 3: camera 1 parameter v 'nan' is not a number"},
        {"field of view 0", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v0 y180 p0 r0\n"), 3,
         "Loading Calibration data failed: camera 1 parameter v must be in (0, 360] degrees, got: 0.000000"},
        {"field of view beyond a turn", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v361 y180 p0 r0\n"), 3,
         "Loading Calibration data failed: camera 1 parameter v must be in (0, 360] degrees, got: 361.000000"},
        {"huge radial term in a project", AVS_TYPE_HUGIN, project("i w1920 h1080 f3 v190 y180 p0 r0 b1e10\n"), 3,
         "The LUT of camera 1 cannot serve: it maps the 1920x1080 frame to only 1 pixels"},
        {"huge shift", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v190 y180 p0 r0 d1e308\n"), 3,
         "The LUT of camera 1 cannot serve: none of its positions lies in the 1920x1080 frame"},
        {"infinite field of view", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v1e400 y180 p0 r0\n"), 3,
         "Loading Calibration data failed: line 3: camera 1 parameter v '1e400' is not a number"},
        {"radial term not a number", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v190 y180 p0 r0 bnan\n"), 3,
         "Loading Calibration data failed: line 3: camera 1 parameter b 'nan' is not a number"},
        {"infinite yaw", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v190 yinf p0 r0\n"), 3,
         "Loading Calibration data failed: line 3: camera 1 parameter y 'inf' is not a number"},
        {"yaw with junk", AVS_TYPE_PTGUI, project("i w1920 h1080 f3 v190 y180abc p0 r0\n"), 3,
         "Loading Calibration data failed: line 3: camera 1 parameter y '180abc' is not a number"},
    };
    for (const Case &c : cases) {
        // The far centre and the huge shift expect the same line, so the row's name is needed to
        // tell their failures apart.
        SCOPED_TRACE(c.name);
        LutCall call(rig, 10.0f);
        // The type selects the reader and has to go with the text: rows made by with_token use
        // AVS_TYPE_AVSP, rows made by project the two project types.
        call.input.enType = c.type;
        call.set_calibration(c.calibration);
        for (auto &buffer : call.buffers)
            std::fill(buffer.begin(), buffer.end(), 7u);
        EXPECT_EQ(call.run(), c.result);
        EXPECT_EQ(last_line(call.console), c.line);
        for (const auto &buffer : call.buffers)
            EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 7u), std::ptrdiff_t(buffer.size()));
    }
    // The intact project gives its LUTs.
    LutCall call(rig, 10.0f);
    call.input.enType = AVS_TYPE_PTGUI;
    // Differs from the failing projects only in camera 1's line, so their failures come from that
    // line and not from the two lines they share with this one.
    call.set_calibration(project("i w1920 h1080 f3 v190 y180 p0 r0\n"));
    EXPECT_EQ(call.run(), 0) << call.console;
}
