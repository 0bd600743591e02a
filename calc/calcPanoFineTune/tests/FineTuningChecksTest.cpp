/*
 * Drives rad_uvu_auto_fine_tuning along the paths that need no camera image: refused
 * configurations, runs that fail part-way and the run with a single camera. Result codes, console
 * text, output buffers and files are compared exactly. The fixture makes a temporary folder
 * current because the library writes to ./tmp, relative to wherever the process stands. The last
 * two tests call the pair helpers directly and need no folder.
 */
#include "fine_tuning.h"

#include "FineTuneTestSupport.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using finetunetest::FineTuningSetup;

namespace {

// A working folder with "tmp/" for the library's files; no images: n = 1 runs no pair and
// PNG images are refused before they are read.
class FineTuning : public testing::Test
{
protected:
    FineTuning() : current_(folder_.path()) { std::filesystem::create_directory(folder_.file("tmp")); }

    // Calls the library while its console output is captured; the result leaves the lambda through
    // the captured local. The text is handed over only when the caller asks for it.
    int run(FineTuningSetup &setup, std::string *console = nullptr)
    {
        int result = 0;
        const std::string printed =
            modeltest::console_of([&] { result = rad_uvu_auto_fine_tuning(&setup.config, &setup.output); });
        if (console)
            *console = printed;
        return result;
    }

    // A file that is missing reads as an empty string, so comparing it with a LUT fails instead of
    // passing unnoticed.
    std::string bytes_of(const std::string &name) const
    {
        std::ifstream file(folder_.file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // Views the 64-bit words as they lie in memory, which is how they compare with a LUT file byte
    // for byte.
    static std::string bytes_of(const std::vector<std::uint64_t> &lut)
    {
        return std::string(reinterpret_cast<const char *>(lut.data()), lut.size() * sizeof(std::uint64_t));
    }

    // The order of these two members matters: current_ is built from folder_'s path, and it is
    // destroyed first, before the folder itself goes.
    modeltest::TempFolder folder_;
    modeltest::CurrentFolder current_;
    // Three cameras, which is where the upper bound 2 in the expected camera and anchor messages
    // comes from.
    const rigrender::Rig rig_ = rigrender::Rig::fisheye3();
};

// Drops all trailing newlines before looking for the last one: "a\nb\n" gives "b". Text without a
// line break is returned whole, and empty text stays empty.
std::string last_line(const std::string &console)
{
    std::string text = console;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::size_t end = text.rfind('\n');
    return text.substr(end == std::string::npos ? 0 : end + 1);
}

} // namespace

TEST_F(FineTuning, ConfigurationChecksInOrder)
{
    struct Case {
        // Applied to a configuration that is otherwise valid, so the message can only come from
        // this change.
        std::function<void(avs_auto_fine_tuning_cfg &)> change;
        std::string first_line; // empty: no line before the error code
    };
    // The ranges follow from the setup's values. For the 2000 x 1000 image the centre may lie in
    // [-2000, 4000] across and [-1000, 2000] down, so -2001 and 2001 each miss by one. With no
    // cameras the anchor's upper bound, the count minus one, wraps around in unsigned arithmetic
    // to 4294967295; the anchor message appears there, not the one for the camera count. NaN
    // compares false with everything, so the ratio check has to refuse it explicitly or by
    // requiring the value to be inside the range.
    const std::vector<Case> cases = {
        {[](avs_auto_fine_tuning_cfg &c) { c.pcFilePrefix = nullptr; }, ""},
        {[](avs_auto_fine_tuning_cfg &c) { c.stLutInput.enType = AVS_TYPE_PTGUI; },
         "Auto fine tuning only support AVSP_TYPE_AVSP. stLutInput.enType should be AVS_TYPE_AVSP."},
        {[](avs_auto_fine_tuning_cfg &c) { c.enImageFormat = 3; },
         "stAutoFTConfig.enImageFormat should be AVS_IMAGE_FORMAT_BMP, AVS_IMAGE_FORMAT_JPG, or AVS_IMAGE_FORMAT_PNG."},
        {[](avs_auto_fine_tuning_cfg &c) { c.dScaleRatio = 0.09; }, "dScaleRatio range is [0.1,1.0], which dScaleRatio is: 0.09"},
        {[](avs_auto_fine_tuning_cfg &c) { c.dScaleRatio = 1.01; }, "dScaleRatio range is [0.1,1.0], which dScaleRatio is: 1.01"},
        {[](avs_auto_fine_tuning_cfg &c) { c.dScaleRatio = std::nan(""); }, "dScaleRatio range is [0.1,1.0], which dScaleRatio is: nan"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stAvsStitchConfig.u32Camera = 0; },
         "stAutoFTConfig.u32AnchorCam0 should be in [0,4294967295]"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stAvsStitchConfig.u32Camera = 9; },
         "stAutoFTConfig.stAvsStitchConfig.u32Camera should be in [1,8], which is: 9"},
        // Flags are 0 or 1: the library sets both to 1 for the LUT generation, which would not see them.
        {[](avs_auto_fine_tuning_cfg &c) { c.stLutInput.FineTuningEn = 2; },
         "stAutoFTConfig.stLutInput.FineTuningEn should be 0 or 1, which is: 2"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stLutInput.adjust[2].adjust_enable = -1; },
         "stAutoFTConfig.stLutInput.adjust[2].adjust_enable should be 0 or 1, which is: -1"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stCamStatus[1].u32CamOrder = 3; },
         "stAutoFTConfig.stCamStatus[1].u32CamOrder should be in [0,2]"},
        {[](avs_auto_fine_tuning_cfg &c) { c.u32AnchorCam = 3; }, "stAutoFTConfig.u32AnchorCam3 should be in [0,2]"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stCamStatus[2].enRotate = 4; },
         "stAutoFTConfig.stCamStatus[2].enRotate should be in [0,3]"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stCamStatus[2].u32CamOrder = 0; },
         "stAutoFTConfig.stCamStatus[2].u32CamOrder 0 repeats the camera of stCamStatus[0]"},
        // Just outside the stitched image's bound, yet inside the pair images' once halved.
        {[](avs_auto_fine_tuning_cfg &c) { c.stAvsStitchConfig.stCenter.s32X = -2001; },
         "stAutoFTConfig.stAvsStitchConfig.stCenter Range should be [-stDstSize, stDstSize*2], which s32X=-2001, s32Y=500"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stAvsStitchConfig.stCenter.s32Y = 2001; },
         "stAutoFTConfig.stAvsStitchConfig.stCenter Range should be [-stDstSize, stDstSize*2], which s32X=1000, s32Y=2001"},
        {[](avs_auto_fine_tuning_cfg &c) { c.u32MaxOffset = 0xFFFFFFFFu; },
         "stAutoFTConfig.u32MaxOffset should be in [2,1000], which u32MaxOffset is: 4294967295"},
        {[](avs_auto_fine_tuning_cfg &c) { c.u32MaxOffset = 1001; },
         "stAutoFTConfig.u32MaxOffset should be in [2,1000], which u32MaxOffset is: 1001"},
        {[](avs_auto_fine_tuning_cfg &c) { c.u32MaxOffset = 0; },
         "stAutoFTConfig.u32MaxOffset should be in [2,1000], which u32MaxOffset is: 0"},
        // Scaled to the pair images it holds no pixel.
        {[](avs_auto_fine_tuning_cfg &c) {
             // 3 * 0.3 = 0.9 stays below one pixel and 4 * 0.3 = 1.2 reaches it, hence the lower
             // bound 4. The setup's own ratio of 0.5 gives the bound 2 seen in the cases above, as
             // 2 * 0.5 = 1.
             c.u32MaxOffset = 3;
             c.dScaleRatio = 0.3;
         },
         "stAutoFTConfig.u32MaxOffset should be in [4,1000], which u32MaxOffset is: 3"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stAvsStitchConfig.stFOV.u32FOVX = 0; },
         "stAutoFTConfig.stAvsStitchConfig.stFOV should be above 0, which u32FOVX=0, u32FOVY=18000"},
        {[](avs_auto_fine_tuning_cfg &c) { c.stAvsStitchConfig.stFOV.u32FOVY = 0; },
         "stAutoFTConfig.stAvsStitchConfig.stFOV should be above 0, which u32FOVX=36000, u32FOVY=0"},
    };
    for (const Case &c : cases) {
        // A new setup for each case keeps one change from reaching the next.
        FineTuningSetup setup(rig_, "camera");
        c.change(setup.config);
        std::string console;
        EXPECT_EQ(run(setup, &console), 5) << c.first_line;
        // The whole console text is compared, so a second complaint about the same configuration
        // would fail the case as well.
        const std::string expected = (c.first_line.empty() ? "" : c.first_line + "\n") + "Invalid AutoFT Config, Error code:5\n";
        EXPECT_EQ(console, expected);
    }

    FineTuningSetup setup(rig_, "camera");
    std::string console;
    // Null arguments are told apart from bad configurations: they return -1 and print no error
    // code line. The space before the newline belongs to the expected text.
    EXPECT_EQ(modeltest::console_of([&] { EXPECT_EQ(rad_uvu_auto_fine_tuning(nullptr, &setup.output), -1); }),
              "pstAutoFTConfig should not be NULL \n");
    EXPECT_EQ(modeltest::console_of([&] { EXPECT_EQ(rad_uvu_auto_fine_tuning(&setup.config, nullptr), -1); }),
              "pstAutoFTOutput should not be NULL \n");
}

// One camera forms no pair, so nothing can be corrected: the initial LUT is also the final one,
// and the adjustment given comes back as the result.
TEST_F(FineTuning, OneCameraWritesItsInitialLutTwice)
{
    // Both ends of the allowed ratio range are accepted. At 0.1 a run with three cameras fails on
    // the size of its pair images, as the refusal test shows; here no pair image is made.
    for (double ratio : {0.1, 1.0}) {
        FineTuningSetup setup(rig_, "camera");
        setup.config.stAvsStitchConfig.u32Camera = 1;
        setup.config.dScaleRatio = ratio;
        // Its adjustment is kept: fine tuning and the camera's adjustment are on.
        setup.config.stLutInput.FineTuningEn = 1;
        // Enabled, with yaw, pitch and roll in hundredths of a degree: 2.5, -1.2 and 0.3 degrees.
        setup.config.stLutInput.adjust[0] = {1, 250, -120, 30, 0, 0};
        // Values that differ from the expected ones, so an output that is never written shows up.
        setup.output.stAdjust[0] = {9, 9, 9};
        std::string console;
        ASSERT_EQ(run(setup, &console), 0) << console;
        const std::string lut = bytes_of(setup.luts[0]);
        EXPECT_EQ(bytes_of("tmp/Ori_lut_0.bin"), lut);
        EXPECT_EQ(bytes_of("tmp/AFT_lut_0.bin"), lut);
        EXPECT_EQ(setup.output.stAdjust[0].s32Yaw, 250);
        EXPECT_EQ(setup.output.stAdjust[0].s32Pitch, -120);
        EXPECT_EQ(setup.output.stAdjust[0].s32Roll, 30);
        // The configuration itself is not changed.
        EXPECT_EQ(setup.config.stLutInput.adjust[1].adjust_enable, 0);
        EXPECT_EQ(setup.config.stLutInput.FineTuningEn, 1);
    }
}

// Each case fails at a later point than the configuration check or slips past it, and the caller's
// LUT buffers, the adjustments and the tmp folder must all look untouched afterwards. This holds
// even where the initial LUTs were already made, so these may not be generated straight into the
// caller's buffers.
TEST_F(FineTuning, RefusalsLeaveEveryOutputAsItWas)
{
    struct Case {
        const char *name;
        std::function<void(FineTuningSetup &)> change;
        int result;
        std::string last_line;
    };
    // The pair stitch results are 7 above those that stitch_single_camera itself returns for the
    // same causes: 4 for refused input appears as 11, and 8 for an image that cannot be opened as
    // 15.
    const std::vector<Case> cases = {
        // PNG passes the configuration check; the pair stitches refuse it before anything is made.
        {"PNG images", [](FineTuningSetup &s) { s.config.enImageFormat = AVS_IMAGE_FORMAT_PNG; }, 11,
         "AVS Stitch Erro for camera 0,  Error code:11"},
        {"pair images of a size the stitch refuses", [](FineTuningSetup &s) { s.config.dScaleRatio = 0.1; }, 11,
         "AVS Stitch Erro for camera 0,  Error code:11"},
        // The initial LUTs are made; the first pair's image is missing.
        {"missing images", [](FineTuningSetup &) {}, 15, "AVS Stitch Erro for camera 0,  Error code:15"},
        {"a missing LUT buffer", [](FineTuningSetup &s) { s.output.lut_vir_addr[2] = nullptr; }, 5,
         "Originanl Lut Generate Error, Error code:5"},
        // The initial LUTs are made; the prefix leaves no room for an image path.
        {"a prefix too long for an image path",
         [](FineTuningSetup &s) {
             // The assignment may move the characters, so the configuration's pointer is taken
             // again after it.
             s.prefix = std::string(2000, 'p');
             s.config.pcFilePrefix = s.prefix.c_str();
         },
         -1, "stAutoFTConfig.pcFilePrefix of 2000 characters gives no image path of at most 1023 characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FineTuningSetup setup(rig_, folder_.file("camera"));
        c.change(setup);
        // The pattern differs by k from buffer to buffer, so swapped buffers would be noticed as
        // well as overwritten ones. It is filled in after the change; the case without a LUT
        // buffer clears only the pointer, and the vector behind it is still there to compare.
        for (std::size_t k = 0; k < setup.luts.size(); ++k)
            std::fill(setup.luts[k].begin(), setup.luts[k].end(), 0x5A5A5A5A5A5A5A5Aull + k);
        const std::vector<std::vector<std::uint64_t>> seeded = setup.luts;
        for (avs_rotation &a : setup.output.stAdjust)
            a = {9, 9, 9};
        std::string console;
        EXPECT_EQ(run(setup, &console), c.result);
        EXPECT_EQ(last_line(console), c.last_line);
        EXPECT_EQ(setup.luts, seeded);
        for (const avs_rotation &a : setup.output.stAdjust)
            EXPECT_TRUE(a.s32Yaw == 9 && a.s32Pitch == 9 && a.s32Roll == 9);
        EXPECT_TRUE(std::filesystem::is_empty(folder_.file("tmp")));
    }
}

TEST_F(FineTuning, LutFilesThatCannotBeOpenedAreSkipped)
{
    // Removes the folder that the fixture made, so neither LUT file can be opened. The run still
    // returns 0 and only reports the two paths.
    std::filesystem::remove_all(folder_.file("tmp"));
    FineTuningSetup one(rig_, "camera");
    one.config.stAvsStitchConfig.u32Camera = 1;
    std::string console;
    EXPECT_EQ(run(one, &console), 0);
    EXPECT_EQ(console, "can't open ./tmp/Ori_lut_0.bin\ncan't open ./tmp/AFT_lut_0.bin\n");
}

// Within a pair the position nearer the anchor comes first. It is either the anchor or the second
// of an earlier pair, so a correction can be carried outward step by step. With the anchor inside
// the row, the lower side is walked before the upper one.
TEST(FineTuningPairs, OrderFromTheAnchorOutward)
{
    using pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(panofinetune::pair_positions(4, 1), (pairs{{1, 0}, {1, 2}, {2, 3}}));
    EXPECT_EQ(panofinetune::pair_positions(3, 0), (pairs{{0, 1}, {1, 2}}));
    EXPECT_EQ(panofinetune::pair_positions(3, 2), (pairs{{2, 1}, {1, 0}}));
    EXPECT_EQ(panofinetune::pair_positions(1, 0), pairs{});
}

TEST(FineTuningPairs, PairConfigurationScaled)
{
    // Odd sizes make the rounding visible at ratio 0.5: 1999 gives 999.5 and 1001 gives 500.5, and
    // both lose their fraction.
    FineTuningSetup setup(rigrender::Rig::fisheye3(), "camera", 1999, 1001);
    avs_auto_fine_tuning_cfg &c = setup.config;
    c.stAvsStitchConfig.stCenter = {-999, 1001};
    c.stCamStatus[1].enRotate = ROTATE_180;
    c.stCamStatus[2].enRotate = ROTATE_270;
    const avs_auto_fine_tuning_cfg pair = panofinetune::pair_config_of(c, 2, 1);
    EXPECT_EQ(pair.stAvsStitchConfig.stDstSize.u32Width, 999u);
    EXPECT_EQ(pair.stAvsStitchConfig.stDstSize.u32Height, 500u);
    // -999 * 0.5 = -499.5 is cut toward zero; rounding down would give -500.
    EXPECT_EQ(pair.stAvsStitchConfig.stCenter.s32X, -499);
    EXPECT_EQ(pair.stAvsStitchConfig.stCenter.s32Y, 500);
    EXPECT_EQ(pair.u32MaxOffset, 20u);
    // The ratio is already worked into the sizes, the centre and the offset (40 becomes 20), so it
    // is reset to 1 and cannot shrink them twice.
    EXPECT_EQ(pair.dScaleRatio, 1.0);
    EXPECT_EQ(pair.stAvsStitchConfig.u32Camera, 2u);
    // The pair's cameras are renumbered 0 and 1 in the order of the arguments, while each keeps
    // its own rotation: position 2 brings its 270 degrees into slot 0.
    EXPECT_EQ(pair.stCamStatus[0].u32CamOrder, 0u);
    EXPECT_EQ(pair.stCamStatus[0].enRotate, std::uint32_t(ROTATE_270));
    EXPECT_EQ(pair.stCamStatus[1].u32CamOrder, 1u);
    EXPECT_EQ(pair.stCamStatus[1].enRotate, std::uint32_t(ROTATE_180));
    EXPECT_EQ(pair.stAvsStitchConfig.stFOV.u32FOVX, 36000u); // the field of view is kept
}
