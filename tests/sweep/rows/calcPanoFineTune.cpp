// Rows of calcPanoFineTune, the automatic fine tuning of a rig's mounting angles.
#include "sweep.h"

#include "FineTuneTestSupport.h"
#include "pano_fine_tune.h"
#include "panorama_rig.h"

#include <rigrender/RigRender.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

SWEEP_ROW(calcPanoFineTune, "rad_uvu_auto_fine_tuning_version") { sweep::VersionRow(row, rad_uvu_auto_fine_tuning_version, 128, "V1.0.1"); }

namespace {

constexpr int kCameras = 3;

// The three-camera fisheye rig (800 x 600, near the smallest frames a LUT takes) with camera 1
// turned by 1.5 degrees away from its calibration (the nominal models).
rigrender::Rig TurnedRig()
{
    return rigrender::Rig::fisheye3().withCameraError(1, rigrender::radians(1.5), 0.0);
}

// What each camera sees of the textured environment: camera<c>.bmp and .jpg.
bool RenderRig(const std::string &folder)
{
    rigrender::RenderSettings settings;
    settings.samples = 2;
    settings.edgeSamples = 4;
    for (const char *extension : {".bmp", ".jpg"})
        finetunetest::render_rig(TurnedRig(), folder + "/camera", extension, settings);
    return true;
}

// The rendered views, or in their place frames of no scene of the same size: the frame
// parameter's 8-bit samples in all three channels.
bool PlaceImages(const std::string &prepared, sweep::Fill fill)
{
    std::error_code error;
    for (int k = 0; k < kCameras; ++k)
        for (const char *extension : {".bmp", ".jpg"}) {
            const std::string name = "camera" + std::to_string(k) + extension;
            if (fill == sweep::Fill::Valid) {
                std::filesystem::create_symlink(prepared + "/" + name, name, error);
                if (error)
                    return false;
                continue;
            }
            const cv::Mat view = cv::imread(prepared + "/" + name);
            const std::vector<std::uint8_t> samples =
                sweep::SamplesAs<std::uint8_t>(fill, view.total(), 8, [](std::size_t) { return 0.0; });
            const cv::Mat grey(view.rows, view.cols, CV_8U, const_cast<std::uint8_t *>(samples.data()));
            cv::Mat image;
            cv::merge(std::vector<cv::Mat>{grey, grey, grey}, image);
            if (view.empty() || !cv::imwrite(name, image))
                return false;
        }
    return true;
}

// The fine tuning over the rig's nominal calibration with the call's values, a LUT buffer for
// each of the eight cameras.
struct FineTuning : finetunetest::FineTuningSetup {
    explicit FineTuning(const sweep::Args &a)
        : FineTuningSetup(TurnedRig(), a.text("pcFilePrefix"), std::uint32_t(a.extent("stDstSize").width),
                          std::uint32_t(a.extent("stDstSize").height))
    {
        set_calibration(rigrender::calibrationFileText(TurnedRig(), rigrender::ModelChoice::Nominal));
        config.stLutInput.lut_accuracy = AVS_LUT_ACCURACY_LOW;
        config.stCamStatus[1] = {std::uint32_t(a.whole("stCamStatus[1].u32CamOrder")),
                                 std::uint32_t(a.whole("stCamStatus[1].enRotate"))};
        config.u32AnchorCam = std::uint32_t(a.whole("u32AnchorCam"));
        config.u32MaxOffset = std::uint32_t(a.whole("u32MaxOffset"));
        config.dScaleRatio = a.real("dScaleRatio");
        config.stAvsStitchConfig.u32Camera = std::uint32_t(a.whole("u32Camera"));
        config.stAvsStitchConfig.stFOV.u32FOVX = std::uint32_t(a.whole("stFOV.u32FOVX"));
        config.enImageFormat = std::uint32_t(a.whole("enImageFormat"));
        luts.assign(std::size_t(AVS_FINE_TUNING_CAMERAS), std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 7));
        for (int k = 0; k < AVS_FINE_TUNING_CAMERAS; ++k)
            output.lut_vir_addr[k] = luts[std::size_t(k)].data();
        for (avs_rotation &r : output.stAdjust)
            r = {-7, -7, -7};
    }
};

} // namespace

SWEEP_ROW(calcPanoFineTune, "rad_uvu_auto_fine_tuning")
{
    row.insidePending = sweep::kInsideRefused;
    row.prepare = RenderRig;
    row.prepareSeconds = 120;
    row.deadlineSeconds = 60;
    // A pair whose images share too few features keeps its angles, by design (a turned image, say).
    row.successTexts = {"points matches less than 2", "Too few feature point matches in overlap"};
    // The rig has three cameras; positions and camera indices count from 0.
    // More cameras than the rig's three find positions without their own camera in stCamStatus.
    row.whole("u32Camera", sweep::Kind::Count, kCameras).width(32).field({"u32Camera", "u32AnchorCam", "stCamStatus"})
        .domain(1, AVS_FINE_TUNING_CAMERAS);
    row.whole("u32AnchorCam", sweep::Kind::Coordinate, 0).width(32).domain(0, AVS_FINE_TUNING_CAMERAS - 1)
        .without({"2^32"}, "a uint32_t: 2^32 is 0");
    row.group("anchor among the cameras", {"u32Camera", "u32AnchorCam"},
              [](const sweep::Args &a) { return a.whole("u32AnchorCam") < a.whole("u32Camera"); });
    // Pixels of the stitched image, at most its widest.
    row.whole("u32MaxOffset", sweep::Kind::Whole, 20).width(32).domain(0, 16384);
    // A small ratio makes the pair images smaller than an output can be.
    row.real("dScaleRatio", sweep::Kind::Ratio, 0.5).field({"dScaleRatio", "stDstSize"}).domain(0.1, 1.0);
    row.whole("enImageFormat", sweep::Kind::Choice, AVS_IMAGE_FORMAT_JPG).upTo(AVS_IMAGE_FORMAT_PNG).width(32)
        .codes(AVS_IMAGE_FORMAT_BMP, AVS_IMAGE_FORMAT_PNG).field({"enImageFormat", "enImageType"})
        .without({"2^32"}, "a uint32_t: 2^32 is 0");
    row.whole("stCamStatus[1].u32CamOrder", sweep::Kind::Coordinate, 1).width(32).field({"u32CamOrder"})
        .domain(0, kCameras - 1);
    row.whole("stCamStatus[1].enRotate", sweep::Kind::Choice, ROTATE_0).upTo(ROTATE_270).width(32).field({"enRotate"})
        .codes(ROTATE_0, ROTATE_270).without({"2^32"}, "a uint32_t: 2^32 is 0");
    row.size("stDstSize", 2048, 1024).field({"stDstSize", "u32Width", "u32Height", "u32MaxOffset", "width", "height"})
        .domain(256, 8192)
        .without({"width above high bound"}, "the width's range reaches 16384, the height's 8192: the domain is the height's");
    // Hundredths of a degree: at most a turn.
    row.whole("stFOV.u32FOVX", sweep::Kind::Whole, 36000).width(32).field({"stFOV", "FOVX"}).domain(1, 36000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0");
    // The cameras' views of the textured environment. A view of no scene (all 0, saturated, grey,
    // noise) is no scene to measure, yet no input to refuse: a pair whose images give too few
    // matched features keeps its angles by design, so that every such frame must leave each
    // camera's angles as they were.
    row.frame("images", 8).field({"images", "camera", "feature"})
        .without({"above the bit depth"}, "the views are written as 8-bit images: they hold no sample above their depth");
    row.text("pcFilePrefix", sweep::Kind::Text, "camera").field({"camera", "image", "prefix"})
        .anyValue("the images' name before the camera's number: any text, refused when the images cannot be read");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!PlaceImages(a.prepared, a.fill("images")))
            return c.refused("the row cannot place its images");
        std::filesystem::create_directory("tmp");
        FineTuning run(a);
        for (int k = 0; k < AVS_FINE_TUNING_CAMERAS; ++k)
            c.output(run.luts[std::size_t(k)].data(), AVS_LUT_BUFFER_BYTES, "LUT of camera " + std::to_string(k));
        c.output(run.output.stAdjust, "stAdjust");
        for (const char *stage : {"Ori", "AFT"})
            for (int k = 0; k < kCameras; ++k) {
                const std::string name = std::string("tmp/") + stage + "_lut_" + std::to_string(k) + ".bin";
                c.outputFile(name, name);
            }
        if (rad_uvu_auto_fine_tuning(&run.config, &run.output) != 0)
            return c.refused();
        const std::uint32_t n = run.config.stAvsStitchConfig.u32Camera;
        c.within(n, 1, AVS_FINE_TUNING_CAMERAS, "u32Camera");
        const avs_rotation &anchor = run.output.stAdjust[run.config.u32AnchorCam];
        c.expect(anchor.s32Yaw == 0 && anchor.s32Pitch == 0 && anchor.s32Roll == 0, "the anchor keeps its angles");
        for (std::uint32_t k = 0; k < n; ++k) {
            // The tool shows each angle in its field of -18000 to 18000 hundredths of a degree.
            const avs_rotation &r = run.output.stAdjust[k];
            c.within(r.s32Yaw, -18000, 18000, "stAdjust s32Yaw (edTuningYaw)");
            c.within(r.s32Pitch, -18000, 18000, "stAdjust s32Pitch (edTuningPitch)");
            c.within(r.s32Roll, -18000, 18000, "stAdjust s32Roll (edTuningRoll)");
            sweeprig::CheckMeshWords(c, run.luts[k].data(), run.luts[k].size(), "LUT of camera " + std::to_string(k));
            // Corrections of a few degrees at most: the rig is turned by 1.5 degrees.
            c.within(r.s32Yaw, -1000, 1000, "a yaw correction (hundredths of a degree)");
            c.within(r.s32Pitch, -1000, 1000, "a pitch correction (hundredths of a degree)");
            c.expect(run.luts[k] != std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 7), "a LUT written");
        }
        if (a.fill("images") != sweep::Fill::Valid)
            for (std::uint32_t k = 0; k < n; ++k) {
                const avs_rotation &r = run.output.stAdjust[k];
                c.expect(r.s32Yaw == 0 && r.s32Pitch == 0 && r.s32Roll == 0,
                         "camera " + std::to_string(k) + " keeps its angles on views of no scene");
            }
        // The valid call finds the turn of camera 1 (its correction counts the other way round).
        const bool valid = std::all_of(a.values.begin(), a.values.end(),
                                       [](const auto &value) { return value.second.label == "valid"; });
        if (valid)
            c.within(run.output.stAdjust[1].s32Yaw, -150 - 30, -150 + 30, "camera 1's yaw correction");
        return c.accepted();
    };
}
