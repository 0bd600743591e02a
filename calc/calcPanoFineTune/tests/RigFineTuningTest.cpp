// The renderer's three-camera rig with camera 1 turned +2 degrees in yaw and -1 degree in pitch
// away from its calibration: the fine tuning finds the turn and the corrected LUTs stitch the
// overlaps closer.

#include "fine_tuning.h"
#include "pair_stitcher.h"

#include "FineTuneTestSupport.h"
#include "ModelTestSupport.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr double kYawError = 2.0, kPitchError = -1.0; // degrees

std::vector<std::uint64_t> lut_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint64_t> lut(AVS_LUT_BUFFER_BYTES / 8);
    file.read(reinterpret_cast<char *>(lut.data()), AVS_LUT_BUFFER_BYTES);
    return file ? lut : std::vector<std::uint64_t>();
}

// The mean luma difference of two cameras where both are present on the pair canvas.
double overlap_difference(const avs_auto_fine_tuning_cfg &pair, const std::string &prefix, int a, int b,
                          const std::vector<std::uint64_t> &lut_a, const std::vector<std::uint64_t> &lut_b)
{
    panofinetune::pair_image image_a, image_b;
    const auto stitch = [&](int camera, const std::vector<std::uint64_t> &lut, panofinetune::pair_image &image) {
        const std::string path = prefix + std::to_string(camera);
        return panofinetune::stitch_single_camera(pair.stAvsStitchConfig, AVS_IMAGE_TYPE_JPG, 0, path.c_str(),
                                                  lut.data(), std::uint32_t(camera), &image);
    };
    if (stitch(a, lut_a, image_a) != 0 || stitch(b, lut_b, image_b) != 0)
        return -1;
    cv::Mat grey_a, grey_b;
    cv::cvtColor(image_a.bgr, grey_a, cv::COLOR_BGR2GRAY);
    cv::cvtColor(image_b.bgr, grey_b, cv::COLOR_BGR2GRAY);
    double sum = 0;
    long count = 0;
    const int width = int(pair.stAvsStitchConfig.stDstSize.u32Width), height = int(pair.stAvsStitchConfig.stDstSize.u32Height);
    for (int r = 0; r < height / 2; ++r)
        for (int x = 0; x < width / 2; ++x)
            if (image_a.present.at<std::uint8_t>(r, x) && image_b.present.at<std::uint8_t>(r, x)) {
                sum += std::abs(int(grey_a.at<std::uint8_t>(2 * r, 2 * x)) - int(grey_b.at<std::uint8_t>(2 * r, 2 * x)));
                ++count;
            }
    return count > 1000 ? sum / double(count) : -1;
}

// The rig with camera 1 turned, its views rendered into a fresh current folder (with "tmp").
struct TurnedRig {
    modeltest::TempFolder folder;
    modeltest::CurrentFolder current{folder.path()};
    const rigrender::Rig rendered =
        rigrender::Rig::fisheye3().withCameraError(1, rigrender::radians(kYawError), rigrender::radians(kPitchError));
    const std::string prefix = folder.file("camera");

    TurnedRig()
    {
        std::filesystem::create_directory(folder.file("tmp"));
        finetunetest::render_rig(rendered, prefix, ".jpg");
    }
};

} // namespace

TEST(RigFineTuning, RecoversTheTurnOfCameraOne)
{
    TurnedRig rig;
    const rigrender::Rig &rendered = rig.rendered;
    const std::string &prefix = rig.prefix;
    modeltest::TempFolder &folder = rig.folder;

    finetunetest::FineTuningSetup setup(rendered, prefix, 2000, 1000);
    setup.set_calibration(rigrender::calibrationFileText(rendered, rigrender::ModelChoice::Nominal));
    setup.config.dScaleRatio = 0.5;
    setup.config.u32MaxOffset = 20;
    std::string console;
    int result = -1;
    console = modeltest::console_of([&] { result = rad_uvu_auto_fine_tuning(&setup.config, &setup.output); });
    ASSERT_EQ(result, 0) << console;
    const avs_rotation *adjust = setup.output.stAdjust;
    EXPECT_EQ(adjust[0].s32Yaw, 0);
    EXPECT_EQ(adjust[0].s32Pitch, 0);
    EXPECT_EQ(adjust[0].s32Roll, 0);
    // The adjustment turns camera 1 back onto its image (its angles count the other way round
    // from the renderer's placement). The overlap with camera 0 lies 60 degrees off camera 1's
    // axis, where a pitch about the camera's own axis shows as cos 60 degrees of it: that part
    // is cancelled.
    EXPECT_NEAR(adjust[1].s32Yaw / 100.0, -kYawError, 0.3) << console;
    EXPECT_NEAR(adjust[1].s32Pitch / 100.0, -kPitchError * 0.5, 0.3) << console;
    EXPECT_EQ(adjust[1].s32Roll, 0);
    EXPECT_NEAR(adjust[2].s32Yaw / 100.0, 0.0, 0.3) << console;
    EXPECT_NEAR(adjust[2].s32Pitch / 100.0, 0.0, 0.3) << console;
    for (const char *name : {"tmp/ori_transform_0.jpg", "tmp/ori_transform_1.jpg", "tmp/match_image_0_1.jpg",
                             "tmp/match_image_1_2.jpg", "tmp/Ori_lut_2.bin", "tmp/AFT_lut_2.bin"})
        EXPECT_TRUE(std::filesystem::exists(folder.file(name))) << name;

    // The initial LUTs are those of the calibration without adjustment.
    avs_lut_input initial = setup.config.stLutInput;
    initial.FineTuningEn = 1;
    for (avs_lut_adjust &a : initial.adjust)
        a = {1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(lut_file(folder.file("tmp/Ori_lut_" + std::to_string(k) + ".bin")),
                  finetunetest::generate_lut(initial, k, 3))
            << k;

    // The fine-tuned LUTs halve the difference in the overlap with the anchor; the next overlap
    // keeps what remains of camera 1's pitch.
    const avs_auto_fine_tuning_cfg pair = panofinetune::pair_config_of(setup.config, 0, 1);
    for (int k = 0; k < 2; ++k) {
        const double first = overlap_difference(pair, prefix, k, k + 1, lut_file(folder.file("tmp/Ori_lut_" + std::to_string(k) + ".bin")),
                                                lut_file(folder.file("tmp/Ori_lut_" + std::to_string(k + 1) + ".bin")));
        const double tuned = overlap_difference(pair, prefix, k, k + 1, setup.luts[std::size_t(k)], setup.luts[std::size_t(k + 1)]);
        ASSERT_GT(first, 0);
        ASSERT_GT(tuned, 0);
        EXPECT_LE(tuned, (k == 0 ? 0.5 : 0.6) * first) << "overlap " << k << ": " << first << " -> " << tuned;
    }
}

// A camera image cut short (a copy stopped at two thirds) would decode with grey rows, a view
// that matches no neighbour: the run is refused naming the file instead of keeping the angles.
TEST(RigFineTuning, ACameraImageCutShortIsRefused)
{
    TurnedRig rig;
    const rigrender::Rig &rendered = rig.rendered;
    const std::string &prefix = rig.prefix;
    const std::string cut = prefix + "1.jpg";
    std::string bytes;
    {
        std::ifstream whole(cut, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
    }
    std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() * 2 / 3);

    finetunetest::FineTuningSetup setup(rendered, prefix, 2000, 1000);
    setup.set_calibration(rigrender::calibrationFileText(rendered, rigrender::ModelChoice::Nominal));
    setup.config.dScaleRatio = 0.5;
    setup.config.u32MaxOffset = 20;
    for (avs_rotation &r : setup.output.stAdjust)
        r = {-7, -7, -7};
    int result = 0;
    const std::string console =
        modeltest::console_of([&] { result = rad_uvu_auto_fine_tuning(&setup.config, &setup.output); });
    EXPECT_NE(result, 0) << console;
    EXPECT_NE(console.find(cut + " is cut short"), std::string::npos) << console;
    EXPECT_NE(console.find("Error opening input image 1"), std::string::npos) << console;
    for (const avs_rotation &r : setup.output.stAdjust)
        EXPECT_TRUE(r.s32Yaw == -7 && r.s32Pitch == -7 && r.s32Roll == -7);
}
